// One copy of the game per player folder: two copies would each save the
// progress they know and undo the other's wins.
#pragma once

// Takes the lock on the working folder for the life of the process. When
// another copy holds it, says so in one line and exits 1. The lock is the
// kernel's, so a copy that was killed leaves nothing behind to clear.
void lock_player_folder();
