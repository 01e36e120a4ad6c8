// The result screen after a level that is not the last: the captured frame
// and its darkened top, the panel, the slide-in, the pulsing frame, the keys
// that leave it, the chime, and the progress it advances and saves.
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>

#include "level/board.h"
#include "level/progress.h"
#include "recorded_checks.h"
#include "recorder.h"
#include "result_fixtures.h"
#include "screens/result.h"

using namespace recorded;

namespace {

const Rgba BLACK = rgb(0, 0, 0);
const Rgba TEXT_WHITE = rgb(222, 222, 222);
const Rgba TEAL = rgb(120, 180, 180);
const Rgba GREEN = rgb(111, 222, 111);
const Rgba YELLOW = rgb(200, 200, 111);

// From pass `from` of the result loop on, `key` is held.
Input on_pass(int key, int from = 1) {
    return [=](const Run& r, Held& held) {
        if (r.polling == Kind::keyboard && r.in("show_result") && result_pass(r) >= from) held.press(key);
    };
}

// The default level: the push right in frame 0 lands in frame 49; level 2
// cannot be solved, so play stays there until ESC.
Run solve_first_level(Input in_result, int heading_width_out[1] = nullptr, int quit_frame = 50) {
    int width = -1;
    Run run = play({.input = together({hold(ALLEGRO_KEY_RIGHT, 0, 0), std::move(in_result), quit_at(quit_frame)}),
                    .keep = [&](const Event& e) { return measure_heading(e, width); }});
    if (heading_width_out) heading_width_out[0] = width;
    return run;
}

std::string level_shown(std::span<const Event> frame) {
    for (const Event& e : frame)
        if (e.kind == Kind::text && e.x == 645 && e.y == 21) return std::string(e.text);
    return "(none)";
}

bool is_whole(const Event& e, Pic picture, Pic target, float x = 0, float y = 0) {
    return e.kind == Kind::picture && e.picture == picture && e.target == target && e.x == x && e.y == y && e.sx == 0 &&
           e.sy == 0 && e.w == 1024 && e.h == 768 && e.colour == WHITE;
}

struct TextCase {
    const char* what;
    Font font;
    Rgba colour;
    float x, y;
    std::string text;
};

void expect_texts(std::span<const Event> events, Pic target, const std::vector<TextCase>& expected) {
    std::vector<Event> texts;
    for (const Event& e : only(events, Kind::text))
        if (e.target == target) texts.push_back(e);
    ASSERT_EQ(texts.size(), expected.size());
    for (size_t i = 0; i < texts.size(); i++) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(texts[i].font, expected[i].font);
        EXPECT_EQ(texts[i].colour, expected[i].colour);
        EXPECT_EQ(texts[i].x, expected[i].x);
        EXPECT_EQ(texts[i].y, expected[i].y);
        EXPECT_EQ(texts[i].flags, ALLEGRO_ALIGN_CENTRE);
        EXPECT_EQ(texts[i].text, expected[i].text);
    }
}

// The panel's outline, its pulse and the rest and flip of one waiting pass.
void expect_waiting_pass(std::span<const Event> pass, int x1, int x2, int pulse) {
    std::vector<Event> drawn;
    for (const Event& e : pass)
        if (e.kind != Kind::keyboard) drawn.push_back(e);
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_TRUE(is_whole(drawn[0], Pic::spare_buffer, Pic::back_buffer)) << describe(drawn[0]);
    EXPECT_TRUE(is_whole(drawn[1], Pic::result_buffer, Pic::back_buffer)) << describe(drawn[1]);
    const Event& outline = drawn[2];
    EXPECT_EQ(outline.kind, Kind::rectangle);
    EXPECT_EQ(outline.x, x1);
    EXPECT_EQ(outline.y, 250);
    EXPECT_EQ(outline.x2, x2);
    EXPECT_EQ(outline.y2, 416);
    EXPECT_EQ(outline.colour, rgb(0, pulse, 50));
    EXPECT_EQ(outline.thickness, 2);
    EXPECT_EQ(drawn[3].kind, Kind::rest);
    EXPECT_NEAR(drawn[3].seconds, 0.002, 1e-6);
    EXPECT_EQ(drawn[4].kind, Kind::flip);
}

