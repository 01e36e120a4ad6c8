/*
 * Checks levels already held as code grids and appends one line per fault to a shared problem
 * list. check_level scans one grid for unknown codes, room cells outside the visible area, box and
 * target counts and player starts. It then floods from the first player start through every
 * non-wall cell to find leaks to outside ground or off the board, and room cells the flood never
 * reaches. check_rooms_differ compares each room's shape with those of earlier levels under
 * rotation and mirroring. check_levels runs check_level on every level, numbered from 1, then
 * check_rooms_differ over the whole list.
 */
#include "level_check.h"

#include <algorithm>
#include <string>

namespace {

std::string where(int c, int r) { return "column " + std::to_string(c) + ", row " + std::to_string(r); }

// Both bounds are inclusive, so column 19 and row 14 still count as inside the area.
bool in_area(int c, int r) {
    return c >= AREA_FIRST_COLUMN && c <= AREA_LAST_COLUMN && r >= AREA_FIRST_ROW && r <= AREA_LAST_ROW;
}

// Several cells with the same fault make one line with the first of them.
void report_cells(std::vector<LevelProblem>& problems, int number, const std::string& what,
                  const std::vector<std::pair<int, int>>& cells) {
    // With cells (4,5), (7,5) and (9,6) the line reads "... at column 4, row 5 and 2 more". An
    // empty list adds nothing.
    if (cells.empty()) return;
    std::string text = what + " at " + where(cells[0].first, cells[0].second);
    if (cells.size() > 1) text += " and " + std::to_string(cells.size() - 1) + " more";
    problems.push_back({number, text});
}

// The room as a shape: wall, inside, or nothing, cropped to its bounds.
std::vector<std::string> room_shape(const LevelGrid& level) {
    // A grid with no room cell gives bounds with max below min, so both loops are skipped and the
    // shape is empty. Floor, targets, boxes and player starts all become '.', so only walls and
    // the room's outline decide whether two rooms are equal.
    auto [min_c, max_c, min_r, max_r] = room_bounds(level);
    std::vector<std::string> shape;
    for (int r = min_r; r <= max_r; ++r) {
        std::string line;
        for (int c = min_c; c <= max_c; ++c) {
            int v = level.code[c][r];
            line += v == CELL_WALL ? '#' : code_is_outside(v) ? ' ' : '.';
        }
        shape.push_back(line);
    }
    return shape;
}

// Turns the shape a quarter turn clockwise: a shape of 2 rows and 3 columns becomes 3 rows of 2,
// and s[0][0] lands at out[0][1]. Every row is taken to be as long as the first, as the rows from
// room_shape are.
std::vector<std::string> rotate(const std::vector<std::string>& s) {
    if (s.empty()) return s;
    size_t h = s.size(), w = s[0].size();
    std::vector<std::string> out(w, std::string(h, ' '));
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) out[x][h - 1 - y] = s[y][x];
    return out;
}

std::vector<std::string> mirror(std::vector<std::string> s) {
    for (auto& line : s) std::reverse(line.begin(), line.end());
    return s;
}

}  // namespace

