// The on-screen buttons under the pointer: the edges of every rectangle,
// one poll behind the pointer, and the click rule through the frame loop.
#include <allegro5/allegro.h>

#include "level/progress.h"
#include "recorded_checks.h"
#include "recorder.h"
#include "screen_passes.h"

using namespace recorded;

namespace {

std::string at(Pointer p) { return "pointer at " + std::to_string(p.x) + "," + std::to_string(p.y); }

}  // namespace

// The top bar's buttons, seen through the highlight the status bar draws.
RECORDED_TEST(Hotspot, TopBarButtonEdges) {
    struct Case {
        Pointer pointer;
        int code;
    } cases[] = {
        {{744, 21}, 101}, {{795, 37}, 101}, {{743, 21}, 0},   {{744, 20}, 0}, {{796, 37}, 0},
        {{795, 38}, 0},   {{818, 21}, 102}, {{896, 37}, 102}, {{817, 30}, 0}, {{897, 30}, 0},
        {{917, 21}, 103}, {{975, 37}, 103}, {{916, 30}, 0},   {{976, 30}, 0}, {{975, 38}, 0},
    };
    const int n = std::size(cases);
    // Frame k polls the pointer of case k; frame k + 1 shows what it hit.
    Run run = play({.input = [&](const Run& r, Held& held) {
        if (r.frame >= 0 && r.frame < n) {
            held.mouse_x = cases[r.frame].pointer.x;
            held.mouse_y = cases[r.frame].pointer.y;
        }
        quit_at(n)(r, held);
    }});
    // A frame that would draw the picture on screen is not drawn: what shows
    // is the last frame flipped.
    auto lit_on_screen = [&](int frame) {
        while (frame > 0 && count(run.frame_events(frame), Kind::flip) == 0) frame--;
        int lit = 0;
        for (const Event& e : only(run.frame_events(frame), Kind::picture))
            if (e.picture == Pic::tile_atlas && e.sy == 205)
                lit = e.sx == 10 ? 101 : e.sx == 80 ? 102 : e.sx == 180 ? 103 : -1;
        return lit;
    };
    for (int k = 0; k < n; k++) {
        SCOPED_TRACE(at(cases[k].pointer));
        EXPECT_EQ(lit_on_screen(k + 1), cases[k].code);
        // The frame that polled it still shows the previous pointer's button.
        if (k > 0 && cases[k].code != cases[k - 1].code) {
            EXPECT_EQ(lit_on_screen(k), cases[k - 1].code);
        }
    }
}

// The level grid, the latest-level button and the menu rows over the grid,
// seen through the level selection with every level open: a level button
// hit is previewed (its frame and a load), the latest-level button lit.
RECORDED_TEST(Hotspot, GridAndLatestLevelButtonEdges) {
    write_file("media/mapy30.txt", levels_file(50));
    write_file("media/dane.txt", stored_progress("0.002 2 0 40 1"));
    struct Case {
        Pointer pointer;
        int code;  // as the selection shows it: 1 to 50, 99, or 0 for none
    } cases[] = {
        {{520, 190}, 1},
        {{945, 190}, 0},  // right of the last column
        {{920, 320}, 50},
        {{900, 320}, 0},  // between columns 8 and 9
        {{520, 324}, 41},
        {{650, 310}, 44},  // right of the menu rows
        {{520, 310}, 0},   // the menu row wins over 41; not a level here
        {{539, 206}, 1},
        {{540, 206}, 0},
        {{546, 181}, 2},
        // A button's top row and left column are not its own (tried with level 2 previewed, so 1 would show).
        {{520, 180}, 0},
        {{500, 190}, 0},
        {{520, 207}, 0},
        {{501, 181}, 1},
        {{636, 438}, 99},
        {{636, 437}, 0},
        {{762, 450}, 0},
        {{761, 460}, 99},
        {{761, 461}, 0},
    };
    const int n = std::size(cases);
    Run run = play({.input = together({
                        [](const Run& r, Held&) {
                            if (r.frame == 0) unlocked_level = 50;
                        },
                        through_menu(
                            [](int pass, Held& held) {
                                if (pass == 0) held.press(ALLEGRO_KEY_W);
                            },
                            [&](int pass, Held& held) {
                                if (pass < n) {
                                    held.mouse_x = cases[pass].pointer.x;
                                    held.mouse_y = cases[pass].pointer.y;
                                }
                                if (pass == n) held.press(ALLEGRO_KEY_ESCAPE);
                            }),
                    })});
    auto cut = passes(run.during("select_level"));
    ASSERT_EQ(cut.size(), n + 1u);
    for (int k = 0; k < n; k++) {
        SCOPED_TRACE(at(cases[k].pointer));
        auto pass = cut[k + 1];
        int shown = 0;
        for (const Event& e : only(pass, Kind::rectangle)) {
            if (e.thickness != 1) continue;
            if (e.x == 655 && e.y == 438) shown = 99;
            else shown = (static_cast<int>(e.y) + 1 - 180) / 30 * 10 + (static_cast<int>(e.x) + 1 - 500) / 45 + 1;
        }
        EXPECT_EQ(shown, cases[k].code);
        bool level = cases[k].code >= 1 && cases[k].code <= 50;
        EXPECT_EQ(count_calls(pass, "load_level"), level ? 1 : 0);
    }
}

