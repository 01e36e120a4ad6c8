#include "start_sweep.h"

#include "freeze_check.h"
#include "level_check.h"
#include "level_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

namespace {

constexpr uint8_t NO_BOX = 255;
constexpr int MAX_BOXES = 7;  // a position packs into 64 bits
constexpr int SLOTS = MAP_MAX_BOXES + 1;

struct Push {
    uint32_t child;
    uint8_t from, to, behind;
};

struct Node {
    bool expanded = false;
    double risk_here = 0;       // log2(plausible / solvable pushes)
    std::vector<Push> optimal;  // pushes one step nearer to solved
};

struct Value {
    int moves, changes;
    double risk;
};

struct Sweep {
    const LevelMap* map = nullptr;
    int k = 0;
    std::vector<char> occupied, in_check;
    std::vector<int> frozen_list, queue, dist;
    std::unordered_map<uint64_t, uint32_t> index;
    std::vector<uint64_t> keys;
    std::vector<int16_t> depth;
    std::vector<Node> nodes;
    std::unordered_map<uint64_t, Value> values;
    std::unordered_map<uint64_t, int> changes;

    uint64_t pack(const uint8_t* p) const {
        uint64_t key = 0;
        for (int i = 0; i <= k; ++i) key = key << 8 | p[i];
        return key;
    }
    void unpack(uint64_t key, uint8_t* p) const {
        for (int i = k; i >= 0; --i, key >>= 8) p[i] = key & 255;
    }
    void load(const uint8_t* p) {
        std::fill(occupied.begin(), occupied.end(), 0);
        for (int i = 0; i < k; ++i) occupied[p[i]] = 1;
    }
    // the player's area with the boxes as walls; returns its smallest cell
    int flood(int from) {
        std::fill(dist.begin(), dist.end(), -1);
        queue.assign(1, from);
        dist[from] = 0;
        int smallest = from;
        for (size_t q = 0; q < queue.size(); ++q) {
            const int x = queue[q];
            for (int d = 0; d < 4; ++d) {
                const int y = map->next[x][d];
                if (y < 0 || occupied[y] || dist[y] >= 0) continue;
                dist[y] = dist[x] + 1;
                queue.push_back(y);
                smallest = std::min(smallest, y);
            }
        }
        return smallest;
    }
    void add(const uint8_t* p, int d) {
        const uint64_t key = pack(p);
        if (index.count(key)) return;
        index[key] = static_cast<uint32_t>(keys.size());
        keys.push_back(key);
        depth.push_back(static_cast<int16_t>(d));
    }
    bool dead_after_push(int to) {
        if (map->dead[to]) return true;
        frozen_list.clear();
        if (!box_frozen(*this, to)) return false;
        for (int b : frozen_list)
            if (!map->target[b]) return true;
        return false;
    }
    void expand(uint32_t n);
    Value value(uint32_t n, int player, int last_box);
    int fewest_changes(uint32_t n, int last_box);
};

// The analyzer's view of one position: its pushes that do not look dead,
// those of them that keep it solvable, and those one push nearer to solved.
void Sweep::expand(uint32_t n) {
    Node& node = nodes[n];
    if (node.expanded) return;
    node.expanded = true;
    uint8_t p[SLOTS], c[SLOTS];
    unpack(keys[n], p);
    load(p);
    flood(p[k]);
    const std::vector<int> area = dist;
    int plausible = 0, solvable = 0;
    for (int i = 0; i < k; ++i) {
        const int b = p[i];
        for (int d = 0; d < 4; ++d) {
            const int behind = map->next[b][opposite(d)], to = map->next[b][d];
            if (behind < 0 || to < 0 || area[behind] < 0 || occupied[to]) continue;
            occupied[b] = 0;
            occupied[to] = 1;
            if (!dead_after_push(to)) {
                ++plausible;
                std::memcpy(c, p, k + 1);
                c[i] = static_cast<uint8_t>(to);
                std::sort(c, c + k);
                c[k] = static_cast<uint8_t>(flood(b));
                auto it = index.find(pack(c));
                if (it != index.end()) {
                    ++solvable;
                    if (depth[it->second] == depth[n] - 1)
                        node.optimal.push_back({it->second, static_cast<uint8_t>(b), static_cast<uint8_t>(to),
                                                static_cast<uint8_t>(behind)});
                }
            }
            occupied[to] = 0;
            occupied[b] = 1;
        }
    }
    node.risk_here = solvable > 0 ? std::log2(static_cast<double>(plausible) / solvable) : 0;
}

// Fewest moves, then fewest changes, to solved from n with the player at
// `player` and `last_box` pushed last; the risk along that way.
Value Sweep::value(uint32_t n, int player, int last_box) {
    if (depth[n] == 0) return {0, 0, 0};
    const uint64_t key = static_cast<uint64_t>(n) << 16 | player << 8 | last_box;
    auto it = values.find(key);
    if (it != values.end()) return it->second;
    expand(n);
    uint8_t p[SLOTS];
    unpack(keys[n], p);
    load(p);
    flood(player);
    const std::vector<int> walk = dist;
    Value best{1 << 30, 1 << 30, 0};
    for (const Push& e : nodes[n].optimal) {
        if (walk[e.behind] < 0) continue;
        const Value v = value(e.child, e.from, e.to);
        const int moves = v.moves + walk[e.behind] + 1;
        const int ch = v.changes + (last_box != NO_BOX && last_box != e.from);
        if (moves < best.moves || (moves == best.moves && ch < best.changes))
            best = {moves, ch, v.risk + nodes[n].risk_here};
    }
    values[key] = best;
    return best;
}

int Sweep::fewest_changes(uint32_t n, int last_box) {
    if (depth[n] == 0) return 0;
    const uint64_t key = static_cast<uint64_t>(n) << 8 | last_box;
    auto it = changes.find(key);
    if (it != changes.end()) return it->second;
    expand(n);
    int best = 1 << 30;
    for (const Push& e : nodes[n].optimal)
        best = std::min(best, fewest_changes(e.child, e.to) + (last_box != NO_BOX && last_box != e.from));
    changes[key] = best;
    return best;
}

}  // namespace

