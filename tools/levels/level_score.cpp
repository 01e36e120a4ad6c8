/*
 * Measures levels for the generator and the tuner against a slot's bands, and scores how much
 * thinking they ask. A start goes through measure_candidate, which checks the level rules, and
 * then measure, which analyses the level and walls in idle floor for up to three rounds. rate then
 * fills the candidate's miss and score, and preferred orders candidates by lowest miss, then
 * highest score. The motif and near-duplicate helpers compare a grid with other levels, and
 * read_levels and read_level_and_avoid load the input files.
 */
#include "level_score.h"

#include "level_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// The search for '-' starts at index 1, so a leading minus sign on the low end is not taken as the
// dash. atof stops at the dash or '+'. So "3-7" gives 3..7, "5" gives 5..5 and "5+" gives 5..1e9.
// Empty text gives 0..0.
Band parse_band(const std::string& text) {
    Band b;
    size_t dash = text.find('-', 1);
    b.lo = std::atof(text.c_str());
    b.hi = dash == std::string::npos ? b.lo : std::atof(text.c_str() + dash + 1);
    if (!text.empty() && text.back() == '+') b.hi = 1e9;
    return b;
}

// value() is called only inside the branch that matches, so a caller can let it take the next
// argument without knowing which options have one. --home-leaves never calls it.
bool parse_band_option(const std::string& name, const std::function<std::string()>& value, SlotBands& bands) {
    if (name == "--pushes") bands.pushes = parse_band(value());
    else if (name == "--revisits") bands.revisits = parse_band(value());
    else if (name == "--risk") bands.risk = parse_band(value());
    else if (name == "--least-risk") bands.least_risk = parse_band(value());
    else if (name == "--revisits-any") bands.revisits_any = parse_band(value());
    else if (name == "--choices") bands.choices = std::atoi(value().c_str());
    else if (name == "--motifs") {
        const std::string path = value();
        if (!read_levels(path, bands.motifs)) {
            std::fprintf(stderr, "cannot read the levels of %s\n", path.c_str());
            // An unreadable motif file ends the whole process with status 2 rather than returning
            // false, which would read as an unknown option.
            std::exit(2);
        }
    } else if (name == "--max-solvable") bands.max_solvable = std::atof(value().c_str());
    else if (name == "--home-leaves") bands.home_leaves = true;
    else if (name == "--positions") bands.max_positions = std::strtoull(value().c_str(), nullptr, 10);
    else return false;
    return true;
}

// Any candidate beats a b that was never found. Otherwise the lower miss wins, and equal misses
// fall to the higher score. For example, a at miss 0.5 and score 10 against b at miss 0.5 and
// score 12 gives false.
bool preferred(const Candidate& a, const Candidate& b) {
    if (!b.found) return true;
    if (a.miss != b.miss) return a.miss < b.miss;
    return a.score > b.score;
}

void rate(Candidate& c, const SlotBands& bands, int lower_bound) {
    const LevelAnalysis& a = c.analysis;
    // Each term is zero when its band is kept. A solvable share of 0.6 against a maximum of 0.5
    // adds 1.0. Each decoration cell adds 3. A missing required box that leaves home adds 3. Two
    // first pushes short of `choices` adds 2.
    c.miss = bands.pushes.miss(a.pushes) + bands.revisits.miss(a.revisits) + bands.risk.miss(a.risk) +
             std::max(0.0, a.solvable_share - bands.max_solvable) * 10 + 3.0 * a.decoration.size() +
             (bands.home_leaves && a.home_leaves.empty() ? 3.0 : 0.0) + bands.least_risk.miss(a.least_risk) +
             bands.revisits_any.miss(a.revisits_any) + std::max(0, bands.choices - a.first_solvable) +
             motif_miss(c.grid, bands.motifs);
    // Thinking over carrying: revisits, risk and pushes beyond the simple
    // bound count for a level, straight hauls and idle floor against it.
    c.score = 3.0 * a.revisits + 1.0 * a.risk + 0.5 * (a.pushes - lower_bound) - 10.0 * a.haul_share -
              8.0 * a.unused.size() / std::max(1, a.floor) - 6.0 * a.decoration.size();
}

LevelGrid trim(const LevelGrid& level, const std::vector<GridCell>& unused) {
    LevelGrid out = level;
    // Unused floor becomes wall first, so the border test below already treats that floor as gone.
    for (const auto& c : unused) out.code[c.column][c.row] = CELL_WALL;
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) {
            if (out.code[c][r] != CELL_WALL) continue;
            bool borders = false;
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr) {
                    int nc = c + dc, nr = r + dr;
                    if (nc < 0 || nr < 0 || nc >= BOARD_COLUMNS || nr >= BOARD_ROWS) continue;
                    int v = out.code[nc][nr];
                    // Only floor-like cells count as inside. Walls and outside cells never do, so
                    // turning a wall to outside during this single scan cannot change the answer
                    // for any other cell.
                    if (v != CELL_WALL && !code_is_outside(v)) borders = true;
                }
            if (!borders) out.code[c][r] = CELL_OUTSIDE;
        }
    return out;
}

// Each round analyses the current grid and walls in whatever floor it reports as unused. Trimming
// can leave other floor unused, so analysis repeats.
bool measure(const LevelGrid& grid, const SlotBands& bands, Candidate& c) {
    AnalyzeOptions ao;
    ao.max_positions = bands.max_positions;
    c.grid = grid;
    for (int round = 0; round < 3; ++round) {
        c.analysis = analyze_level(c.grid, ao);
        const LevelAnalysis& a = c.analysis;
        // An analysis error, a level over the position cap or an unsolvable level ends measuring
        // at once.
        if (!a.error.empty() || a.capped || !a.solvable) return false;
        if (a.unused.empty()) return true;
        c.grid = trim(c.grid, a.unused);
    }
    // Reaching here means the third analysis still found unused floor, so this returns false.
    return c.analysis.unused.empty();
}

