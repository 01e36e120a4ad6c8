// The end of the game when its display goes away (the X server stops, or the
// window's connection is killed): one line on stderr, the progress saved if
// it can be, and an exit that does not run the library's clean-up against a
// connection that is gone.
#pragma once

// Takes over the X library's fatal error handlers; once per run.
void handle_display_loss();
