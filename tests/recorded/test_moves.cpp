// A move, a push and undo as the frames show them: the rests, the figure,
// the carried box, the keys only idle frames look at, and the cues.
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>

#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

namespace {

// Push right (frames 0-49), with UP, BACKSPACE, S and M tried during it;
// walk up (50-99); undo the walk (100) and the push (101); BACKSPACE with
// nothing to undo (102); S (103); M (104); push right without sound
// (105-154); ESC (155).
Run move_scenario() {
    write_file("media/mapy30.txt", level_file({push_level()}));
    return play({.input = together({
                     hold(ALLEGRO_KEY_RIGHT, 0, 0),
                     hold(ALLEGRO_KEY_UP, 10, 10),
                     hold(ALLEGRO_KEY_BACKSPACE, 20, 20),
                     press(ALLEGRO_KEY_S, 30),
                     press(ALLEGRO_KEY_M, 40),
                     hold(ALLEGRO_KEY_LEFT, 45, 45),
                     hold(ALLEGRO_KEY_UP, 50, 50),
                     hold(ALLEGRO_KEY_BACKSPACE, 100, 102),
                     press(ALLEGRO_KEY_S, 103),
                     press(ALLEGRO_KEY_M, 104),
                     hold(ALLEGRO_KEY_RIGHT, 105, 105),
                     quit_at(155),
                 })});
}

struct FrameRange {
    int from, to;
    std::vector<double> rests;
};

// The number drawn after a status label: the text at (x, y) left-aligned.
std::string number_at(std::span<const Event> frame, float x, float y) {
    for (const Event& e : frame)
        if (e.kind == Kind::text && e.x == x && e.y == y && e.flags == ALLEGRO_ALIGN_LEFT) return std::string(e.text);
    return "(none)";
}

}  // namespace

RECORDED_TEST(Moves, RestsOfEveryFrame) {
    Run run = move_scenario();
    ASSERT_EQ(run.frames_played, 156);
    const FrameRange ranges[] = {
        {0, 48, {0.002, 0.001}},     // pushing: one millisecond more
        {49, 49, {0.002}},           // the box is down: the move ended before the rests
        {50, 99, {0.002}},           // walking
        {100, 101, {0.002, 0.1}},    // undo of the walk, then of the push
        {102, 102, {0.002}},         // nothing left to undo
        {103, 104, {0.001}},         // S took the speed to 3 in frame 103, before its rest
        {105, 153, {0.001, 0.001}},  // pushing again
        {154, 155, {0.001}},
    };
    for (const FrameRange& range : ranges)
        for (int frame = range.from; frame <= range.to; frame++) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            auto rests = only(run.frame_events(frame), Kind::rest);
            ASSERT_EQ(rests.size(), range.rests.size());
            for (size_t i = 0; i < rests.size(); i++) EXPECT_NEAR(rests[i].seconds, range.rests[i], 1e-6);
            EXPECT_EQ(count(run.frame_events(frame), Kind::flip), 1);
        }
}

