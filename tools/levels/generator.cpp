/*
 * Builds playable starting positions from a solved room and keeps the best-scored one.
 * generate_level seeds a fresh generator for each try and builds a solved room, either carved or
 * taken from a source level. explore_room then pulls backwards from it, draws starts from depth
 * layers and from pull_walk runs, places the player, and measures, rates and compares each start.
 */
#include "generator.h"

#include "analyzer.h"
#include "bit_mix.h"
#include "level_map.h"
#include "player_area.h"
#include "pull_search.h"
#include "room_carving.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Random pulls from a position, leaning toward pulls that take a box further
// from the targets; ends at the most spread-out moment of the run.
void pull_walk(const LevelMap& map, std::vector<uint8_t>& pos, int steps, std::mt19937_64& rng) {
    // pos holds k box cells followed by the player's cell.
    const int k = static_cast<int>(pos.size()) - 1;
    std::vector<char> occupied(map.cells, 0);
    PlayerArea region;
    region.reset(map.cells);
    for (int i = 0; i < k; ++i) occupied[pos[i]] = 1;
    int player = pos[k];
    // Push distance to the closest target; it stays PUSH_UNREACHABLE when no target can be
    // reached.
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
        region.flood(map, occupied, player);
        pulls.clear();
        away.clear();
        same.clear();
        for (int i = 0; i < k; ++i)
            for (int e = 0; e < 4; ++e) {
                // A pull in direction e has the player on neighbor a step on to c while the box
                // follows onto a. So a must be reachable and c free.
                int a = map.next[pos[i]][e];
                if (a < 0 || !region.reached(a)) continue;
                int c = map.next[a][e];
                if (c < 0 || occupied[c]) continue;
                // gain is how much further the box ends up from its nearest target: going from
                // distance 2 to 3 gives 1.
                Pull p{i, a, c, nearest(a) - nearest(pos[i])};
                pulls.push_back(p);
                if (p.gain > 0) away.push_back(p);
                if (i == last) same.push_back(p);
            }
        if (pulls.empty()) break;
        // A roll of 0–34 favors another pull of the box moved last, 35–74 a pull that gains
        // distance, and the rest keep the uniform pick. An empty preferred list falls through to
        // the next.
        int roll = static_cast<int>(rng() % 100);
        Pull pick = pulls[rng() % pulls.size()];
        if (roll < 35 && !same.empty()) pick = same[rng() % same.size()];
        else if (roll < 75 && !away.empty()) pick = away[rng() % away.size()];
        occupied[pos[pick.i]] = 0;
        occupied[pick.a] = 1;
        pos[pick.i] = static_cast<uint8_t>(pick.a);
        player = pick.c;
        last = pick.i;
        // spread adds up gains along the run and the position is saved only on a new high. A run
        // that never gets above zero hands back its starting boxes.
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
    pos[k] = static_cast<uint8_t>(region.flood(map, occupied, pos[k]));
}