// Frames 0 and 1: the menu button clicked; in the menu W; in the level
// selection the pointer held down on the button of `level`.
Input pick_level(int level) {
    return [=](const Run& r, Held& held) {
        if (r.frame > 1 && !r.in("show_menu")) return;
        if (r.polling == Kind::mouse) {
            if (r.in("select_level")) {
                held.mouse_x = 520 + 45 * ((level - 1) % 10);
                held.mouse_y = 193 + 30 * ((level - 1) / 10);
                held.buttons = 1;
            } else if (!r.in("show_menu")) {
                held.mouse_x = 940, held.mouse_y = 28, held.buttons = 1;
            }
        } else if (r.in("show_menu") && !r.in("select_level")) {
            held.press(ALLEGRO_KEY_W);
        }
    };
}

}  // namespace

RECORDED_TEST(Result, EntryDarkensTheFrameAndComposesThePanel) {
    write_texts(RESULT_TEXTS);
    int width[1] = {-1};
    Run run = solve_first_level(on_pass(ALLEGRO_KEY_ENTER), width);
    ResultScreen screen = result_screen(run);
    ASSERT_FALSE(screen.entry.empty());
    ASSERT_GT(width[0], 0);
    int x1 = 462 - width[0] / 2, x2 = 562 + width[0] / 2;

    // The frame as drawn so far goes into the screen buffer.
    auto captured = std::find_if(screen.entry.begin(), screen.entry.end(), [](const Event& e) {
        return e.kind == Kind::picture && e.target == Pic::screen_buffer;
    });
    ASSERT_NE(captured, screen.entry.end());
    EXPECT_TRUE(is_whole(*captured, Pic::back_buffer, Pic::screen_buffer)) << describe(*captured);

    // The spare buffer: that frame, then its top darkened 21 times.
    std::vector<Event> spare;
    for (const Event& e : only(screen.entry, Kind::picture))
        if (e.target == Pic::spare_buffer) spare.push_back(e);
    ASSERT_EQ(spare.size(), 22u);
    EXPECT_TRUE(is_whole(spare[0], Pic::screen_buffer, Pic::spare_buffer)) << describe(spare[0]);
    for (size_t i = 1; i < spare.size(); i++) {
        SCOPED_TRACE("darkening " + std::to_string(i) + ": " + describe(spare[i]));
        EXPECT_EQ(spare[i].picture, Pic::tile_atlas);
        expect_areas(spare[i], {150, 50, 10, 10, 0, 12, 1024, 38});
        EXPECT_EQ(spare[i].colour, rgba(1, 1, 1, 8));
    }

    // The panel in the result buffer: fill, black and green outline, the
    // heading over its four-sided shadow, the level, the pushes, the prompt.
    std::vector<Event> shapes;
    for (const Event& e : screen.entry)
        if ((e.kind == Kind::filled_rectangle || e.kind == Kind::rectangle) && e.target == Pic::result_buffer)
            shapes.push_back(e);
    struct Shape {
        Kind kind;
        Rgba colour;
        float thickness;
    } expected_shapes[] = {
        {Kind::filled_rectangle, rgba(0, 0, 0, 150), 0}, {Kind::rectangle, BLACK, 8}, {Kind::rectangle, GREEN, 2}};
    ASSERT_EQ(shapes.size(), std::size(expected_shapes));
    for (size_t i = 0; i < shapes.size(); i++) {
        SCOPED_TRACE(describe(shapes[i]));
        EXPECT_EQ(shapes[i].kind, expected_shapes[i].kind);
        EXPECT_EQ(shapes[i].x, x1);
        EXPECT_EQ(shapes[i].y, 250);
        EXPECT_EQ(shapes[i].x2, x2);
        EXPECT_EQ(shapes[i].y2, 416);
        EXPECT_EQ(shapes[i].colour, expected_shapes[i].colour);
        EXPECT_EQ(shapes[i].thickness, expected_shapes[i].thickness);
    }
    expect_texts(screen.entry, Pic::result_buffer,
                 {
                     {"shadow left", Font::bold_40, BLACK, 511, 268, "Well done!"},
                     {"shadow above", Font::bold_40, BLACK, 512, 267, "Well done!"},
                     {"shadow right", Font::bold_40, BLACK, 513, 268, "Well done!"},
                     {"shadow below", Font::bold_40, BLACK, 512, 269, "Well done!"},
                     {"heading", Font::bold_40, YELLOW, 512, 268, "Well done!"},
                     {"level line", Font::f22, TEAL, 512, 310, "Level 1 solved"},
                     {"push line", Font::f22, TEAL, 512, 340, "Pushes: 1"},
                     {"prompt", Font::f22, TEXT_WHITE, 512, 385, "ENTER: next level"},
                 });
    // Nothing reaches the display before the slide-in, which starts on the back buffer.
    EXPECT_EQ(count(screen.entry, Kind::flip), 0);
    auto targets = only(screen.entry, Kind::target);
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.back().picture, Pic::back_buffer);
    EXPECT_EQ(level_pushes[1], 1);
}