RECORDED_TEST(Moves, FigureAndCarriedBoxFrameByFrame) {
    Run run = move_scenario();
    struct Case {
        int frame;
        int facing;
        int x, y;
        bool carried;
    } cases[] = {
        {0, 1, PUSH_START_X + 1, PUSH_START_Y, true},  // step 1 of the push right
        {1, 1, PUSH_START_X + 2, PUSH_START_Y, true},
        {10, 1, PUSH_START_X + 11, PUSH_START_Y, true},       // UP held: not examined in a move
        {45, 1, PUSH_START_X + 46, PUSH_START_Y, true},       // LEFT held: the same
        {48, 1, PUSH_START_X + 49, PUSH_START_Y, true},       // step 49: the box still carried
        {49, 1, PUSH_START_X + 50, PUSH_START_Y, false},      // step 50: the box is in the Board
        {50, 3, PUSH_START_X + 50, PUSH_START_Y - 1, false},  // walking up
        {99, 3, PUSH_START_X + 50, PUSH_START_Y - 50, false},
        {100, 0, PUSH_START_X + 50, PUSH_START_Y - 50, false},  // standing; the undo comes after the drawing
        {101, 0, PUSH_START_X + 50, PUSH_START_Y, false},
        {102, 0, PUSH_START_X, PUSH_START_Y, false},
        {105, 1, PUSH_START_X + 1, PUSH_START_Y, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        auto drawn = figures(run.frame_events(c.frame));
        ASSERT_EQ(drawn.size(), c.carried ? 2u : 1u);
        if (c.carried) {
            const Event& box = drawn[0];
            EXPECT_EQ(box.picture, Pic::tile_atlas);
            EXPECT_EQ(box.sx, 50);
            EXPECT_EQ(box.sy, 50);
            EXPECT_EQ(box.sw, 50);
            EXPECT_EQ(box.sh, 50);
            EXPECT_EQ(box.x, c.x + 50);
            EXPECT_EQ(box.y, c.y);
        }
        const Event& figure = drawn.back();
        EXPECT_EQ(figure.picture, Pic::tile_atlas);
        EXPECT_EQ(figure.sx, 50 * c.facing);
        EXPECT_EQ(figure.sy, 100);
        EXPECT_EQ(figure.sw, 50);
        EXPECT_EQ(figure.sh, 50);
        EXPECT_EQ(figure.x, c.x);
        EXPECT_EQ(figure.y, c.y);
        EXPECT_EQ(figure.target, Pic::back_buffer);
    }
    // After the first push the box stands one cell further on; after the undo it is back.
    auto box_at = [&](int frame, int column) {
        for (const Event& e : run.frame_events(frame))
            if (is_tile(e, 5, column, 5)) return true;
        return false;
    };
    EXPECT_TRUE(box_at(99, 7));
    EXPECT_FALSE(box_at(99, 6));
    EXPECT_TRUE(box_at(102, 6));
    EXPECT_FALSE(box_at(102, 7));
}

RECORDED_TEST(Moves, SettingKeysOnlyInIdleFramesAndShownFromTheNext) {
    Run run = move_scenario();
    struct Case {
        int frame;
        const char* speed;  // the number after the speed label
        const char* pushes;
        int icon_draws;  // 2 when darkened
    } cases[] = {
        {0, " 2", "1", 1},   {30, " 2", "1", 1},  {31, " 2", "1", 1},   // S during the move: nothing
        {40, " 2", "1", 1},  {41, " 2", "1", 1},                        // M during the move: nothing
        {100, " 2", "1", 1}, {101, " 2", "1", 1}, {102, " 2", "2", 1},  // the undone push counts
        {103, " 2", "2", 1}, {104, " 3", "2", 2},                       // S shows a frame later; M at once
        {105, " 3", "3", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        auto frame = run.frame_events(c.frame);
        std::string speed;
        for (const Event& e : frame)
            if (e.kind == Kind::text && e.y == 21 && e.x < 400) speed = std::string(e.text);
        EXPECT_EQ(speed, c.speed);
        EXPECT_EQ(number_at(frame, 420, 22), c.pushes);
        int icons = 0;
        for (const Event& e : only(frame, Kind::picture)) icons += e.sx == 350 && e.sy == 175;
        EXPECT_EQ(icons, c.icon_draws);
    }
    // BACKSPACE in frame 20 undid nothing: the push went on to its end.
    EXPECT_EQ(run.calls("toggle_sound"), 1);
    ASSERT_EQ(run.saves().size(), 1u);
    EXPECT_EQ(plain_progress(run.saves()[0]), "0.001 3 1 1 1");
}

RECORDED_TEST(Moves, CuesFollowTheSoundSetting) {
    Run run = move_scenario();
    std::vector<int> frames_with_cues;
    for (const Event& e : only(run.events, Kind::sample))
        if (e.frame >= 0) {
            frames_with_cues.push_back(e.frame);
            EXPECT_EQ(e.sound, Sound::push);
            EXPECT_FLOAT_EQ(e.gain, 0.6f);
            EXPECT_FLOAT_EQ(e.pan, 0.0f);
            EXPECT_FLOAT_EQ(e.speed, 1.0f);
            EXPECT_EQ(e.mode, ALLEGRO_PLAYMODE_ONCE);
        }
    // The push, and its undo; not the walk's undo, not the push with sound off.
    EXPECT_EQ(frames_with_cues, (std::vector<int>{0, 101}));
}

RECORDED_TEST(Moves, PushAndStuckCuesByWhatLiesBeyond) {
    struct Case {
        const char* what;
        const char* row;  // row 5; the player at column 5 pushes right
        const char* progress;
        std::vector<Sound> cues;
        bool undo = false;  // BACKSPACE once the push is over: its cue follows
    } cases[] = {
        {"free floor beyond", "---# @$   .#", "0.002 2 0 1 1", {Sound::push}},
        {"a wall beyond", "---# @$ #.", "0.002 2 0 1 1", {Sound::push, Sound::stuck}},
        {"a box beyond", "---# @$ $ .#", "0.002 2 0 1 1", {Sound::push, Sound::stuck}},
        {"a wall beyond, cues off", "---# @$ #.", "0.002 2 1 1 1", {}},
        {"a wall beyond, sound 2", "---# @$ #.", "0.002 2 2 1 1", {}},
        {"two boxes in a row", "---# @$$  .#", "0.002 2 0 1 1", {}},
        {"push and undo", "---# @$   .#", "0.002 2 0 1 1", {Sound::push, Sound::push}, true},
        {"push and undo, cues off", "---# @$   .#", "0.002 2 1 1 1", {}, true},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            std::vector<std::string> rows = picture_rows(push_level());
            rows[5] = c.row;
            write_file("media/mapy30.txt", level_file({picture_from_rows(rows)}));
            write_file("media/dane.txt", stored_progress(c.progress));
            int last = c.undo ? 50 : 0;
            Run run = play({.input = together(
                                {hold(ALLEGRO_KEY_RIGHT, 0, 0), hold(ALLEGRO_KEY_BACKSPACE, 50, 50), quit_at(last)})});
            std::vector<Sound> cues;
            for (const Event& e : only(run.events, Kind::sample)) {
                if (e.frame < 0) continue;
                cues.push_back(e.sound);
                EXPECT_FLOAT_EQ(e.gain, 0.6f);
                EXPECT_FLOAT_EQ(e.speed, 1.0f);
            }
            EXPECT_EQ(cues, c.cues);
        });
    }
}

