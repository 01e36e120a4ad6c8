// Every start of a room at once: a pull search from the solved position
// finds every position that can still be solved, with its fewest pushes; for
// each one in the push band, one backward sweep over the push-optimal moves
// gives the fewest box changes, the risk along the fewest-moves solution and
// the least risk over the fewest-push lines, as the analyzer counts them.
// The nearest few are then measured exactly.
// No randomness: the same room gives the same starts.
#pragma once

#include "level_grid.h"
#include "level_score.h"

#include <cstddef>
#include <vector>

struct SweptStart {
    LevelGrid grid;  // the room with the boxes and the player of this start
    int pushes = 0, revisits = 0;
    // estimates: every box counts as one that must move, and ties of moves
    // and changes may fall the other way than in the analyzer
    double risk = 0;
    double least_risk = 0;  // along the easiest fewest-push line
    double miss = 0;
};

struct SweepOptions {
    SlotBands bands;
    size_t max_states = 20000000;  // solvable positions searched at most
    int measured = 8;              // nearest estimates measured exactly
    // Only starts that mirror the room (left to right, or else top to
    // bottom; the room must be so mirrored), the player on the mirror line.
    bool mirror = false;
    // At least this many plausible first pushes, one of them lost unseen (0: any opening).
    int plausible_first = 0;
    bool verbose = false;
};

struct LevelMap;

// A room's mirror line: its floor and targets (boxes and the player aside)
// the same on both sides.
struct MirrorLine {
    bool across = false;  // the line runs left to right (top and bottom mirror)
    int twice = 0;        // twice the line's column, or its row when across
    int twice_other = 0;  // twice the room's middle along the line
    int column_of(int c) const { return across ? c : twice - c; }
    int row_of(int r) const { return across ? twice - r : r; }
};

// Whether the floor and targets of `map` mirror about `line`.
bool mirrored_about(const LevelMap& map, const MirrorLine& line);
// The line as the sweep takes it: left to right when the room is so
// mirrored, else top to bottom; false when it is neither.
bool find_mirror_line(const LevelMap& map, MirrorLine& line);

// Starts of the room of `room` (its floor and targets) in the push band,
// nearest the bands first; empty with `capped` set when the room holds more
// solvable positions than the cap, or more than 7 boxes.
std::vector<SweptStart> estimate_starts(const LevelGrid& room, const SweepOptions& options, bool& capped);

// The best of the nearest estimates, trimmed and measured like the tuner's
// levels; false when none of them is a level.
bool sweep_room(const LevelGrid& room, const SweepOptions& options, const std::vector<LevelGrid>& avoid,
                Candidate& best);
