// Screens at rest. A pass that would draw exactly the picture on screen (no
// move, no key or button that can act, the pointer's highlight as shown,
// nothing else changed since the last flip) is neither drawn nor flipped: it
// only rests. The picture is drawn again at least every REPAINT_SECONDS, so
// a window that was covered is whole again soon after.
#pragma once

constexpr double REPAINT_SECONDS = 0.2;
// The rest of a pass that is not drawn. Nothing is held in such a pass, so
// the first key or click waits at most this long to be seen; shorter rests
// only spend the processor on polls that find nothing.
constexpr double QUIET_REST = 0.01;

// --- the play screen ---

// Whether this frame, as read (keyboard, pointer) and before anything else
// is done, can change nothing on screen by itself: nothing is held, or only
// what holds the info panel up (I, or the primary button on its button).
bool frame_is_quiet();
// A quiet frame whose picture (with or without the info panel) is already
// on screen, unless the level counts as solved (the solved test must still
// see it) or a repaint is due.
bool picture_on_screen();
// After the frame's flip: `quiet` tells whether the screen now shows the
// board as a quiet frame draws it (false after a screen entered from the frame).
void note_frame_flipped(bool quiet);
// After a frame that was not drawn: how long it rests.
double quiet_frame_rest();

// --- loops of their own (menu, level selection, result screen) ---

// No key held in the keyboard snapshot.
bool keys_at_rest();
// No key held, no mouse button in this poll or the last: nothing can act.
bool input_at_rest();
// On entering a loop: its first pass draws.
void forget_screen_picture();
// Whether the picture that `look` names (what the pass would draw, e.g. the
// lit item) is on screen, flipped less than REPAINT_SECONDS ago.
bool screen_picture_shown(int look);
// After a pass's flip: the picture now on screen.
void note_screen_flipped(int look);
