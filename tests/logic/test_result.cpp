/*
 * Checks the result screen: how advance_progress_after_win moves the level counters and
 * result_state, which text slot push_line_slot picks, the bounds of the level_pushes table, the
 * panel geometry, and the pixels compose_result_screen writes into result_buffer and spare_buffer,
 * plus the finale list from draw_finale_texts. The drawing tests load real fonts from the source
 * media folder and put memory bitmaps into the game_assets globals. Teardown destroys them and
 * sets the pointers back to null, so no bitmap or font carries into later tests.
 */
#include <gtest/gtest.h>

#include <string>

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include "assets/assets.h"
#include "assets/ui_texts.h"
#include "core/moves.h"
#include "level/board.h"
#include "level/progress.h"
#include "render/finale.h"
#include "screens/result.h"
#include "test_support.h"

namespace {

// One row of inputs for the level globals (picked, current, unlocked, solved, levels), with the
// values expected after one win.
struct ProgressCase {
    const char* name;
    int picked, current, unlocked, solved, levels;
    int want_won, want_current, want_unlocked, want_solved;
    ResultState want_state;
};

TEST(ResultProgress, AdvancesLikeAWin) {
    // The two ends of int, used to show that one more at the top does not overflow.
    const int top = 2147483647, bottom = -2147483647 - 1;
    const ProgressCase cases[] = {
        {"in order", 0, 5, 5, 5, 41, 5, 6, 6, 6, RESULT_LEVEL},
        // A solved level replayed: back to the highest open level, nothing more won.
        {"level 2 replayed, 5 open", 1, 2, 5, 5, 41, 2, 5, 5, 5, RESULT_LEVEL},
        {"level 1 replayed by a new player", 1, 1, 2, 2, 41, 1, 2, 2, 2, RESULT_LEVEL},
        {"level 1 replayed after a finale", 1, 1, 2, 1, 41, 1, 2, 2, 1, RESULT_LEVEL},
        // The highest open level picked is won as in order, never played again.
        {"level 2 picked, 2 open, 1 solved", 1, 2, 2, 1, 41, 2, 3, 3, 2, RESULT_LEVEL},
        {"level 1 picked after a finale", 1, 1, 1, 0, 41, 1, 2, 2, 1, RESULT_LEVEL},
        {"last level of the file", 0, 40, 40, 40, 41, 40, 41, 41, 41, RESULT_FINALE},
        {"last level picked", 1, 40, 40, 39, 41, 40, 41, 41, 40, RESULT_FINALE},
        {"last of a two-level file", 0, 2, 2, 2, 3, 2, 3, 3, 3, RESULT_FINALE},
        {"beyond the file", 0, 7, 7, 7, 3, 7, 8, 8, 8, RESULT_BEYOND},
        // Stored values at the ends of int stay defined: one more stays at the top.
        {"count at the top of int", 0, 1, 1, top, 41, 1, 2, 2, top, RESULT_LEVEL},
        {"level at the top of int", 0, top, top, 5, 41, top, top, top, 6, RESULT_BEYOND},
        {"replayed with the count at the bottom", 1, 1, 3, bottom, 41, 1, 3, 3, bottom, RESULT_LEVEL},
    };
    // Each case writes all five inputs, so no case depends on the one before it.
    for (const ProgressCase& c : cases) {
        level_picked = c.picked;
        current_level = c.current;
        unlocked_level = c.unlocked;
        solved_count = c.solved;
        level_count = c.levels;
        // For example, "in order" at level 5 of 41 with 5 open and 5 solved gives won 5 and 6 for
        // current, unlocked and solved; replaying level 2 with 5 open sends current back to 5 and
        // keeps solved at 5.
        advance_progress_after_win();
        EXPECT_EQ(won_level, c.want_won) << c.name;
        EXPECT_EQ(current_level, c.want_current) << c.name;
        EXPECT_EQ(unlocked_level, c.want_unlocked) << c.name;
        EXPECT_EQ(solved_count, c.want_solved) << c.name;
        // level_picked is back at 0 after a win in every case.
        EXPECT_EQ(level_picked, 0) << c.name;
        // The state follows the new current level against level_count: reaching 41 in a file with
        // a count of 41 gives RESULT_FINALE, and 8 against 3 gives RESULT_BEYOND.
        EXPECT_EQ(result_state(), c.want_state) << c.name;
    }
}

// Slot 10 for counts ending in 2, 3 or 4 except 12 to 14, which count with
// slot 9 as the rest do; a count of one takes the singular line when the
// texts give one with its number.
TEST(ResultProgress, PushLineSlotByTheCount) {
    // The singular text is made unusable here, so that a count of 1 falls on slot 9 as listed
    // below.
    ui_texts.slot[SLOT_PUSH_LINE_ONE] = "-";
    // 2147483644 ends in 4 and not in 12 to 14, so it takes slot 10; -2 takes slot 9.
    for (int pushes : {2, 3, 4, 22, 23, 104, 1002, 2147483644}) EXPECT_EQ(push_line_slot(pushes), 10) << pushes;
    for (int pushes : {0, 1, 5, 11, 12, 13, 14, 20, 105, 112, 114, 1012, -2})
        EXPECT_EQ(push_line_slot(pushes), 9) << pushes;
    // The singular line is chosen only when its text holds exactly one integer conversion, with a
    // width such as %3d allowed; texts with none, two, a %s or only an escaped %% fall back to
    // slot 9.
    struct {
        const char* singular;
        int slot;
    } cases[] = {{"%d push", SLOT_PUSH_LINE_ONE},
                 {"one: %3d", SLOT_PUSH_LINE_ONE},
                 {"-", 9},
                 {"", 9},
                 {"one push", 9},
                 {"%d of %d", 9},
                 {"%s", 9},
                 {"100%%", 9}};
    for (auto c : cases) {
        ui_texts.slot[SLOT_PUSH_LINE_ONE] = c.singular;
        EXPECT_EQ(push_line_slot(1), c.slot) << c.singular;
        // 11 and 21 end in 1 but never take the singular line, whatever its text.
        EXPECT_EQ(push_line_slot(11), 9) << c.singular;
        EXPECT_EQ(push_line_slot(21), 9) << c.singular;
    }
    // Cleared so that later tests see the slot empty.
    ui_texts.slot[SLOT_PUSH_LINE_ONE].clear();
}

TEST(ResultProgress, PushCountsOutsideTheTableAreDropped) {
    // -7 marks every entry, so any stray write shows up.
    for (int& entry : level_pushes) entry = -7;
    // Levels below 0 or at or above LEVEL_PUSHES_SIZE, down to near the bottom of int, change
    // nothing.
    for (int level : {-1, LEVEL_PUSHES_SIZE, 1000000, -2147483647}) record_level_pushes(level, 99);
    for (int entry : level_pushes) EXPECT_EQ(entry, -7);
    record_level_pushes(0, 11);
    // Both ends of the table are written.
    record_level_pushes(LEVEL_PUSHES_SIZE - 1, 12);
    EXPECT_EQ(level_pushes[0], 11);
    EXPECT_EQ(level_pushes[LEVEL_PUSHES_SIZE - 1], 12);
}

TEST(ResultPanel, IsAHundredPixelsWiderThanTheHeading) {
    struct {
        int width, x1, x2;
    } cases[] = {{300, 312, 712}, {301, 312, 712}, {0, 462, 562}, {57, 434, 590}};
    for (auto c : cases) {
        ResultPanel panel = result_panel_for_heading(c.width);
        EXPECT_EQ(panel.x1, c.x1) << c.width;
        EXPECT_EQ(panel.x2, c.x2) << c.width;
    }
}

// The colour screen_buffer is cleared to, so pixels of spare_buffer that kept it can be
// recognised.
const Rgba SCREEN_GREY{200, 200, 200, 255};
// Text colours searched for in horizontal bands of the result buffer.
const Rgba TEAL{120, 180, 180, 255};
const Rgba YELLOW{200, 200, 111, 255};
const Rgba WHITE{222, 222, 222, 255};

// Every picture the composition touches, as memory bitmaps, with real fonts.
struct ResultCompose : testing::Test {
    void SetUp() override {
        std::string media = source_dir() + "/media/";
        game_assets.font_bold_40 = al_load_ttf_font((media + "palab.ttf").c_str(), 40, 0);
        game_assets.font_22 = al_load_ttf_font((media + "pala.ttf").c_str(), 22, 0);
        ASSERT_TRUE(game_assets.font_bold_40 && game_assets.font_22);
        // result_buffer is cleared below to fully transparent, so pixels the composition never
        // touches read as none.
        game_assets.screen_buffer = memory_bitmap(1024, 768);
        game_assets.spare_buffer = memory_bitmap(1024, 768);
        game_assets.result_buffer = memory_bitmap(1024, 768);
        game_assets.tile_atlas = memory_bitmap(700, 744);
        al_set_target_bitmap(game_assets.screen_buffer);
        al_clear_to_color(al_map_rgb(SCREEN_GREY.r, SCREEN_GREY.g, SCREEN_GREY.b));
        al_set_target_bitmap(game_assets.tile_atlas);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        al_set_target_bitmap(game_assets.result_buffer);
        al_clear_to_color(al_map_rgba(0, 0, 0, 0));
        // Slots 6 to 12 get known texts; 7 and 8 take the level number through %d.
        ui_texts.slot[6] = "Well done, well done!";
        ui_texts.slot[7] = "Level %d solved";
        ui_texts.slot[8] = "All %d levels solved";
        ui_texts.slot[9] = "Pushes: %d";
        ui_texts.slot[10] = "Pushes (few): %d";
        ui_texts.slot[11] = "Press ENTER to continue";
        ui_texts.slot[12] = "Press ENTER to finish";
        // With the table zeroed, level_count 3 and push_count 17, a 17 in the table can only come
        // from the composition.
        for (int& entry : level_pushes) entry = 0;
        level_count = 3;
        push_count = 17;
    }
    void TearDown() override {
        for (ALLEGRO_BITMAP** picture : {&game_assets.screen_buffer, &game_assets.spare_buffer,
                                         &game_assets.result_buffer, &game_assets.tile_atlas}) {
            // Each pointer is set back to null after its bitmap is destroyed.
            al_destroy_bitmap(*picture);
            *picture = nullptr;
        }
        al_destroy_font(game_assets.font_bold_40);
        al_destroy_font(game_assets.font_22);
        game_assets.font_bold_40 = game_assets.font_22 = nullptr;
        for (int slot = 6; slot <= 12; slot++) ui_texts.slot[slot].clear();
    }

