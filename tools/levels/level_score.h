// How near a level comes to a slot's bands, and how much thinking it asks
// for: shared by the generator and the tuner.
#pragma once

#include "analyzer.h"
#include "level_grid.h"
#include "level_map.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Band {
    double lo = 0, hi = 1e9;
    bool holds(double v) const { return v >= lo - 1e-9 && v <= hi + 1e-9; }
    // how far outside, in units of the band's width (at least 1)
    double miss(double v) const {
        double width = hi - lo < 1.0 ? 1.0 : hi - lo;
        return v < lo ? (lo - v) / width : v > hi ? (v - hi) / width : 0;
    }
};

// A band is A-B, A or A+.
Band parse_band(const std::string& text);

struct SlotBands {
    Band pushes{1, 1000}, revisits, risk;
    Band least_risk;                // along the easiest fewest-push line
    Band revisits_any;              // over every solution, extra pushes allowed
    int choices = 0;                // first pushes that keep the level solvable, at least
    std::vector<LevelGrid> motifs;  // levels whose target layout or floor it must not share
    double max_solvable = 1.0;
    bool home_leaves = false;        // a box on a target must leave it
    size_t max_positions = 1500000;  // analysis cap for each level measured
};

// The options `generate`, `tune` and `sweep` share for a slot's bands; false when
// `name` is none of them (value() is then not called).
bool parse_band_option(const std::string& name, const std::function<std::string()>& value, SlotBands& bands);

struct Candidate {
    bool found = false;
    LevelGrid grid;
    LevelAnalysis analysis;
    double miss = 0, score = 0;
};

// Closer to the bands first, then the more interesting level.
bool preferred(const Candidate& a, const Candidate& b);
void rate(Candidate& c, const SlotBands& bands, int lower_bound);
// Walls in the given floor, and drops walls that no longer border the inside.
LevelGrid trim(const LevelGrid& level, const std::vector<GridCell>& unused);
// Analyses a level and walls in its unused floor until none is left; false
// when it is no level at all (unsolvable, over the cap, still idle floor).
bool measure(const LevelGrid& grid, const SlotBands& bands, Candidate& c);
// A start as a candidate: within the level rules before and after its idle
// floor is walled in, measured, no box for show, like no level of `avoid`.
// Not yet rated.
bool measure_candidate(const LevelGrid& start, const SlotBands& bands, const std::vector<LevelGrid>& avoid,
                       Candidate& c);
bool too_alike(const LevelGrid& grid, const std::vector<LevelGrid>& avoid);
// Levels of `others` the level shares a motif with (target layout or floor).
int motifs_shared(const LevelGrid& grid, const std::vector<LevelGrid>& others);
// The same as a miss: one for each such level, and how far its overlap or
// floor is over the line, so that a search sees a partner slipping away
// before it is gone.
double motif_miss(const LevelGrid& grid, const std::vector<LevelGrid>& others);
// Each box to its nearest target, ignoring the others.
int simple_bound(const LevelMap& map, const uint8_t* boxes);
// The simple bound of the level's own start; 0 when it has no map.
int simple_bound(const LevelGrid& level);
bool read_levels(const std::string& path, std::vector<LevelGrid>& levels);
// Level LEVEL of FILE, and the levels of AVOID_FILE (none when empty) less
// level REPLACES of it (LEVEL itself when AVOID_FILE is FILE and REPLACES is
// 0); says on stderr what failed and returns false.
bool read_level_and_avoid(const std::string& file, int level, const std::string& avoid_file, int replaces,
                          LevelGrid& out, std::vector<LevelGrid>& avoid);
// A found level as XSB, its measures in the first comment line.
void print_candidate(const Candidate& c);
