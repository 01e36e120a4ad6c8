#include "assets/display_loss.h"

#include <atomic>
#include <cstdio>

#include <unistd.h>

#include <X11/Xlib.h>

#include "assets/assets.h"

static std::atomic<bool> ending{false};

// Any thread can get here, Allegro's own X event thread as often as not, and
// more than one at a time: the first one ends the game, the others wait for it.
[[noreturn]] static void end_without_display(Display* display, const char* what) {
    if (!ending.exchange(true)) {
        if (before_fatal_exit) before_fatal_exit();
        fprintf(stderr, "pelmak: lost the display %s (%s)\n", display ? XDisplayString(display) : "", what);
        fflush(stderr);
        // exit() would run the library's clean-up from this thread, against a
        // dead connection, while the game's thread still draws: a crash.
        _exit(1);
    }
    for (;;) pause();
}

static int on_connection_lost(Display* display) { end_without_display(display, "the X connection was broken"); }

static int on_protocol_error(Display* display, XErrorEvent*) {
    // Only a window that vanished under the game gets here in play; the X
    // library would end the game on it all the same.
    end_without_display(display, "an X request failed");
}

void handle_display_loss() {
    static bool handled = false;
    if (handled) return;
    handled = true;
    XSetIOErrorHandler(on_connection_lost);
    XSetErrorHandler(on_protocol_error);
}