RECORDED_TEST(Result, SlideInOverTwoHundredFiftyPasses) {
    Run run = solve_first_level(on_pass(ALLEGRO_KEY_ENTER));
    ResultScreen screen = result_screen(run);
    ASSERT_EQ(screen.slide.size(), 250u);
    // The rest grows by a millisecond every 15 passes up to pass 240.
    const struct {
        int pass;
        double rest;
    } anchors[] = {{0, 0.002},  {14, 0.002},  {15, 0.003},  {29, 0.003},
                   {30, 0.004}, {239, 0.017}, {240, 0.018}, {249, 0.018}};
    for (auto anchor : anchors) {
        auto rests = only(screen.slide[anchor.pass], Kind::rest);
        ASSERT_EQ(rests.size(), 1u);
        EXPECT_NEAR(rests[0].seconds, anchor.rest, 1e-6) << "pass " << anchor.pass;
    }
    double total = 0;
    for (int i = 0; i < 250; i++) {
        SCOPED_TRACE("pass " + std::to_string(i));
        auto pass = screen.slide[i];
        ASSERT_EQ(pass.size(), 4u);
        EXPECT_TRUE(is_whole(pass[0], Pic::spare_buffer, Pic::back_buffer)) << describe(pass[0]);
        EXPECT_TRUE(is_whole(pass[1], Pic::result_buffer, Pic::back_buffer, 0, i - 249)) << describe(pass[1]);
        ASSERT_EQ(pass[2].kind, Kind::rest);
        EXPECT_NEAR(pass[2].seconds, 0.001 * (2 + std::min(i, 244) / 15), 1e-6);
        EXPECT_EQ(pass[3].kind, Kind::flip);
        total += pass[2].seconds;
    }
    EXPECT_NEAR(total, 2.46, 1e-4);
}

RECORDED_TEST(Result, PulsingFrameWhileWaiting) {
    write_texts(RESULT_TEXTS);
    int width[1] = {-1};
    Run run = solve_first_level(on_pass(ALLEGRO_KEY_ENTER, 451), width);
    ResultScreen screen = result_screen(run);
    ASSERT_EQ(screen.passes.size(), 451u);
    int x1 = 462 - width[0] / 2, x2 = 562 + width[0] / 2;
    // Up from 100 to 220, then between 220 and 120 and back.
    auto pulse = [](int pass) {
        if (pass <= 120) return 100 + pass;
        int q = (pass - 120) % 200;
        return q <= 100 ? 220 - q : 20 + q;
    };
    const struct {
        int pass, pulse;
    } turns[] = {{1, 101},   {20, 120},  {21, 121},  {119, 219}, {120, 220}, {121, 219},
                 {219, 121}, {220, 120}, {221, 121}, {320, 220}, {321, 219}, {420, 120}};
    for (auto turn : turns) {
        SCOPED_TRACE("pass " + std::to_string(turn.pass));
        ASSERT_EQ(pulse(turn.pass), turn.pulse);
        expect_waiting_pass(screen.passes[turn.pass - 1], x1, x2, turn.pulse);
    }
    for (int pass = 1; pass <= 450; pass++) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        expect_waiting_pass(screen.passes[pass - 1], x1, x2, pulse(pass));
        if (::testing::Test::HasFailure()) return;
    }
    // No finale here: no counter, no music, nothing stopped.
    for (const Event& e : screen.all) {
        EXPECT_FALSE(e.kind == Kind::text && e.font == Font::bold_26) << describe(e);
        EXPECT_FALSE(e.kind == Kind::sample && e.sound == Sound::music);
        EXPECT_NE(e.kind, Kind::stop_samples);
    }
}

