/*
 * Lists candidate start positions for one room and measures the most promising. pull_search fills
 * pulled with positions and their depth in pushes, 0 being solved; Sweep expands positions lazily
 * and, over pushes that lower the depth by one, memoises fewest moves then fewest box changes,
 * fewest changes alone, and least guessing risk. estimate_starts picks a player cell for each
 * position in the push band, scores it against the bands and sorts by miss; sweep_room measures
 * the first few with measure_candidate and keeps the preferred one.
 */
#include "start_sweep.h"

#include "level_map.h"
#include "pull_search.h"
#include "search_scratch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Marks that no box has been pushed yet, so the first push counts no change; it fills the low byte
// of the memo keys.
constexpr uint8_t NO_LAST_BOX = 255;
constexpr int MAX_BOXES = 7;  // the most the sweep takes, as its help says
// A stored position is k box cells followed by the player cell, hence one slot more than the box
// limit.
constexpr int SLOTS = MAP_MAX_BOXES + 1;

// A fewest-push step: the child position, the box's cell before and after, and the cell the player
// must stand on.
struct Push {
    uint32_t child;
    uint8_t from, to, behind;
};

struct Node {
    bool expanded = false;
    double risk_here = 0;       // log2(plausible / solvable pushes)
    std::vector<Push> optimal;  // pushes one step nearer to solved
};

// moves and changes are minimised in that order; risk is summed along the chosen line, not
// minimised.
struct Value {
    int moves, changes;
    double risk;
};

// Shares the scratch boxes, area and after; expand, value and estimate_starts reload them before
// use, so they hold nothing across calls.
struct Sweep : SearchScratch {
    const LevelMap* map = nullptr;
    int k = 0;
    PullLayers pulled;
    std::vector<Node> nodes;
    std::unordered_map<uint64_t, Value> values;
    std::unordered_map<uint64_t, int> changes;
    std::vector<double> least;  // least risk to solved; negative: not yet known

    const uint8_t* at(uint32_t n) const { return pulled.positions.at(n); }
    int depth(uint32_t n) const { return pulled.depth[n]; }
    void expand(uint32_t n);
    Value value(uint32_t n, int player, int last_box);
    int fewest_changes(uint32_t n, int last_box);
    double least_risk(uint32_t n);
};

// The analyzer's view of one position: its pushes that do not look dead,
// those of them that keep it solvable, and those one push nearer to solved.
void Sweep::expand(uint32_t n) {
    Node& node = nodes[n];
    // Results stay on the node, so each position is expanded at most once.
    if (node.expanded) return;
    node.expanded = true;
    uint8_t p[SLOTS], c[SLOTS];
    std::memcpy(p, at(n), k + 1);
    boxes.load(p, k);
    area.flood(*map, boxes.occupied, p[k]);
    std::vector<char>& occupied = boxes.occupied;
    int plausible = 0, solvable = 0;
    for (int i = 0; i < k; ++i) {
        const int b = p[i];
        for (int d = 0; d < 4; ++d) {
            const int behind = map->next[b][opposite(d)], to = map->next[b][d];
            if (behind < 0 || to < 0 || !area.reached(behind) || occupied[to]) continue;
            occupied[b] = 0;
            occupied[to] = 1;
            if (!dead_after_push(boxes, to)) {
                ++plausible;
                std::memcpy(c, p, k + 1);
                c[i] = static_cast<uint8_t>(to);
                std::sort(c, c + k);
                // The child's player cell is what the flood returns from b, where the player
                // stands after the push.
                c[k] = static_cast<uint8_t>(after.flood(*map, occupied, b));
                const uint32_t found = pulled.positions.find(c);
                // A child found among the pulled positions counts as solvable; one whose depth is
                // one less lies on a fewest-push line.
                if (found != NOT_FOUND) {
                    ++solvable;
                    if (depth(found) == depth(n) - 1)
                        node.optimal.push_back(
                            {found, static_cast<uint8_t>(b), static_cast<uint8_t>(to), static_cast<uint8_t>(behind)});
                }
            }
            occupied[to] = 0;
            occupied[b] = 1;
        }
    }
    // Example: 6 plausible pushes of which 2 are solvable give log2 3, about 1.58; a position with
    // no solvable push gets 0. Since solvable never exceeds plausible, risk is never negative.
    node.risk_here = solvable > 0 ? std::log2(static_cast<double>(plausible) / solvable) : 0;
}

