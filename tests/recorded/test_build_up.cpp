// The level build-up, cell by cell, and the board's fade-in after it.
#include <allegro5/allegro_audio.h>

#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

namespace {

// Every code of the level file; row 2 is outside floor only (0 and 1).
const std::string BUILD_LEVEL = R"(
-
-
~-~-~-~-~-~-~-~-~-~-~
---########
---#      #
--~# @$*. #
---#  ~   #
---########
)";

// What the level file's code puts into the floor and the object layer.
int floor_of(int code) { return code == 5 || code == 6 ? 2 : code == 7 ? 3 : code; }
bool box_in(int code) { return code == 5 || code == 7; }

}  // namespace

RECORDED_TEST(BuildUp, EveryCellFlipsDrawnCellsRestAndTick) {
    write_file("media/mapy30.txt", level_file({BUILD_LEVEL}));
    Run run = play({.input = quit_at(0)});
    auto build = run.during("build_up_level");
    ASSERT_FALSE(build.empty());
    // The background goes into the screen buffer before its fade-in.
    auto before_fade = up_to_flip(build, 1);
    auto background =
        std::find_if(before_fade.begin(), before_fade.end(), [](const Event& e) { return e.kind == Kind::picture; });
    ASSERT_NE(background, before_fade.end());
    EXPECT_EQ(background->picture, Pic::background);
    EXPECT_EQ(background->text, "media/mar1.jpg");
    EXPECT_EQ(background->target, Pic::screen_buffer);

    // The cells: the events after the fade-in's 45 flips, cut at each flip.
    auto cells_events = build.subspan(up_to_flip(build, 45).size());
    std::vector<std::span<const Event>> cells;
    size_t begin = 0;
    for (size_t i = 0; i < cells_events.size(); i++)
        if (cells_events[i].kind == Kind::flip) {
            cells.push_back(cells_events.subspan(begin, i + 1 - begin));
            begin = i + 1;
        }
    EXPECT_EQ(begin, cells_events.size()) << "events after the last cell's flip";
    ASSERT_EQ(cells.size(), 336u);

    for (int k = 0; k < 336; k++) {
        int column = k % 21, row = k / 21;
        int code = grid_from_picture(BUILD_LEVEL)[row][column];
        bool drawn = floor_of(code) > 1;
        auto cell = cells[k];
        SCOPED_TRACE("cell " + std::to_string(column) + "," + std::to_string(row) + " code " + std::to_string(code));

        std::vector<Event> tiles;
        for (const Event& e : only(cell, Kind::picture))
            if (e.picture == Pic::tile_atlas) tiles.push_back(e);
        ASSERT_EQ(tiles.size(), drawn ? 1u + box_in(code) : 0u);
        if (drawn) {
            EXPECT_TRUE(is_tile(tiles[0], floor_of(code), column, row)) << describe(tiles[0]);
            if (box_in(code)) {
                EXPECT_TRUE(is_tile(tiles[1], 5, column, row)) << describe(tiles[1]);
            }
            for (const Event& tile : tiles) EXPECT_EQ(tile.target, Pic::screen_buffer);
        }

        auto rests = only(cell, Kind::rest);
        ASSERT_EQ(rests.size(), drawn ? 1u : 0u);
        if (drawn) {
            EXPECT_NEAR(rests[0].seconds, 0.01, 1e-6);
        }
        auto ticks = only(cell, Kind::sample);
        ASSERT_EQ(ticks.size(), drawn ? 1u : 0u);
        if (drawn) {
            EXPECT_EQ(ticks[0].sound, Sound::build);
            EXPECT_FLOAT_EQ(ticks[0].gain, 0.5f);
            EXPECT_FLOAT_EQ(ticks[0].pan, 0.0f);
            EXPECT_FLOAT_EQ(ticks[0].speed, 0.7f);
            EXPECT_EQ(ticks[0].mode, ALLEGRO_PLAYMODE_ONCE);
        }

        // Every cell ends with the whole screen buffer shown and a flip.
        ASSERT_GE(cell.size(), 2u);
        const Event& shown = cell[cell.size() - 2];
        EXPECT_EQ(shown.kind, Kind::picture);
        EXPECT_EQ(shown.picture, Pic::screen_buffer);
        EXPECT_EQ(shown.target, Pic::back_buffer);
        EXPECT_EQ(shown.x, 0);
        EXPECT_EQ(shown.y, 0);
        EXPECT_EQ(shown.colour, WHITE);
    }
    // The top bar is not part of the build-up.
    for (const Event& e : only(cells_events, Kind::picture)) EXPECT_NE(e.sy, 160) << describe(e);
}

RECORDED_TEST(BuildUp, BoardFadeInDrawsTheWholeBoardIntoTheScreenBuffer) {
    write_file("media/mapy30.txt", level_file({BUILD_LEVEL}));
    Run run = play({.input = quit_at(0)});
    auto fade = run.during("fade_in_board");
    ASSERT_FALSE(fade.empty());
    EXPECT_EQ(fade.front().kind, Kind::target);
    EXPECT_EQ(fade.front().picture, Pic::screen_buffer);
    // The board: background, tiles, top bar and its shadow, into the screen buffer.
    std::vector<Event> board;
    for (const Event& e : only(fade, Kind::picture))
        if (e.target == Pic::screen_buffer) board.push_back(e);
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(board.front().picture, Pic::background);
    int boxes = 0;
    for (const Event& e : board) boxes += e.picture == Pic::tile_atlas && e.sx == 50 && e.sy == 50;
    EXPECT_EQ(boxes, 2);
    const Event& bar = board[board.size() - 2];
    EXPECT_EQ(bar.sx, 0);
    EXPECT_EQ(bar.sy, 160);
    EXPECT_EQ(bar.w, 1024);
    EXPECT_EQ(bar.h, 36);
    const Event& shadow = board.back();
    EXPECT_EQ(shadow.sx, 180);
    EXPECT_EQ(shadow.sy, 80);
    EXPECT_EQ(shadow.y, 49);
    EXPECT_EQ(shadow.colour, rgba(1, 1, 1, 66));
}
