// The screens with loops of their own at rest: a pass that would draw the
// picture on screen only rests (10 ms); what changes it (the pointer on
// another button, a key) is drawn as before, and the picture is drawn again
// 0.2 s after the last flip. The play screen's own rule: test_quiet_idle.cpp.
#include <set>

#include <allegro5/allegro.h>

#include "level/board.h"
#include "recorded_checks.h"
#include "recorder.h"
#include "result_fixtures.h"
#include "screen_passes.h"

using namespace recorded;

namespace {

// The passes of a loop that flipped, and the rest of each one that did not.
struct Passes {
    std::set<int> drawn;
    std::vector<double> quiet_rests;
};

Passes drawn_passes(const std::vector<std::span<const Event>>& passes) {
    Passes out;
    for (size_t p = 0; p < passes.size(); p++) {
        int flips = count(passes[p], Kind::flip);
        EXPECT_LE(flips, 1) << "pass " << p;
        if (flips) {
            out.drawn.insert(static_cast<int>(p));
            continue;
        }
        for (const Event& e : passes[p])
            if (e.kind == Kind::rest) out.quiet_rests.push_back(e.seconds);
            else if (e.kind != Kind::keyboard && e.kind != Kind::mouse && e.kind != Kind::enter &&
                     e.kind != Kind::leave)
                ADD_FAILURE() << "pass " << p << " is not drawn but has " << describe(e);
    }
    return out;
}

}  // namespace

// Level 3 unlocked of five. The pointer rests over no button (passes 0 to
// 29), on level 2 (seen from pass 31: the preview loads it and its frame
// shows for that pass), on locked level 4 (from 41), then ESC in pass 60.
RECORDED_TEST(QuietScreens, LevelSelectionDrawsWhatChanges) {
    write_file("media/mapy30.txt", levels_file(5));
    write_file("media/dane.txt", stored_progress("0.002 2 0 3 3"));
    Run run = play({.input = together({through_menu(
                                           [](int pass, Held& held) {
                                               if (pass == 0) held.press(ALLEGRO_KEY_W);
                                           },
                                           [](int pass, Held& held) {
                                               if (pass >= 30 && pass < 40) held.mouse_x = 565, held.mouse_y = 193;
                                               if (pass >= 40) held.mouse_x = 655, held.mouse_y = 193;
                                               if (pass == 60) held.press(ALLEGRO_KEY_ESCAPE);
                                           }),
                                       quit_at(2)})});
    ASSERT_EQ(run.calls("select_level"), 1);
    auto cut = passes(run.during("select_level"));
    ASSERT_EQ(cut.size(), 61u);
    Passes got = drawn_passes(cut);
    // 0: the first; 21: the repaint (0.001 + 20 x 0.01 s after it); 31: the
    // hover; 32: its frame gone; 41: level 2 no longer lit; 60: ESC held.
    EXPECT_EQ(got.drawn, (std::set<int>{0, 21, 31, 32, 41, 60}));
    for (double rest : got.quiet_rests) EXPECT_NEAR(rest, 0.01, 1e-9);
    EXPECT_EQ(got.quiet_rests.size(), 61u - 6u);
    // A drawn pass draws it all: every button, both texts, the preview.
    for (int p : got.drawn) {
        SCOPED_TRACE("pass " + std::to_string(p));
        int cleared = 0;
        for (const Event& e : only(cut[p], Kind::clear)) cleared += e.target == Pic::back_buffer;
        EXPECT_EQ(cleared, 1);
        EXPECT_EQ(count(cut[p], Kind::text), 50 * 2 - 45 + 2);  // light numbers for the five levels only
        EXPECT_EQ(only(cut[p], Kind::picture).back().picture, Pic::spare_buffer);
    }
    // The preview loads level 2 once, in the hover's pass.
    EXPECT_EQ(count_calls(cut[31], "load_level"), 1);
    EXPECT_EQ(count_calls(run.during("select_level"), "load_level"), 2);
    EXPECT_EQ(current_level, 2);
    auto frames = only(cut[31], Kind::rectangle);
    EXPECT_EQ(frames.size(), 2u);  // the latest-level button's, and the hover's
    EXPECT_EQ(only(cut[32], Kind::rectangle).size(), 1u);
}

// After the run of levels: the closing picture is drawn once and waits for
// ENTER resting 10 ms a pass, drawn again 0.2 s after the last flip. ENTER in
// the finale's first pass ends the run; ENTER again in the 46th pass after.
RECORDED_TEST(QuietScreens, ClosingPictureWaitsWithoutDrawing) {
    write_file("media/mapy30.txt", level_file({default_level()}));
    auto after = std::make_shared<int>(0);
    Run run = play({.input = together({hold(ALLEGRO_KEY_RIGHT, 0, 0),
                                       [after](const Run& r, Held& held) {
                                           if (r.polling != Kind::keyboard || !r.in("show_result")) return;
                                           if (r.calls("show_finale") == 0) held.press(ALLEGRO_KEY_ENTER);
                                           else if (!r.in("show_finale") && (*after)++ == 45)
                                               held.press(ALLEGRO_KEY_ENTER);
                                       },
                                       quit_at(50)})});
    ASSERT_EQ(run.calls("show_finale"), 1);
    auto all = run.during("show_result");
    auto closing = run.during("show_finale");
    std::span<const Event> rest(closing.end() + 1, all.end());
    std::vector<std::span<const Event>> cut;
    size_t begin = 0;
    for (size_t i = 1; i <= rest.size(); i++)
        if (i == rest.size() || rest[i].kind == Kind::keyboard) {
            cut.push_back(rest.subspan(begin, i - begin));
            begin = i;
        }
    ASSERT_EQ(cut.size(), 46u);
    Passes got = drawn_passes(std::vector(cut.begin(), cut.end() - 1));
    // 0: the first after the closing screen; 21: the repaint (0.002 s resting
    // before the flip, then 20 x 0.01 s), drawn again; 42: by a flip alone.
    EXPECT_EQ(got.drawn, (std::set<int>{0, 21, 42}));
    for (double r : got.quiet_rests) EXPECT_NEAR(r, 0.01, 1e-9);
    for (int p : got.drawn) {
        SCOPED_TRACE("pass " + std::to_string(p));
        std::vector<Event> pictures = only(cut[p], Kind::picture);
        if (p == 42) {
            EXPECT_TRUE(pictures.empty());
            EXPECT_NEAR(only(cut[p], Kind::rest).at(0).seconds, 0.01, 1e-9);
            continue;
        }
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].picture, Pic::spare_buffer);
    }
    // ENTER: the closing picture captured and faded, level 1 loaded.
    EXPECT_EQ(count_calls(cut.back(), "load_level"), 1);
    EXPECT_EQ(current_level, 1);
}