// Fewest moves, then fewest changes, to solved from n with the player at
// `player` and `last_box` pushed last; the risk along that way.
Value Sweep::value(uint32_t n, int player, int last_box) {
    if (depth(n) == 0) return {0, 0, 0};
    // Example: node 5, player 12 and no last box pack to 5·65536 + 12·256 + 255 = 331007.
    const uint64_t key = static_cast<uint64_t>(n) << 16 | player << 8 | last_box;
    auto it = values.find(key);
    if (it != values.end()) return it->second;
    expand(n);
    boxes.load(at(n), k);
    area.flood(*map, boxes.occupied, player);
    // the walk to each push, kept before the sweeps below walk again
    std::vector<int> walk;
    // steps gives the walk length to each push's behind cell, negative where the player cannot
    // reach it.
    for (const Push& e : nodes[n].optimal) walk.push_back(area.steps(e.behind));
    // If no fewest-push step is reachable from this player, the result keeps 1 << 30 moves.
    Value best{1 << 30, 1 << 30, 0};
    for (size_t j = 0; j < nodes[n].optimal.size(); ++j) {
        const Push e = nodes[n].optimal[j];
        if (walk[j] < 0) continue;
        // After the push the player stands on e.from and the pushed box on e.to, which becomes the
        // last box.
        const Value v = value(e.child, e.from, e.to);
        const int moves = v.moves + walk[j] + 1;
        // A change counts when the box now pushed, standing on e.from, is not the one last pushed.
        const int ch = v.changes + (last_box != NO_LAST_BOX && last_box != e.from);
        if (moves < best.moves || (moves == best.moves && ch < best.changes))
            best = {moves, ch, v.risk + nodes[n].risk_here};
    }
    values[key] = best;
    return best;
}

// Like value without the player: fewest box changes over all fewest-push lines, with no check that
// the player can reach each push.
int Sweep::fewest_changes(uint32_t n, int last_box) {
    if (depth(n) == 0) return 0;
    const uint64_t key = static_cast<uint64_t>(n) << 8 | last_box;
    auto it = changes.find(key);
    if (it != changes.end()) return it->second;
    expand(n);
    int best = 1 << 30;
    for (const Push& e : nodes[n].optimal)
        best = std::min(best, fewest_changes(e.child, e.to) + (last_box != NO_LAST_BOX && last_box != e.from));
    changes[key] = best;
    return best;
}

// The easiest fewest-push line does not depend on where the player stands
// in its area, so one value per position serves every start.
double Sweep::least_risk(uint32_t n) {
    if (depth(n) == 0) return 0;
    // least holds -1 until computed; real risks are never negative, so the test cannot mistake
    // one.
    if (least[n] >= 0) return least[n];
    expand(n);
    double best = 1e9;
    for (const Push& e : nodes[n].optimal) best = std::min(best, least_risk(e.child));
    least[n] = best + nodes[n].risk_here;
    return least[n];
}

}  // namespace

// Every cell must reflect onto a board position that is a cell of the map with the same target
// flag.
bool mirrored_about(const LevelMap& map, const MirrorLine& line) {
    for (int c = 0; c < map.cells; ++c) {
        const int mc = line.column_of(map.column[c]), mr = line.row_of(map.row[c]);
        if (mc < 0 || mc >= BOARD_COLUMNS || mr < 0 || mr >= BOARD_ROWS) return false;
        const int m = map.cell_at[mc][mr];
        if (m < 0 || map.target[m] != map.target[c]) return false;
    }
    return true;
}

bool find_mirror_line(const LevelMap& map, MirrorLine& line) {
    if (map.cells == 0) return false;
    int lo = BOARD_COLUMNS, hi = 0, top = BOARD_ROWS, bottom = 0;
    for (int c = 0; c < map.cells; ++c) {
        lo = std::min(lo, map.column[c]);
        hi = std::max(hi, map.column[c]);
        top = std::min(top, map.row[c]);
        bottom = std::max(bottom, map.row[c]);
    }
    // Sums of opposite bounding edges are twice the axis coordinate, so an axis between two
    // columns stays an integer: columns 1 to 6 give 7, an axis at 3.5. Columns are mirrored first,
    // then rows.
    line = {false, lo + hi, top + bottom};
    if (mirrored_about(map, line)) return true;
    line = {true, top + bottom, lo + hi};
    return mirrored_about(map, line);
}

