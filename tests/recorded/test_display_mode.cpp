// F12: window and full screen, inside one frame, with the level carried across.
#include <allegro5/allegro.h>

#include "assets/assets.h"
#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

namespace {

std::vector<std::string_view> entered(std::span<const Event> events) {
    std::vector<std::string_view> names;
    for (const Event& e : events)
        if (e.kind == Kind::enter) names.push_back(e.text);
    return names;
}

}  // namespace

RECORDED_TEST(DisplayMode, F12RecreatesTheDisplayInsideTheFrame) {
    write_file("media/mapy30.txt", level_file({push_level()}));
    write_file("media/dane.txt", stored_progress("0.001 3 1 1 4"));
    // A push from frame 0; F12 in frame 10, in the middle of it, and in frames 60 and 61.
    std::vector<int> modes;  // display_mode and the display's full-screen flag as frames 11, 61, 62 begin
    bool snapshot_written = false;
    Run run = play({.input = [&](const Run& r, Held& held) {
        if (r.polling == Kind::keyboard && r.polls_in_frame == 1 && (r.frame == 11 || r.frame == 61 || r.frame == 62)) {
            modes.push_back(display_mode);
            modes.push_back((al_get_display_flags(game_assets.display) & ALLEGRO_FULLSCREEN) ? 1 : 0);
            if (r.frame == 11) snapshot_written = file_exists("ekran.png");
        }
        if (r.polling != Kind::keyboard) return;
        if (r.frame == 0) held.press(ALLEGRO_KEY_RIGHT);
        if (r.frame == 10 || r.frame == 60 || r.frame == 61) held.press(ALLEGRO_KEY_F12);
        if (r.frame >= 63) held.press(ALLEGRO_KEY_ESCAPE);
    }});
    EXPECT_EQ(run.calls("toggle_display_mode"), 3);
    // No wait for the release: held in two frames, it switches there and back.
    EXPECT_EQ(modes, (std::vector<int>{1, 1, 0, 0, 1, 1}));
    EXPECT_TRUE(snapshot_written);

    auto frame = run.frame_events(10);
    // After the sound icon, before the frame's one flip.
    std::vector<std::string_view> outer;
    int depth = 0;
    for (const Event& e : frame) {
        if (e.kind == Kind::enter && depth++ == 0) outer.push_back(e.text);
        if (e.kind == Kind::leave) depth--;
        if (e.kind == Kind::picture && e.sx == 350 && e.sy == 175 && depth == 0) outer.push_back("sound icon");
        if (e.kind == Kind::flip && depth == 0) outer.push_back("flip");
    }
    EXPECT_EQ(outer, (std::vector<std::string_view>{"sound icon", "sound icon", "toggle_display_mode", "flip"}));

    auto change = run.during("toggle_display_mode");
    EXPECT_EQ(entered(change), (std::vector<std::string_view>{"shut_down", "fade_out", "start_up", "fade_in_board"}));
    auto fade_in = [](int i) { return rgba(i, i, i, i); };
    auto fade_out = [](int i) { int n = 128 - i; return rgba(n, n, n, 256 - n); };
    expect_fade({"fade-out", run.during("fade_out", 1), 128, fade_out, 0.003});
    expect_fade({"fade-in", run.during("fade_in_board", 1), 45, fade_in, 0.02});
    EXPECT_EQ(count(change, Kind::flip), 173);
    EXPECT_NEAR(rested(change), 128 * 0.003 + 45 * 0.02, 1e-6);

    // The level's picture comes back from the snapshot file; the level is not loaded again.
    EXPECT_EQ(count_calls(frame, "load_level"), 0);
    auto backgrounds = [&](int f) {
        std::vector<std::string_view> files;
        for (const Event& e : run.frame_events(f))
            if (e.kind == Kind::picture && e.picture == Pic::background) files.push_back(e.text);
        return files;
    };
    // Frame 10 draws the board, then fades it in with the restored picture.
    EXPECT_EQ(backgrounds(10), (std::vector<std::string_view>{"media/mar1.jpg", "ekran.png"}));
    EXPECT_EQ(backgrounds(11), (std::vector<std::string_view>{"ekran.png"}));

    // The push goes on where it was: step 11 in frame 10, 12 in frame 11, the box carried.
    for (int f : {10, 11, 48}) {
        SCOPED_TRACE("frame " + std::to_string(f));
        auto drawn = figures(run.frame_events(f));
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn.back().x, PUSH_START_X + f + 1);
    }
    // Pushes, speed and sound setting unchanged: the quit saves what was read.
    ASSERT_EQ(run.saves().size(), 1u);
    EXPECT_EQ(plain_progress(run.saves()[0]), "0.001 3 1 1 4");
    EXPECT_FALSE(file_exists("ekran.png"));
}