std::vector<SweptStart> estimate_starts(const LevelGrid& room, const SweepOptions& options, bool& capped) {
    capped = false;
    std::vector<SweptStart> out;
    LevelMap map;
    std::string reason;
    if (!build_level_map(room, map, reason)) return out;
    Sweep s;
    s.map = &map;
    s.k = static_cast<int>(map.targets.size());
    if (s.k > MAX_BOXES) {
        capped = true;
        return out;
    }
    s.occupied.assign(map.cells, 0);
    s.in_check.assign(map.cells, 0);
    s.dist.assign(map.cells, -1);
    const int k = s.k;
    uint8_t p[SLOTS], t[SLOTS];
    // solved, with the player in each part of the floor the boxes leave
    for (int i = 0; i < k; ++i) p[i] = static_cast<uint8_t>(map.targets[i]);
    std::sort(p, p + k);
    s.load(p);
    std::vector<char> covered(map.cells, 0);
    for (int c = 0; c < map.cells; ++c) {
        if (s.occupied[c] || covered[c]) continue;
        p[k] = static_cast<uint8_t>(s.flood(c));
        for (int x : s.queue) covered[x] = 1;
        s.add(p, 0);
    }
    // pulls, breadth first: each position's depth is its fewest pushes
    for (size_t cur = 0; cur < s.keys.size(); ++cur) {
        if (s.keys.size() > options.max_states || s.depth[cur] >= options.bands.pushes.hi) {
            capped = s.keys.size() > options.max_states;
            break;
        }
        s.unpack(s.keys[cur], p);
        s.load(p);
        s.flood(p[k]);
        const std::vector<int> area = s.dist;
        for (int i = 0; i < k; ++i) {
            const int x = p[i];
            for (int e = 0; e < 4; ++e) {
                const int a = map.next[x][e];  // the player stands here
                if (a < 0 || area[a] < 0) continue;
                const int c = map.next[a][e];  // and steps back to here
                if (c < 0 || s.occupied[c]) continue;
                s.occupied[x] = 0;
                s.occupied[a] = 1;
                std::memcpy(t, p, k + 1);
                t[i] = static_cast<uint8_t>(a);
                std::sort(t, t + k);
                t[k] = static_cast<uint8_t>(s.flood(c));
                s.add(t, s.depth[cur] + 1);
                s.occupied[a] = 0;
                s.occupied[x] = 1;
            }
        }
    }
    if (capped) return out;
    // the mirror of each cell: left to right when the room is so mirrored,
    // else top to bottom; `middle` is twice the middle line across it
    std::vector<int> mirror_of(map.cells, -1);
    bool across = false;  // the mirror line runs across the room (top to bottom)
    int middle = 0, middle_other = 0;
    if (options.mirror) {
        int lo = BOARD_COLUMNS, hi = 0, top = BOARD_ROWS, bottom = 0;
        for (int c = 0; c < map.cells; ++c) {
            lo = std::min(lo, map.column[c]);
            hi = std::max(hi, map.column[c]);
            top = std::min(top, map.row[c]);
            bottom = std::max(bottom, map.row[c]);
        }
        auto mirrored = [&](bool rows) {
            for (int c = 0; c < map.cells; ++c) {
                const int mc = rows ? map.column[c] : lo + hi - map.column[c];
                const int mr = rows ? top + bottom - map.row[c] : map.row[c];
                if (mc < 0 || mc >= BOARD_COLUMNS || mr < 0 || mr >= BOARD_ROWS) return false;
                mirror_of[c] = map.cell_at[mc][mr];
                if (mirror_of[c] < 0 || map.target[mirror_of[c]] != map.target[c]) return false;
            }
            return true;
        };
        if (mirrored(false)) {
            middle = lo + hi;
            middle_other = top + bottom;
        } else if (mirrored(true)) {
            across = true;
            middle = top + bottom;
            middle_other = lo + hi;
        } else {
            return out;  // not a mirrored room
        }
    }
    s.nodes.resize(s.keys.size());
    const SlotBands& b = options.bands;
    for (uint32_t n = 0; n < s.keys.size(); ++n) {
        if (!b.pushes.holds(s.depth[n])) continue;
        s.unpack(s.keys[n], p);
        // the player may not start on a target: the first free cell of its area
        s.load(p);
        s.flood(p[k]);
        int player = -1;
        if (options.mirror) {
            bool mirrored = true;
            for (int i = 0; i < k; ++i)
                if (!s.occupied[mirror_of[p[i]]]) mirrored = false;
            if (!mirrored) continue;
            // on the mirror line, the free cell nearest the middle of it
            auto along = [&](int x) { return across ? map.column[x] : map.row[x]; };
            auto on_line = [&](int x) { return across ? map.row[x] : map.column[x]; };
            for (int x : s.queue)
                if (!map.target[x] && 2 * on_line(x) == middle &&
                    (player < 0 || std::abs(2 * along(x) - middle_other) < std::abs(2 * along(player) - middle_other)))
                    player = x;
        } else {
            for (int x : s.queue)
                if (!map.target[x] && (player < 0 || x < player)) player = x;
        }
        if (player < 0) continue;
        SweptStart start;
        const Value v = s.value(n, player, NO_BOX);
        start.pushes = s.depth[n];
        start.revisits = s.fewest_changes(n, NO_BOX) + 1 - k;
        start.risk = v.risk;
        start.miss = b.revisits.miss(start.revisits) + b.risk.miss(start.risk);
        start.grid = room;
        for (int c = 0; c < map.cells; ++c) {
            const bool box = std::find(p, p + k, c) != p + k;
            int code = map.target[c] ? CELL_TARGET : CELL_FLOOR;
            if (box) code = map.target[c] ? CELL_BOX_ON_TARGET : CELL_BOX;
            else if (c == player) code = CELL_PLAYER_START;
            start.grid.code[map.column[c]][map.row[c]] = code;
        }
        out.push_back(start);
    }
    // nearest first, then deeper; the order of the search breaks ties
    std::stable_sort(out.begin(), out.end(), [](const SweptStart& x, const SweptStart& y) {
        return x.miss != y.miss ? x.miss < y.miss : x.pushes > y.pushes;
    });
    return out;
}

