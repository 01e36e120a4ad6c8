#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "assets/assets.h"
#include "assets/ui_texts.h"
#include "core/moves.h"
#include "core/status_bar.h"
#include "level/board.h"
#include "test_support.h"

namespace {

bool audio_expected() {
    const char* expect = getenv("PELMAK_EXPECT_AUDIO");
    return expect && std::string(expect) == "1";
}

void expect_every_handle(bool present) {
    const void* handles[] = {
        game_assets.display,       game_assets.screen_buffer, game_assets.spare_buffer, game_assets.background,
        game_assets.result_buffer, game_assets.banner,        game_assets.tile_atlas,   game_assets.result_picture,
        game_assets.font_bold_40,  game_assets.font_bold_26,  game_assets.font_22,      game_assets.font_18,
        game_assets.sample_build,  game_assets.sample_push,   game_assets.sample_stuck, game_assets.sample_result};
    for (const void* handle : handles) EXPECT_EQ(handle != nullptr, present);
    // The music stream is only kept where it can play.
    EXPECT_EQ(game_assets.music_track != nullptr, present && audio_ready);
}

}  // namespace

TEST(StartUp, StartsAndShutsDownTwiceInOneRun) {
    TempFolder folder;
    folder.copy_media();
    start_up();
    expect_every_handle(true);
    EXPECT_EQ(audio_ready, audio_expected());
    EXPECT_EQ(al_get_display_width(game_assets.display), 1024);
    EXPECT_EQ(al_get_display_height(game_assets.display), 768);
    EXPECT_EQ(al_get_target_bitmap(), al_get_backbuffer(game_assets.display));
    play_push_cue();  // must not abort without a sound device
    std::string first_heading = ui_texts.slot[6];
    EXPECT_FALSE(first_heading.empty());
    shut_down();
    expect_every_handle(false);

    // Texts that cannot be read at the second start-up stay as they were.
    std::filesystem::remove("media/tekstyOrvo.txt");
    start_up();
    expect_every_handle(true);
    EXPECT_EQ(ui_texts.slot[6], first_heading);

    // The two push cues are samples of their own: one gone, the other still plays.
    al_destroy_sample(game_assets.sample_stuck);
    game_assets.sample_stuck = nullptr;
    play_push_cue();
    shut_down();
    expect_every_handle(false);
}

// The start-ups that end with one line (broken or missing media, FIFOs in their
// place, no display) run the real program in tests/e2e/test_bad_input.py.

TEST(StartUp, FifosAmongThePicturesNeverHoldTheGame) {
    // Ended by the alarm if a picture is opened the ordinary way.
    alarm(60);
    TempFolder folder;
    folder.copy_media();
    start_up();
    // A level's picture: played without one.
    std::filesystem::remove("media/mar1.jpg");
    ASSERT_EQ(mkfifo("media/mar1.jpg", 0644), 0);
    current_level = 1;
    load_level();
    EXPECT_EQ(game_assets.background, nullptr);

    // A change of display mode keeps the level's picture as it is: no file
    // is written or read, so a FIFO in the snapshot's place stays untouched.
    current_level = 11;
    load_level();
    ALLEGRO_BITMAP* picture = game_assets.background;
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(mkfifo("ekran.png", 0644), 0);
    toggle_display_mode();
    EXPECT_EQ(game_assets.background, picture);
    EXPECT_TRUE(std::filesystem::is_fifo("ekran.png"));
    toggle_display_mode();
    EXPECT_EQ(game_assets.background, picture);
    shut_down();
    alarm(0);
}
