#include "tuner.h"

#include "level_check.h"
#include "level_map.h"
#include "start_sweep.h"

#include <cstdio>
#include <random>
#include <set>
#include <string>

namespace {

const int DC[4] = {0, 0, -1, 1}, DR[4] = {-1, 1, 0, 0};

bool in_grid(int c, int r) { return c >= 0 && r >= 0 && c < BOARD_COLUMNS && r < BOARD_ROWS; }

bool has_neighbour(const LevelGrid& g, int c, int r, bool (*pred)(int)) {
    for (int d = 0; d < 4; ++d)
        if (in_grid(c + DC[d], r + DR[d]) && pred(g.code[c + DC[d]][r + DR[d]])) return true;
    return false;
}

bool is_wall(int v) { return v == CELL_WALL; }
bool is_inside(int v) { return v != CELL_WALL && !code_is_outside(v); }

struct Cell {
    int c, r;
};

std::vector<Cell> cells_where(const LevelGrid& g, bool (*pred)(const LevelGrid&, int, int)) {
    std::vector<Cell> out;
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            if (pred(g, c, r)) out.push_back({c, r});
    return out;
}

// Moves the target (or the box) at x one cell in direction d, onto plain
// floor or onto the other kind; what else the cell held stays there.
bool move_mark(LevelGrid& g, Cell x, int d, bool target) {
    const int alone = target ? CELL_TARGET : CELL_BOX;
    const int other = target ? CELL_BOX : CELL_TARGET;
    int& to = g.code[x.c + DC[d]][x.r + DR[d]];
    if (to != CELL_FLOOR && to != other) return false;
    to = to == other ? CELL_BOX_ON_TARGET : alone;
    int& from = g.code[x.c][x.r];
    from = from == CELL_BOX_ON_TARGET ? other : CELL_FLOOR;
    return true;
}

// One edit of `kind` at x in direction d, when x still suits it; the
// player's start is placed by edit_level() itself.
bool apply_edit(LevelGrid& g, int kind, Cell x, int d) {
    if (!in_grid(x.c, x.r)) return false;
    int& at = g.code[x.c][x.r];
    if (kind == 0) {  // wall in a plain floor cell at the room's edge
        if (at != CELL_FLOOR || !has_neighbour(g, x.c, x.r, is_wall)) return false;
        at = CELL_WALL;
        return true;
    }
    if (kind == 1) {  // open a wall cell beside the inside; its new border becomes wall
        if (at != CELL_WALL || x.c <= AREA_FIRST_COLUMN || x.c >= AREA_LAST_COLUMN || x.r <= AREA_FIRST_ROW ||
            x.r >= AREA_LAST_ROW || !has_neighbour(g, x.c, x.r, is_inside))
            return false;
        at = CELL_FLOOR;
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr)
                if (code_is_outside(g.code[x.c + dc][x.r + dr])) g.code[x.c + dc][x.r + dr] = CELL_WALL;
        return true;
    }
    // a target or a box one cell over
    const bool target = kind == 2;
    if (target ? !code_is_target(at) : !code_has_box(at)) return false;
    if (!in_grid(x.c + DC[d], x.r + DR[d])) return false;
    return move_mark(g, x, d, target);
}

// Where a cell and a direction go across the line.
Cell across_line(const MirrorLine& m, Cell x) { return {m.column_of(x.c), m.row_of(x.r)}; }
int across_line(const MirrorLine& m, int d) { return m.across ? (d < 2 ? 1 - d : d) : (d < 2 ? d : 5 - d); }

// The room's mirror line as the sweep finds it, and whether it still holds
// after an edit, over the floor reachable from the player's start (the sweep's map).
bool mirror_line(const LevelGrid& g, MirrorLine& m) {
    LevelMap map;
    std::string why;
    return build_level_map(g, map, why) && find_mirror_line(map, m);
}
bool mirrored_about(const LevelGrid& g, const MirrorLine& m) {
    LevelMap map;
    std::string why;
    return build_level_map(g, map, why) && mirrored_about(map, m);
}

}  // namespace