bool sweep_room(const LevelGrid& room, const SweepOptions& options, const std::vector<LevelGrid>& avoid,
                Candidate& best) {
    best = Candidate();
    bool capped = false;
    const std::vector<SweptStart> starts = estimate_starts(room, options, capped);
    if (options.verbose)
        std::fprintf(stderr, "%zu starts in the push band%s\n", starts.size(), capped ? " (over the cap)" : "");
    for (size_t i = 0; i < starts.size() && static_cast<int>(i) < options.measured; ++i) {
        Candidate c;
        std::vector<LevelProblem> problems;
        check_level(starts[i].grid, 1, problems);
        if (!problems.empty() || !measure(trim(starts[i].grid, {}), options.bands, c)) continue;
        check_level(c.grid, 1, problems);
        if (!problems.empty() || !c.analysis.decoration.empty() || too_alike(c.grid, avoid)) continue;
        if (options.plausible_first > 0 &&
            (c.analysis.first_legal - c.analysis.first_obviously_dead < options.plausible_first ||
             c.analysis.first_dead == 0))
            continue;
        rate(c, options.bands, simple_bound(c.grid));
        c.found = true;
        if (options.verbose)
            std::fprintf(stderr,
                         "start %zu (estimated revisits %d risk %.1f): pushes %d revisits %d risk %.1f least %.1f "
                         "choices %d solvable %.0f%% miss %.2f\n",
                         i + 1, starts[i].revisits, starts[i].risk, c.analysis.pushes, c.analysis.revisits,
                         c.analysis.risk, c.analysis.least_risk, c.analysis.first_solvable,
                         100 * c.analysis.solvable_share, c.miss);
        if (preferred(c, best)) best = c;
    }
    return best.found;
}

