// The pause menu over the play screen: its panel, the highlight bar and the
// labels under the pointer, and what each key and item does.
#include <algorithm>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "level/progress.h"
#include "recorded_checks.h"
#include "recorder.h"
#include "screen_passes.h"

using namespace recorded;

namespace {

void point(Held& held, Pointer p) {
    held.mouse_x = p.x;
    held.mouse_y = p.y;
    held.buttons = p.buttons;
}

// The left-aligned number the status bar draws at (x, y): 645 the level, 420 the pushes.
std::string status_number(std::span<const Event> frame, float x) {
    for (const Event& e : frame)
        if (e.kind == Kind::text && e.x == x && e.flags == ALLEGRO_ALIGN_LEFT && e.target == Pic::back_buffer)
            return std::string(e.text);
    return "(none)";
}

}  // namespace

RECORDED_TEST(Menu, PanelOnlyWhileLevelsRemain) {
    struct Case {
        const char* what;
        bool every_level_solved;
    } cases[] = {{"levels remain", false}, {"every level solved", true}};
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            write_file("media/tekstyOrvo.txt", numbered_ui_texts());
            Run run = play({.input = together({
                                [&](const Run& r, Held&) {
                                    // As after the finale: the unlocked level is one past the file's last.
                                    if (c.every_level_solved && r.frame == 0) unlocked_level = level_count;
                                },
                                through_menu([](int pass, Held& held) {
                                    if (pass == 1) held.press(ALLEGRO_KEY_ENTER);
                                }),
                                quit_at(2),
                            })});
            auto menu = run.during("show_menu");
            ASSERT_FALSE(menu.empty());
            auto cut = passes(menu);
            ASSERT_EQ(cut.size(), 2u);
            auto set_up = menu.first(cut[0].data() - menu.data());

            // The copy of the screen buffer comes first, into the spare buffer.
            auto copies = events_of(set_up, Kind::picture, Pic::screen_buffer);
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(copies[0].target, Pic::spare_buffer);
            EXPECT_EQ(copies[0].x, 0);
            EXPECT_EQ(copies[0].y, 0);
            EXPECT_EQ(copies[0].w, 1024);
            EXPECT_EQ(copies[0].colour, WHITE);

            std::vector<Event> panel;
            for (const Event& e : set_up)
                if (e.target == Pic::spare_buffer && (e.kind == Kind::filled_rectangle || e.kind == Kind::rectangle ||
                                                      e.kind == Kind::text || (e.kind == Kind::picture && e.sy == 88)))
                    panel.push_back(e);
            if (c.every_level_solved) {
                EXPECT_TRUE(panel.empty()) << describe(panel[0]);
                EXPECT_EQ(count(set_up, Kind::flip), 0);
            } else {
                ASSERT_EQ(panel.size(), 5u);
                EXPECT_EQ(panel[0].kind, Kind::filled_rectangle);
                EXPECT_EQ(panel[0].colour, rgba(0, 0, 0, 133));
                const Event& strip = panel[1];
                EXPECT_EQ(strip.picture, Pic::tile_atlas);
                EXPECT_EQ(strip.sx, 320);
                EXPECT_EQ(strip.sw, 10);
                EXPECT_EQ(strip.sh, 28);
                EXPECT_EQ(strip.x, 350);
                EXPECT_EQ(strip.y, 262);
                EXPECT_EQ(strip.w, 320);
                EXPECT_EQ(strip.h, 28);
                EXPECT_EQ(strip.colour, WHITE);
                struct Frame {
                    Kind kind;
                    Rgba colour;
                    float thickness;
                } frames[] = {{Kind::filled_rectangle, rgba(0, 0, 0, 133), 0},
                              {Kind::rectangle, rgb(0, 0, 0), 4},
                              {Kind::rectangle, rgb(111, 222, 111), 2}};
                const Event* shapes[] = {&panel[0], &panel[2], &panel[3]};
                for (int i = 0; i < 3; i++) {
                    SCOPED_TRACE(describe(*shapes[i]));
                    EXPECT_EQ(shapes[i]->kind, frames[i].kind);
                    EXPECT_EQ(shapes[i]->colour, frames[i].colour);
                    EXPECT_EQ(shapes[i]->thickness, frames[i].thickness);
                    EXPECT_EQ(shapes[i]->x, 350);
                    EXPECT_EQ(shapes[i]->y, 257);
                    EXPECT_EQ(shapes[i]->x2, 670);
                    EXPECT_EQ(shapes[i]->y2, 448);
                }
                const Event& title = panel[4];
                EXPECT_EQ(title.kind, Kind::text);
                EXPECT_EQ(title.text, "slot 33");
                EXPECT_EQ(title.font, Font::f18);
                EXPECT_EQ(title.colour, rgb(100, 180, 180));
                EXPECT_EQ(title.x, 515);
                EXPECT_EQ(title.y, 269);
                EXPECT_EQ(title.flags, ALLEGRO_ALIGN_CENTRE);
                // Shown at once: the panel onto the back buffer and a flip before the first pass.
                auto flip =
                    std::find_if(set_up.begin(), set_up.end(), [](const Event& e) { return e.kind == Kind::flip; });
                ASSERT_NE(flip, set_up.end());
                EXPECT_EQ(events_of(std::span(set_up.begin(), flip), Kind::picture, Pic::spare_buffer).size(), 1u);
                EXPECT_EQ(count(set_up, Kind::flip), 1);
            }
            // Every pass starts from the spare buffer's picture (and the set-up shows the panel with it).
            auto copied = events_of(menu, Kind::picture, Pic::spare_buffer);
            ASSERT_EQ(copied.size(), c.every_level_solved ? 2u : 3u);
            for (const Event& e : copied) {
                EXPECT_EQ(e.target, Pic::back_buffer);
                EXPECT_EQ(e.x, 0);
                EXPECT_EQ(e.y, 0);
            }
        });
    }
}

