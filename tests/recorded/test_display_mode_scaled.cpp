// A display larger than the game's 1024 x 768: the picture scaled to it with
// its aspect kept and bars beside it, the pointer mapped back to the game's
// pixels, and the result screen's copy of the display taken from the picture
// alone. The player makes the window 1600 x 900: scale 900 / 768 = 1.171875,
// a picture 1200 pixels wide with bars of 200 at each side.
#include <algorithm>

#include <allegro5/allegro.h>

#include "assets/assets.h"
#include "recorded_checks.h"
#include "recorder.h"
#include "screens/hotspot.h"

using namespace recorded;

namespace {

constexpr int WIDE_W = 1600, WIDE_H = 900;

// In the first keyboard poll of frame 1: the next frame sees the new size.
void widen_at_frame_one(const Run& r) {
    if (r.polling == Kind::keyboard && r.polls_in_frame == 1 && r.frame == 1)
        al_resize_display(game_assets.display, WIDE_W, WIDE_H);
}

}  // namespace

RECORDED_TEST(DisplayScaled, PictureScaledWithBarsAndPointerMappedBack) {
    struct Case {
        int x, y;            // on the display
        int game_x, game_y;  // in the game's pixels
        int code;
    } cases[] = {
        {200, 0, 0, 0, 0},         {199, 300, -1, 256, 0},     // the left bar
        {1399, 899, 1023, 767, 0}, {1400, 450, 1024, 384, 0},  // the right bar
        {1072, 25, 744, 21, 101},  {1071, 25, 743, 21, 0},     // the info button's left edge
        {1308, 34, 945, 29, 103},  {1290, 45, 930, 38, 0},     // the menu button, and below it
    };
    const int n = std::size(cases), first = 3;
    struct Seen {
        int x, y, code;
    };
    std::vector<Seen> seen;
    float scale = 0, dx = -1, dy = -1;
    int clip[4] = {};
    Run run = play({.input = [&](const Run& r, Held& held) {
        widen_at_frame_one(r);
        if (r.frame == first && r.polling == Kind::keyboard && r.polls_in_frame == 1) {
            ALLEGRO_STATE state;
            al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
            al_set_target_backbuffer(game_assets.display);
            const ALLEGRO_TRANSFORM* t = al_get_current_transform();
            scale = t->m[0][0], dx = t->m[3][0], dy = t->m[3][1];
            al_get_clipping_rectangle(&clip[0], &clip[1], &clip[2], &clip[3]);
            al_restore_state(&state);
        }
        // Case k polled in frame first + k; the next frame's keyboard poll
        // sees it mapped in the mouse state.
        int k = r.frame - first;
        if (r.polling == Kind::keyboard && r.polls_in_frame == 1 && k >= 1 && k <= n)
            seen.push_back({mouse_state.x, mouse_state.y, hotspot_at(mouse_state.x, mouse_state.y)});
        if (r.polling == Kind::mouse && k >= 0 && k < n) held.mouse_x = cases[k].x, held.mouse_y = cases[k].y;
        // Then a click on the menu button, from the display's pixels.
        if (r.polling == Kind::mouse && k == n + 1) held.mouse_x = 1308, held.mouse_y = 34, held.buttons = 1;
        if (r.in("show_menu") && r.polling == Kind::keyboard) held.press(ALLEGRO_KEY_ENTER);
        quit_at(first + n + 6)(r, held);
    }});
    EXPECT_FLOAT_EQ(scale, 1.171875f);
    EXPECT_EQ(dx, 200);
    EXPECT_EQ(dy, 0);
    // Nothing drawn beyond the picture's edge reaches the bars.
    EXPECT_EQ((std::vector<int>(clip, clip + 4)), (std::vector<int>{200, 0, 1200, 900}));
    ASSERT_EQ(seen.size(), size_t(n));
    for (int k = 0; k < n; k++) {
        SCOPED_TRACE("pointer at " + std::to_string(cases[k].x) + "," + std::to_string(cases[k].y));
        EXPECT_EQ(seen[k].x, cases[k].game_x);
        EXPECT_EQ(seen[k].y, cases[k].game_y);
        EXPECT_EQ(seen[k].code, cases[k].code);
    }
    EXPECT_EQ(run.calls("show_menu"), 1);

    // The new size is taken in one frame: black in both buffers, once.
    auto resized = run.frame_events(2);
    auto clears = only(resized, Kind::clear);
    ASSERT_EQ(clears.size(), 2u);
    for (const Event& e : clears) EXPECT_EQ(e.colour, rgb(0, 0, 0));
    EXPECT_EQ(count(run.frame_events(3), Kind::clear), 0);
}

// The result screen starts from a copy of the frame on display: in a larger
// window that is the picture between the bars, brought back to 1024 x 768.
// Drawn for real: the library refuses some copies from the back buffer.
RECORDED_TEST(DisplayScaled, ResultScreenCopiesThePictureAlone) {
    Run run = play({.input =
                        [&](const Run& r, Held& held) {
                            widen_at_frame_one(r);
                            if (r.polling != Kind::keyboard) return;
                            if (r.in("show_result")) return held.press(ALLEGRO_KEY_ESCAPE);
                            if (r.frame >= 3) held.press(ALLEGRO_KEY_RIGHT);
                        },
                    .draw = true});
    ASSERT_EQ(run.calls("show_result"), 1);
    auto drawn = only(run.during("show_result"), Kind::picture);
    auto from_back =
        std::find_if(drawn.begin(), drawn.end(), [](const Event& e) { return e.picture == Pic::back_buffer; });
    ASSERT_NE(from_back, drawn.end());
    // The picture alone, as it stands, into a copy of its size; that copy
    // scaled into the screen buffer.
    EXPECT_EQ(
        (std::vector<float>{from_back->sx, from_back->sy, from_back->sw, from_back->sh, from_back->w, from_back->h}),
        (std::vector<float>{200, 0, 1200, 900, 1200, 900}));
    ASSERT_NE(from_back + 1, drawn.end());
    const Event& scaled = *(from_back + 1);
    EXPECT_EQ(scaled.target, Pic::screen_buffer);
    EXPECT_EQ((std::vector<float>{scaled.sw, scaled.sh, scaled.x, scaled.y, scaled.w, scaled.h}),
              (std::vector<float>{1200, 900, 0, 0, 1024, 768}));
}