RECORDED_TEST(Moves, SoundIconBySetting) {
    struct Case {
        const char* progress;
        bool darkened;
    } cases[] = {{"0.002 2 0 1 1", false}, {"0.002 2 1 1 1", true}, {"0.002 2 2 1 1", false}};
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.progress);
            write_file("media/dane.txt", stored_progress(c.progress));
            Run run = play({.input = quit_at(0)});
            std::vector<Event> icons;
            for (const Event& e : only(run.frame_events(0), Kind::picture))
                if (e.sx == 350 && e.sy == 175) icons.push_back(e);
            ASSERT_EQ(icons.size(), c.darkened ? 2u : 1u);
            for (const Event& icon : icons) {
                EXPECT_EQ(icon.sw, 50);
                EXPECT_EQ(icon.sh, 30);
                EXPECT_EQ(icon.x, 483);
                EXPECT_EQ(icon.y, 15);
                EXPECT_EQ(icon.target, Pic::back_buffer);
            }
            EXPECT_EQ(icons[0].colour, WHITE);
            if (c.darkened) {
                EXPECT_EQ(icons[1].colour, rgba(10, 10, 10, 150));
            }
        });
    }
}

RECORDED_TEST(Moves, FigureFrameAndStepOfEachDirection) {
    write_file("media/mapy30.txt", level_file({push_level()}));
    // Left, down, up, right: a square walk back to the start, 50 frames a side.
    Run run =
        play({.input = together({hold(ALLEGRO_KEY_LEFT, 0, 0), hold(ALLEGRO_KEY_DOWN, 50, 50),
                                 hold(ALLEGRO_KEY_UP, 100, 100), hold(ALLEGRO_KEY_RIGHT, 150, 150), quit_at(200)})});
    struct Case {
        int first_frame;
        int facing;
        int dx, dy;  // the pixel step
        int from_x, from_y;
    } cases[] = {
        {0, 2, -1, 0, PUSH_START_X, PUSH_START_Y},
        {50, 4, 0, 1, PUSH_START_X - 50, PUSH_START_Y},
        {100, 3, 0, -1, PUSH_START_X - 50, PUSH_START_Y + 50},
        {150, 1, 1, 0, PUSH_START_X - 50, PUSH_START_Y},
    };
    for (const Case& c : cases)
        for (int step = 1; step <= 50; step++) {
            SCOPED_TRACE("frame " + std::to_string(c.first_frame + step - 1));
            auto drawn = figures(run.frame_events(c.first_frame + step - 1));
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].sx, 50 * c.facing);
            EXPECT_EQ(drawn[0].x, c.from_x + c.dx * step);
            EXPECT_EQ(drawn[0].y, c.from_y + c.dy * step);
        }
    auto standing = figures(run.frame_events(200));
    ASSERT_EQ(standing.size(), 1u);
    EXPECT_EQ(standing[0].sx, 0);
    EXPECT_EQ(standing[0].x, PUSH_START_X);
    EXPECT_EQ(standing[0].y, PUSH_START_Y);
}

