// Requests to stop from outside the game: SIGTERM, SIGINT, SIGHUP and the
// window's close button. From the first one on the keyboard reads as ESC
// alone, so every screen leaves the way ESC leaves it and the game quits
// through its quit sequence.
#pragma once

#include <allegro5/allegro.h>

// Installs the signal handlers; a second signal of the same kind ends the
// game at once, as it always did, unless a save is under way: then it ends
// the game as soon as the save is done, so a win being saved is not lost.
void install_stop_signals();
// Brackets a save; they nest, and may come from any thread.
void hold_stop_signals();
void release_stop_signals();
// Watches a newly created display's close button (the only display event read).
void watch_close_button(ALLEGRO_DISPLAY* display);
// True once a stop has been asked for.
bool stop_requested();
