// The menu and the level selection from the keyboard alone: TAB opens the
// menu from play (once per press), the arrows move the level selection's
// choice a button at a time, ENTER starts the level chosen.
#include <map>

#include <allegro5/allegro.h>

#include "level/board.h"
#include "recorded_checks.h"
#include "recorder.h"
#include "screen_passes.h"
#include "screens/result.h"

using namespace recorded;

// TAB held in frames 1 to 3: the menu opens in frame 1 and ENTER closes it;
// still held, TAB does not open it again. Pressed again in frame 5, it does;
// ESC there quits.
RECORDED_TEST(MenuKeys, TabOpensTheMenuOncePerPress) {
    Run run = play({.input = [](const Run& r, Held& held) {
        if (r.polling != Kind::keyboard) return;
        if ((r.frame >= 1 && r.frame <= 3) || r.frame == 5) held.press(ALLEGRO_KEY_TAB);
        if (r.in("show_menu")) held.press(r.calls("show_menu") == 1 ? ALLEGRO_KEY_ENTER : ALLEGRO_KEY_ESCAPE);
    }});
    ASSERT_EQ(run.calls("show_menu"), 2);
    EXPECT_EQ(run.during("show_menu", 0).front().frame, 1);
    EXPECT_EQ(run.during("show_menu", 1).front().frame, 5);
    EXPECT_EQ(run.frames_played, 6);
    EXPECT_EQ(run.calls("select_level"), 0);
}

// Level 13 of twenty unlocked; the pointer over no button. Each row: the
// key held in that pass of the selection, and the level chosen after it.
RECORDED_TEST(MenuKeys, ArrowsMoveTheChoiceAndEnterStartsIt) {
    write_file("media/mapy30.txt", levels_file(20));
    write_file("media/dane.txt", stored_progress("0.002 2 0 13 13"));
    const std::map<int, std::pair<int, int>> keys = {
        {1, {ALLEGRO_KEY_LEFT, 12}}, {2, {ALLEGRO_KEY_LEFT, 12}},  // still held: no second step
        {4, {ALLEGRO_KEY_UP, 2}},    {6, {ALLEGRO_KEY_UP, 2}},     // no level above the first row
        {8, {ALLEGRO_KEY_DOWN, 12}}, {10, {ALLEGRO_KEY_RIGHT, 13}}, {12, {ALLEGRO_KEY_RIGHT, 13}},  // 14 is locked
        {14, {ALLEGRO_KEY_UP, 3}},
    };
    const int enter_pass = 16;
    std::map<int, int> chosen;  // current_level as each pass begins
    Run run = play({.input = together({through_menu(
                                           [](int pass, Held& held) {
                                               if (pass == 0) held.press(ALLEGRO_KEY_W);
                                           },
                                           [&](int pass, Held& held) {
                                               chosen.emplace(pass, current_level);
                                               if (auto k = keys.find(pass); k != keys.end())
                                                   held.press(k->second.first);
                                               if (pass == enter_pass) held.press(ALLEGRO_KEY_ENTER);
                                           }),
                                       quit_at(3)})});
    ASSERT_EQ(run.calls("select_level"), 1);
    EXPECT_EQ(chosen[0], 13);
    for (auto [pass, key] : keys) EXPECT_EQ(chosen[pass + 1], key.second) << "after pass " << pass;
    // ENTER starts the level chosen, built up, as a click on its button does.
    EXPECT_EQ(current_level, 3);
    EXPECT_EQ(level_picked, 1);
    EXPECT_EQ(count_calls(run.during("select_level"), "build_up_level"), 1);
    EXPECT_EQ(run.frames_played, 4);
    // The chosen button stays framed while the pointer rests: after pass 14, level 3's.
    auto cut = passes(run.during("select_level"));
    ASSERT_GT(cut.size(), 15u);
    bool framed = false;
    for (const Event& e : only(cut[15], Kind::rectangle))
        framed |= e.x == 589 && e.y == 179 && e.colour == rgb(180, 180, 180);  // button 3 at (590, 180)
    EXPECT_TRUE(framed);
}

// The pointer resting on button 1 previews it; RIGHT moves the choice to 2
// and the pointer, still resting, does not take it back; moved onto button
// 3, it previews 3 as ever.
RECORDED_TEST(MenuKeys, PointerAtRestDoesNotUndoAKeyMove) {
    write_file("media/mapy30.txt", levels_file(5));
    write_file("media/dane.txt", stored_progress("0.002 2 0 5 5"));
    std::map<int, int> chosen;
    Run run = play({.input = together({through_menu(
                                           [](int pass, Held& held) {
                                               if (pass == 0) held.press(ALLEGRO_KEY_W);
                                           },
                                           [&](int pass, Held& held) {
                                               chosen.emplace(pass, current_level);
                                               held.mouse_x = pass < 6 ? 520 : 610, held.mouse_y = 190;
                                               if (pass == 3) held.press(ALLEGRO_KEY_RIGHT);
                                               if (pass == 9) held.press(ALLEGRO_KEY_ESCAPE);
                                           }),
                                       quit_at(2)})});
    EXPECT_EQ(chosen[2], 1);
    EXPECT_EQ(chosen[4], 2);
    EXPECT_EQ(chosen[6], 2);
    EXPECT_EQ(chosen[8], 3);
}
