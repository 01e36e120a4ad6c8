// The progress a win leaves when the level was picked from the level
// selection, replayed, or won after a new game or after the finale was left
// with ESC: which level comes next, what the panel says, where the pushes
// are filed, what is saved, and the speed shown after the finale.
#include <memory>

#include <allegro5/allegro.h>

#include "core/moves.h"
#include "level/board.h"
#include "level/progress.h"
#include "recorder.h"
#include "result_fixtures.h"
#include "screens/result.h"

using namespace recorded;

namespace {

// What the player does, one step after the other.
struct Step {
    enum What { win, pick, new_game } what;
    int level = 0;                      // pick: the level's button
    int leave_key = ALLEGRO_KEY_ENTER;  // win: the key held on the result screen
    int spare = 0;                      // win: the spare box pushed and taken back first (two pushes each)
};
Step win(int spare = 0) { return {Step::win, 0, ALLEGRO_KEY_ENTER, spare}; }
Step win_then_escape() { return {Step::win, 0, ALLEGRO_KEY_ESCAPE}; }
Step pick(int level) { return {Step::pick, level}; }
Step new_game() { return {Step::new_game}; }

// Plays the steps on corridor levels (one push right solves each), then
// quits with ESC in play. A step ends when the screen it opened returns.
Input player(std::vector<Step> steps) {
    struct State {
        size_t at = 0;
        bool inside = false;
        int spare_done = 0;
    };
    auto state = std::make_shared<State>();
    return [=](const Run& r, Held& held) {
        if (r.frame == QUIT) return;
        if (state->at < steps.size()) {
            const char* screen = steps[state->at].what == Step::win ? "show_result" : "show_menu";
            if (state->inside && !r.in(screen)) state->at++, state->inside = false, state->spare_done = 0;
            else if (r.in(screen)) state->inside = true;
        }
        bool keyboard = r.polling == Kind::keyboard;
        if (state->at >= steps.size()) {
            if (keyboard && !r.in("show_result")) held.press(ALLEGRO_KEY_ESCAPE);
            return;
        }
        const Step& step = steps[state->at];
        if (step.what == Step::win) {
            if (!keyboard) return;
            if (r.in("show_result")) {
                held.press(step.leave_key);
            } else if (move_step == 0 && state->spare_done < step.spare) {
                if (object_at(2, 6) == CELL_BOX) {
                    held.press(ALLEGRO_KEY_BACKSPACE);
                    state->spare_done++;
                } else {
                    held.press(ALLEGRO_KEY_UP);
                }
            } else if (move_step == 0) {
                held.press(ALLEGRO_KEY_RIGHT);
            }
            return;
        }
        if (!keyboard) {
            if (r.in("select_level")) {
                held.mouse_x = 520 + 45 * ((step.level - 1) % 10);
                held.mouse_y = 193 + 30 * ((step.level - 1) / 10);
                held.buttons = 1;
            } else if (!r.in("show_menu")) {
                held.mouse_x = 940, held.mouse_y = 28, held.buttons = 1;
            }
        } else if (r.in("show_menu") && !r.in("select_level")) {
            held.press(step.what == Step::pick ? ALLEGRO_KEY_W : ALLEGRO_KEY_X);
        }
    };
}

std::string level_line(const Run& run, int nth) {
    std::string line;
    for (const Event& e : only(result_screen(run, nth).entry, Kind::text))
        if (e.y == 310) line = std::string(e.text);
    return line;
}

// The status bar's level number and speed in the first play frame after the
// nth result screen.
std::string shown_after(const Run& run, int nth, bool speed = false) {
    auto screen = run.during("show_result", nth);
    if (screen.empty()) return "(no result screen)";
    std::string shown = "(none)";
    for (const Event& e : run.frame_events(screen.back().frame + 1))
        if (e.kind == Kind::text && e.y == 21 && (speed ? e.x < 400 : e.x == 645)) shown = std::string(e.text);
    return shown;
}

bool panel_stays(const Run& run, int nth) {
    ResultScreen screen = result_screen(run, nth);
    if (screen.passes.empty()) return false;
    for (const Event& e : only(screen.passes[0], Kind::picture))
        if (e.picture == Pic::result_buffer) return true;
    return false;
}

std::vector<std::string> stored(const std::vector<std::string>& plain) {
    std::vector<std::string> bytes;
    for (const std::string& p : plain) bytes.push_back(stored_progress(p));
    return bytes;
}

void write_levels(int count, const char* progress) {
    write_texts(RESULT_TEXTS);
    write_file("media/mapy30.txt", level_file(std::vector(count, corridor_level(1))));
    if (progress) write_file("media/dane.txt", stored_progress(progress));
}

}  // namespace

