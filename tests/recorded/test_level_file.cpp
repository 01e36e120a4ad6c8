// The level file read from a real file: a 29-byte preamble, records of 1044
// bytes whose header line is short, and the number of levels from the size.
#include <allegro5/allegro.h>

#include <set>
#include <tuple>

#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

namespace {

// Three levels told apart by where their room stands.
std::string room_at(int top, int left) {
    std::vector<std::string> rows(16, std::string(21, '-'));
    const char* room[] = {"#####", "# @.#", "#  $#", "#####"};
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 5; c++) rows[top + r][left + c] = room[r][c];
    return picture_from_rows(rows);
}
const std::vector<std::string> LEVELS = {room_at(2, 3), room_at(5, 8), room_at(9, 2)};

// A one-line header ("L") and the rows padded with spaces to 1044 bytes, so
// that a seek a few bytes off lands in the previous record or in a row.
std::string short_header_file() {
    std::string file = "Pelmak Orvo levels (test)   \n";
    EXPECT_EQ(file.size(), 29u);
    for (const auto& level : LEVELS) {
        std::string record = "L\n";
        auto grid = grid_from_picture(level);
        for (int r = 0; r < 16; r++) {
            std::string row;
            for (int c = 0; c < 21; c++) row += std::string(c ? " " : "") + std::to_string(grid[r][c]);
            record += row + std::string(r < 2 ? 24 : 23, ' ') + "\n";
        }
        EXPECT_EQ(record.size(), 1044u);
        file += record;
    }
    return file;
}

using Tile = std::tuple<int, int, int>;  // value, column, row

// The tiles of floor 2 and above, and the boxes, that draw_board drew in frame 0.
std::multiset<Tile> board_tiles(std::span<const Event> frame) {
    std::multiset<Tile> tiles;
    for (const Event& e : frame) {
        if (e.kind == Kind::picture && e.picture == Pic::tile_atlas && e.sy == 80) break;  // the bar's shadow
        if (e.kind != Kind::picture || e.picture != Pic::tile_atlas || e.w != 50 || e.h != 50) continue;
        int value = static_cast<int>(e.sx) / 50 + 4 * (static_cast<int>(e.sy) / 50);
        if (value >= 2) tiles.insert({value, (static_cast<int>(e.x) + 13) / 50, (static_cast<int>(e.y) + 20) / 50});
    }
    return tiles;
}

std::multiset<Tile> expected_tiles(const std::string& level) {
    std::multiset<Tile> tiles;
    auto grid = grid_from_picture(level);
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 21; c++) {
            int code = grid[r][c];
            int floor = code == 5 || code == 6 ? 2 : code == 7 ? 3 : code;
            if (floor >= 2) tiles.insert({floor, c, r});
            if (code == 5 || code == 7) tiles.insert({5, c, r});
        }
    return tiles;
}

}  // namespace

RECORDED_TEST(LevelFile, RecordsFoundAtTheirOffsets) {
    const std::string file = short_header_file();
    for (int level = 1; level <= 3; level++) {
        in_fresh_process([&] {
            SCOPED_TRACE("level " + std::to_string(level));
            write_file("media/mapy30.txt", file);
            write_file("media/dane.txt", stored_progress("0.002 2 0 " + std::to_string(level) + " 1"));
            Run run = play({.input = quit_at(0)});
            EXPECT_EQ(board_tiles(run.frame_events(0)), expected_tiles(LEVELS[level - 1]));
        });
    }
}

RECORDED_TEST(LevelFile, LevelCountFromTheSize) {
    // The info panel's second line names level_count - 1 levels.
    struct Case {
        size_t size;
        const char* line;
    } cases[] = {
        {29 + 1044 * 40, "40 levels"},
        {2 * 1042, "2 levels"},  // one whole record and most of a second
        {2 * 1042 - 1, "1 levels"},
    };
    for (const Case& c : cases) {
        in_fresh_process([&] {
            SCOPED_TRACE("size " + std::to_string(c.size));
            std::string file = level_file(std::vector(41, default_level()));
            file.resize(c.size);
            write_file("media/mapy30.txt", file);
            Run run = play({.input = together({hold(ALLEGRO_KEY_I, 0, 0), quit_at(0)})});
            std::vector<std::string> lines;
            for (const Event& e : only(run.during("draw_info_panel"), Kind::text))
                if (e.y == 238) lines.emplace_back(e.text);
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
        });
    }
}