bool edit_level(LevelGrid& g, std::mt19937_64& rng, bool room_only, bool mirror) {
    MirrorLine line;
    if (mirror && !mirror_line(g, line)) return false;
    auto pick = [&](const std::vector<Cell>& v) { return v[rng() % v.size()]; };
    const int kind = static_cast<int>(rng() % (room_only ? 3 : 5));
    const int d = static_cast<int>(rng() % 4);
    std::vector<Cell> v;
    if (kind == 0)
        v = cells_where(g, [](const LevelGrid& g, int c, int r) {
            return g.code[c][r] == CELL_FLOOR && has_neighbour(g, c, r, is_wall);
        });
    else if (kind == 1)
        v = cells_where(g, [](const LevelGrid& g, int c, int r) {
            return g.code[c][r] == CELL_WALL && c > AREA_FIRST_COLUMN && c < AREA_LAST_COLUMN && r > AREA_FIRST_ROW &&
                   r < AREA_LAST_ROW && has_neighbour(g, c, r, is_inside);
        });
    else if (kind == 2)
        v = cells_where(g, [](const LevelGrid& g, int c, int r) { return code_is_target(g.code[c][r]); });
    else if (kind == 3) v = cells_where(g, [](const LevelGrid& g, int c, int r) { return code_has_box(g.code[c][r]); });
    else  // the player's start on another plain floor cell
        v = cells_where(g, [](const LevelGrid& g, int c, int r) { return g.code[c][r] == CELL_FLOOR; });
    if (v.empty()) return false;
    const Cell x = pick(v);
    if (kind == 4) {
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            for (int r = 0; r < BOARD_ROWS; ++r)
                if (g.code[c][r] == CELL_PLAYER_START) g.code[c][r] = CELL_FLOOR;
        g.code[x.c][x.r] = CELL_PLAYER_START;
        return true;
    }
    if (!mirror) return apply_edit(g, kind, x, d);
    // the same edit across the line, unless it was its own mirror; kept
    // only when the room comes out mirrored as it went in
    LevelGrid edited = g;
    if (!apply_edit(edited, kind, x, d)) return false;
    const Cell o = across_line(line, x);
    const bool own_mirror = o.c == x.c && o.r == x.r && (kind < 2 || across_line(line, d) == d);
    if (!own_mirror && !apply_edit(edited, kind, o, across_line(line, d))) return false;
    if (!mirrored_about(edited, line)) return false;
    g = edited;
    return true;
}

namespace {

std::string key_of(const LevelGrid& g) {
    std::string k;
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) k += static_cast<char>('0' + g.code[c][r]);
    return k;
}

// Measured, trimmed, within the level rules, no box for show, like no other.
bool evaluate(const LevelGrid& grid, const TuneOptions& opt, const std::vector<LevelGrid>& avoid, Candidate& c) {
    if (opt.rooms) {
        std::vector<LevelProblem> problems;
        check_level(grid, 1, problems);
        if (!problems.empty()) return false;
        SweepOptions sweep;
        sweep.bands = opt.bands;
        sweep.measured = opt.measured;
        sweep.mirror = opt.mirror;
        sweep.plausible_first = opt.plausible_first;
        return sweep_room(grid, sweep, avoid, c);
    }
    if (!measure_candidate(grid, opt.bands, avoid, c)) return false;
    rate(c, opt.bands, simple_bound(c.grid));
    c.found = true;
    return true;
}

}  // namespace

bool tune_level(const LevelGrid& start, const TuneOptions& opt, const std::vector<LevelGrid>& avoid, Candidate& best) {
    best = Candidate();
    if (!evaluate(start, opt, avoid, best)) return false;
    best.grid.title = start.title;
    std::mt19937_64 rng(opt.seed * 0x9E3779B97F4A7C15ULL + 12345);
    std::set<std::string> seen{key_of(start), key_of(best.grid)};
    Candidate current = best;
    int since_best = 0;
    for (int t = 0; t < opt.tries; ++t) {
        if (best.miss == 0 && !opt.keep_going) break;
        LevelGrid g = current.grid;
        const int edits = rng() % 3 == 0 ? 2 : 1;
        bool changed = false;
        for (int e = 0; e < edits; ++e) changed |= edit_level(g, rng, opt.rooms, opt.mirror);
        if (!changed || !seen.insert(key_of(g)).second) continue;
        Candidate c;
        if (!evaluate(g, opt, avoid, c)) continue;
        c.grid.title = start.title;
        if (opt.verbose)
            std::fprintf(stderr,
                         "try %d: pushes %d revisits %d (any %d) risk %.1f least %.1f choices %d solvable %.0f%% "
                         "motifs %d miss %.2f score %.1f%s\n",
                         t, c.analysis.pushes, c.analysis.revisits, c.analysis.revisits_any, c.analysis.risk,
                         c.analysis.least_risk, c.analysis.first_solvable, 100 * c.analysis.solvable_share,
                         motifs_shared(c.grid, opt.bands.motifs), c.miss, c.score, preferred(c, best) ? "  kept" : "");
        const bool better = preferred(c, best);
        if (better) {
            best = c;
            since_best = 0;
        }
        // a wander stays near the best level, and comes back to it now and then
        if (better || preferred(c, current) ||
            (opt.wander > 0 && c.miss <= best.miss + 0.5 && rng() % 1000 < opt.wander * 1000))
            current = c;
        if (++since_best % 50 == 0) current = best;
    }
    return true;
}