RECORDED_TEST(Menu, HighlightBarAndLabelsFollowThePointer) {
    write_file("media/tekstyOrvo.txt", numbered_ui_texts());
    struct Case {
        Pointer pointer;
        int code;  // the item row lit, 0 for none
    } cases[] = {
        {{520, 300}, 0},  {{520, 301}, 61}, {{386, 321}, 61}, {{644, 310}, 61}, {{645, 310}, 0},
        {{385, 310}, 0},  {{520, 322}, 0},  {{520, 336}, 62}, {{520, 391}, 63}, {{520, 406}, 64},
        {{520, 426}, 64}, {{520, 427}, 0},  {{940, 30}, 0},  // the menu button: not the menu's
        {{520, 190}, 0},                                     // level button 1: not the menu's either
    };
    const int n = std::size(cases);
    // Pass k polls the pointer of case k; pass k + 1's hit test sees it.
    Run run = play({.input = together({through_menu([&](int pass, Held& held) {
                                           if (pass < n) point(held, cases[pass].pointer);
                                           if (pass == n + 1) held.press(ALLEGRO_KEY_ENTER);
                                       }),
                                       quit_at(2)})});
    auto cut = passes(run.during("show_menu"));
    ASSERT_EQ(cut.size(), n + 2u);
    for (int k = 0; k <= n; k++) {
        // Pass 0 sees the pointer that opened the menu, on the menu button.
        int code = k == 0 ? 0 : cases[k - 1].code;
        auto pass = cut[k];
        SCOPED_TRACE(k == 0 ? std::string("first pass")
                            : "pointer at " + std::to_string(cases[k - 1].pointer.x) + "," +
                                  std::to_string(cases[k - 1].pointer.y));
        std::vector<Event> drawn;
        for (const Event& e : pass)
            if (e.kind == Kind::filled_rectangle || e.kind == Kind::text || e.kind == Kind::picture) drawn.push_back(e);
        // Pass 0 holds the button that opened the menu, pass 1 is the first
        // with nothing held; after that a pass whose lit row is the one on
        // screen draws nothing and rests 10 ms.
        if (k >= 2 && code == cases[k - 2].code) {
            EXPECT_TRUE(drawn.empty()) << describe(drawn.front());
            EXPECT_EQ(count(pass, Kind::flip), 0);
            auto rests = only(pass, Kind::rest);
            ASSERT_EQ(rests.size(), 1u);
            EXPECT_NEAR(rests[0].seconds, 0.01, 1e-9);
            continue;
        }
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0].picture, Pic::spare_buffer);
        drawn.erase(drawn.begin());
        ASSERT_EQ(drawn.size(), code ? 6u : 5u);
        const Event& area = drawn[0];
        EXPECT_EQ(area.kind, Kind::filled_rectangle);
        EXPECT_EQ(area.x, 365);
        EXPECT_EQ(area.y, 294);
        EXPECT_EQ(area.x2, 655);
        EXPECT_EQ(area.y2, 439);
        EXPECT_EQ(area.colour, rgb(0, 20, 0));
        if (code) {
            const Event& bar = drawn[1];
            EXPECT_EQ(bar.kind, Kind::picture);
            EXPECT_EQ(bar.sx, 0);
            EXPECT_EQ(bar.sy, 160);
            EXPECT_EQ(bar.sw, 10);
            EXPECT_EQ(bar.sh, 32);
            EXPECT_EQ(bar.x, 380);
            EXPECT_EQ(bar.y, 296 + 35 * (code - 61));
            EXPECT_EQ(bar.w, 260);
            EXPECT_EQ(bar.h, 35);
            EXPECT_EQ(bar.target, Pic::back_buffer);
        }
        for (int i = 0; i < 4; i++) {
            const Event& label = drawn[(code ? 2 : 1) + i];
            SCOPED_TRACE(describe(label));
            EXPECT_EQ(label.kind, Kind::text);
            EXPECT_EQ(label.text, "slot " + std::to_string(38 + i));
            EXPECT_EQ(label.font, Font::f22);
            EXPECT_EQ(label.x, 512);
            EXPECT_EQ(label.y, 305 + 35 * i);
            EXPECT_EQ(label.flags, ALLEGRO_ALIGN_CENTRE);
            EXPECT_EQ(label.colour, code == 61 + i ? rgb(200, 200, 200) : rgb(150, 150, 150));
            EXPECT_EQ(label.target, Pic::back_buffer);
        }
        // A pass that chooses nothing is shown, then rests a millisecond.
        auto tail = only(pass, Kind::flip);
        ASSERT_EQ(tail.size(), 1u);
        auto rests = only(pass, Kind::rest);
        ASSERT_EQ(rests.size(), 1u);
        EXPECT_NEAR(rests[0].seconds, 0.001, 1e-9);
    }
    // Nothing here was a click: the game went on.
    EXPECT_EQ(run.calls("select_level"), 0);
    EXPECT_EQ(run.frames_played, 3);
}

