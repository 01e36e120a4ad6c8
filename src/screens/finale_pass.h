// The finale's passes: what each pass shows, and drawing only the part of it
// that differs from what the back buffer holds. A whole picture costs this
// machine's software renderer some 15 ms against a pass's rest of 2 ms, and
// from one pass to the next only the counter, the banner or the growing
// frame moves, now and then; the fade of the pictures alone changes it all.
#pragma once

#include <vector>

#include "screens/result.h"

// All that changes the finale's picture from one pass to the next.
struct FinaleLook {
    int alpha = 0;  // finale_alpha: the tint of the background and result pictures
    int count = 0;  // finale_count, as the counter shows it
    int banner_shift = 0;
    int frame_ticks = -1;  // result_ticks while the growing frame shows (count 2 to 99), else -1
    bool operator==(const FinaleLook&) const = default;
};

FinaleLook finale_look(const ResultLoop& loop);

// Game pixels from (x1, y1) up to but not including (x2, y2).
struct GameRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool empty() const { return x2 <= x1 || y2 <= y1; }
};

// Where two looks' pictures may differ: everywhere, or inside the rectangles.
struct FinaleDamage {
    bool whole = false;
    std::vector<GameRect> rects;
};
FinaleDamage finale_damage(const FinaleLook& from, const FinaleLook& to, ResultPanel panel);

// On entering the finale, and whenever the back buffers were drawn by
// anything else: the next two passes draw whole.
void forget_finale_buffers();
// Brings the back buffer to the pass's picture, drawing only where it differs
// from the picture the buffer holds (the one of two passes ago; a display
// that keeps more buffers is drawn whole every FULL_REPAINT_SECONDS). The
// caller rests and flips.
void draw_finale_pass_picture(const FinaleLook& look, ResultPanel panel);
