// The level selection, reached from the menu: the buttons by state, the
// preview under the pointer, a pick, the way back to the latest level, ESC.
#include <algorithm>
#include <cmath>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "level/board.h"
#include "level/progress.h"
#include "recorded_checks.h"
#include "recorder.h"
#include "screen_passes.h"
#include "screens/result.h"

using namespace recorded;

namespace {

// Enters the selection with W in the menu's first pass; `selection` drives its passes.
Input into_selection(PassInput selection) {
    return through_menu(
        [](int pass, Held& held) {
            if (pass == 0) held.press(ALLEGRO_KEY_W);
        },
        std::move(selection));
}

// The selection's own drawing, one line per event, for comparison in order.
std::string sketch(const Event& e) {
    char line[160];
    auto colour = [](Rgba c) {
        return c == rgb(180, 180, 180) ? std::string("light") : c == rgb(60, 60, 60) ? std::string("dark") : "other";
    };
    switch (e.kind) {
        case Kind::picture:
            snprintf(line, sizeof line, "piece %g,%g %gx%g at %g,%g", e.sx, e.sy, e.sw, e.sh, e.x, e.y);
            break;
        case Kind::text:
            snprintf(line, sizeof line, "text '%s' %s font %d at %g,%g align %d", std::string(e.text).c_str(),
                     colour(e.colour).c_str(), static_cast<int>(e.font), e.x, e.y, e.flags);
            break;
        case Kind::rectangle:
            snprintf(line, sizeof line, "frame %g,%g-%g,%g %s %g", e.x, e.y, e.x2, e.y2, colour(e.colour).c_str(),
                     e.thickness);
            break;
        case Kind::clear: snprintf(line, sizeof line, "clear %d,%d,%d", e.colour.r, e.colour.g, e.colour.b); break;
        default: snprintf(line, sizeof line, "%s", describe(e).c_str()); break;
    }
    return line;
}

std::vector<std::string> screen_of(std::span<const Event> pass) {
    std::vector<std::string> drawn;
    for (const Event& e : pass) {
        if (e.target != Pic::back_buffer) continue;
        if ((e.kind == Kind::picture && e.picture == Pic::tile_atlas) || e.kind == Kind::text ||
            e.kind == Kind::rectangle || e.kind == Kind::clear)
            drawn.push_back(sketch(e));
    }
    return drawn;
}

// Hover frames of a pass: 1-pixel light frames.
std::vector<Event> thin_frames(std::span<const Event> pass) {
    std::vector<Event> kept;
    for (const Event& e : only(pass, Kind::rectangle))
        if (e.thickness == 1) kept.push_back(e);
    return kept;
}

}  // namespace

RECORDED_TEST(LevelSelection, ButtonsByState) {
    struct Case {
        const char* what;
        int levels, unlocked;
        bool every_level_solved;  // unlocked set one past the last level, as after the finale
    } cases[] = {
        {"unlocked 1 of 30", 30, 1, false},
        {"unlocked 5 of 12", 12, 5, false},
        {"every level of 12 solved", 12, 12, true},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            write_file("media/tekstyOrvo.txt", numbered_ui_texts());
            write_file("media/mapy30.txt", levels_file(c.levels));
            write_file("media/dane.txt", stored_progress("0.002 2 0 " + std::to_string(c.unlocked) + " 1"));
            Run run = play({.input = together({
                                [&](const Run& r, Held&) {
                                    if (c.every_level_solved && r.frame == 0) unlocked_level = level_count;
                                },
                                into_selection([](int, Held& held) { held.press(ALLEGRO_KEY_ESCAPE); }),
                            })});
            int h = c.every_level_solved ? c.levels + 1 : c.unlocked, count = c.levels + 1;
            std::vector<std::string> expected = {"clear 0,0,0"};
            for (int n = 1; n <= 50; n++) {
                int x = 500 + 45 * ((n - 1) % 10), y = 180 + 30 * ((n - 1) / 10);
                char line[160];
                snprintf(line, sizeof line, "piece 310,140 40x27 at %d,%d", x, y);
                expected.push_back(line);
                int mark = n < h ? 350 : n == h ? 390 : n < count ? 430 : 0;
                if (mark) {
                    snprintf(line, sizeof line, "piece %d,140 40x27 at %d,%d", mark, x, y);
                    expected.push_back(line);
                }
                for (const char* shade : {"dark", "light"}) {
                    if (shade == std::string("light") && n >= count) break;
                    snprintf(line, sizeof line, "text ' %d ' %s font %d at %d,%d align %d", n, shade,
                             static_cast<int>(Font::f18), x + 20, y + 6, ALLEGRO_ALIGN_CENTRE);
                    expected.push_back(line);
                }
            }
            for (const char* slot :
                 {"slot 1' light font 4 at 720,150 align 1", "slot 2' light font 4 at 720,442 align 1"})
                expected.push_back("text '" + std::string(slot));
            expected.push_back("frame 655,438-785,463 dark 2");

            auto cut = passes(run.during("select_level"));
            ASSERT_EQ(cut.size(), 1u);
            EXPECT_EQ(screen_of(cut[0]), expected);
        });
    }
}

