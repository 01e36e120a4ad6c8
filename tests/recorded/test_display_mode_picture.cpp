// F12 carries the level's own picture across the new display: what stands in
// the background after the change is the picture of the level, pixel for pixel.
#include <allegro5/allegro.h>

#include "assets/assets.h"
#include "level/board.h"
#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

namespace {

// Pixels on a grid that differ between two pictures of the same size.
int differing_pixels(ALLEGRO_BITMAP* a, ALLEGRO_BITMAP* b) {
    int differing = 0;
    for (int y = 0; y < al_get_bitmap_height(a); y += 5)
        for (int x = 0; x < al_get_bitmap_width(a); x += 5) {
            unsigned char r1, g1, b1, a1, r2, g2, b2, a2;
            al_unmap_rgba(al_get_pixel(a, x, y), &r1, &g1, &b1, &a1);
            al_unmap_rgba(al_get_pixel(b, x, y), &r2, &g2, &b2, &a2);
            if (r1 != r2 || g1 != g2 || b1 != b2 || a1 != a2) differing++;
        }
    return differing;
}

}  // namespace

RECORDED_TEST(DisplayMode, TheLevelKeepsItsPictureThroughTheChange) {
    // Level 11 of a file of eleven: its picture is number 2.
    write_file("media/mapy30.txt", level_file(std::vector(11, default_level())));
    write_file("media/dane.txt", stored_progress("0.002 2 0 11 11"));
    int checks = 0;
    Run run = play({.input = [&](const Run& r, Held& held) {
        if (r.polling != Kind::keyboard || r.polls_in_frame != 1) return;
        // Before the first change, after it (full screen) and after the change back.
        if (r.frame == 0 || r.frame == 2 || r.frame == 4) {
            SCOPED_TRACE("frame " + std::to_string(r.frame));
            ALLEGRO_BITMAP* picture = al_load_bitmap("media/mar2.jpg");
            ASSERT_NE(picture, nullptr);
            ASSERT_NE(game_assets.background, nullptr);
            EXPECT_EQ(al_get_bitmap_width(game_assets.background), al_get_bitmap_width(picture));
            EXPECT_EQ(al_get_bitmap_height(game_assets.background), al_get_bitmap_height(picture));
            EXPECT_EQ(differing_pixels(picture, game_assets.background), 0);
            al_destroy_bitmap(picture);
            checks++;
        }
        if (r.frame == 1 || r.frame == 3) held.press(ALLEGRO_KEY_F12);
        if (r.frame >= 5) held.press(ALLEGRO_KEY_ESCAPE);
    }});
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(run.calls("toggle_display_mode"), 2);
    EXPECT_EQ(current_level, 11);
}
