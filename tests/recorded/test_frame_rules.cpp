// The frame loop's rules where they meet: the level solved in the frame the
// last box lands, R in that frame, ESC in the middle of a move, and what the
// progress file holds at each save.
#include <allegro5/allegro.h>

#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

namespace {

// In the default level the push right lands the only box on the only target
// in frame 49.
Input leave_result_with_escape() {
    return [](const Run& r, Held& held) {
        if (r.polling == Kind::keyboard && r.in("show_result")) held.press(ALLEGRO_KEY_ESCAPE);
    };
}

bool sound_icon(const Event& e) { return e.kind == Kind::picture && e.sx == 350 && e.sy == 175; }

}  // namespace

RECORDED_TEST(FrameRules, SolvedInTheFrameTheLastBoxLands) {
    Run run = play({.input = together({hold(ALLEGRO_KEY_RIGHT, 0, 0), leave_result_with_escape()})});
    ASSERT_EQ(run.calls("show_result"), 1);
    auto landing = run.frame_events(49);
    EXPECT_EQ(count_calls(landing, "show_result"), 1);

    // The carried box up to step 49, then nothing: no box in hand, no figure.
    EXPECT_EQ(figures(run.frame_events(48)).size(), 2u);
    EXPECT_EQ(figures(landing).size(), 0u) << "the figure in the landing frame";

    // The save comes first and holds the values from before the win; the
    // result screen starts from the frame as drawn so far, without the sound icon.
    auto result = std::find_if(landing.begin(), landing.end(),
                               [](const Event& e) { return e.kind == Kind::enter && e.text == "show_result"; });
    auto save = std::find_if(landing.begin(), landing.end(), [](const Event& e) { return e.kind == Kind::save; });
    ASSERT_LT(save, result);
    EXPECT_EQ(plain_progress(std::string(save->text)), "0.002 2 0 1 1");
    EXPECT_EQ(std::count_if(landing.begin(), result, sound_icon), 0);
    EXPECT_EQ(std::count_if(run.frame_events(48).begin(), run.frame_events(48).end(), sound_icon), 1);

    // ESC left the result screen; the frame ran to its end and the game quit
    // with the values after the win.
    EXPECT_EQ(run.frames_played, 50);
    ASSERT_FALSE(run.saves().empty());
    EXPECT_EQ(plain_progress(run.saves().back()), "0.002 2 0 2 2");
}

RECORDED_TEST(FrameRules, RestartInTheLandingFrameStillCountsAsSolved) {
    Run run = play(
        {.input = together({hold(ALLEGRO_KEY_RIGHT, 0, 0), hold(ALLEGRO_KEY_R, 49, 49), leave_result_with_escape()})});
    auto landing = run.frame_events(49);
    auto load = std::find_if(landing.begin(), landing.end(),
                             [](const Event& e) { return e.kind == Kind::enter && e.text == "load_level"; });
    auto result = std::find_if(landing.begin(), landing.end(),
                               [](const Event& e) { return e.kind == Kind::enter && e.text == "show_result"; });
    ASSERT_NE(load, landing.end()) << "R did not reload the level";
    ASSERT_NE(result, landing.end()) << "the level did not count as solved";
    EXPECT_LT(load, result);
    EXPECT_EQ(run.calls("show_result"), 1);
}

RECORDED_TEST(FrameRules, RestartBeforeTheLandingIsNoWin) {
    Run run = play({.input = together({hold(ALLEGRO_KEY_RIGHT, 0, 0), hold(ALLEGRO_KEY_R, 30, 30), quit_at(60)})});
    EXPECT_EQ(run.calls("show_result"), 0);
    EXPECT_EQ(count_calls(run.frame_events(30), "load_level"), 1);
}

RECORDED_TEST(FrameRules, EscapeInTheMiddleOfAMoveQuitsAtTheEndOfThatFrame) {
    // S takes the speed to 3 (0.001 s); UP walks; ESC in the move's tenth frame.
    Run run = play({.input = together({press(ALLEGRO_KEY_S, 0), hold(ALLEGRO_KEY_UP, 1, 1), quit_at(10)})});
    EXPECT_EQ(run.frames_played, 11);
    EXPECT_TRUE(run.finished);
    auto last = run.frame_events(10);
    EXPECT_EQ(count(last, Kind::flip), 1);
    auto drawn = figures(last);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].y, 50 * 4 - 20 - 10) << "the figure ten pixels into its move";
    EXPECT_EQ(drawn[0].sx, 150);
    ASSERT_EQ(run.saves().size(), 1u);
    EXPECT_EQ(plain_progress(run.saves()[0]), "0.001 3 0 1 1");
    EXPECT_NEAR(only(last, Kind::rest).at(0).seconds, 0.001, 1e-6);
}