namespace {

void print_usage() {
    std::printf(
        "pelmak-levels sweep FILE LEVEL [--pushes A-B] [--revisits A-B] [--risk A-B]\n"
        "                   [--max-solvable F] [--positions P] [--states N] [--measured N]\n"
        "                   [--avoid FILE [--replaces N]] [--title TEXT] [--verbose]\n"
        "                   [--mirror] [--plausible-first N] [--least-risk A-B] [--revisits-any A-B] [--choices N]\n"
        "                   [--motifs FILE]\n"
        "Keeps the room and targets of level LEVEL of FILE (at most 7 boxes) and looks at\n"
        "every start at once: a pull search from the solved position finds each position\n"
        "that can be solved (at most N of them) with its fewest pushes, and for those in the\n"
        "push band the revisits and risk are estimated in one sweep. The N nearest the bands\n"
        "(--measured, 8) are measured exactly, their idle floor walled in; a box for show or\n"
        "a room like one of --avoid (less level N of it) is refused. Prints the best as XSB\n"
        "with its measures. No randomness: the same room gives the same level.\n"
        "--mirror keeps only starts that mirror the room (left to right, else top to bottom),\n"
        "the player on the mirror line; --plausible-first N only levels with N first pushes\n"
        "that do not look lost, one of them lost all the same.\n"
        "--least-risk, --revisits-any, --choices and --motifs as for tune.\n");
}

}  // namespace

int sweep_main(int argc, char** argv) {
    SweepOptions opt;
    opt.bands.max_positions = 4000000;
    std::vector<std::string> args;
    std::string avoid_file, title;
    int replaces = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::function<std::string()> value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (parse_band_option(a, value, opt.bands)) continue;
        if (a == "--states") opt.max_states = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--measured") opt.measured = std::atoi(value().c_str());
        else if (a == "--avoid") avoid_file = value();
        else if (a == "--replaces") replaces = std::atoi(value().c_str());
        else if (a == "--title") title = value();
        else if (a == "--verbose") opt.verbose = true;
        else if (a == "--mirror") opt.mirror = true;
        else if (a == "--plausible-first") opt.plausible_first = std::atoi(value().c_str());
        else if (a == "--help") {
            print_usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            print_usage();
            return 2;
        } else args.push_back(a);
    }
    if (args.size() != 2 || std::atoi(args[1].c_str()) < 1) {
        print_usage();
        return 2;
    }
    const int level = std::atoi(args[1].c_str());
    LevelGrid room;
    std::vector<LevelGrid> avoid;
    if (!read_level_and_avoid(args[0], level, avoid_file, replaces, room, avoid)) return 2;
    if (!title.empty()) room.title = title;
    Candidate best;
    if (!sweep_room(room, opt, avoid, best)) {
        std::fprintf(stderr,
                     "no start of level %d in the push band is a level (more than 7 boxes, over the cap, "
                     "a box for show, or like a level to avoid)\n",
                     level);
        return 1;
    }
    best.grid.title = room.title;
    print_candidate(best);
    return 0;
}
