// F12: the window fills its monitor and comes back, inside one frame, on the
// same display with the same pictures and fonts, the level and the move going
// on where they were. The X server of these runs has no window manager, so
// the game sizes its window to the monitor itself.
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

// Every handle the game owns: a switch that re-creates any of them changes this.
std::vector<const void*> handles() {
    return {game_assets.display,       game_assets.screen_buffer, game_assets.spare_buffer, game_assets.background,
            game_assets.result_buffer, game_assets.banner,        game_assets.tile_atlas,   game_assets.result_picture,
            game_assets.font_bold_40,  game_assets.font_bold_26,  game_assets.font_22,      game_assets.font_18,
            game_assets.sample_build,  game_assets.sample_push,   game_assets.sample_stuck, game_assets.sample_result};
}

struct Place {
    int mode, x, y, width, height;
    bool operator==(const Place&) const = default;
};

Place place() {
    int x = 0, y = 0;
    al_get_window_position(game_assets.display, &x, &y);
    return {display_mode, x, y, al_get_display_width(game_assets.display), al_get_display_height(game_assets.display)};
}

}  // namespace

RECORDED_TEST(DisplayMode, F12SwitchesTheSameDisplayInsideTheFrame) {
    write_file("media/mapy30.txt", level_file({push_level()}));
    write_file("media/dane.txt", stored_progress("0.001 3 1 1 4"));
    // The player has made the window smaller and moved it (frame 2); a push
    // from frame 0; F12 in frame 10, in the middle of it, and in frames 60 and 61.
    std::vector<Place> places;  // as frames 3, 11, 61, 62 begin
    std::vector<const void*> before;
    int same_handles = 0;
    Run run = play({.input = [&](const Run& r, Held& held) {
        if (r.polling != Kind::keyboard) return;
        if (r.polls_in_frame == 1 && r.frame == 2) {
            before = handles();
            al_resize_display(game_assets.display, 800, 600);
            al_set_window_position(game_assets.display, 30, 40);
        }
        if (r.polls_in_frame == 1 && (r.frame == 3 || r.frame == 11 || r.frame == 61 || r.frame == 62)) {
            places.push_back(place());
            same_handles += handles() == before;
        }
        if (r.frame == 0) held.press(ALLEGRO_KEY_RIGHT);
        if (r.frame == 10 || r.frame == 60 || r.frame == 61) held.press(ALLEGRO_KEY_F12);
        if (r.frame >= 63) held.press(ALLEGRO_KEY_ESCAPE);
    }});
    EXPECT_EQ(run.calls("toggle_display_mode"), 3);
    // No wait for the release: held in two frames, it switches there and back.
    // Full screen is the window on the whole monitor (this server's is 1024 x
    // 768); back in the window, its size and place are the player's again.
    EXPECT_EQ(places, (std::vector<Place>{
                          {0, 30, 40, 800, 600}, {1, 0, 0, 1024, 768}, {0, 30, 40, 800, 600}, {1, 0, 0, 1024, 768}}));
    EXPECT_EQ(same_handles, 4);
    EXPECT_FALSE(file_exists("ekran.png"));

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

    // Nothing is released or made again: black in both buffers, then the
    // board fades in at the new size.
    auto change = run.during("toggle_display_mode");
    EXPECT_EQ(entered(change), (std::vector<std::string_view>{"fade_in_board"}));
    std::vector<Kind> first;
    for (const Event& e : change) {
        if (e.kind == Kind::enter || first.size() == 3) break;
        if (e.kind == Kind::target) continue;
        first.push_back(e.kind);
        if (e.kind == Kind::clear) {
            EXPECT_EQ(e.colour, rgb(0, 0, 0));
            EXPECT_EQ(e.target, Pic::back_buffer);
        }
    }
    EXPECT_EQ(first, (std::vector<Kind>{Kind::clear, Kind::flip, Kind::clear}));
    auto fade_in = [](int i) { return rgba(i, i, i, i); };
    expect_fade({"fade-in", run.during("fade_in_board", 1), 45, fade_in, 0.02});
    EXPECT_EQ(count(change, Kind::flip), 1 + 45);
    EXPECT_NEAR(rested(change), 45 * 0.02, 1e-6);

    // The level's picture stays the one loaded; the level is not loaded again.
    EXPECT_EQ(count_calls(frame, "load_level"), 0);
    auto backgrounds = [&](int f) {
        std::vector<std::string_view> files;
        for (const Event& e : run.frame_events(f))
            if (e.kind == Kind::picture && e.picture == Pic::background) files.push_back(e.text);
        return files;
    };
    EXPECT_EQ(backgrounds(10), (std::vector<std::string_view>{"media/mar1.jpg", "media/mar1.jpg"}));
    EXPECT_EQ(backgrounds(11), (std::vector<std::string_view>{"media/mar1.jpg"}));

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
}