// Each win's level line, the level shown next, the pushes filed per level
// and the saves (before and after each win, and at quit).
RECORDED_TEST(ResultCounters, PicksReplaysAndNewGames) {
    struct Case {
        const char* what;
        const char* stored;  // nullptr: a first start
        std::vector<Step> steps;
        std::vector<std::string> level_lines, next_levels;
        std::map<int, int> pushes;  // entries of level_pushes
        std::vector<std::string> saves;
    };
    const Case cases[] = {
        {"the highest open level picked after a finale's win: on to the next, never the same",
         "0.002 2 0 2 1",
         {pick(2), win()},
         {"Level 2 solved"},
         {"3"},
         {{1, 0}, {2, 1}, {3, 0}},
         {"0.002 2 0 2 1", "0.002 2 0 3 2", "0.002 2 0 3 2"}},
        {"a new player replays level 1: the heading names it, level 2 comes next and stays unsolved",
         nullptr,
         {win(), pick(1), win(1), win()},
         {"Level 1 solved", "Level 1 solved", "Level 2 solved"},
         {"2", "2", "3"},
         {{1, 3}, {2, 1}, {3, 0}},
         {"0.002 2 0 1 1", "0.002 2 0 2 2", "0.002 2 0 2 2", "0.002 2 0 2 2", "0.002 2 0 2 2", "0.002 2 0 3 3",
          "0.002 2 0 3 3"}},
        {"level 2 replayed with 5 open: back to 5",
         "0.002 2 0 5 5",
         {pick(2), win(2), win()},
         {"Level 2 solved", "Level 5 solved"},
         {"5", "6"},
         {{2, 5}, {5, 1}, {6, 0}},
         {"0.002 2 0 5 5", "0.002 2 0 5 5", "0.002 2 0 5 5", "0.002 2 0 6 6", "0.002 2 0 6 6"}},
        {"a pick before a new game counts for nothing in it",
         "0.002 2 0 3 3",
         {pick(3), new_game(), win(), win()},
         {"Level 1 solved", "Level 2 solved"},
         {"2", "3"},
         {{1, 1}, {2, 1}, {3, 0}},
         {"0.002 2 0 1 1", "0.002 2 0 2 2", "0.002 2 0 2 2", "0.002 2 0 3 3", "0.002 2 0 3 3"}},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            write_levels(8, c.stored);
            std::vector<int> picked_after_menu;
            Run run = play({.input = player(c.steps), .keep = [&](const Event& e) {
                                if (e.kind == Kind::leave && e.text == "show_menu")
                                    picked_after_menu.push_back(level_picked);
                                return true;
                            }});
            ASSERT_TRUE(run.finished);
            ASSERT_EQ(run.calls("show_result"), static_cast<int>(c.level_lines.size()));
            for (size_t n = 0; n < c.level_lines.size(); n++) {
                SCOPED_TRACE("win " + std::to_string(n + 1));
                EXPECT_EQ(level_line(run, n), c.level_lines[n]);
                EXPECT_EQ(shown_after(run, n), c.next_levels[n]);
                EXPECT_TRUE(panel_stays(run, n));
            }
            for (auto [level, pushes] : c.pushes) EXPECT_EQ(level_pushes[level], pushes) << "entry " << level;
            EXPECT_EQ(run.saves(), stored(c.saves));
            EXPECT_EQ(run.calls("show_finale"), 0);
            // The new game ends the picked mark the moment it is chosen.
            for (size_t n = 0; n < c.steps.size(); n++)
                if (c.steps[n].what == Step::new_game) {
                    ASSERT_EQ(picked_after_menu.size(), 2u);
                    EXPECT_EQ(picked_after_menu[1], 0);
                }
        });
    }
}

// ESC in the finale leaves the game with the progress the closing screen
// would have left, so the next start reads it right: a replay there goes on
// to the next level with its panel, not to the end of a run. A file saved by
// ESC in the finale before (level 41, speed kept) reads right too.
RECORDED_TEST(ResultCounters, AfterTheFinaleWasLeftWithEscape) {
    write_levels(2, "0 4 0 2 1");
    in_fresh_process(
        [] {
            Run run = play({.input = player({win_then_escape()})});
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(level_line(run, 0), "All 2 levels solved");
            EXPECT_EQ(run.calls("show_finale"), 0);
            EXPECT_EQ(run.saves(), stored({"0 4 0 2 1", "0 4 0 3 2", "0.002 2 0 1 0"}));
        },
        false);

    struct Case {
        const char* what;
        int levels;
        const char* stored;  // nullptr: as the run above left it
        std::vector<std::string> saves;
    };
    const Case cases[] = {
        {"the next start",
         2,
         nullptr,
         {"0.002 2 0 1 0", "0.002 2 0 2 1", "0.002 2 0 2 1", "0.002 2 0 2 1", "0.002 2 0 2 1"}},
        {"an old file left at level 41",
         40,
         "0.002 4 0 41 41",
         {"0.002 2 0 1 41", "0.002 2 0 2 42", "0.002 2 0 2 42", "0.002 2 0 2 42", "0.002 2 0 2 42"}},
    };
    for (const Case& c : cases) {
        in_fresh_process(
            [&c] {
                SCOPED_TRACE(c.what);
                if (c.stored) write_levels(c.levels, c.stored);
                Run run = play({.input = player({win(), pick(1), win()})});
                ASSERT_TRUE(run.finished);
                ASSERT_EQ(run.calls("show_result"), 2);
                for (int n = 0; n < 2; n++) {
                    SCOPED_TRACE("win " + std::to_string(n + 1));
                    EXPECT_EQ(level_line(run, n), "Level 1 solved");
                    EXPECT_TRUE(panel_stays(run, n));
                    EXPECT_EQ(shown_after(run, n), "2");
                    // The speed shown is the speed of the pause walked at.
                    EXPECT_EQ(shown_after(run, n, true), " 2");
                }
                EXPECT_EQ(run.calls("show_finale"), 0);
                EXPECT_EQ(run.saves(), stored(c.saves));
            },
            false);
    }
}