RECORDED_TEST(Menu, EveryKeyAndItem) {
    enum Outcome { SELECTION, RESUME, NEW_GAME, QUIT };
    struct Case {
        const char* what;
        std::vector<int> keys;  // held from pass 1
        Pointer pointer;        // polled in pass 0, so seen by pass 1
        Outcome outcome;
        int chosen_in_pass = 1;
        int flips = chosen_in_pass + 1;
    } cases[] = {
        {"W", {ALLEGRO_KEY_W}, {}, SELECTION},
        {"click on the first item", {}, {520, 310, 1}, SELECTION},
        {"ENTER", {ALLEGRO_KEY_ENTER}, {}, RESUME},
        {"PAD_ENTER", {ALLEGRO_KEY_PAD_ENTER}, {}, RESUME},
        {"click on the second item", {}, {520, 345, 1}, RESUME},
        {"X", {ALLEGRO_KEY_X}, {}, NEW_GAME},
        // The button still held from the menu button, dragged down onto the third item.
        {"click on the third item", {}, {520, 380, 1}, NEW_GAME},
        {"ESC", {ALLEGRO_KEY_ESCAPE}, {}, QUIT},
        {"click on the fourth item", {}, {520, 415, 1}, QUIT},
        {"W and ESC together", {ALLEGRO_KEY_W, ALLEGRO_KEY_ESCAPE}, {}, SELECTION},
        {"ENTER and X together", {ALLEGRO_KEY_ENTER, ALLEGRO_KEY_X}, {}, RESUME},
        // No click: ENTER in pass 4 ends these. Pass 3 is the second with
        // nothing held and the lit row unchanged: it shows nothing new.
        {"secondary button on the fourth item", {}, {520, 415, 2}, RESUME, 4, 4},
        {"both buttons on the fourth item", {}, {520, 415, 3}, RESUME, 4, 4},
        {"pointer on the fourth item, no button", {}, {520, 415, 0}, RESUME, 4, 4},
        // A key held draws every pass.
        {"an unused key", {ALLEGRO_KEY_Q}, {}, RESUME, 4, 5},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            // Level 2 of two; the new game must take every value back to 1.
            write_file("media/dane.txt", stored_progress("0.002 2 0 2 5"));
            Run run = play({.input = together({
                                through_menu(
                                    [&](int pass, Held& held) {
                                        if (pass == 0) point(held, c.pointer);
                                        if (pass >= 1)
                                            for (int key : c.keys) held.press(key);
                                        if (pass == 4) held.press(ALLEGRO_KEY_ENTER);
                                    },
                                    // The selection is left with ESC in its first pass.
                                    [](int, Held& held) { held.press(ALLEGRO_KEY_ESCAPE); }),
                                quit_at(3),
                            })});
            ASSERT_EQ(run.calls("show_menu"), 1);
            auto menu = menu_only(run.during("show_menu"));
            EXPECT_EQ(passes(menu).size(), c.chosen_in_pass + 1u);
            // The set-up's flip, then one for each pass before the choice that changes the picture.
            EXPECT_EQ(count(menu, Kind::flip), c.flips);
            EXPECT_EQ(run.calls("select_level"), c.outcome == SELECTION ? 1 : 0);
            EXPECT_EQ(count_calls(menu, "load_level"), c.outcome == NEW_GAME ? 1 : 0);
            // The new game's level comes without build-up or fade: only the start's.
            if (c.outcome != SELECTION) {
                EXPECT_EQ(run.calls("build_up_level"), 1);
                EXPECT_EQ(run.calls("fade_in_board"), 1);
            }

            // ESC from the menu or the selection is still held in the frame's own
            // ESC test: the game ends with the frame in which the menu opened,
            // after the rest of it ran.
            bool quits = c.outcome == QUIT || c.outcome == SELECTION;
            EXPECT_EQ(run.frames_played, quits ? 2 : 4);
            auto after_menu = after_leave(run.frame_events(1), "show_menu", "none");
            EXPECT_EQ(count(after_menu, Kind::flip), 1);
            EXPECT_EQ(count(after_menu, Kind::rest), 1);
            if (!quits) {
                EXPECT_EQ(status_number(run.frame_events(2), 645), c.outcome == NEW_GAME ? "1" : "2");
                EXPECT_EQ(count_calls(run.frame_events(2), "load_level"), 0);
            }
            ASSERT_EQ(run.saves().size(), 1u);
            EXPECT_EQ(plain_progress(run.saves()[0]), c.outcome == NEW_GAME ? "0.002 2 0 1 1" : "0.002 2 0 2 5");
        });
    }
}