RECORDED_TEST(LevelSelection, PreviewFollowsThePointerAndLoadsOnlyOnChange) {
    write_file("media/mapy30.txt", levels_file(12));
    write_file("media/dane.txt", stored_progress("0.002 2 0 5 3"));
    struct Case {
        const char* what;
        Pointer pointer;
        int previewed;      // the level previewed after the pass that sees this pointer
        int hovered;        // the button framed in that pass, 0 for none
        bool latest;        // the latest-level button lit
        bool drawn = true;  // false: what the pass would draw is on screen already
    } cases[] = {
        {"button 1", {520, 190}, 1, 1, false},
        {"button 1 still", {525, 195}, 1, 0, false},
        {"button 3", {610, 190}, 3, 3, false},
        {"button 5, the unlocked level", {700, 190}, 5, 5, false},
        {"button 6, locked", {745, 190}, 5, 0, false},
        // Nothing lit, as in the pass before: these passes only rest.
        {"button 12, locked", {560, 220}, 5, 0, false, false},
        {"button 30, absent", {920, 250}, 5, 0, false, false},
        {"the menu's strip over button 41", {520, 310}, 5, 0, false, false},
        {"the latest-level button", {700, 450}, 5, 0, true},
        {"button 2", {560, 190}, 2, 2, false},
        {"nothing", {0, 0}, 2, 0, false},
    };
    const int n = std::size(cases);
    std::vector<int> previewed;  // current_level as each pass begins
    Run run = play({.input = into_selection([&](int pass, Held& held) {
                        if (pass < n) {
                            held.mouse_x = cases[pass].pointer.x;
                            held.mouse_y = cases[pass].pointer.y;
                        }
                        if (previewed.size() == static_cast<size_t>(pass)) previewed.push_back(current_level);
                        if (pass == n + 1) held.press(ALLEGRO_KEY_ESCAPE);
                    })});
    auto selection = run.during("select_level");
    // Entered on the current level: loaded and drawn for the preview before the first pass.
    auto set_up = selection.first(
        std::find_if(selection.begin(), selection.end(), [](const Event& e) { return e.kind == Kind::keyboard; }) -
        selection.begin());
    EXPECT_EQ(count_calls(set_up, "load_level"), 1);
    EXPECT_FALSE(events_of(set_up, Kind::target, Pic::spare_buffer).empty());

    auto cut = passes(selection);
    // ESC polled in pass n + 1 ends the selection as pass n + 2 begins: that pass is still shown.
    ASSERT_EQ(cut.size(), n + 2u);
    EXPECT_EQ(count(selection, Kind::flip), n + 2 - 3);
    ASSERT_EQ(previewed.size(), n + 2u);
    for (int k = 0; k < n; k++) {
        const Case& c = cases[k];
        auto pass = cut[k + 1];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(previewed[k + 2], c.previewed);
        EXPECT_EQ(count_calls(pass, "load_level"), c.hovered ? 1 : 0);
        if (!c.drawn) {
            std::vector<Kind> kinds;
            for (const Event& e : pass) kinds.push_back(e.kind);
            EXPECT_EQ(kinds,
                      (std::vector<Kind>{Kind::mouse, Kind::rest, Kind::keyboard}));  // the next pass reads first
            EXPECT_NEAR(only(pass, Kind::rest).at(0).seconds, 0.01, 1e-9);
            continue;
        }
        std::vector<Event> frames = thin_frames(pass);
        ASSERT_EQ(frames.size(), (c.hovered ? 1u : 0u) + (c.latest ? 1u : 0u));
        if (c.hovered) {
            int x = 500 + 45 * ((c.hovered - 1) % 10), y = 180 + 30 * ((c.hovered - 1) / 10);
            EXPECT_EQ(frames[0].x, x - 1);
            EXPECT_EQ(frames[0].y, y - 1);
            EXPECT_EQ(frames[0].x2, x + 41);
            EXPECT_EQ(frames[0].y2, y + 27);
            EXPECT_EQ(frames[0].colour, rgb(180, 180, 180));
            // The new level goes into the spare buffer for the preview.
            int into_spare = 0;
            for (const Event& e : pass) into_spare += e.target == Pic::spare_buffer && e.kind == Kind::picture;
            EXPECT_GT(into_spare, 0);
        }
        if (c.latest) {
            EXPECT_EQ(frames[0].x, 655);
            EXPECT_EQ(frames[0].y, 438);
            EXPECT_EQ(frames[0].x2, 785);
            EXPECT_EQ(frames[0].y2, 463);
            EXPECT_EQ(frames[0].colour, rgb(180, 180, 180));
        }
        // The preview: the spare buffer's board scaled into 400 x 300 at (80, 180), after the frames.
        auto previews = events_of(pass, Kind::picture, Pic::spare_buffer);
        ASSERT_EQ(previews.size(), 1u);
        const Event& preview = previews[0];
        EXPECT_EQ(preview.target, Pic::back_buffer);
        EXPECT_EQ(preview.sx, 0);
        EXPECT_EQ(preview.sy, 0);
        EXPECT_EQ(preview.sh, 750);
        EXPECT_EQ(preview.x, 80);
        EXPECT_EQ(preview.y, 180);
        EXPECT_EQ(preview.h, 300);
        EXPECT_NEAR(preview.scale_x, 400.0 / 1050, 1e-5);
        // Shown, then a rest of a millisecond.
        auto after_preview = std::find_if(pass.begin(), pass.end(), [](const Event& e) {
            return e.kind == Kind::picture && e.picture == Pic::spare_buffer;
        });
        std::vector<Kind> tail;
        for (auto e = after_preview + 1; e != pass.end(); ++e)
            if (e->kind == Kind::flip || e->kind == Kind::rest) tail.push_back(e->kind);
        EXPECT_EQ(tail, (std::vector<Kind>{Kind::flip, Kind::rest}));
        EXPECT_NEAR(only(pass, Kind::rest).at(0).seconds, 0.001, 1e-9);
    }
    // ESC leaves on the last previewed level, without a fade; nothing else changed.
    EXPECT_EQ(current_level, 2);
    EXPECT_EQ(run.calls("fade_in_board"), 1);  // the start's own
    EXPECT_EQ(run.calls("build_up_level"), 1);
    EXPECT_EQ(level_picked, 0);
    EXPECT_EQ(run.frames_played, 2);
    ASSERT_EQ(run.saves().size(), 1u);
    EXPECT_EQ(plain_progress(run.saves()[0]), "0.002 2 0 5 3");
}

