// Level generator: carves a room with seeded random walks (or takes the room
// of an existing level), sets the boxes on their targets and searches
// backwards (pulls) from that solved state. Every fully explored layer of that
// search holds positions whose fewest pushes are known exactly; starts are
// drawn from every layer in the wanted range, measured by the analyzer,
// trimmed of the floor no optimal solution touches and scored. Nothing depends
// on a clock: the same seeds give the same level.
#include "analyzer.h"
#include "level_grid.h"
#include "level_map.h"
#include "level_score.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

enum Layout { LAYOUT_SCATTERED, LAYOUT_CORNER, LAYOUT_TWO_STORES, LAYOUT_CENTRE };

struct GenerateOptions {
    uint64_t seed = 1;
    int width = 8;  // inside, walls not counted
    int height = 6;
    int boxes = 3;
    double fill = 0.55;
    int tries = 20;
    size_t max_states = 1500000;  // backward search
    int starts = 40;              // starts measured per room
    int walks = 0;                // random pull runs beyond the deepest complete layer
    int walk_steps = 60;
    SlotBands bands;        // the slot's bands and the analysis cap
    int layout = -1;        // -1: a different one for each try
    std::string from_file;  // take the room and targets of this level
    int from_level = 0;
    std::string avoid_file;  // reject rooms too like any level here
    int replaces = 0;        // but the level of that file this one replaces
    bool mirror = false;     // a room and targets the same on both sides
    std::string title = "Untitled";
    bool verbose = false;
};

struct Carved {
    int width = 0, height = 0;
    std::vector<char> floor;  // width * height
};

// Random walkers with some persistence, now and then clearing a 2 x 2 patch.
Carved carve_room(std::mt19937_64& rng, int width, int height, double fill) {
    Carved room{width, height, std::vector<char>(width * height, 0)};
    auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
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
    while (carved < want && guard++ < 100000) {
        dig(x, y);
        if (rnd(100) < 12) {
            int ox = rnd(2) ? 1 : -1, oy = rnd(2) ? 1 : -1;
            dig(x + ox, y);
            dig(x, y + oy);
            dig(x + ox, y + oy);
        }
        if (rnd(100) < 35) dir = rnd(4);
        int nx = x + dx[dir], ny = y + dy[dir];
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
                if (open <= 1 && rnd(100) < 70) room.floor[cy * width + cx] = 0;
            }
    return room;
}

