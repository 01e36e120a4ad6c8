// Screens at rest. A pass that would draw exactly the picture on screen (no
// move, no key or button that can act, the pointer's highlight as shown,
// the window's size as it was, nothing else changed since the last flip) is
// not drawn: it only rests.
// Every REPAINT_SECONDS the picture is shown again, so a window that was
// covered is whole soon after. Drawing a whole picture costs this machine's
// software renderer some 6 ms, a flip alone a twentieth of that: once a
// picture has been drawn twice running (so both buffers of a double-buffered
// display hold it) the repaint is a flip alone, and the picture is drawn
// afresh every FULL_REPAINT_SECONDS in case the display keeps more buffers.
#pragma once

constexpr double REPAINT_SECONDS = 0.2;
constexpr double FULL_REPAINT_SECONDS = 2.0;
// The rest of a pass that is not drawn. Nothing is held in such a pass, so
// the first key or click waits at most this long to be seen; shorter rests
// only spend the processor on polls that find nothing.
constexpr double QUIET_REST = 0.01;

enum QuietPass {
    QUIET_PASS_DRAW,  // draw and flip as ever
    QUIET_PASS_REST,  // the picture is on screen: only rest
    QUIET_PASS_FLIP,  // the repaint: flip what the buffers hold, then rest
};

// --- the play screen ---

// Whether this frame, as read (keyboard, pointer) and before anything else
// is done, can change nothing on screen by itself: nothing is held, or only
// what holds the info panel up (I, or the primary button on its button).
bool frame_is_quiet();
// For a quiet frame: whether its picture (with or without the info panel) is
// on screen. Never so when the level counts as solved (the solved test must
// still see the frame).
QuietPass quiet_frame_pass();
// After the frame's flip: `quiet` tells whether the screen now shows the
// board as a quiet frame draws it (false after a screen entered from the frame).
void note_frame_flipped(bool quiet);
// After a frame that was not drawn (whether it flipped or not): how long it rests.
double quiet_frame_rest();

// --- loops of their own (menu, level selection, result screen) ---

// No key held in the keyboard snapshot.
bool keys_at_rest();
// No key held, no mouse button in this poll or the last: nothing can act.
bool input_at_rest();
// On entering a loop, and after a pass that was not quiet: the next pass draws.
void forget_screen_picture();
// For a quiet pass whose picture `look` names (what the pass would draw,
// e.g. the lit item): whether it is on screen.
QuietPass quiet_screen_pass(int look);
// After a quiet pass drew and flipped the picture `look`.
void note_screen_flipped(int look);

// After a QUIET_PASS_FLIP pass's flip, of either kind of screen.
void note_repaint_flipped();