RECORDED_TEST(Moves, HeldSettingKeyFreezesTheGameAndCountsOnce) {
    write_file("media/mapy30.txt", level_file({push_level()}));
    // S held for the first three polls of frame 5, M for those of frame 8.
    auto held_three_polls = [](int key, int frame) -> Input {
        return [=](const Run& r, Held& held) {
            if (r.polling == Kind::keyboard && r.frame == frame && r.polls_in_frame <= 3) held.press(key);
        };
    };
    Run run =
        play({.input = together({held_three_polls(ALLEGRO_KEY_S, 5), held_three_polls(ALLEGRO_KEY_M, 8), quit_at(9)})});
    for (int frame : {5, 8}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        auto events = run.frame_events(frame);
        auto polls = only(events, Kind::keyboard);
        ASSERT_EQ(polls.size(), 4u) << "the wait reads until the key is up";
        // Between the wait's first and last read nothing is drawn or shown.
        size_t first = 0, last = 0, seen = 0;
        for (size_t i = 0; i < events.size(); i++)
            if (events[i].kind == Kind::keyboard) (seen++ == 1 ? first : last) = i;
        for (size_t i = first; i <= last; i++) {
            Kind kind = events[i].kind;
            EXPECT_TRUE(kind != Kind::flip && kind != Kind::picture && kind != Kind::text) << describe(events[i]);
        }
    }
    auto speed_in = [&](int frame) {
        for (const Event& e : only(run.frame_events(frame), Kind::text))
            if (e.y == 21 && e.x < 400) return std::string(e.text);
        return std::string();
    };
    EXPECT_EQ(speed_in(5), " 2");
    EXPECT_EQ(speed_in(6), " 3");
    EXPECT_EQ(run.calls("toggle_sound"), 1);
    ASSERT_EQ(run.saves().size(), 1u);
    EXPECT_EQ(plain_progress(run.saves()[0]), "0.001 3 1 1 1");
}

// Every play frame rests the walking pause read from the progress file,
// whatever speed it names; the speed setting is read as the pause's own.
RECORDED_TEST(Moves, StoredWalkingPausePacesEveryFrame) {
    struct Case {
        const char* stored;
        double rest;
        const char* saved;
    } cases[] = {{"0.003 1 0 1 1", 0.003, "0.003 1 0 1 1"},
                 {"0.001 1 0 1 1", 0.001, "0.001 3 0 1 1"},
                 {"0 4 0 1 1", 0.0, "0 4 0 1 1"}};
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.stored);
            write_file("media/mapy30.txt", level_file({push_level()}));
            write_file("media/dane.txt", stored_progress(c.stored));
            // A walk up in frames 0 to 49, then standing.
            Run run = play({.input = together({hold(ALLEGRO_KEY_UP, 0, 0), quit_at(51)})});
            ASSERT_EQ(run.frames_played, 52);
            for (int frame = 0; frame <= 51; frame++) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                auto rests = only(run.frame_events(frame), Kind::rest);
                ASSERT_EQ(rests.size(), 1u);
                EXPECT_NEAR(rests[0].seconds, c.rest, 1e-6);
            }
            EXPECT_EQ(figures(run.frame_events(49)).back().y, PUSH_START_Y - 50);
            ASSERT_EQ(run.saves().size(), 1u);
            EXPECT_EQ(plain_progress(run.saves()[0]), c.saved);
        });
    }
}