RECORDED_TEST(LevelSelection, PickAndLatestLevelButton) {
    enum Ends { BUILT_UP, FADED_IN, ESCAPED };
    struct Case {
        const char* what;
        int levels, unlocked;           // unlocked as stored; above 40 it is set in play
        std::vector<Pointer> pointers;  // polled in passes 0, 1, ...; each seen by the next pass
        Ends ends;
        int level;           // current_level at the end
        int chosen_in_pass;  // the pass that builds up or fades in; ESC is held from pass 4 otherwise
    } cases[] = {
        {"a solved level", 12, 5, {{560, 190, 1}}, BUILT_UP, 2, 1},
        {"the unlocked level, already previewed", 12, 5, {{700, 190, 1}}, BUILT_UP, 5, 1},
        {"a locked level", 12, 5, {{745, 190, 1}}, ESCAPED, 5, 0},
        {"a solved level with the secondary button", 12, 5, {{560, 190, 2}}, ESCAPED, 2, 0},
        {"a solved level with both buttons", 12, 5, {{560, 190, 3}}, ESCAPED, 2, 0},
        {"level 50, unlocked", 50, 50, {{920, 310, 1}}, BUILT_UP, 50, 1},
        {"the latest level after two previews", 12, 5, {{520, 190}, {610, 190}, {700, 450, 1}}, FADED_IN, 5, 3},
        {"the latest-level button with the secondary button", 12, 5, {{700, 450, 2}}, ESCAPED, 5, 0},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            write_file("media/mapy30.txt", levels_file(c.levels));
            write_file("media/dane.txt",
                       stored_progress("0.002 2 0 " + std::to_string(std::min(c.unlocked, 40)) + " 1"));
            Run run = play({.input = together({
                                [&](const Run& r, Held&) {
                                    if (r.frame == 0) unlocked_level = c.unlocked;
                                },
                                into_selection([&](int pass, Held& held) {
                                    if (pass < static_cast<int>(c.pointers.size())) {
                                        held.mouse_x = c.pointers[pass].x;
                                        held.mouse_y = c.pointers[pass].y;
                                        held.buttons = c.pointers[pass].buttons;
                                    }
                                    if (pass >= 4) held.press(ALLEGRO_KEY_ESCAPE);
                                }),
                                quit_at(3),
                            })});
            auto selection = run.during("select_level");
            auto cut = passes(selection);
            EXPECT_EQ(count_calls(selection, "build_up_level"), c.ends == BUILT_UP ? 1 : 0);
            EXPECT_EQ(count_calls(selection, "fade_in_board"), c.ends == FADED_IN ? 1 : 0);
            EXPECT_EQ(level_picked, c.ends == BUILT_UP ? 1 : 0);
            if (c.ends == ESCAPED) {
                EXPECT_EQ(cut.size(), 5u);
                EXPECT_EQ(current_level, c.level);
                return;
            }
            ASSERT_EQ(cut.size(), c.chosen_in_pass + 1u);
            // The choice comes after the pass was shown and rested.
            auto chosen = cut[c.chosen_in_pass];
            auto rest = std::find_if(chosen.begin(), chosen.end(), [](const Event& e) { return e.kind == Kind::rest; });
            ASSERT_NE(rest, chosen.end());
            EXPECT_EQ(count(std::span(chosen.begin(), rest), Kind::flip), 1);
            std::vector<std::string_view> then;
            for (auto e = rest + 1; e != chosen.end(); ++e)
                if (e->kind == Kind::enter) then.push_back(e->text);
            ASSERT_FALSE(then.empty());
            if (c.ends == BUILT_UP) {
                EXPECT_EQ(then[0], "build_up_level");
            } else {
                // The unlocked level is loaded again for the fade-in.
                ASSERT_GE(then.size(), 2u);
                EXPECT_EQ(then[0], "load_level");
                EXPECT_EQ(then[1], "fade_in_board");
            }
            // Back in the game on that level; the menu is gone too.
            EXPECT_EQ(run.frames_played, 4);
            int shown_level = 0;
            for (const Event& e : run.frame_events(2))
                if (e.kind == Kind::text && e.x == 645) shown_level = std::stoi(std::string(e.text));
            EXPECT_EQ(shown_level, c.level);
            EXPECT_EQ(current_level, c.level);
        });
    }
}
