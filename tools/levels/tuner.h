// Local search from an existing level toward a slot's bands: small edits (a
// floor cell at the room's edge walled in, a wall cell there opened, a
// target or a box moved by one cell, the player's start moved), each kept
// only when the level comes nearer to the bands, or as near and more
// interesting. A seeded count of tries, no clock: the same seed gives the
// same level.
#pragma once

#include "level_grid.h"
#include "level_score.h"
#include "start_sweep.h"

#include <cstdint>
#include <random>
#include <vector>

struct TuneOptions {
    uint64_t seed = 1;
    int tries = 200;
    SlotBands bands;
    bool keep_going = false;  // go on improving the score once within the bands
    // Share of tries that go on from a level no better than the one they
    // came from (but within half a band of the best), to leave a plateau;
    // back to the best after 50 measured tries without a better one.
    double wander = 0;
    // Edit only the room (walls and targets); each room takes its best start
    // over all of them (see start_sweep.h).
    bool rooms = false;
    int measured = SweepOptions{}.measured;  // with rooms: the sweep's nearest estimates measured exactly
    // With rooms: each edit made on both sides of the room's mirror line, so
    // the room stays mirrored, and only mirrored starts (see start_sweep.h).
    bool mirror = false;
    int plausible_first = 0;  // with rooms: as the sweep's
    bool verbose = false;
};

// best is the start itself (trimmed) when no edit helps; false when the
// start is no level (unsolvable, over the cap, breaks the level rules).
bool tune_level(const LevelGrid& start, const TuneOptions& options, const std::vector<LevelGrid>& avoid,
                Candidate& best);

// One random edit as the tuner makes them; false when the drawn kind had
// nowhere to act. With `room_only` the boxes and the player stay, for the
// sweep places them anew; with `mirror` (the room mirrored left to right or
// else top to bottom) the edit is made across the line too, and refused,
// the level untouched, when the room would not come out mirrored.
bool edit_level(LevelGrid& g, std::mt19937_64& rng, bool room_only, bool mirror = false);
