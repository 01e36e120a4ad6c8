// The start sequence (title, its fades and hold, the build-up, the board's
// fade-in) and the quit sequence, read from a recorded run.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

namespace {

// One expected title string, matched by position against the texts drawn while draw_title runs.
struct TitleText {
    const char* what;
    std::string text;  // empty: any wording
    Font font;
    Rgba colour;
    float x, y;
};

}  // namespace

// The title must be drawn between two target switches: the first event aims drawing at the screen
// buffer and the last gives the target back to the back buffer.
RECORDED_TEST(StartSequence, TitleIsDrawnIntoTheScreenBuffer) {
    Run run = play({.input = quit_at(0)});
    auto title = run.during("draw_title");
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(title.front().kind, Kind::target);
    EXPECT_EQ(title.front().picture, Pic::screen_buffer);
    EXPECT_EQ(title.back().kind, Kind::target);
    EXPECT_EQ(title.back().picture, Pic::back_buffer);

    // The credit's wording is left open, so the loop below checks only that some text is drawn for
    // it, along with its font, colour and place.
    const TitleText expected[] = {
        {"name", "Tarkavo PELMAK", Font::bold_26, rgb(100, 180, 180), 512, 350},
        {"edition", "Orvo v1.3", Font::f18, rgb(100, 180, 180), 678, 351},
        {"credit", "", Font::f18, rgb(50, 120, 120), 550, 380},
    };
    auto texts = only(title, Kind::text);
    // Asserted rather than expected so that the loop cannot index past the end of expected.
    ASSERT_EQ(texts.size(), std::size(expected));
    for (size_t i = 0; i < texts.size(); i++) {
        SCOPED_TRACE(expected[i].what);
        if (!expected[i].text.empty()) {
            EXPECT_EQ(texts[i].text, expected[i].text);
        }
        EXPECT_FALSE(texts[i].text.empty());
        EXPECT_EQ(texts[i].font, expected[i].font);
        EXPECT_EQ(texts[i].colour, expected[i].colour);
        EXPECT_EQ(texts[i].x, expected[i].x);
        EXPECT_EQ(texts[i].y, expected[i].y);
        // Every title text is centred, so each x is the middle of its string.
        EXPECT_EQ(texts[i].flags, ALLEGRO_ALIGN_CENTRE);
        EXPECT_EQ(texts[i].target, Pic::screen_buffer);
    }
    auto lines = only(title, Kind::line);
    // A single horizontal rule: both ends share y 375, and it runs from x 380 to 710.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x, 380);
    EXPECT_EQ(lines[0].y, 375);
    EXPECT_EQ(lines[0].x2, 710);
    EXPECT_EQ(lines[0].y2, 375);
    EXPECT_EQ(lines[0].colour, rgb(80, 150, 150));
    EXPECT_EQ(lines[0].thickness, 1);
    // Drawn over the blank buffer, not cleared first.
    EXPECT_EQ(count(title, Kind::clear), 0);
}

RECORDED_TEST(StartSequence, OperationsInOrder) {
    Run run = play({.input = quit_at(0)});
    std::vector<std::string_view> outer;
    int depth = 0;
    for (const Event& e : run.frame_events(START)) {
        // The post-increment tests depth before it grows, so only calls entered at depth 0 are
        // recorded. Nested calls such as the load_level inside build_up_level are skipped, and
        // each leave restores the depth.
        if (e.kind == Kind::enter && depth++ == 0) outer.push_back(e.text);
        if (e.kind == Kind::leave) depth--;
    }
    std::vector<std::string_view> expected = {"start_up",   "load_progress",  "draw_title",   "fade_out",
                                              "load_level", "build_up_level", "fade_in_board"};
    EXPECT_EQ(outer, expected);
    // The build-up loads the level once more itself.
    EXPECT_EQ(count_calls(run.during("build_up_level"), "load_level"), 1);
}

