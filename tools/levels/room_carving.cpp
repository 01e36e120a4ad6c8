/*
 * Builds a solved room in stages. carve_room digs a floor by random walks, place_targets picks
 * target cells on it by layout, and carve_solved_room mirrors the room when asked and checks the
 * counts. room_to_grid then rings the floor with walls and centres it, and the boxes and the
 * player are written on. Every random choice draws on the one rng passed in, in a fixed order, so
 * a seed repeats a room, and any step that cannot meet the plan returns false rather than a
 * smaller room.
 */
#include "room_carving.h"

#include <algorithm>
#include <cstdint>

namespace {

struct Carved {
    int width = 0, height = 0;
    std::vector<char> floor;  // width * height
};

// Random walkers with some persistence, now and then clearing a 2 x 2 patch.
Carved carve_room(std::mt19937_64& rng, int width, int height, double fill) {
    Carved room{width, height, std::vector<char>(width * height, 0)};
    // Modulo gives a number in [0, n); n must be positive.
    auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
    // Example: fill 0.55 on 8 x 6 is 26.4, truncated to want 26 cells.
    int want = static_cast<int>(fill * width * height);
    int carved = 0;
    int x = width / 2, y = height / 2, dir = rnd(4);
    const int dx[4] = {0, 0, -1, 1}, dy[4] = {-1, 1, 0, 0};
    auto dig = [&](int cx, int cy) {
        if (cx < 0 || cy < 0 || cx >= width || cy >= height) return;
        if (!room.floor[cy * width + cx]) {
            room.floor[cy * width + cx] = 1;
            ++carved;
        }
    };
    int guard = 0;
    // The guard ends the walk after 100000 steps even when want is never met, for instance with a
    // fill above 1.
    while (carved < want && guard++ < 100000) {
        dig(x, y);
        // 12 steps in 100 also dig a 2 x 2 block toward a random diagonal.
        if (rnd(100) < 12) {
            int ox = rnd(2) ? 1 : -1, oy = rnd(2) ? 1 : -1;
            dig(x + ox, y);
            dig(x, y + oy);
            dig(x + ox, y + oy);
        }
        // 35 steps in 100 turn at random; otherwise the walk keeps its heading.
        if (rnd(100) < 35) dir = rnd(4);
        int nx = x + dx[dir], ny = y + dy[dir];
        // A step off the grid is not taken; only the heading changes.
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
            dir = rnd(4);
            continue;
        }
        x = nx;
        y = ny;
        if (rnd(100) < 3) {  // jump to a carved cell and branch from there
            int tries = 0;
            do {
                x = rnd(width);
                y = rnd(height);
            } while (!room.floor[y * width + x] && ++tries < 200);
        }
    }
    // Dead-end pockets of one cell only waste space.
    for (int pass = 0; pass < 2; ++pass)
        for (int cy = 0; cy < height; ++cy)
            for (int cx = 0; cx < width; ++cx) {
                if (!room.floor[cy * width + cx]) continue;
                int open = 0;
                for (int d = 0; d < 4; ++d) {
                    int nx = cx + dx[d], ny = cy + dy[d];
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && room.floor[ny * width + nx]) ++open;
                }
                // A cell with at most one floor neighbour is filled back 70 times in 100; the
                // second pass catches pockets the first one leaves.
                if (open <= 1 && rnd(100) < 70) room.floor[cy * width + cx] = 0;
            }
    return room;
}

// Places the carved room (with its ring of walls) centred on the board.
LevelGrid room_to_grid(const Carved& room) {
    LevelGrid grid;
    // Example: if the area spans 20 columns from 0 and the room is 8 wide, the walled room is 10
    // wide, (20 - 10) / 2 = 5, so inside x = 0 lands on column 6 and the wall on column 5.
    const int ox = AREA_FIRST_COLUMN + ((AREA_LAST_COLUMN - AREA_FIRST_COLUMN + 1) - (room.width + 2)) / 2 + 1;
    const int oy = AREA_FIRST_ROW + ((AREA_LAST_ROW - AREA_FIRST_ROW + 1) - (room.height + 2)) / 2 + 1;
    auto is_floor = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < room.width && y < room.height && room.floor[y * room.width + x];
    };
    for (int y = -1; y <= room.height; ++y)
        for (int x = -1; x <= room.width; ++x) {
            // Cells that are not floor but touch floor, diagonals included, become walls; the rest
            // stays outside.
            int code = CELL_OUTSIDE;
            if (is_floor(x, y)) {
                code = CELL_FLOOR;
            } else {
                for (int ny = y - 1; ny <= y + 1; ++ny)
                    for (int nx = x - 1; nx <= x + 1; ++nx)
                        if (is_floor(nx, ny)) code = CELL_WALL;
            }
            grid.code[ox + x][oy + y] = code;
        }
    return grid;
}

