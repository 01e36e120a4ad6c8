/*
 * Turns a code grid into a compact cell graph for move search and works out how many pushes each
 * cell lies from each target. build_level_map floods from the single player start through non-wall
 * cells, numbers the reached cells row by row, links each to its neighbours in four directions,
 * and records targets and starting boxes. It returns false with a reason on player, size or count
 * faults. compute_push_distances then runs a backward pull search from every target. Directions 0
 * to 3 are up, down, left and right, matching move_letter and the offset tables.
 */
#include "level_map.h"

#include <algorithm>

// Directions pair as 0-1 and 2-3, so flipping the low bit gives the reverse direction.
int opposite(int dir) { return dir ^ 1; }

// A push is written as a capital and a plain step in lower case.
char move_letter(int dir, bool push) {
    static const char lower[4] = {'u', 'd', 'l', 'r'};
    static const char upper[4] = {'U', 'D', 'L', 'R'};
    return push ? upper[dir] : lower[dir];
}

bool build_level_map(const LevelGrid& level, LevelMap& map, std::string& reason) {
    // The map is reset first, so nothing from an earlier use survives into this build.
    map = LevelMap();
    int pc = -1, pr = -1, players = 0;
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) {
            map.cell_at[c][r] = -1;
            if (code_is_player(level.code[c][r])) {
                ++players;
                pc = c;
                pr = r;
            }
        }
    if (players != 1) {
        reason = players == 0 ? "no player start" : "more than one player start";
        return false;
    }
    // Flood from the player through everything but walls; cells off the board stop it.
    bool inside[BOARD_COLUMNS][BOARD_ROWS] = {};
    std::vector<std::pair<int, int>> stack{{pc, pr}};
    inside[pc][pr] = true;
    while (!stack.empty()) {
        auto [c, r] = stack.back();
        stack.pop_back();
        const int dc[4] = {0, 0, -1, 1}, dr[4] = {-1, 1, 0, 0};
        for (int d = 0; d < 4; ++d) {
            int nc = c + dc[d], nr = r + dr[d];
            // Unlike check_level, the board's edge just stops the flood here instead of failing.
            if (nc < 0 || nr < 0 || nc >= BOARD_COLUMNS || nr >= BOARD_ROWS) continue;
            if (inside[nc][nr] || level.code[nc][nr] == CELL_WALL) continue;
            inside[nc][nr] = true;
            stack.push_back({nc, nr});
        }
    }
    // Cells are numbered in row-major order. cell_at maps a board position to its index, and
    // column and row map the index back.
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            if (inside[c][r]) {
                map.cell_at[c][r] = map.cells++;
                map.column.push_back(c);
                map.row.push_back(r);
            }
    if (map.cells > MAP_MAX_CELLS) {
        reason = "room too large";
        return false;
    }
    // -1 marks a wall, an unreached cell, or the board edge in that direction.
    map.next.assign(map.cells, {-1, -1, -1, -1});
    map.target.assign(map.cells, 0);
    for (int i = 0; i < map.cells; ++i) {
        int c = map.column[i], r = map.row[i];
        const int dc[4] = {0, 0, -1, 1}, dr[4] = {-1, 1, 0, 0};
        for (int d = 0; d < 4; ++d) {
            int nc = c + dc[d], nr = r + dr[d];
            if (nc < 0 || nr < 0 || nc >= BOARD_COLUMNS || nr >= BOARD_ROWS) continue;
            map.next[i][d] = map.cell_at[nc][nr];
        }
        int v = level.code[c][r];
        if (code_is_target(v)) {
            map.target[i] = 1;
            map.targets.push_back(i);
        }
        if (code_has_box(v)) map.start_boxes.push_back(static_cast<uint8_t>(i));
    }
    map.start_player = map.cell_at[pc][pr];
    // Only reached cells have been counted so far; reaching this point means the reached boxes and
    // targets match and are not zero.
    if (map.start_boxes.size() != map.targets.size() || map.targets.empty()) {
        reason = "boxes and targets differ in number (or there are none)";
        return false;
    }
    if (map.start_boxes.size() > static_cast<size_t>(MAP_MAX_BOXES)) {
        reason = "too many boxes";
        return false;
    }
    // Boxes or targets the player cannot reach are not part of the map.
    int box_total = 0, target_total = 0;
    // Counts over the whole board catch boxes and targets beyond the walls that the flood did not
    // reach.
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) {
            box_total += code_has_box(level.code[c][r]);
            target_total += code_is_target(level.code[c][r]);
        }
    if (box_total != static_cast<int>(map.start_boxes.size()) || target_total != static_cast<int>(map.targets.size())) {
        reason = "a box or target lies outside the room";
        return false;
    }
    // push_distance needs next and targets, so it runs last.
    compute_push_distances(map);
    return true;
}

void compute_push_distances(LevelMap& map) {
    // dist[y] becomes the fewest pushes that bring a box from y to this target, counting walls
    // only. Other boxes, and whether the player can get behind the box, are ignored.
    map.push_distance.assign(map.targets.size(), std::vector<uint16_t>(map.cells, PUSH_UNREACHABLE));
    map.dead.assign(map.cells, 1);
    std::vector<int> queue;
    for (size_t t = 0; t < map.targets.size(); ++t) {
        auto& dist = map.push_distance[t];
        queue.clear();
        queue.push_back(map.targets[t]);
        dist[map.targets[t]] = 0;
        // Pulling a box from x to x+d needs x+d and x+2d free of walls.
        for (size_t q = 0; q < queue.size(); ++q) {
            int x = queue[q];
            for (int d = 0; d < 4; ++d) {
                int y = map.next[x][d];
                if (y < 0) continue;
                int z = map.next[y][d];
                // z is where the player ends after the pull, that is, where it must stand to push
                // the box from y back to x.
                if (z < 0 || dist[y] != PUSH_UNREACHABLE) continue;
                dist[y] = static_cast<uint16_t>(dist[x] + 1);
                queue.push_back(y);
            }
        }
        // A cell is dead when no target gives it a distance. A corner cell that is not a target is
        // never reached by a pull, so it stays dead.
        for (int i = 0; i < map.cells; ++i)
            if (dist[i] != PUSH_UNREACHABLE) map.dead[i] = 0;
    }
}