// Places the carved room (with its ring of walls) centred on the board.
LevelGrid room_to_grid(const Carved& room) {
    LevelGrid grid;
    const int ox = AREA_FIRST_COLUMN + ((AREA_LAST_COLUMN - AREA_FIRST_COLUMN + 1) - (room.width + 2)) / 2 + 1;
    const int oy = AREA_FIRST_ROW + ((AREA_LAST_ROW - AREA_FIRST_ROW + 1) - (room.height + 2)) / 2 + 1;
    auto is_floor = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < room.width && y < room.height && room.floor[y * room.width + x];
    };
    for (int y = -1; y <= room.height; ++y)
        for (int x = -1; x <= room.width; ++x) {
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

uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

struct PullSpace {
    const LevelMap* map = nullptr;
    int k = 0;
    std::vector<uint8_t> data;  // k box cells then the player's smallest cell, per state
    std::vector<uint32_t> parent;
    std::vector<uint8_t> moved_to, moved_dir;  // box pulled onto moved_to, player stepped moved_dir
    std::vector<uint32_t> table;
    uint64_t table_mask = 0;
    std::vector<uint64_t> hash;
};

uint64_t state_hash(const uint8_t* s, int k) {
    uint64_t h = 1469598103934665603ULL;
    for (int i = 0; i <= k; ++i) h = mix(h ^ s[i]) + i;
    return h;
}

bool pull_insert(PullSpace& ps, const uint8_t* s, uint32_t parent, int to, int dir) {
    const int w = ps.k + 1;
    uint64_t h = state_hash(s, ps.k);
    uint64_t slot = h & ps.table_mask;
    while (ps.table[slot]) {
        uint32_t n = ps.table[slot] - 1;
        if (ps.hash[n] == h && std::memcmp(&ps.data[size_t(n) * w], s, w) == 0) return false;
        slot = (slot + 1) & ps.table_mask;
    }
    uint32_t n = static_cast<uint32_t>(ps.hash.size());
    ps.data.insert(ps.data.end(), s, s + w);
    ps.parent.push_back(parent);
    ps.moved_to.push_back(static_cast<uint8_t>(to));
    ps.moved_dir.push_back(static_cast<uint8_t>(dir));
    ps.hash.push_back(h);
    ps.table[slot] = n + 1;
    if (ps.hash.size() * 2 > ps.table.size()) {
        ps.table.assign(ps.table.size() * 2, 0);
        ps.table_mask = ps.table.size() - 1;
        for (uint32_t i = 0; i < ps.hash.size(); ++i) {
            uint64_t sl = ps.hash[i] & ps.table_mask;
            while (ps.table[sl]) sl = (sl + 1) & ps.table_mask;
            ps.table[sl] = i + 1;
        }
    }
    return true;
}

int flood(const LevelMap& m, const std::vector<char>& occupied, int from, std::vector<char>& mark,
          std::vector<int>& queue) {
    std::fill(mark.begin(), mark.end(), 0);
    queue.assign(1, from);
    mark[from] = 1;
    int smallest = from;
    for (size_t q = 0; q < queue.size(); ++q)
        for (int d = 0; d < 4; ++d) {
            int y = m.next[queue[q]][d];
            if (y < 0 || occupied[y] || mark[y]) continue;
            mark[y] = 1;
            queue.push_back(y);
            smallest = std::min(smallest, y);
        }
    return smallest;
}

// Random pulls from a position, leaning toward pulls that take a box further
// from the targets; ends at the most spread-out moment of the run.
void pull_walk(const LevelMap& map, std::vector<uint8_t>& pos, int steps, std::mt19937_64& rng) {
    const int k = static_cast<int>(pos.size()) - 1;
    std::vector<char> occupied(map.cells, 0), region(map.cells, 0), mark(map.cells, 0);
    std::vector<int> queue;
    for (int i = 0; i < k; ++i) occupied[pos[i]] = 1;
    int player = pos[k];
    auto nearest = [&](int cell) {
        int best = PUSH_UNREACHABLE;
        for (size_t t = 0; t < map.targets.size(); ++t) best = std::min<int>(best, map.push_distance[t][cell]);
        return best;
    };
    struct Pull {
        int i, a, c, gain;
    };
    std::vector<Pull> pulls, away, same;
    std::vector<uint8_t> best = pos;
    int spread = 0, best_spread = 0, last = -1;
    for (int step = 0; step < steps; ++step) {
        flood(map, occupied, player, region, queue);
        pulls.clear();
        away.clear();
        same.clear();
        for (int i = 0; i < k; ++i)
            for (int e = 0; e < 4; ++e) {
                int a = map.next[pos[i]][e];
                if (a < 0 || !region[a]) continue;
                int c = map.next[a][e];
                if (c < 0 || occupied[c]) continue;
                Pull p{i, a, c, nearest(a) - nearest(pos[i])};
                pulls.push_back(p);
                if (p.gain > 0) away.push_back(p);
                if (i == last) same.push_back(p);
            }
        if (pulls.empty()) break;
        int roll = static_cast<int>(rng() % 100);
        Pull pick = pulls[rng() % pulls.size()];
        if (roll < 35 && !same.empty()) pick = same[rng() % same.size()];
        else if (roll < 75 && !away.empty()) pick = away[rng() % away.size()];
        occupied[pos[pick.i]] = 0;
        occupied[pick.a] = 1;
        pos[pick.i] = static_cast<uint8_t>(pick.a);
        player = pick.c;
        last = pick.i;
        spread += pick.gain;
        if (spread > best_spread) {
            best_spread = spread;
            best = pos;
            best[k] = static_cast<uint8_t>(player);
        }
    }
    pos = best;
    std::sort(pos.begin(), pos.begin() + k);
    // the player's smallest cell, as everywhere else
    std::fill(occupied.begin(), occupied.end(), 0);
    for (int i = 0; i < k; ++i) occupied[pos[i]] = 1;
    pos[k] = static_cast<uint8_t>(flood(map, occupied, pos[k], mark, queue));
}

// Backward search from the solved state, then starts from every layer whose
// depth lies in the push band.
void explore_room(const LevelGrid& solved, const GenerateOptions& opt, std::mt19937_64& rng,
                  const std::vector<LevelGrid>& avoid, Candidate& best) {
    LevelMap map;
    std::string reason;
    if (!build_level_map(solved, map, reason)) return;
    const int k = static_cast<int>(map.targets.size());
    const int w = k + 1;
    PullSpace ps;
    ps.map = &map;
    ps.k = k;
    ps.table.assign(1 << 16, 0);
    ps.table_mask = (1 << 16) - 1;
    std::vector<char> occupied(map.cells, 0), mark(map.cells, 0), region(map.cells, 0);
    std::vector<int> queue;
    std::vector<uint8_t> s(w), t(w);
    for (int target : map.targets) occupied[target] = 1;
    // One start per part of the floor the player could end in.
    std::vector<char> covered(map.cells, 0);
    for (int c = 0; c < map.cells; ++c) {
        if (occupied[c] || covered[c]) continue;
        int smallest = flood(map, occupied, c, mark, queue);
        for (int x : queue) covered[x] = 1;
        std::copy(map.targets.begin(), map.targets.end(), s.begin());
        std::sort(s.begin(), s.begin() + k);
        s[k] = static_cast<uint8_t>(smallest);
        pull_insert(ps, s.data(), UINT32_MAX, 0, 0);
    }
    // layer d holds the positions d pushes from solved: [layers[d], layers[d + 1])
    std::vector<size_t> layers{0, ps.hash.size()};
    bool capped = false;
    size_t cur = 0;
    while (!capped && static_cast<int>(layers.size()) - 2 < opt.bands.pushes.hi) {
        size_t layer_end = layers.back();
        for (; cur < layer_end && !capped; ++cur) {
            std::memcpy(s.data(), &ps.data[cur * w], w);
            std::fill(occupied.begin(), occupied.end(), 0);
            for (int i = 0; i < k; ++i) occupied[s[i]] = 1;
            flood(map, occupied, s[k], region, queue);
            for (int i = 0; i < k; ++i) {
                int x = s[i];
                for (int e = 0; e < 4; ++e) {
                    int a = map.next[x][e];  // player stands here
                    if (a < 0 || !region[a]) continue;
                    int c = map.next[a][e];  // and steps back to here
                    if (c < 0 || occupied[c]) continue;
                    occupied[x] = 0;
                    occupied[a] = 1;
                    t = s;
                    t[i] = static_cast<uint8_t>(a);
                    std::sort(t.begin(), t.begin() + k);
                    t[k] = static_cast<uint8_t>(flood(map, occupied, c, mark, queue));
                    pull_insert(ps, t.data(), static_cast<uint32_t>(cur), a, e);
                    occupied[a] = 0;
                    occupied[x] = 1;
                }
            }
            if (ps.hash.size() > opt.max_states) capped = true;
        }
        if (capped || ps.hash.size() == layer_end) break;
        layers.push_back(ps.hash.size());  // the previous layer is fully expanded, so this one is whole
    }
    const int complete_depth = static_cast<int>(layers.size()) - 2;
    if (opt.verbose)
        std::fprintf(stderr, "  room of %d cells: %zu positions, complete to %d pushes%s\n", map.cells, ps.hash.size(),
                     complete_depth, capped ? " (capped)" : "");
    int lo = std::max(1, static_cast<int>(opt.bands.pushes.lo));
    const int hi = std::min(complete_depth, static_cast<int>(opt.bands.pushes.hi));
    // a room too shallow for the band still offers its deepest starts
    if (hi < lo && opt.walks == 0 && hi >= 1) lo = hi;
    // The same number of starts from each depth, deeper ones first; then
    // random pull runs from the deepest whole layer reach beyond it.
    std::vector<std::vector<uint8_t>> picks;
    if (hi >= lo) {
        const int depths = hi - lo + 1;
        const int per_depth = std::max(1, opt.starts / depths);
        for (int d = hi; d >= lo; --d) {
            size_t begin = layers[d], count = layers[d + 1] - layers[d];
            for (int i = 0; i < per_depth && count > 0; ++i) {
                size_t idx = begin + rng() % count;
                picks.emplace_back(&ps.data[idx * w], &ps.data[idx * w] + w);
            }
        }
    }
    for (int i = 0; i < opt.walks && complete_depth >= 0; ++i) {
        size_t begin = layers[complete_depth], count = layers[complete_depth + 1] - begin;
        if (count == 0) break;
        size_t idx = begin + rng() % count;
        std::vector<uint8_t> pos(&ps.data[idx * w], &ps.data[idx * w] + w);
        pull_walk(map, pos, opt.walk_steps, rng);
        picks.push_back(pos);
    }
    for (const auto& pick : picks) {
        std::memcpy(s.data(), pick.data(), w);
        std::fill(occupied.begin(), occupied.end(), 0);
        for (int i = 0; i < k; ++i) occupied[s[i]] = 1;
        flood(map, occupied, s[k], region, queue);
        std::vector<int> spots;
        for (int x : queue)
            if (!map.target[x]) spots.push_back(x);
        if (spots.empty()) continue;
        std::sort(spots.begin(), spots.end());
        int player = spots[rng() % spots.size()];
        LevelGrid grid = solved;
        for (int c = 0; c < map.cells; ++c) {
            int code = map.target[c] ? CELL_TARGET : CELL_FLOOR;
            if (occupied[c]) code = map.target[c] ? CELL_BOX_ON_TARGET : CELL_BOX;
            if (c == player) code = CELL_PLAYER_START;
            grid.code[map.column[c]][map.row[c]] = code;
        }
        grid.title = opt.title;
        Candidate c;
        if (!measure(grid, opt.bands, c)) continue;
        if (too_alike(c.grid, avoid)) continue;
        rate(c, opt.bands, simple_bound(map, s.data()));
        c.found = true;
        if (opt.verbose)
            std::fprintf(stderr, "    start: pushes %d revisits %d risk %.1f solvable %.0f%% miss %.2f score %.1f\n",
                         c.analysis.pushes, c.analysis.revisits, c.analysis.risk, 100 * c.analysis.solvable_share,
                         c.miss, c.score);
        if (preferred(c, best)) best = c;
    }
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
        out.assign(floor_cells.begin(), floor_cells.begin() + boxes);
        return true;
    }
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
        double side = rng() % 2;
        grow(nearest_to(side, 0.5 * (rng() % 3)), (boxes + 1) / 2, out);
        grow(nearest_to(1 - side, 0.5 * (rng() % 3)), boxes, out);
    }
    return static_cast<int>(out.size()) == boxes;
}

