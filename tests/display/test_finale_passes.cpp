// The finale's passes drawn only where they change give, pass after pass,
// the very pixels of the pass drawn whole: two pictures standing in for the
// display's two buffers, beside one drawn whole every pass, compared pixel
// for pixel around each kind of change the finale makes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include "assets/assets.h"
#include "assets/ui_texts.h"
#include "core/moves.h"
#include "level/board.h"
#include "level/progress.h"
#include "screens/finale_pass.h"
#include "screens/result.h"
#include "test_support.h"

namespace {

// The finale's pass as the game is to show it, every part in its order.
void draw_whole_pass(const ResultLoop& loop, ResultPanel panel) {
    const GameAssets& a = game_assets;
    al_draw_bitmap(a.spare_buffer, 0, 0, 0);
    al_draw_rectangle(panel.x1, 250, panel.x2, 416, al_map_rgb(0, 200, 50), 4);
    int alpha = loop.finale_alpha;
    ALLEGRO_COLOR fade = al_map_rgba(alpha, alpha, alpha, alpha);
    al_draw_tinted_bitmap(a.background, fade, 0, 0, 0);
    al_draw_tinted_bitmap(a.result_picture, fade, 200, 150, 0);
    al_draw_textf(a.font_bold_26, al_map_rgb(222, 222, 222), 300, 100, ALLEGRO_ALIGN_CENTRE, "%d / 100",
                  loop.finale_count);
    al_draw_bitmap(a.banner, 1300 - loop.banner_shift, 668, 0);
    if (loop.finale_count >= 2 && loop.finale_count <= 99) {
        int t = loop.ticks;
        al_draw_rectangle(panel.x1 - 5 - t, 245 - t, panel.x2 + 5 + t, 421 + t, al_map_rgba(55, 55, 55, t), 10 - t / 5);
    }
    al_draw_bitmap(a.result_buffer, 0, 0, 0);
}

// How a target shows the game's picture: scaled and moved as a window
// larger than the game shows it, and clipped to it.
struct Fit {
    float scale;
    int x, y;
    int width() const { return static_cast<int>(SCREEN_WIDTH * scale) + 2 * x; }
    int height() const { return static_cast<int>(SCREEN_HEIGHT * scale) + 2 * y; }
};

ALLEGRO_BITMAP* make_target(const Fit& fit, ALLEGRO_COLOR fill) {
    ALLEGRO_BITMAP* target = al_create_bitmap(fit.width(), fit.height());
    al_set_target_bitmap(target);
    al_clear_to_color(fill);
    ALLEGRO_TRANSFORM t;
    al_identity_transform(&t);
    al_scale_transform(&t, fit.scale, fit.scale);
    al_translate_transform(&t, fit.x, fit.y);
    al_use_transform(&t);
    al_set_clipping_rectangle(fit.x, fit.y, fit.width() - 2 * fit.x, fit.height() - 2 * fit.y);
    return target;
}

// The first pixel inside the game's picture where two targets differ, or
// "" when none does (the bars beside it are nobody's).
std::string first_difference(ALLEGRO_BITMAP* want, ALLEGRO_BITMAP* got, const Fit& fit) {
    int w = al_get_bitmap_width(want) - fit.x, h = al_get_bitmap_height(want) - fit.y;
    ALLEGRO_LOCKED_REGION* a = al_lock_bitmap(want, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    ALLEGRO_LOCKED_REGION* b = al_lock_bitmap(got, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    std::string found;
    int differing = 0;
    for (int y = fit.y; y < h; y++) {
        const uint8_t* ra = static_cast<const uint8_t*>(a->data) + static_cast<intptr_t>(y) * a->pitch;
        const uint8_t* rb = static_cast<const uint8_t*>(b->data) + static_cast<intptr_t>(y) * b->pitch;
        if (std::memcmp(ra + 4 * fit.x, rb + 4 * fit.x, static_cast<size_t>(w - fit.x) * 4) == 0) continue;
        for (int x = fit.x; x < w; x++)
            if (std::memcmp(ra + 4 * x, rb + 4 * x, 3) != 0 && differing++ == 0)
                found = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    al_unlock_bitmap(want);
    al_unlock_bitmap(got);
    return found.empty() ? "" : std::to_string(differing) + " pixels, the first at " + found;
}

struct FinalePasses : testing::Test {
    void SetUp() override {
        al_set_new_display_flags(ALLEGRO_WINDOWED);
        game_assets.display = al_create_display(SCREEN_WIDTH, SCREEN_HEIGHT);
        ASSERT_NE(game_assets.display, nullptr);
        std::string media = source_dir() + "/media/";
        auto load = [&](const char* name) {
            ALLEGRO_BITMAP* picture = al_load_bitmap((media + name).c_str());
            EXPECT_NE(picture, nullptr) << name;
            return picture;
        };
        game_assets.background = load("mar4.jpg");
        game_assets.result_picture = load("mil2.png");
        game_assets.banner = load("tm.png");
        game_assets.tile_atlas = load("gr333.png");
        al_convert_mask_to_alpha(game_assets.tile_atlas, al_map_rgb(255, 0, 255));
        game_assets.font_bold_40 = al_load_ttf_font((media + "palab.ttf").c_str(), 40, 0);
        game_assets.font_bold_26 = al_load_ttf_font((media + "palab.ttf").c_str(), 26, 0);
        game_assets.font_22 = al_load_ttf_font((media + "pala.ttf").c_str(), 22, 0);
        ASSERT_TRUE(game_assets.font_bold_40 && game_assets.font_bold_26 && game_assets.font_22);
        game_assets.spare_buffer = create_screen_picture();
        game_assets.result_buffer = create_screen_picture();
        game_assets.screen_buffer = create_screen_picture();

        // The last level's board captured: a picture of its own, then the
        // panel of the finale, whose push line is wider than the panel.
        al_set_target_bitmap(game_assets.screen_buffer);
        al_draw_scaled_bitmap(game_assets.background, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, 0, -SCREEN_WIDTH,
                              SCREEN_HEIGHT, 0);
        ui_texts.slot[6] = "Yes!";
        ui_texts.slot[8] = "All %d levels solved";
        ui_texts.slot[9] = "%d pushes, the whole way through to the last box";
        ui_texts.slot[10] = ui_texts.slot[9];
        ui_texts.slot[12] = "ENTER: the end";
        current_level = unlocked_level = level_count = 41;
        won_level = 40;
        push_count = 1234;
        compose_result_screen();
        panel = result_panel_for_heading(al_get_text_width(game_assets.font_bold_40, "Yes!"));
    }
    void TearDown() override {
        for (ALLEGRO_BITMAP** p :
             {&game_assets.background, &game_assets.result_picture, &game_assets.banner, &game_assets.tile_atlas,
              &game_assets.spare_buffer, &game_assets.result_buffer, &game_assets.screen_buffer})
            if (*p) al_destroy_bitmap(*p), *p = nullptr;
        for (ALLEGRO_FONT** f : {&game_assets.font_bold_40, &game_assets.font_bold_26, &game_assets.font_22})
            if (*f) al_destroy_font(*f), *f = nullptr;
        if (game_assets.display) al_destroy_display(game_assets.display);
        game_assets.display = nullptr;
    }
    ResultPanel panel{};
};

// The first pass, counted from the loop's first, where `changed` holds
// between one pass's loop values and the next's.
int first_pass(int from, std::function<bool(const ResultLoop&, const ResultLoop&)> changed) {
    ResultLoop loop;
    for (int pass = 1; pass < 90'000; pass++) {
        ResultLoop before = loop;
        advance_result_loop(loop);
        if (pass >= from && changed(before, loop)) return pass;
    }
    return -1;
}

TEST_F(FinalePasses, EveryPassShowsThePicturesOfThePassDrawnWhole) {
    auto banner_seen = [](const ResultLoop& l) { return 1300 - l.banner_shift < SCREEN_WIDTH; };
    const struct {
        const char* what;
        int pass;  // the pass of the change: passes from three before it to four after are compared
    } changes[] = {
        {"the loop's first passes", 4},
        {"the pictures' first step of fade",
         first_pass(3, [](auto& a, auto& b) { return a.finale_alpha != b.finale_alpha; })},
        {"the counter's first step", first_pass(1, [](auto& a, auto& b) { return a.finale_count != b.finale_count; })},
        {"the growing frame appears at count 2", first_pass(1, [](auto&, auto& b) { return b.finale_count == 2; })},
        {"the growing frame's step",
         first_pass(1, [](auto& a, auto& b) { return b.finale_count == 2 && a.ticks != b.ticks; })},
        {"the banner's first step in sight",
         first_pass(1, [&](auto& a, auto& b) { return a.banner_shift != b.banner_shift && banner_seen(b); })},
        {"the counter's step with the banner in sight",
         first_pass(1, [&](auto& a, auto& b) { return a.finale_count != b.finale_count && banner_seen(b); })},
        {"the pictures' last step of fade in", first_pass(1, [](auto&, auto& b) { return b.finale_alpha == 255; })},
        {"the banner starting over", first_pass(1, [](auto& a, auto& b) { return a.banner_shift > b.banner_shift; })},
        {"the pictures fading out", first_pass(1, [](auto& a, auto& b) { return a.finale_alpha > b.finale_alpha; })},
        {"the growing frame gone at count 100", first_pass(1, [](auto&, auto& b) { return b.finale_count == 100; })},
    };
    // A background with a hole: the spare buffer shows through it even at full strength.
    ALLEGRO_BITMAP* plain = game_assets.background;
    ALLEGRO_BITMAP* holed = al_clone_bitmap(plain);
    al_set_target_bitmap(holed);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    al_draw_filled_rectangle(100, 500, 400, 760, al_map_rgba(0, 0, 0, 0));
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    const struct {
        Fit fit;
        ALLEGRO_BITMAP* background;
    } setups[] = {{{1, 0, 0}, plain}, {{1.37f, 11, 5}, plain}, {{1, 0, 0}, holed}};
    for (const auto& [fit, background] : setups) {
        SCOPED_TRACE("picture scaled " + std::to_string(fit.scale) +
                     (background == holed ? ", background with a hole" : ""));
        game_assets.background = background;
        ALLEGRO_BITMAP* whole = make_target(fit, al_map_rgb(250, 0, 250));
        // Two buffers, as the display flips them, each with other leftovers.
        ALLEGRO_BITMAP* buffers[2] = {make_target(fit, al_map_rgb(0, 250, 0)), make_target(fit, al_map_rgb(0, 0, 250))};
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(change.what) + ", pass " + std::to_string(change.pass));
            ASSERT_GT(change.pass, 0);
            ResultLoop loop;
            int first = std::max(1, change.pass - 3);
            for (int pass = 1; pass < first; pass++) advance_result_loop(loop);
            // As on entering the loop: what the buffers hold is not known.
            forget_finale_buffers();
            for (int pass = first; pass <= change.pass + 4; pass++) {
                advance_result_loop(loop);
                al_set_target_bitmap(buffers[pass % 2]);
                draw_finale_pass_picture(finale_look(loop), panel);
                al_set_target_bitmap(whole);
                draw_whole_pass(loop, panel);
                std::string difference = first_difference(whole, buffers[pass % 2], fit);
                EXPECT_EQ(difference, "")
                    << "pass " << pass << ": count " << loop.finale_count << ", alpha " << loop.finale_alpha
                    << ", banner shift " << loop.banner_shift << ", ticks " << loop.ticks;
                if (!difference.empty()) break;
            }
        }
        al_destroy_bitmap(whole);
        al_destroy_bitmap(buffers[0]);
        al_destroy_bitmap(buffers[1]);
    }
    game_assets.background = plain;
    al_destroy_bitmap(holed);
}

}  // namespace
