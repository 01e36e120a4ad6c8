// Measures how much thinking a level asks for, by exhaustive search of every
// position reachable from the start that is not obviously dead (no box on a
// square that reaches no target, no frozen box off a target). The search stops
// at a position cap, never at a clock, so every machine gives the same answer.
#pragma once

#include "level_grid.h"

#include <cstddef>
#include <string>
#include <vector>

struct AnalyzeOptions {
    size_t max_positions = 4000000;
    bool full = true;  // false: only the fewest pushes (used for the home-box checks)
};

struct GridCell {
    int column = 0, row = 0;
};

struct LevelAnalysis {
    std::string error;    // the level could not be searched at all
    bool capped = false;  // more positions than the cap: nothing below is known
    bool solvable = false;
    int boxes = 0;
    int floor = 0;  // cells the player can reach with the boxes lifted
    size_t positions = 0;
    size_t solvable_positions = 0;
    int pushes = -1;  // fewest pushes
    // Among push-optimal solutions:
    int fewest_changes = 0;  // turns from one box to another
    int must_move = 0;       // boxes every push-optimal solution moves
    int revisits = 0;        // fewest runs of pushes of one box, less must_move
    // The same over every solution, extra pushes allowed: fewest runs of one
    // box, less the boxes no solution can leave where they stand.
    int revisits_any = 0;
    // Bits of risk along the solution to ship (below): log2(plausible pushes /
    // pushes that keep the level solvable) at each of its positions, summed.
    double risk = 0;
    // The least risk over all push-optimal solutions: the easiest fewest-push
    // line a player can find.
    double least_risk = 0;
    // The first push from the start: every legal one falls in exactly one class.
    // first_solvable (plausible and keeping the level solvable) counts the
    // opening's real choices.
    int first_legal = 0, first_obviously_dead = 0, first_dead = 0, first_solvable = 0;
    double solvable_share = 0;
    std::vector<GridCell> unused;       // floor no push-optimal solution touches
    std::vector<GridCell> decoration;   // home boxes some push-optimal solution never moves
    std::vector<GridCell> home_leaves;  // home boxes every push-optimal solution moves
    // The solution to ship: fewest pushes, then fewest moves, then fewest box changes.
    std::string solution;
    int moves = 0;
    int solution_changes = 0;
    double haul_share = 0;  // of its pushes, those in straight runs of 4 or more of one box
};

LevelAnalysis analyze_level(const LevelGrid& level, const AnalyzeOptions& options);

// Floor cells the two levels share over the cells of either (intersection over
// union), best over the eight turns and mirrors and every shift.
double floor_overlap(const LevelGrid& a, const LevelGrid& b);
constexpr double NEAR_DUPLICATE_OVERLAP = 0.8;

// Motifs across a file, best over the eight turns and mirrors and every shift:
// targets in one place over the targets of the larger layout, and the share of
// the smaller floor that fits inside the other.
double target_overlap(const LevelGrid& a, const LevelGrid& b);
double floor_containment(const LevelGrid& a, const LevelGrid& b);
constexpr double SAME_TARGET_LAYOUT = 0.7;
constexpr double FLOOR_INSIDE_ANOTHER = 0.8;