// Starts from every layer of the backward search whose depth lies in the
// push band, and from random pull runs beyond the deepest.
void explore_room(const LevelGrid& solved, const GenerateOptions& opt, std::mt19937_64& rng,
                  const std::vector<LevelGrid>& avoid, Candidate& best) {
    LevelMap map;
    std::string reason;
    if (!build_level_map(solved, map, reason)) return;
    const int k = static_cast<int>(map.targets.size());
    // Each position in the pull table is w bytes: k boxes, then the player.
    const int w = k + 1;
    PullLayers pulled;
    pull_search(map, opt.bands.pushes.hi, opt.max_states, pulled);
    const PositionTable& ps = pulled.positions;
    const std::vector<size_t>& layers = pulled.first;
    const bool capped = pulled.capped;
    std::vector<char> occupied(map.cells, 0);
    PlayerArea region;
    region.reset(map.cells);
    std::vector<uint8_t> s(w);
    const int complete_depth = pulled.complete_depth();
    if (opt.verbose)
        std::fprintf(stderr, "  room of %d cells: %zu positions, complete to %d pushes%s\n", map.cells, ps.size(),
                     complete_depth, capped ? " (capped)" : "");
    int lo = std::max(1, static_cast<int>(opt.bands.pushes.lo));
    // Depths past the last complete layer are cut off, since only whole layers give exact push
    // counts.
    const int hi = std::min(complete_depth, static_cast<int>(opt.bands.pushes.hi));
    // a room too shallow for the band still offers its deepest starts
    if (hi < lo && opt.walks == 0 && hi >= 1) lo = hi;
    // The same number of starts from each depth, deeper ones first; then
    // random pull runs from the deepest whole layer reach beyond it.
    std::vector<std::vector<uint8_t>> picks;
    if (hi >= lo) {
        const int depths = hi - lo + 1;
        // Starts are split evenly over the depths, with at least one each: 40 starts over 3 depths
        // gives 13 per depth, 39 in all.
        const int per_depth = std::max(1, opt.starts / depths);
        for (int d = hi; d >= lo; --d) {
            // layers[d] indexes depth d's first position and layers[d + 1] ends it, so an empty
            // layer adds no starts.
            size_t begin = layers[d], count = layers[d + 1] - layers[d];
            for (int i = 0; i < per_depth && count > 0; ++i) {
                size_t idx = begin + rng() % count;
                picks.emplace_back(ps.at(idx), ps.at(idx) + w);
            }
        }
    }
    // Walks need a complete layer; a negative complete_depth or an empty deepest layer means no
    // walks.
    for (int i = 0; i < opt.walks && complete_depth >= 0; ++i) {
        size_t begin = layers[complete_depth], count = layers[complete_depth + 1] - begin;
        if (count == 0) break;
        size_t idx = begin + rng() % count;
        std::vector<uint8_t> pos(ps.at(idx), ps.at(idx) + w);
        pull_walk(map, pos, opt.walk_steps, rng);
        picks.push_back(pos);
    }
    for (const auto& pick : picks) {
        std::memcpy(s.data(), pick.data(), w);
        std::fill(occupied.begin(), occupied.end(), 0);
        for (int i = 0; i < k; ++i) occupied[s[i]] = 1;
        region.flood(map, occupied, s[k]);
        std::vector<int> spots;
        // The player may start on any reachable non-target cell. Sorting makes the pick
        // independent of the order in which the flood listed cells.
        for (int x : region.cells)
            if (!map.target[x]) spots.push_back(x);
        if (spots.empty()) continue;
        std::sort(spots.begin(), spots.end());
        int player = spots[rng() % spots.size()];
        LevelGrid grid = solved;
        // Every map cell is rewritten, replacing the solved room's boxes and player; grid cells
        // outside the map keep their codes.
        for (int c = 0; c < map.cells; ++c) {
            int code = map.target[c] ? CELL_TARGET : CELL_FLOOR;
            if (occupied[c]) code = map.target[c] ? CELL_BOX_ON_TARGET : CELL_BOX;
            if (c == player) code = CELL_PLAYER_START;
            grid.code[map.column[c]][map.row[c]] = code;
        }
        grid.title = opt.title;
        Candidate c;
        // Starts the analyzer rejects, or ones too like a level in avoid, are dropped before
        // rating.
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

}  // namespace

Candidate generate_level(const GenerateOptions& opt, const LevelGrid* source, const std::vector<LevelGrid>& avoid) {
    Candidate overall;
    for (int t = 0; t < opt.tries; ++t) {
        // Each try's generator comes from the seed and the try index alone, so one try's levels do
        // not depend on earlier tries.
        std::mt19937_64 rng(mix_bits(opt.seed * 1000003ULL + static_cast<uint64_t>(t)));
        LevelGrid solved;
        if (source) {
            // the level's own room: boxes lifted onto its targets, the player kept
            solved = *source;
            for (int c = 0; c < BOARD_COLUMNS; ++c)
                for (int r = 0; r < BOARD_ROWS; ++r) {
                    // Loose boxes go and every bare target gets a box, giving the solved state.
                    int& v = solved.code[c][r];
                    if (v == CELL_BOX) v = CELL_FLOOR;
                    if (v == CELL_TARGET) v = CELL_BOX_ON_TARGET;
                }
            // Only the first try measures the source as given, so it enters the contest once.
            if (t == 0) {
                // the level as it stands competes too
                Candidate c;
                if (measure(*source, opt.bands, c)) {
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
            // When no layout is fixed, tries cycle through layouts 0 to 3.
            RoomPlan plan{opt.width, opt.height, opt.boxes, opt.fill, opt.layout >= 0 ? opt.layout : t % 4, opt.mirror};
            // A room that cannot be carved skips the try; its index is still used up.
            if (!carve_solved_room(plan, rng, solved)) continue;
        }
        Candidate best;
        explore_room(solved, opt, rng, avoid, best);
        if (!best.found) continue;
        std::fprintf(stderr, "try %d: pushes %d revisits %d risk %.1f solvable %.0f%% miss %.2f score %.1f\n", t,
                     best.analysis.pushes, best.analysis.revisits, best.analysis.risk,
                     100 * best.analysis.solvable_share, best.miss, best.score);
        if (preferred(best, overall)) overall = best;
    }
    return overall;
}