    // Pixels near a colour in a horizontal band of the result buffer.
    static int count_in_band(int top, int bottom, Rgba colour) {
        // Columns 300 to 723 are scanned, with a tolerance of 6 per channel.
        int count = 0;
        for (int y = top; y < bottom; y++)
            for (int x = 300; x < 724; x++)
                if (same_colour(pixel_at(game_assets.result_buffer, x, y), colour, 6)) count++;
        return count;
    }
};

TEST_F(ResultCompose, PanelSpansTheHeadingWidthPlusAHundred) {
    current_level = 2;
    compose_result_screen();
    int width = al_get_text_width(game_assets.font_bold_40, ui_texts.slot[6].c_str());
    // The same bounds result_panel_for_heading gives, worked out from the heading text's width.
    int x1 = 462 - width / 2;
    int x2 = 562 + width / 2;
    ALLEGRO_BITMAP* panel = game_assets.result_buffer;
    const Rgba green{111, 222, 111, 255};
    const Rgba black{0, 0, 0, 255};
    const Rgba fill{0, 0, 0, 150};
    const Rgba none{0, 0, 0, 0};
    // The green frame sits on the edges, inside the wider black one.
    for (int y : {300, 372}) {
        // The green frame lies exactly on x1 and x2, black 3 pixels outside it, the panel fill
        // with alpha 150 8 pixels inside it, and nothing 6 pixels beyond it.
        EXPECT_TRUE(same_colour(pixel_at(panel, x1, y), green)) << y;
        EXPECT_TRUE(same_colour(pixel_at(panel, x2, y), green)) << y;
        EXPECT_TRUE(same_colour(pixel_at(panel, x1 - 3, y), black)) << y;
        EXPECT_TRUE(same_colour(pixel_at(panel, x2 + 3, y), black)) << y;
        EXPECT_TRUE(same_colour(pixel_at(panel, x1 + 8, y), fill)) << y;
        EXPECT_TRUE(same_colour(pixel_at(panel, x1 - 6, y), none)) << y;
        EXPECT_TRUE(same_colour(pixel_at(panel, x2 + 6, y), none)) << y;
    }
    // Vertically the green frame reaches rows 250 and 416, and the buffer stays transparent 10
    // pixels beyond them.
    EXPECT_TRUE(same_colour(pixel_at(panel, 512, 250), green));
    EXPECT_TRUE(same_colour(pixel_at(panel, 512, 416), green));
    EXPECT_TRUE(same_colour(pixel_at(panel, 512, 240), none));
    EXPECT_TRUE(same_colour(pixel_at(panel, 512, 426), none));
    // More than 50 yellow pixels must lie in rows 268 to 315.
    EXPECT_GT(count_in_band(268, 316, YELLOW), 50);
}

TEST_F(ResultCompose, DarkensOnlyTheTopBandOfTheFrame) {
    current_level = 2;
    compose_result_screen();
    // 21 passes, each keeping 247 of 255 of what lies below.
    Rgba band = pixel_at(game_assets.spare_buffer, 500, 30);
    // 200 × (247/255)^21 comes to about 102; the range 88 to 108 leaves room for rounding in each
    // pass.
    EXPECT_GE(band.r, 88);
    EXPECT_LE(band.r, 108);
    // Rows 11, 51 and 600 keep the grey, so the darkened band lies between rows 11 and 51.
    EXPECT_TRUE(same_colour(pixel_at(game_assets.spare_buffer, 500, 11), SCREEN_GREY));
    EXPECT_TRUE(same_colour(pixel_at(game_assets.spare_buffer, 500, 51), SCREEN_GREY));
    EXPECT_TRUE(same_colour(pixel_at(game_assets.spare_buffer, 500, 600), SCREEN_GREY));
}

TEST_F(ResultCompose, LinesFollowTheStateAndThePushCountIsKept) {
    struct {
        const char* name;
        int level;
        int level_line_teal, level_line_yellow, prompt_white;
    } cases[] = {
        {"more levels follow", 2, 1, 0, 1},
        {"last level", 3, 0, 1, 1},
        {"beyond the file", 9, 0, 0, 0},
    };
    for (auto c : cases) {
        current_level = c.level;
        // won_level sits one below current_level, as it does after a win.
        won_level = c.level - 1;
        compose_result_screen();
        // The level line in rows 310 to 337 is teal while more levels follow, yellow on the last
        // level (3 of 3) and absent beyond the file; the prompt in rows 385 to 409 shows only in
        // the first two cases, while the push line in rows 340 to 367 is teal every time.
        EXPECT_EQ(count_in_band(310, 338, TEAL) > 20, c.level_line_teal == 1) << c.name;
        EXPECT_EQ(count_in_band(310, 338, YELLOW) > 20, c.level_line_yellow == 1) << c.name;
        EXPECT_GT(count_in_band(340, 368, TEAL), 20) << c.name;
        EXPECT_EQ(count_in_band(385, 410, WHITE) > 20, c.prompt_white == 1) << c.name;
        // The push count of 17 is stored at index current_level - 1.
        EXPECT_EQ(level_pushes[c.level - 1], 17) << c.name;
    }
}

TEST_F(ResultCompose, ALevelFarBeyondTheTableStillComposes) {
    current_level = 1000000;
    won_level = current_level - 1;
    level_count = 3;
    compose_result_screen();
    // With level 1000000 the table stays untouched, and the push line is still drawn.
    for (int entry : level_pushes) EXPECT_EQ(entry, 0);
    EXPECT_GT(count_in_band(340, 368, TEAL), 20);
}

// The closing screen's list: 40 rows, numbers and counts right-aligned.
TEST(FinaleList, FortyRightAlignedRows) {
    std::string media = source_dir() + "/media/";
    game_assets.font_18 = al_load_ttf_font((media + "pala.ttf").c_str(), 18, 0);
    game_assets.font_bold_26 = al_load_ttf_font((media + "palab.ttf").c_str(), 26, 0);
    ASSERT_TRUE(game_assets.font_18 && game_assets.font_bold_26);
    for (int& entry : level_pushes) entry = 0;
    level_pushes[9] = 7;
    level_pushes[12] = 1234;
    ALLEGRO_BITMAP* target = memory_bitmap(1024, 768);
    al_set_target_bitmap(target);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    draw_finale_texts();

    const Rgba row{122, 166, 122, 255};
    // Rightmost and leftmost row-coloured pixels of a line between two x bounds.
    auto extent = [&](int level, int from, int to) {
        // The line for level n starts at row 58 + 17(n - 1) and is 17 rows tall: level 40 covers
        // rows 721 to 737, so row 41 would begin at 738.
        int top = 58 + 17 * (level - 1), left = -1, right = -1;
        for (int y = top; y < top + 17; y++)
            for (int x = from; x < to; x++)
                if (same_colour(pixel_at(target, x, y), row, 40)) {
                    // left keeps the smallest column found and right the largest; both stay -1
                    // when no pixel matches.
                    if (left < 0 || x < left) left = x;
                    if (x > right) right = x;
                }
        return std::pair{left, right};
    };
    for (int level = 1; level <= 40; level++) {
        // The number column (880 to 939) and the count column (940 to 974) both hold pixels on
        // every one of the 40 lines.
        EXPECT_GT(extent(level, 880, 940).second, 0) << "row number of level " << level;
        EXPECT_GT(extent(level, 940, 975).second, 0) << "count of level " << level;
    }
    // Nothing in the row colour is drawn right of column 880 where a 41st line would be.
    EXPECT_EQ(extent(41, 880, 1024).second, -1) << "no 41st row";
    // "9 - " and "10 - " end on the same column, as do the counts "7" and "1234".
    EXPECT_NEAR(extent(9, 880, 940).second, extent(10, 880, 940).second, 1);
    int seven_right = extent(9, 950, 975).second;
    EXPECT_NEAR(seven_right, extent(12, 950, 975).second, 1);
    // The count's right edge must fall between columns 964 and 970.
    EXPECT_LE(seven_right, 970);
    EXPECT_GE(seven_right, 964);

    // With no fixture here, the bitmap and fonts are freed by hand and the font globals set back
    // to null.
    al_destroy_bitmap(target);
    al_destroy_font(game_assets.font_18);
    al_destroy_font(game_assets.font_bold_26);
    game_assets.font_18 = game_assets.font_bold_26 = nullptr;
}

}  // namespace