// ENTER or the keypad's ENTER ends the waiting in the pass that reads it:
// no rest, the frame captured and shown, faded out, the next level loaded
// and faded in.
RECORDED_TEST(Result, EnterOrPadEnterLeavesToTheNextLevel) {
    struct Case {
        const char* what;
        Input input;
        size_t passes;
    };
    const Case cases[] = {
        {"ENTER from pass 5", on_pass(ALLEGRO_KEY_ENTER, 5), 5},
        {"PAD_ENTER from pass 5", on_pass(ALLEGRO_KEY_PAD_ENTER, 5), 5},
        {"ENTER held on arrival", hold(ALLEGRO_KEY_ENTER, 49, 49), 1},
        {"PAD_ENTER held on arrival", hold(ALLEGRO_KEY_PAD_ENTER, 49, 49), 1},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            Run run = solve_first_level(c.input);
            ResultScreen screen = result_screen(run);
            ASSERT_EQ(screen.passes.size(), c.passes);
            for (size_t i = 0; i + 1 < c.passes; i++) EXPECT_EQ(count(screen.passes[i], Kind::flip), 1);

            auto last = screen.passes.back();
            auto fade = std::find_if(last.begin(), last.end(),
                                     [](const Event& e) { return e.kind == Kind::enter && e.text == "fade_out"; });
            ASSERT_NE(fade, last.end());
            std::span<const Event> before_fade(last.begin(), fade);
            EXPECT_EQ(count(before_fade, Kind::rest), 0);
            // The captured frame, shown whole and flipped before the fade.
            auto pictures = only(before_fade, Kind::picture);
            ASSERT_GE(pictures.size(), 2u);
            EXPECT_TRUE(is_whole(pictures[pictures.size() - 2], Pic::back_buffer, Pic::screen_buffer));
            EXPECT_TRUE(is_whole(pictures.back(), Pic::screen_buffer, Pic::back_buffer));
            EXPECT_EQ(count(before_fade, Kind::flip), 1);
            EXPECT_EQ(before_fade.back().kind, Kind::flip);

            std::vector<std::string_view> calls;
            for (const Event& e : last)
                if (e.kind == Kind::enter) calls.push_back(e.text);
            EXPECT_EQ(calls, (std::vector<std::string_view>{"fade_out", "load_level", "fade_in_board"}));
            auto out = [](int i) {
                int n = 128 - i;
                return rgba(n, n, n, 256 - n);
            };
            auto in = [](int i) { return rgba(i, i, i, i); };
            expect_fade({"fade-out", run.during("fade_out", 1), 128, out, 0.003});
            expect_fade({"fade-in", run.during("fade_in_board", 1), 45, in, 0.02});
            EXPECT_EQ(level_shown(run.frame_events(50)), "2");
            EXPECT_EQ(count(run.during("show_result"), Kind::sample), 1) << "the chime only";
        });
    }
}

// ESC returns at once from the pass after the one that read it (or from
// the first, when the play frame read it): nothing faded, nothing loaded;
// the frame runs to its end and the game quits with the values of the win.
RECORDED_TEST(Result, EscapeReturnsAtOnceAndTheGameQuits) {
    struct Case {
        const char* what;
        Input input;
        int reads;
    };
    const Case cases[] = {
        {"ESC from pass 3", on_pass(ALLEGRO_KEY_ESCAPE, 3), 3},
        {"ESC held on arrival", hold(ALLEGRO_KEY_ESCAPE, 49), 0},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            Run run = solve_first_level(c.input, nullptr, 1000);
            auto all = run.during("show_result");
            EXPECT_EQ(count(all, Kind::keyboard), 250 + c.reads) << "the slide-in's reads, then the loop's";
            EXPECT_EQ(count(all, Kind::flip), 250 + c.reads);
            EXPECT_EQ(count_calls(all, "fade_out"), 0);
            EXPECT_EQ(count_calls(all, "load_level"), 0);
            EXPECT_EQ(count_calls(all, "fade_in_board"), 0);
            EXPECT_EQ(run.frames_played, 50);
            EXPECT_TRUE(run.finished);
            auto saves = run.saves();
            ASSERT_EQ(saves.size(), 3u);
            EXPECT_EQ(saves[0], stored_progress("0.002 2 0 1 1"));
            EXPECT_EQ(saves[1], "0/236%8'8)<+>") << "0.002 2 0 2 2, each byte shifted by its position";
            EXPECT_EQ(saves[2], saves[1]);
        });
    }
}