// Targets by layout: scattered over the room, one store in a corner, two
// stores apart, or one store round the middle.
bool place_targets(const Carved& room, int layout, int boxes, std::mt19937_64& rng, std::vector<int>& out) {
    std::vector<int> floor_cells;
    for (int i = 0; i < room.width * room.height; ++i)
        if (room.floor[i]) floor_cells.push_back(i);
    std::shuffle(floor_cells.begin(), floor_cells.end(), rng);
    out.clear();
    if (layout == LAYOUT_SCATTERED) {
        // The first boxes cells of the shuffle are the targets.
        out.assign(floor_cells.begin(), floor_cells.begin() + boxes);
        return true;
    }
    // grow walks breadth first over the floor from seed_cell, taking the seed and then each cell
    // 75 times in 100 until picked holds want. Cells already in picked are skipped, so a second
    // call adds to the first store.
    auto grow = [&](int seed_cell, int want, std::vector<int>& picked) {
        std::vector<char> taken(room.width * room.height, 0);
        std::vector<int> order{seed_cell};
        taken[seed_cell] = 1;
        for (size_t q = 0; q < order.size() && static_cast<int>(picked.size()) < want; ++q) {
            int i = order[q];
            if (std::find(picked.begin(), picked.end(), i) == picked.end() && (q == 0 || rng() % 100 < 75))
                picked.push_back(i);
            const int nx[4] = {1, -1, 0, 0}, ny[4] = {0, 0, 1, -1};
            for (int d = 0; d < 4; ++d) {
                int x = i % room.width + nx[d], y = i / room.width + ny[d];
                if (x < 0 || y < 0 || x >= room.width || y >= room.height) continue;
                int j = y * room.width + x;
                if (!room.floor[j] || taken[j]) continue;
                taken[j] = 1;
                order.push_back(j);
            }
        }
    };
    // nearest_to finds the floor cell closest to a point given as fractions of the room: 0 is the
    // first column or row, 1 the last.
    auto nearest_to = [&](double fx, double fy) {
        int best = floor_cells[0];
        double best_d = 1e9;
        for (int i : floor_cells) {
            double dx = i % room.width - fx * (room.width - 1), dy = i / room.width - fy * (room.height - 1);
            if (dx * dx + dy * dy < best_d) {
                best_d = dx * dx + dy * dy;
                best = i;
            }
        }
        return best;
    };
    if (layout == LAYOUT_CORNER) {
        grow(nearest_to(rng() % 2, rng() % 2), boxes, out);
    } else if (layout == LAYOUT_CENTRE) {
        grow(nearest_to(0.5, 0.5), boxes, out);
    } else {
        // Two stores: half the boxes, rounded up, go on one side at its top, middle or bottom, and
        // the rest go on the other side.
        double side = rng() % 2;
        grow(nearest_to(side, 0.5 * (rng() % 3)), (boxes + 1) / 2, out);
        grow(nearest_to(1 - side, 0.5 * (rng() % 3)), boxes, out);
    }
    // A store that runs out of reachable floor leaves out short, and the layout fails.
    return static_cast<int>(out.size()) == boxes;
}

}  // namespace

bool carve_solved_room(const RoomPlan& plan, std::mt19937_64& rng, LevelGrid& solved) {
    std::vector<int> targets;
    Carved room;
    if (plan.mirror) {
        // carve and fill the left half with its middle column, then mirror it
        const int half = (plan.width + 1) / 2;
        Carved left = carve_room(rng, half, plan.height, plan.fill);
        std::vector<int> left_targets;
        // The left half is asked for boxes / 2 + 2 targets, spares for those lost on the middle
        // column.
        if (!place_targets(left, plan.layout, plan.boxes / 2 + 2, rng, left_targets)) return false;
        // Each row copies the left half and its reflection; with an odd width the middle column is
        // copied onto itself.
        room = Carved{plan.width, plan.height, std::vector<char>(plan.width * plan.height, 0)};
        for (int y = 0; y < plan.height; ++y)
            for (int x = 0; x < half; ++x) {
                room.floor[y * plan.width + x] = left.floor[y * half + x];
                room.floor[y * plan.width + plan.width - 1 - x] = left.floor[y * half + x];
            }
        // pairs off the middle column; an odd box count adds one target on it
        for (int i : left_targets) {
            int x = i % half, y = i / half;
            // A target on the middle column has no partner and is skipped, and a pair that would
            // pass plan.boxes is dropped.
            if (x == plan.width - 1 - x || static_cast<int>(targets.size()) + 2 > plan.boxes) continue;
            targets.push_back(y * plan.width + x);
            targets.push_back(y * plan.width + plan.width - 1 - x);
        }
        if (plan.boxes % 2 == 1 && plan.width % 2 == 1) {
            std::vector<int> axis;
            for (int y = 0; y < plan.height; ++y)
                if (room.floor[y * plan.width + half - 1]) axis.push_back(y * plan.width + half - 1);
            if (!axis.empty()) targets.push_back(axis[rng() % axis.size()]);
        }
        if (static_cast<int>(targets.size()) != plan.boxes) return false;
    } else {
        room = carve_room(rng, plan.width, plan.height, plan.fill);
        if (!place_targets(room, plan.layout, plan.boxes, rng, targets)) return false;
    }
    int floor_count = static_cast<int>(std::count(room.floor.begin(), room.floor.end(), 1));
    // Example: 3 boxes need at least 13 floor cells.
    if (floor_count < plan.boxes * 3 + 4) return false;
    solved = room_to_grid(room);
    // These are the offsets room_to_grid used, so room index i lands on its grid cell.
    const int ox = AREA_FIRST_COLUMN + ((AREA_LAST_COLUMN - AREA_FIRST_COLUMN + 1) - (room.width + 2)) / 2 + 1;
    const int oy = AREA_FIRST_ROW + ((AREA_LAST_ROW - AREA_FIRST_ROW + 1) - (room.height + 2)) / 2 + 1;
    for (int i : targets) solved.code[ox + i % room.width][oy + i / room.width] = CELL_BOX_ON_TARGET;
    std::vector<int> free_cells;
    for (int i = 0; i < room.width * room.height; ++i)
        if (room.floor[i] && std::find(targets.begin(), targets.end(), i) == targets.end()) free_cells.push_back(i);
    if (free_cells.empty()) return false;
    // The player starts on a random floor cell that holds no target.
    int pi = free_cells[rng() % free_cells.size()];
    solved.code[ox + pi % room.width][oy + pi / room.width] = CELL_PLAYER_START;
    return true;
}