void print_help() {
    std::printf(
        "pelmak-levels generate [--seed N] [--width W] [--height H] [--boxes K] [--fill F]\n"
        "                       [--layout scattered|corner|two|centre] [--tries T] [--states S]\n"
        "                       [--positions P] [--starts N] [--walks N [--walk-steps S]]\n"
        "                       [--pushes A-B] [--revisits A-B]\n"
        "                       [--risk A-B] [--max-solvable F] [--home-leaves]\n"
        "                       [--mirror] [--from FILE --level L] [--avoid FILE [--replaces N]]\n"
        "                       [--title TEXT]\n"
        "                       [--verbose]\n"
        "Prints the best level found as XSB, with its measures. The room is W x H inside\n"
        "its walls (at most 17 x 11), or the room and targets of level L of FILE. The\n"
        "backward search is exhaustive up to S positions; N starts spread over the depths\n"
        "of the push band are each analysed (up to P positions), trimmed and scored, and so\n"
        "are the ends of N random pull runs of S pulls from the deepest whole layer: the\n"
        "start nearest to the bands wins, then the most revisits, risk and pushes beyond\n"
        "the simple bound. Rooms whose floor overlaps a level of the --avoid file by 0.8\n"
        "or more are rejected, level N of it (the one being replaced) left out.\n"
        "--mirror makes room and targets the same on both sides. --least-risk, --revisits-any, --choices and\n"
        "--motifs as for tune.\n"
        "A band is A-B, A or A+.\n");
}

}  // namespace