// ESC pressed while the panel slides in, and let go before it is in place,
// ends the screen once it has settled: the slide-in runs to its end, the
// loop returns in its first pass, and the game quits with the win kept.
RECORDED_TEST(Result, EscapeDuringTheSlideInEndsTheScreenOnceSettled) {
    struct Case {
        const char* what;
        int from, to;  // slide-in passes (from 0) with ESC held
    };
    const Case cases[] = {
        {"ESC in passes 100 to 110", 100, 110},
        {"ESC in the first pass only", 0, 0},
        {"ESC in the last pass only", 249, 249},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            Input escape = [&c](const Run& r, Held& held) {
                int pass = r.polling == Kind::keyboard && r.in("show_result") ? slide_pass(r) : -1;
                if (pass >= c.from && pass <= c.to) held.press(ALLEGRO_KEY_ESCAPE);
            };
            Run run = solve_first_level(escape, nullptr, 1000);
            ResultScreen screen = result_screen(run);
            EXPECT_EQ(screen.slide.size(), 250u) << "the slide-in runs to its end";
            EXPECT_TRUE(screen.passes.empty()) << "no pass of the loop waits";
            auto all = run.during("show_result");
            EXPECT_EQ(count(all, Kind::flip), 250);
            EXPECT_EQ(count_calls(all, "fade_out"), 0);
            EXPECT_EQ(count_calls(all, "load_level"), 0);
            EXPECT_EQ(run.frames_played, 50);
            EXPECT_TRUE(run.finished);
            auto saves = run.saves();
            ASSERT_EQ(saves.size(), 3u);
            EXPECT_EQ(plain_progress(saves[2]), "0.002 2 0 2 2");
        });
    }
    // Without ESC the screen waits on after the slide-in.
    Run run = solve_first_level(on_pass(ALLEGRO_KEY_ENTER, 5));
    EXPECT_EQ(result_screen(run).passes.size(), 5u);
}