void check_level(const LevelGrid& level, int number, std::vector<LevelProblem>& problems) {
    std::vector<std::pair<int, int>> unknown, beyond;
    std::vector<std::pair<int, int>> players;
    int boxes = 0, targets = 0;
    // unknown and beyond are gathered over the whole grid and then reported as one line each by
    // report_cells.
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLUMNS; ++c) {
            int v = level.code[c][r];
            // Values that parse_level_file could not read were reported there, so here they are
            // skipped instead of being counted as unknown.
            if (v == CODE_UNREADABLE) continue;
            // Any value below CELL_OUTSIDE or above CELL_PLAYER_ON_TARGET counts as unknown and
            // takes no part in the counts below.
            if (v < CELL_OUTSIDE || v > CELL_PLAYER_ON_TARGET) {
                unknown.push_back({c, r});
                continue;
            }
            if (code_is_player(v)) players.push_back({c, r});
            if (code_has_box(v)) ++boxes;
            if (code_is_target(v)) ++targets;
            // Only cells that are not outside ground must stay in the visible area; outside ground
            // may fill the margin.
            if (!code_is_outside(v) && !in_area(c, r)) beyond.push_back({c, r});
        }
    // The message quotes only the first unknown value, and the ternary keeps it from indexing an
    // empty list.
    report_cells(
        problems, number,
        "unknown cell code " +
            (unknown.empty() ? std::string() : std::to_string(level.code[unknown[0].first][unknown[0].second])),
        unknown);
    report_cells(problems, number, "level cell outside columns 1-19 and rows 2-14", beyond);
    // A level with no targets but some boxes gets this line and the count mismatch below.
    if (targets == 0) problems.push_back({number, "no targets"});
    if (boxes != targets)
        problems.push_back({number, std::to_string(boxes) + " boxes but " + std::to_string(targets) + " targets"});
    if (players.empty()) {
        problems.push_back({number, "no player start"});
        // Without a start there is nothing to flood from, so the reachability checks are skipped.
        return;
    }
    // With several starts the flood still runs from the first one found in row-by-row order.
    if (players.size() > 1) problems.push_back({number, std::to_string(players.size()) + " player starts"});

    // The player may step on any code up to 3, so walls alone must hold it in.
    bool reached[BOARD_COLUMNS][BOARD_ROWS] = {};
    // Breadth first, so the first leak reported is the one nearest the player.
    std::vector<std::pair<int, int>> queue{players[0]};
    reached[players[0].first][players[0].second] = true;
    std::vector<std::pair<int, int>> leaks;
    bool off_board = false;
    for (size_t q = 0; q < queue.size(); ++q) {
        auto [c, r] = queue[q];
        int v = level.code[c][r];
        // A reached outside cell, or one with a negative code such as CODE_UNREADABLE, counts as a
        // leak. The flood still goes on through it.
        if (code_is_outside(v) || v < 0) leaks.push_back({c, r});
        const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            int nc = c + dc[d], nr = r + dr[d];
            // A reached cell on the board's edge means the player could step off it. This is noted
            // once, not per cell.
            if (nc < 0 || nr < 0 || nc >= BOARD_COLUMNS || nr >= BOARD_ROWS) {
                off_board = true;
                continue;
            }
            // Walls are the only blockers: boxes, targets and unknown codes are walked through.
            if (reached[nc][nr] || level.code[nc][nr] == CELL_WALL) continue;
            reached[nc][nr] = true;
            queue.push_back({nc, nr});
        }
    }
    report_cells(problems, number, "room not closed: the player can reach outside ground", leaks);
    if (off_board) problems.push_back({number, "room not closed: the player can walk off the board"});
    std::vector<std::pair<int, int>> stray;
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLUMNS; ++c) {
            int v = level.code[c][r];
            // Any floor, target, box or player cell the flood did not mark is stray. With two
            // player starts in separate areas, the second one shows up here.
            if ((v == CELL_FLOOR || code_is_target(v) || code_has_box(v) || code_is_player(v)) && !reached[c][r])
                stray.push_back({c, r});
        }
    report_cells(problems, number, "floor, target or box the player cannot reach", stray);
}

// Each level's eight forms (four quarter turns, each also mirrored) are stored, but only the first
// form, the unturned shape, of each earlier level is compared. A level is reported once, against
// the earliest level it matches. It still joins seen, so later levels can match it.
void check_rooms_differ(const std::vector<LevelGrid>& levels, std::vector<LevelProblem>& problems) {
    std::vector<std::vector<std::vector<std::string>>> seen;
    for (size_t i = 0; i < levels.size(); ++i) {
        auto base = room_shape(levels[i]);
        std::vector<std::vector<std::string>> forms;
        auto s = base;
        for (int k = 0; k < 4; ++k) {
            forms.push_back(s);
            forms.push_back(mirror(s));
            s = rotate(s);
        }
        for (size_t j = 0; j < i; ++j) {
            const auto& other = seen[j][0];
            if (std::find(forms.begin(), forms.end(), other) != forms.end()) {
                // The note is added when the match is a turned or mirrored form rather than the
                // plain shape.
                problems.push_back({static_cast<int>(i + 1), "same room as level " + std::to_string(j + 1) +
                                                                 (other == base ? "" : " (mirrored or rotated)")});
                break;
            }
        }
        seen.push_back(forms);
    }
}

void check_levels(const std::vector<LevelGrid>& levels, std::vector<LevelProblem>& problems) {
    // All check_level lines come first, in level order, followed by every duplicate-room line.
    for (size_t i = 0; i < levels.size(); ++i) check_level(levels[i], static_cast<int>(i + 1), problems);
    check_rooms_differ(levels, problems);
}