bool measure_candidate(const LevelGrid& start, const SlotBands& bands, const std::vector<LevelGrid>& avoid,
                       Candidate& c) {
    std::vector<LevelProblem> problems;
    check_level(start, 1, problems);
    // The start is checked as level 1. trim with no unused cells only turns walls away from the
    // inside into outside before measuring. The second check runs only when the first found
    // nothing, so `problems` is still empty then.
    if (!problems.empty() || !measure(trim(start, {}), bands, c)) return false;
    check_level(c.grid, 1, problems);
    return problems.empty() && c.analysis.decoration.empty() && !too_alike(c.grid, avoid);
}

// How far the closer of the two motif measures is over its line; at or
// above 0 the levels share a motif.
static double motif_over(const LevelGrid& grid, const LevelGrid& other) {
    // This takes the larger excess of the two measures. A target overlap 0.1 over its line and a
    // containment 0.2 under its line give 0.1.
    return std::max(target_overlap(grid, other) - SAME_TARGET_LAYOUT,
                    floor_containment(grid, other) - FLOOR_INSIDE_ANOTHER);
}

int motifs_shared(const LevelGrid& grid, const std::vector<LevelGrid>& others) {
    int shared = 0;
    for (const auto& other : others)
        if (motif_over(grid, other) >= -1e-9) ++shared;
    return shared;
}

double motif_miss(const LevelGrid& grid, const std::vector<LevelGrid>& others) {
    double miss = 0;
    for (const auto& other : others) {
        double over = motif_over(grid, other);
        // A level exactly on the line adds 1, and one 0.05 over adds 1.05.
        if (over >= -1e-9) miss += 1.0 + std::max(0.0, over);
    }
    return miss;
}

// True at the first level whose floor overlap reaches the near-duplicate line. An empty `avoid`
// gives false.
bool too_alike(const LevelGrid& grid, const std::vector<LevelGrid>& avoid) {
    for (const auto& other : avoid)
        if (floor_overlap(grid, other) >= NEAR_DUPLICATE_OVERLAP) return true;
    return false;
}

int simple_bound(const LevelMap& map, const uint8_t* boxes) {
    int total = 0;
    for (size_t i = 0; i < map.targets.size(); ++i) {
        int best = PUSH_UNREACHABLE;
        // `boxes` is read at one index per target. A box from which no target is reachable adds
        // PUSH_UNREACHABLE (65535), so such a sum is large rather than small.
        for (size_t t = 0; t < map.targets.size(); ++t) best = std::min<int>(best, map.push_distance[t][boxes[i]]);
        total += best;
    }
    return total;
}

int simple_bound(const LevelGrid& level) {
    LevelMap map;
    std::string reason;
    if (!build_level_map(level, map, reason)) return 0;
    return simple_bound(map, map.start_boxes.data());
}

bool read_levels(const std::string& path, std::vector<LevelGrid>& levels) {
    std::string bytes;
    if (!read_whole_file(path, bytes)) return false;
    std::vector<LevelProblem> problems;
    // Only the lowercase ".xsb" ending selects XSB here. Parse problems are collected but not
    // returned.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".xsb") == 0) levels = parse_xsb(bytes, problems);
    else levels = parse_level_file(bytes, problems);
    // rooms drawn without boxes are levels only once a start is found
    return !levels.empty();
}

bool read_level_and_avoid(const std::string& file, int level, const std::string& avoid_file, int replaces,
                          LevelGrid& out, std::vector<LevelGrid>& avoid) {
    std::vector<LevelGrid> levels;
    if (!read_levels(file, levels) || level < 1 || level > static_cast<int>(levels.size())) {
        std::fprintf(stderr, "no level %d in %s\n", level, file.c_str());
        return false;
    }
    // Level numbers are 1-based, and the range test above rejects 0 and anything past the end.
    out = levels[level - 1];
    avoid.clear();
    if (avoid_file.empty()) return true;
    if (!read_levels(avoid_file, avoid)) {
        std::fprintf(stderr, "cannot read the levels of %s\n", avoid_file.c_str());
        return false;
    }
    // a level of the file it must not resemble replaces itself
    if (avoid_file == file && replaces == 0) replaces = level;
    // Example: when FILE is also the avoid file, with level 3 and replaces 0, level 3 is removed,
    // so the level is not compared with itself. A replaces value out of range removes nothing.
    if (replaces >= 1 && replaces <= static_cast<int>(avoid.size())) avoid.erase(avoid.begin() + replaces - 1);
    return true;
}

void print_candidate(const Candidate& c) {
    const LevelAnalysis& a = c.analysis;
    // The solvable and haul shares are fractions, printed here as percentages.
    std::printf(
        "; pushes %d revisits %d risk %.1f least %.1f choices %d solvable %.0f%% boxes %d floor %d haul %.0f%% "
        "miss %.2f\n; %s\n\n%s",
        a.pushes, a.revisits, a.risk, a.least_risk, a.first_solvable, 100 * a.solvable_share, a.boxes, a.floor,
        100 * a.haul_share, c.miss, c.grid.title.c_str(), format_xsb_level(c.grid).c_str());
}