std::vector<SweptStart> estimate_starts(const LevelGrid& room, const SweepOptions& options, bool& capped) {
    capped = false;
    std::vector<SweptStart> out;
    LevelMap map;
    std::string reason;
    if (!build_level_map(room, map, reason)) return out;
    Sweep s;
    s.map = &map;
    s.k = static_cast<int>(map.targets.size());
    // One box per target; too many boxes returns nothing with capped set.
    if (s.k > MAX_BOXES) {
        capped = true;
        return out;
    }
    s.reset(map);
    const int k = s.k;
    uint8_t p[SLOTS];
    pull_search(map, options.bands.pushes.hi, options.max_states, s.pulled);
    capped = s.pulled.capped;
    if (capped) return out;
    MirrorLine line;
    std::vector<int> mirror_of(map.cells, -1);
    if (options.mirror) {
        if (!find_mirror_line(map, line)) return out;  // not a mirrored room
        for (int c = 0; c < map.cells; ++c)
            mirror_of[c] = map.cell_at[line.column_of(map.column[c])][line.row_of(map.row[c])];
    }
    s.nodes.resize(s.pulled.positions.size());
    s.least.assign(s.pulled.positions.size(), -1);
    const SlotBands& b = options.bands;
    for (uint32_t n = 0; n < s.pulled.positions.size(); ++n) {
        // Only positions whose push depth lies in the band become starts.
        if (!b.pushes.holds(s.depth(n))) continue;
        std::memcpy(p, s.at(n), k + 1);
        // the player may not start on a target: the first free cell of its area
        s.boxes.load(p, k);
        s.area.flood(map, s.boxes.occupied, p[k]);
        int player = -1;
        if (options.mirror) {
            bool mirrored = true;
            // In mirror mode a position is kept only if each box's reflection also holds a box.
            for (int i = 0; i < k; ++i)
                if (!s.boxes.occupied[mirror_of[p[i]]]) mirrored = false;
            if (!mirrored) continue;
            // on the mirror line, the free cell nearest the middle of it
            auto along = [&](int x) { return line.across ? map.column[x] : map.row[x]; };
            auto on_line = [&](int x) { return line.across ? map.row[x] : map.column[x]; };
            // Only cells on the axis qualify, where twice their coordinate equals line.twice;
            // among them the one nearest the axis midpoint wins, the first found on ties. An axis
            // between columns has no cells, so such positions are skipped.
            for (int x : s.area.cells)
                if (!map.target[x] && 2 * on_line(x) == line.twice &&
                    (player < 0 ||
                     std::abs(2 * along(x) - line.twice_other) < std::abs(2 * along(player) - line.twice_other)))
                    player = x;
        } else {
            for (int x : s.area.cells)
                if (!map.target[x] && (player < 0 || x < player)) player = x;
        }
        if (player < 0) continue;
        SweptStart start;
        const Value v = s.value(n, player, NO_LAST_BOX);
        start.pushes = s.depth(n);
        // A line has changes+1 runs of pushes on one box; subtracting k counts runs beyond one per
        // box. Example: 3 boxes and 4 changes give 5 runs and 2 revisits.
        start.revisits = s.fewest_changes(n, NO_LAST_BOX) + 1 - k;
        start.risk = v.risk;
        start.least_risk = s.least_risk(n);
        // The per-band misses are summed; the sort below puts the least first.
        start.miss = b.revisits.miss(start.revisits) + b.risk.miss(start.risk) + b.least_risk.miss(start.least_risk);
        start.grid = room;
        // The room is copied and each map cell recoded as box, box on target, the chosen player,
        // floor or target.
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
    // best starts empty, so a room with no accepted start returns false.
    best = Candidate();
    bool capped = false;
    const std::vector<SweptStart> starts = estimate_starts(room, options, capped);
    if (options.verbose)
        std::fprintf(stderr, "%zu starts in the push band%s\n", starts.size(), capped ? " (over the cap)" : "");
    // Only the first options.measured starts of the sorted list are measured.
    for (size_t i = 0; i < starts.size() && static_cast<int>(i) < options.measured; ++i) {
        Candidate c;
        // a refused start is printed whole, so it can be analysed by hand
        auto refused = [&](const char* why) {
            if (options.verbose)
                std::fprintf(stderr, "start %zu (estimated revisits %d risk %.1f least %.1f): %s\n%s", i + 1,
                             starts[i].revisits, starts[i].risk, starts[i].least_risk, why,
                             format_xsb_level(starts[i].grid).c_str());
        };
        if (!measure_candidate(starts[i].grid, options.bands, avoid, c)) {
            refused("not a level (over the cap, a box for show, or like a level to avoid)");
            continue;
        }
        // With plausible_first set, the opening needs at least that many legal first pushes beyond
        // the obviously dead ones, and a nonzero first_dead.
        if (options.plausible_first > 0 &&
            (c.analysis.first_legal - c.analysis.first_obviously_dead < options.plausible_first ||
             c.analysis.first_dead == 0)) {
            refused("its opening has too few plausible first pushes, or none that loses unseen");
            continue;
        }
        // Only a start that passes both checks is rated; preferred then decides between it and the
        // best so far.
        rate(c, options.bands, simple_bound(c.grid));
        c.found = true;
        if (options.verbose)
            std::fprintf(stderr,
                         "start %zu (estimated revisits %d risk %.1f least %.1f): pushes %d revisits %d risk %.1f "
                         "least %.1f choices %d solvable %.0f%% miss %.2f\n",
                         i + 1, starts[i].revisits, starts[i].risk, starts[i].least_risk, c.analysis.pushes,
                         c.analysis.revisits, c.analysis.risk, c.analysis.least_risk, c.analysis.first_solvable,
                         100 * c.analysis.solvable_share, c.miss);
        if (preferred(c, best)) best = c;
    }
    return best.found;
}