int generate_main(int argc, char** argv) {
    GenerateOptions opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::function<std::string()> value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (parse_band_option(a, value, opt.bands)) continue;
        if (a == "--seed") opt.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--width") opt.width = std::atoi(value().c_str());
        else if (a == "--height") opt.height = std::atoi(value().c_str());
        else if (a == "--boxes") opt.boxes = std::atoi(value().c_str());
        else if (a == "--fill") opt.fill = std::atof(value().c_str());
        else if (a == "--tries") opt.tries = std::atoi(value().c_str());
        else if (a == "--states") opt.max_states = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--starts") opt.starts = std::atoi(value().c_str());
        else if (a == "--walks") opt.walks = std::atoi(value().c_str());
        else if (a == "--walk-steps") opt.walk_steps = std::atoi(value().c_str());
        else if (a == "--mirror") opt.mirror = true;
        else if (a == "--from") opt.from_file = value();
        else if (a == "--level") opt.from_level = std::atoi(value().c_str());
        else if (a == "--avoid") opt.avoid_file = value();
        else if (a == "--replaces") opt.replaces = std::atoi(value().c_str());
        else if (a == "--title") opt.title = value();
        else if (a == "--verbose") opt.verbose = true;
        else if (a == "--layout") {
            std::string v = value();
            opt.layout = v == "scattered" ? LAYOUT_SCATTERED
                         : v == "corner"  ? LAYOUT_CORNER
                         : v == "two"     ? LAYOUT_TWO_STORES
                         : v == "centre"  ? LAYOUT_CENTRE
                                          : -2;
            if (opt.layout == -2) {
                print_help();
                return 2;
            }
        } else {
            print_help();
            return a == "--help" ? 0 : 2;
        }
    }
    if (opt.width < 3 || opt.height < 3 || opt.width > 17 || opt.height > 11 || opt.boxes < 1 ||
        opt.boxes > MAP_MAX_BOXES) {
        print_help();
        return 2;
    }
    std::vector<LevelGrid> avoid, source;
    if (!opt.avoid_file.empty() && !read_levels(opt.avoid_file, avoid)) {
        std::fprintf(stderr, "cannot read the levels of %s\n", opt.avoid_file.c_str());
        return 2;
    }
    if (opt.replaces >= 1 && opt.replaces <= static_cast<int>(avoid.size()))
        avoid.erase(avoid.begin() + opt.replaces - 1);
    if (!opt.from_file.empty()) {
        if (!read_levels(opt.from_file, source) || opt.from_level < 1 ||
            opt.from_level > static_cast<int>(source.size())) {
            std::fprintf(stderr, "no level %d in %s\n", opt.from_level, opt.from_file.c_str());
            return 2;
        }
    }
    Candidate overall;
    for (int t = 0; t < opt.tries; ++t) {
        std::mt19937_64 rng(mix(opt.seed * 1000003ULL + static_cast<uint64_t>(t)));
        LevelGrid solved;
        if (!source.empty()) {
            // the level's own room: boxes lifted onto its targets, the player kept
            solved = source[opt.from_level - 1];
            for (int c = 0; c < BOARD_COLUMNS; ++c)
                for (int r = 0; r < BOARD_ROWS; ++r) {
                    int& v = solved.code[c][r];
                    if (v == CELL_BOX) v = CELL_FLOOR;
                    if (v == CELL_TARGET) v = CELL_BOX_ON_TARGET;
                }
            if (t == 0) {
                // the level as it stands competes too
                Candidate c;
                if (measure(source[opt.from_level - 1], opt.bands, c)) {
                    c.grid.title = opt.title;
                    c.found = true;
                    LevelMap map;
                    std::string reason;
                    build_level_map(c.grid, map, reason);
                    rate(c, opt.bands, simple_bound(map, map.start_boxes.data()));
                    if (preferred(c, overall)) overall = c;
                    std::fprintf(stderr, "as it stands: pushes %d revisits %d risk %.1f miss %.2f\n", c.analysis.pushes,
                                 c.analysis.revisits, c.analysis.risk, c.miss);
                }
            }
        } else {
            int layout = opt.layout >= 0 ? opt.layout : t % 4;
            std::vector<int> targets;
            Carved room;
            if (opt.mirror) {
                // carve and fill the left half with its middle column, then mirror it
                const int half = (opt.width + 1) / 2;
                Carved left = carve_room(rng, half, opt.height, opt.fill);
                std::vector<int> left_targets;
                if (!place_targets(left, layout, opt.boxes / 2 + 2, rng, left_targets)) continue;
                room = Carved{opt.width, opt.height, std::vector<char>(opt.width * opt.height, 0)};
                for (int y = 0; y < opt.height; ++y)
                    for (int x = 0; x < half; ++x) {
                        room.floor[y * opt.width + x] = left.floor[y * half + x];
                        room.floor[y * opt.width + opt.width - 1 - x] = left.floor[y * half + x];
                    }
                // pairs off the middle column; an odd box count adds one target on it
                for (int i : left_targets) {
                    int x = i % half, y = i / half;
                    if (x == opt.width - 1 - x || static_cast<int>(targets.size()) + 2 > opt.boxes) continue;
                    targets.push_back(y * opt.width + x);
                    targets.push_back(y * opt.width + opt.width - 1 - x);
                }
                if (opt.boxes % 2 == 1 && opt.width % 2 == 1) {
                    std::vector<int> axis;
                    for (int y = 0; y < opt.height; ++y)
                        if (room.floor[y * opt.width + half - 1]) axis.push_back(y * opt.width + half - 1);
                    if (!axis.empty()) targets.push_back(axis[rng() % axis.size()]);
                }
                if (static_cast<int>(targets.size()) != opt.boxes) continue;
            } else {
                room = carve_room(rng, opt.width, opt.height, opt.fill);
                if (!place_targets(room, layout, opt.boxes, rng, targets)) continue;
            }
            int floor_count = static_cast<int>(std::count(room.floor.begin(), room.floor.end(), 1));
            if (floor_count < opt.boxes * 3 + 4) continue;
            solved = room_to_grid(room);
            const int ox = AREA_FIRST_COLUMN + ((AREA_LAST_COLUMN - AREA_FIRST_COLUMN + 1) - (room.width + 2)) / 2 + 1;
            const int oy = AREA_FIRST_ROW + ((AREA_LAST_ROW - AREA_FIRST_ROW + 1) - (room.height + 2)) / 2 + 1;
            for (int i : targets) solved.code[ox + i % room.width][oy + i / room.width] = CELL_BOX_ON_TARGET;
            std::vector<int> free_cells;
            for (int i = 0; i < room.width * room.height; ++i)
                if (room.floor[i] && std::find(targets.begin(), targets.end(), i) == targets.end())
                    free_cells.push_back(i);
            if (free_cells.empty()) continue;
            int pi = free_cells[rng() % free_cells.size()];
            solved.code[ox + pi % room.width][oy + pi / room.width] = CELL_PLAYER_START;
        }
        Candidate best;
        explore_room(solved, opt, rng, avoid, best);
        if (!best.found) continue;
        std::fprintf(stderr, "try %d: pushes %d revisits %d risk %.1f solvable %.0f%% miss %.2f score %.1f\n", t,
                     best.analysis.pushes, best.analysis.revisits, best.analysis.risk,
                     100 * best.analysis.solvable_share, best.miss, best.score);
        if (preferred(best, overall)) overall = best;
    }
    if (!overall.found) {
        std::fprintf(stderr, "no level found\n");
        return 1;
    }
    const LevelAnalysis& a = overall.analysis;
    std::printf("; pushes %d revisits %d risk %.1f solvable %.0f%% boxes %d floor %d haul %.0f%% miss %.2f\n; %s\n\n%s",
                a.pushes, a.revisits, a.risk, 100 * a.solvable_share, a.boxes, a.floor, 100 * a.haul_share,
                overall.miss, overall.grid.title.c_str(), format_xsb_level(overall.grid).c_str());
    return 0;
}
