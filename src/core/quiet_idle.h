// The play screen at rest. A frame that would draw exactly the picture on
// screen (no move, no key or button held, the pointer's highlight as shown,
// nothing else changed since the last flip) is neither drawn nor flipped: it
// only rests. The picture is drawn again at least every REPAINT_SECONDS, so
// a window that was covered is whole again soon after.
#pragma once

constexpr double REPAINT_SECONDS = 0.2;
// The rest of a frame that is not drawn, at the least: at the fastest speed
// (no rest at all) such frames would otherwise take a whole processor.
constexpr double QUIET_MIN_REST = 0.002;

// Whether this frame, as read (keyboard, pointer) and before anything else
// is done, can change nothing on screen by itself.
bool frame_is_quiet();
// A quiet frame whose picture is already on screen, unless the level counts
// as solved (the solved test must still see it) or a repaint is due.
bool picture_on_screen();
// After the frame's flip: `quiet` tells whether the screen now shows the
// board as a quiet frame draws it (false after a screen entered from the frame).
void note_frame_flipped(bool quiet);
// After a frame that was not drawn: how long it rests.
double quiet_frame_rest();