RECORDED_TEST(Menu, NewGameEmptiesTheUndoRecord) {
    struct Case {
        const char* what;
        int key;
        bool undone;
    } cases[] = {{"new game", ALLEGRO_KEY_X, false}, {"back to the game", ALLEGRO_KEY_ENTER, true}};
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            write_file("media/mapy30.txt", level_file({push_level()}));
            // A push in frames 0 to 49; the menu in frame 51; BACKSPACE in frame 52.
            Run run = play({.input = together({
                                hold(ALLEGRO_KEY_RIGHT, 0, 0),
                                through_menu(
                                    [&](int pass, Held& held) {
                                        if (pass == 0) held.press(c.key);
                                    },
                                    {}, 51),
                                hold(ALLEGRO_KEY_BACKSPACE, 52, 52),
                                quit_at(53),
                            })});
            ASSERT_EQ(run.calls("show_menu"), 1);
            EXPECT_EQ(status_number(run.frame_events(51), 420), "1");
            EXPECT_EQ(status_number(run.frame_events(52), 420), c.undone ? "1" : "0");
            bool undo_rest = false;
            for (const Event& e : only(run.frame_events(52), Kind::rest)) undo_rest |= std::abs(e.seconds - 0.1) < 1e-9;
            EXPECT_EQ(undo_rest, c.undone);
            // Undone, the box stands at (6, 5) again; after the new game it stood there already.
            bool box_back = false;
            for (const Event& e : run.frame_events(53)) box_back |= is_tile(e, 5, 6, 5);
            EXPECT_TRUE(box_back);
            auto figure = figures(run.frame_events(53));
            ASSERT_FALSE(figure.empty());
            EXPECT_EQ(figure.back().x, 50 * 5 - 13);
        });
    }
}