// Every fade of a run from start to quit: the steps drawn onto the back
// buffer, each tint, each rest and each flip.
RECORDED_TEST(Fades, StepsTintsRestsAndFlips) {
    Run run = play({.input = quit_at(0)});
    auto start = run.frame_events(START);
    // title_fade is the stretch of the start frame's events that after_leave takes from draw_title
    // to fade_out.
    auto title_fade = after_leave(start, "draw_title", "fade_out");
    auto build = run.during("build_up_level");
    // Step i tints all four channels with i, so step 45 gives rgba(45, 45, 45, 45).
    auto fade_in = [](int i) { return rgba(i, i, i, i); };
    // Step i uses n = 128 - i in the colour channels and 256 - n in alpha. For example, step 0
    // gives rgba(128, 128, 128, 128) and step 28 gives rgba(100, 100, 100, 156).
    auto fade_out = [](int i) {
        int n = 128 - i;
        return rgba(n, n, n, 256 - n);
    };

    // The two fade-outs are the first and second calls of fade_out, at the start and at quit. The
    // build-up's fade-in is cut at its 45th flip.
    const FadeCase cases[] = {
        {"title fade-in", title_fade, 45, fade_in, 0.03, 1},
        {"fade-out after the title", run.during("fade_out", 0), 128, fade_out, 0.003},
        {"build-up: background fade-in", up_to_flip(build, 45), 45, fade_in, 0.02},
        {"board fade-in", run.during("fade_in_board"), 45, fade_in, 0.02},
        {"fade-out at quit", run.during("fade_out", 1), 128, fade_out, 0.003},
    };
    for (const FadeCase& fade : cases) expect_fade(fade);

    // After the title's 45 steps, one rest of 2.0 s and then the fade-out.
    auto rests = only(title_fade, Kind::rest);
    // Each of the 45 steps rests once, and the hold adds the 46th rest, which is the last one.
    ASSERT_EQ(rests.size(), 46u);
    EXPECT_NEAR(rests.back().seconds, 2.0, 1e-6);
    EXPECT_EQ(count(title_fade, Kind::flip), 45);
    // One fade_out runs after the title and one at quit, as the fade cases above index them.
    EXPECT_EQ(run.calls("fade_out"), 2);
}

RECORDED_TEST(QuitSequence, DeletesTheSnapshotSavesAndFadesOut) {
    write_file("ekran.png", "old snapshot");
    write_file("media/dane.txt", stored_progress("0.001 3 1 2 5"));
    // Starts true, so a run that never saves fails the check below as well.
    bool snapshot_at_save = true;
    Run run = play({.input = quit_at(3), .keep = [&](const Event& e) {
                        // The file is checked at the moment the save is recorded, so the snapshot
                        // must already be deleted before progress is written.
                        if (e.kind == Kind::save) snapshot_at_save = file_exists("ekran.png");
                        return true;
                    }});
    // quit_at(3) plays frames 0 to 3, four frames in all.
    EXPECT_EQ(run.frames_played, 4);
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(file_exists("ekran.png"));
    EXPECT_FALSE(snapshot_at_save);

    auto quit = run.frame_events(QUIT);
    std::vector<std::string_view> outer;
    for (const Event& e : quit)
        if (e.kind == Kind::enter) outer.push_back(e.text);
    // Every enter is taken here, not only the outer ones, so a nested call during quit would break
    // the match.
    EXPECT_EQ(outer, (std::vector<std::string_view>{"save_progress", "shut_down", "fade_out"}));
    ASSERT_EQ(run.saves().size(), 1u);
    EXPECT_EQ(plain_progress(run.saves()[0]), "0.001 3 1 2 5");
    EXPECT_EQ(read_file("media/dane.txt"), stored_progress("0.001 3 1 2 5"));
    // Nothing is drawn after the fade-out.
    auto fade = run.during("fade_out", 1);
    // The span runs from the end of the second fade-out to the end of the quit frame.
    EXPECT_EQ(count(std::span(fade.end(), quit.end()), Kind::flip), 0);
}

// Stored levels 0 and 41 fall outside 1..40 and start at 1, while 40 and 2 are kept.
RECORDED_TEST(StartSequence, UnlockedLevelOutsideOneToFortyStartsAtOne) {
    struct Case {
        int stored;
        int saved;
    } cases[] = {{0, 1}, {41, 1}, {40, 40}, {2, 2}};
    for (Case c : cases) {
        in_fresh_process([c] {
            SCOPED_TRACE("stored unlocked level " + std::to_string(c.stored));
            // Forty levels exist, so level 40 is a real level that can be kept.
            write_file("media/mapy30.txt", level_file(std::vector(40, default_level())));
            write_file("media/dane.txt", stored_progress("0.002 2 0 " + std::to_string(c.stored) + " 1"));
            int shown = 0;
            Run run = play({.input = quit_at(0), .keep = [&](const Event& e) {
                                // The level number of the status bar: the number drawn at x 645.
                                if (e.kind == Kind::text && e.frame == 0 && e.x == 645)
                                    shown = std::stoi(std::string(e.text));
                                // Only save events are kept in the run, but the callback still
                                // sees every text event and reads the level number from them.
                                return e.kind == Kind::save;
                            }});
            EXPECT_EQ(shown, c.saved);
            ASSERT_EQ(run.saves().size(), 1u);
            // Only the fourth field changes; the fifth stays 1.
            EXPECT_EQ(plain_progress(run.saves()[0]), "0.002 2 0 " + std::to_string(c.saved) + " 1");
        });
    }
}