RECORDED_TEST(Hotspot, ClickNeedsThePrimaryButtonAlone) {
    struct Case {
        const char* what;
        Pointer pointer;  // polled in the case's frame 1, so seen in its frame 2
        bool restart, menu;
    } cases[] = {
        {"restart, primary button", {850, 30, 1}, true, false},
        {"restart, secondary button", {850, 30, 2}, false, false},
        {"restart, primary and middle buttons", {850, 30, 5}, false, false},
        {"restart, no button", {850, 30, 0}, false, false},
        {"menu, primary button", {940, 30, 1}, false, true},
        {"menu, primary and secondary buttons", {940, 30, 3}, false, false},
        {"menu, middle button", {940, 30, 4}, false, false},
        {"beside the menu button, primary button", {980, 30, 1}, false, false},
    };
    const int n = std::size(cases), span = 4;
    // Case k takes frames 4k to 4k + 3; the menu, once open, is left with ENTER.
    Run run = play({.input = [&](const Run& r, Held& held) {
        if (r.in("show_menu")) return held.press(ALLEGRO_KEY_ENTER);
        if (r.frame >= 0 && r.frame < n * span && r.frame % span == 1) {
            const Pointer& p = cases[r.frame / span].pointer;
            held.mouse_x = p.x;
            held.mouse_y = p.y;
            held.buttons = p.buttons;
        }
        quit_at(n * span)(r, held);
    }});
    for (int k = 0; k < n; k++) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        for (int f = 0; f < span; f++) {
            SCOPED_TRACE("frame " + std::to_string(f) + " of the case");
            auto frame = run.frame_events(span * k + f);
            EXPECT_EQ(count_calls(frame, "load_level"), f == 2 && c.restart ? 1 : 0);
            EXPECT_EQ(count_calls(frame, "show_menu"), f == 2 && c.menu ? 1 : 0);
        }
    }
    // A restart loads the level without build-up or fade.
    EXPECT_EQ(run.calls("build_up_level"), 1);
    EXPECT_EQ(run.calls("fade_in_board"), 1);
}

// Holding the primary button while the pointer crosses the top bar clicks
// each button it rests on in a frame.
RECORDED_TEST(Hotspot, HeldButtonClicksWhatThePointerCrosses) {
    Pointer path[] = {{760, 30, 1}, {850, 30, 1}, {800, 30, 1}, {850, 30, 1}, {850, 60, 1}};
    const int n = std::size(path);
    Run run = play({.input = [&](const Run& r, Held& held) {
        if (r.frame >= 1 && r.frame <= n) {
            held.mouse_x = path[r.frame - 1].x;
            held.mouse_y = path[r.frame - 1].y;
            held.buttons = 1;
        }
        quit_at(n + 2)(r, held);
    }});
    struct Expect {
        int frame, panels, restarts;
    } expected[] = {{1, 0, 0}, {2, 1, 0}, {3, 0, 1}, {4, 0, 0}, {5, 0, 1}, {6, 0, 0}, {7, 0, 0}};
    for (const Expect& e : expected) {
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        EXPECT_EQ(count_calls(run.frame_events(e.frame), "draw_info_panel"), e.panels);
        EXPECT_EQ(count_calls(run.frame_events(e.frame), "load_level"), e.restarts);
    }
}
