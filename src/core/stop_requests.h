// Requests to stop from outside the game: SIGTERM, SIGINT, SIGHUP and the
// window's close button. From the first one on the keyboard reads as ESC
// alone, so every screen leaves the way ESC leaves it and the game quits
// through its quit sequence.
#pragma once

#include <allegro5/allegro.h>

// Installs the signal handlers; a second signal of the same kind ends the
// game at once, as it always did.
void install_stop_signals();
// Watches a newly created display's close button (the only display event read).
void watch_close_button(ALLEGRO_DISPLAY* display);
// True once a stop has been asked for.
bool stop_requested();
