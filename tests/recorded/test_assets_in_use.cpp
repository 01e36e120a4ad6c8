// What start_up hands the screens: every picture, font and sound from its own
// file, the atlas with its mask colour gone and its box tile painted over.
#include <map>
#include <set>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>

#include "assets/assets.h"
#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

namespace {

bool same_colour(ALLEGRO_COLOR a, ALLEGRO_COLOR b) {
    unsigned char ar, ag, ab, aa, br, bg, bb, ba;
    al_unmap_rgba(a, &ar, &ag, &ab, &aa);
    al_unmap_rgba(b, &br, &bg, &bb, &ba);
    return ar == br && ag == bg && ab == bb && aa == ba;
}

bool is_mask(ALLEGRO_COLOR c) {
    unsigned char r, g, b, a;
    al_unmap_rgba(c, &r, &g, &b, &a);
    return r == 255 && g == 0 && b == 255 && a == 255;
}

// The picture the game holds against its file, pixel for pixel on a grid.
void expect_picture_from(ALLEGRO_BITMAP* held, const char* file) {
    SCOPED_TRACE(file);
    ALLEGRO_BITMAP* loaded = al_load_bitmap(file);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(al_get_bitmap_width(held), al_get_bitmap_width(loaded));
    EXPECT_EQ(al_get_bitmap_height(held), al_get_bitmap_height(loaded));
    int differing = 0;
    for (int y = 0; y < al_get_bitmap_height(loaded) && y < al_get_bitmap_height(held); y += 7)
        for (int x = 0; x < al_get_bitmap_width(loaded) && x < al_get_bitmap_width(held); x += 7)
            if (!same_colour(al_get_pixel(held, x, y), al_get_pixel(loaded, x, y))) differing++;
    EXPECT_EQ(differing, 0);
    al_destroy_bitmap(loaded);
}

}  // namespace

// Checked from inside the run, while the assets of start_up are in place.
RECORDED_TEST(Assets, PicturesAndFontsFromTheirFiles) {
    bool checked = false;
    Run run = play({.input = [&](const Run& r, Held& held) {
        if (r.polling != Kind::keyboard || r.frame != 0 || checked) {
            if (r.frame >= 0) held.press(ALLEGRO_KEY_ESCAPE);
            return;
        }
        checked = true;
        expect_picture_from(game_assets.banner, "media/tm.png");
        expect_picture_from(game_assets.result_picture, "media/mil2.png");

        // The atlas: the file's pixels, with any of the mask colour made fully
        // transparent; the box tile (50, 50)-(99, 99) is painted at start-up.
        ALLEGRO_BITMAP* sheet = al_load_bitmap("media/gr333.png");
        ASSERT_NE(sheet, nullptr);
        ALLEGRO_BITMAP* atlas = game_assets.tile_atlas;
        ASSERT_EQ(al_get_bitmap_width(atlas), al_get_bitmap_width(sheet));
        ASSERT_EQ(al_get_bitmap_height(atlas), al_get_bitmap_height(sheet));
        int kept_mask = 0, differing = 0;
        for (int y = 0; y < al_get_bitmap_height(sheet); y += 3)
            for (int x = 0; x < al_get_bitmap_width(sheet); x += 3) {
                if (x >= 50 && x < 100 && y >= 50 && y < 100) continue;
                ALLEGRO_COLOR file = al_get_pixel(sheet, x, y), held_pixel = al_get_pixel(atlas, x, y);
                if (is_mask(file)) {
                    unsigned char r, g, b, a;
                    al_unmap_rgba(held_pixel, &r, &g, &b, &a);
                    if (a != 0) kept_mask++;
                } else if (!same_colour(file, held_pixel)) {
                    differing++;
                }
            }
        EXPECT_EQ(kept_mask, 0);
        EXPECT_EQ(differing, 0);
        al_destroy_bitmap(sheet);

        // Each font by its face and size: same line height and widths as
        // the file loaded at that size.
        const struct {
            const char* what;
            ALLEGRO_FONT* held;
            const char* file;
            int size;
        } fonts[] = {
            {"font_bold_40", game_assets.font_bold_40, "media/palab.ttf", 40},
            {"font_bold_26", game_assets.font_bold_26, "media/palab.ttf", 26},
            {"font_22", game_assets.font_22, "media/pala.ttf", 22},
            {"font_18", game_assets.font_18, "media/pala.ttf", 18},
        };
        const char* sample = "Pelmak Orvo 0123456789 / 100";
        for (const auto& f : fonts) {
            SCOPED_TRACE(f.what);
            ALLEGRO_FONT* loaded = al_load_ttf_font(f.file, f.size, 0);
            ASSERT_NE(loaded, nullptr);
            ASSERT_NE(f.held, nullptr);
            EXPECT_EQ(al_get_font_line_height(f.held), al_get_font_line_height(loaded));
            EXPECT_EQ(al_get_text_width(f.held, sample), al_get_text_width(loaded, sample));
            al_destroy_font(loaded);
        }
    }});
    EXPECT_TRUE(checked);
    EXPECT_TRUE(run.finished);
}

// The box tile seen in play: tile 7 tinted faintly blue-green, then the piece
// at (200, 0), both onto the tile of value 5, once per start_up.
RECORDED_TEST(Assets, BoxTilePaintedIntoTheAtlas) {
    Run run = play({.input = quit_at(0)});
    auto start = run.during("start_up");
    std::vector<Event> onto_atlas;
    for (const Event& e : start)
        if (e.kind == Kind::picture && e.target == Pic::tile_atlas) onto_atlas.push_back(e);
    ASSERT_EQ(onto_atlas.size(), 2u);
    const struct {
        float sx, sy;
        Rgba tint;
    } expected[] = {{150, 50, rgba(40, 140, 140, 66)}, {200, 0, WHITE}};
    for (size_t i = 0; i < 2; i++) {
        SCOPED_TRACE(describe(onto_atlas[i]));
        expect_areas(onto_atlas[i], {expected[i].sx, expected[i].sy, 50, 50, 50, 50, 50, 50});
        EXPECT_EQ(onto_atlas[i].colour, expected[i].tint);
    }
    // Left on the back buffer for whatever draws next.
    Event last_target{Kind::frame};
    for (const Event& e : start)
        if (e.kind == Kind::target) last_target = e;
    EXPECT_EQ(last_target.picture, Pic::back_buffer);
}

// Every cue from its file: the build-up's tick, the push and the stuck cue
// (two samples of one file) and the result chime.
RECORDED_TEST(Assets, EveryCueFromItsFile) {
    Run run = play({.input = together({hold(ALLEGRO_KEY_RIGHT, 0, 0), [](const Run& r, Held& held) {
                                           if (r.in("show_result")) held.press(ALLEGRO_KEY_ESCAPE);
                                       }})});
    std::map<Sound, std::set<std::string>> files;
    for (const Event& e : only(run.events, Kind::sample)) files[e.sound].insert(std::string(e.text));
    using Files = std::set<std::string>;
    EXPECT_EQ(files[Sound::build], Files{"media/s0.wav"});
    EXPECT_EQ(files[Sound::push], Files{"media/s2.wav"});
    EXPECT_EQ(files[Sound::stuck], Files{"media/s2.wav"});
    EXPECT_EQ(files[Sound::result], Files{"media/s3.wav"});
    EXPECT_EQ(files.count(Sound::other), 0u);
}