RECORDED_TEST(Result, WaitsWithoutLimitBeforeTheLastLevel) {
    // 95,000 passes: the finale's counter would have passed 102 long before.
    Run run = play({.input = together({hold(ALLEGRO_KEY_RIGHT, 0, 0), on_pass(ALLEGRO_KEY_ENTER, 95'001), quit_at(50)}),
                    .keep = [](const Event& e) {
                        return e.kind == Kind::enter || e.kind == Kind::leave || e.kind == Kind::sample ||
                               e.kind == Kind::stop_samples || (e.kind == Kind::text && e.font == Font::bold_26) ||
                               (e.kind == Kind::text && e.x == 645);
                    }});
    EXPECT_EQ(run.calls("show_finale"), 0);
    EXPECT_EQ(count(run.during("show_result"), Kind::stop_samples), 0);
    for (const Event& e : run.events) {
        EXPECT_FALSE(e.kind == Kind::sample && e.sound == Sound::music);
        EXPECT_FALSE(e.kind == Kind::text && e.font == Font::bold_26 && e.frame == 49) << describe(e);
    }
    EXPECT_EQ(count_calls(run.during("show_result"), "load_level"), 1);
    EXPECT_EQ(level_shown(run.frame_events(50)), "2");
    EXPECT_GE(run.keyboard_polls, 95'000);
}

RECORDED_TEST(Result, ChimeOnlyWithTheCuesOn) {
    struct Case {
        int sound_off;
        bool chime;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    for (Case c : cases) {
        in_fresh_process([c] {
            SCOPED_TRACE("sound_off " + std::to_string(c.sound_off));
            write_file("media/dane.txt", stored_progress("0.002 2 " + std::to_string(c.sound_off) + " 1 1"));
            Run run = solve_first_level(on_pass(ALLEGRO_KEY_ENTER));
            ResultScreen screen = result_screen(run);
            auto samples = only(screen.all, Kind::sample);
            if (c.sound_off == 0) {
                ASSERT_EQ(samples.size(), 1u);
                EXPECT_EQ(samples[0].sound, Sound::result);
                EXPECT_FLOAT_EQ(samples[0].gain, 1.4f);
                EXPECT_FLOAT_EQ(samples[0].pan, 0.0f);
                EXPECT_FLOAT_EQ(samples[0].speed, 1.0f);
                EXPECT_EQ(samples[0].mode, ALLEGRO_PLAYMODE_ONCE);
                // Once the panel is composed, as the slide-in starts.
                ASSERT_FALSE(screen.entry.empty());
                EXPECT_EQ(screen.entry.back().kind, Kind::sample);
            } else {
                EXPECT_TRUE(samples.empty());
            }
        });
    }
}

// Solved in order: the next level, the level line, the table of pushes and
// the two saves of the win (before: the values from before the win; after:
// the values it gave), each stored shifted byte by byte by its position.
RECORDED_TEST(Result, ProgressAdvancesInOrder) {
    struct Case {
        const char* what;
        const char* stored;
        const char* after_win;
        const char* level_line;
        const char* next_level;
    } cases[] = {
        {"level 5", "0.002 2 0 5 5", "0.002 2 0 6 6", "Level 5 solved", "6"},
        {"solved count behind", "0.003 1 1 5 2", "0.003 1 1 6 3", "Level 5 solved", "6"},
        {"solved count at the top of int", "0 4 0 7 2147483647", "0 4 0 8 2147483647", "Level 7 solved", "8"},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            write_texts(RESULT_TEXTS);
            write_file("media/mapy30.txt", level_file(std::vector(8, corridor_level(1))));
            write_file("media/dane.txt", stored_progress(c.stored));
            Run run = solve_first_level(on_pass(ALLEGRO_KEY_ENTER));
            auto saves = run.saves();
            ASSERT_EQ(saves.size(), 3u);
            EXPECT_EQ(saves[0], stored_progress(c.stored)) << "before the win";
            EXPECT_EQ(saves[1], stored_progress(c.after_win)) << "as soon as the win is counted";
            EXPECT_EQ(saves[2], stored_progress(c.after_win)) << "at quit";
            // The second save comes before anything is drawn.
            ResultScreen screen = result_screen(run);
            ASSERT_FALSE(screen.entry.empty());
            EXPECT_EQ(screen.entry.front().kind, Kind::enter);
            EXPECT_EQ(screen.entry.front().text, "save_progress");
            std::string line;
            for (const Event& e : only(screen.entry, Kind::text))
                if (e.y == 310) line = std::string(e.text);
            EXPECT_EQ(line, c.level_line);
            EXPECT_EQ(level_shown(run.frame_events(50)), c.next_level);
            EXPECT_EQ(level_pushes[std::stoi(c.next_level) - 1], 1);
        });
    }
}

// A level started from the level selection: a solved level replayed sends
// play back to the highest open level and counts nothing more; the highest
// open level picked counts as a win in order. The panel names the level won.
RECORDED_TEST(Result, ProgressAfterALevelPickedFromTheSelection) {
    struct Case {
        const char* what;
        const char* stored;
        int picked;
        int quit_frame;
        std::vector<std::string> level_lines;  // of each result screen, "" for none
        std::vector<std::string> saves;
        std::map<int, int> pushes;  // entries of level_pushes
        bool panel_stays;           // the loop shows the panel after the slide-in
    };
    const Case cases[] = {
        {"level 2 replayed, 6 open, 5 solved",
         "0.002 2 0 6 5",
         2,
         102,
         {"Level 2 solved", "Level 6 solved"},
         {"0.002 2 0 6 5", "0.002 2 0 6 5", "0.002 2 0 6 5", "0.002 2 0 7 6", "0.002 2 0 7 6"},
         {{2, 1}, {5, 0}, {6, 1}},
         true},
        {"level 1 picked, none solved",
         "0.002 2 0 1 0",
         1,
         52,
         {"Level 1 solved"},
         {"0.002 2 0 1 0", "0.002 2 0 2 1", "0.002 2 0 2 1"},
         {{0, 0}, {1, 1}},
         true},
        {"level 3 picked, 3 open, the solved count at the top of int",
         "0.002 2 0 3 2147483647",
         3,
         52,
         {"Level 3 solved"},
         {"0.002 2 0 3 2147483647", "0.002 2 0 4 2147483647", "0.002 2 0 4 2147483647"},
         {{2, 0}, {3, 1}},
         true},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            write_texts(RESULT_TEXTS);
            write_file("media/mapy30.txt", level_file(std::vector(8, corridor_level(1))));
            write_file("media/dane.txt", stored_progress(c.stored));
            Run run = play({.input = together({pick_level(c.picked), in_play(ALLEGRO_KEY_RIGHT, 2),
                                               on_pass(ALLEGRO_KEY_ENTER), quit_at(c.quit_frame)})});
            ASSERT_EQ(run.calls("select_level"), 1);
            ASSERT_EQ(run.calls("show_result"), static_cast<int>(c.level_lines.size()));
            for (size_t n = 0; n < c.level_lines.size(); n++) {
                ResultScreen screen = result_screen(run, static_cast<int>(n));
                std::string line;
                for (const Event& e : only(screen.entry, Kind::text))
                    if (e.y == 310) line = std::string(e.text);
                EXPECT_EQ(line, c.level_lines[n]) << "result screen " << n;
                // Beyond the file: the push line alone, no prompt.
                int prompts = 0;
                for (const Event& e : only(screen.entry, Kind::text)) prompts += e.y == 385;
                EXPECT_EQ(prompts, c.level_lines[n].empty() ? 0 : 1) << "result screen " << n;
                ASSERT_FALSE(screen.passes.empty());
                int panels = 0;
                for (const Event& e : only(screen.passes[0], Kind::picture)) panels += e.picture == Pic::result_buffer;
                EXPECT_EQ(panels, c.panel_stays ? 1 : 0) << "result screen " << n;
            }
            std::vector<std::string> expected;
            for (const std::string& plain : c.saves) expected.push_back(stored_progress(plain));
            EXPECT_EQ(run.saves(), expected);
            for (auto [level, pushes] : c.pushes) EXPECT_EQ(level_pushes[level], pushes) << "entry " << level;
            EXPECT_EQ(level_picked, 0);
        });
    }
}

// Every slot is a template: the integer argument slots fill their first
// %d or %i (with flags and a width); %% gives %; anything else, and any
// directive in a slot without an argument, is drawn as it stands.
RECORDED_TEST(ResultTexts, SlotsAreTemplates) {
    write_texts({{6, "100%% done"},
                 {7, "Level %03d of %d"},
                 {8, "%-4d|%s%n"},
                 {9, "%i push%%"},
                 {10, "%+d pushes"},
                 {11, "%d%%"},
                 {12, "50%% %x"},
                 {3, "%s %n %%"},
                 {4, "100%%"},
                 {5, "%d"},
                 {46, "%5d"}});
    write_file("media/mapy30.txt", level_file({corridor_level(1), corridor_level(2)}));
    int width = -1;
    Run run = play({.input = win_levels(), .keep = [&](const Event& e) { return measure_heading(e, width); }});
    ASSERT_EQ(run.calls("show_result"), 2);
    auto texts_of = [](std::span<const Event> events, Font font) {
        std::vector<std::string> texts;
        for (const Event& e : only(events, Kind::text))
            if (e.font == font) texts.push_back(std::string(e.text));
        return texts;
    };
    EXPECT_EQ(texts_of(result_screen(run, 0).entry, Font::bold_40), std::vector<std::string>(5, "100% done"));
    EXPECT_EQ(texts_of(result_screen(run, 0).entry, Font::f22),
              (std::vector<std::string>{"Level 001 of %d", "1 push%", "%d%"}));
    EXPECT_EQ(texts_of(result_screen(run, 1).entry, Font::f22),
              (std::vector<std::string>{"2   |%s%n", "+2 pushes", "50% %x"}));
    auto closing = texts_of(run.during("show_finale"), Font::f18);
    ASSERT_GE(closing.size(), 3u);
    EXPECT_EQ(closing[0], "100%");
    EXPECT_EQ(closing[1], "%d");
    EXPECT_EQ(closing[2], "%5d");
    EXPECT_EQ(texts_of(run.during("show_finale"), Font::bold_26), std::vector<std::string>{"%s %n %"});
    // The panel is sized by the heading as drawn.
    std::string heading = "100% done";
    ASSERT_GT(width, 0);
    for (const Event& e : only(result_screen(run, 0).entry, Kind::filled_rectangle)) {
        EXPECT_EQ(e.x, 462 - width / 2);
        EXPECT_EQ(e.x2, 562 + width / 2);
    }
}
