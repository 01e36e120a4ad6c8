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
    bool verbose = false;
};

// best is the start itself (trimmed) when no edit helps; false when the
// start is no level (unsolvable, over the cap, breaks the level rules).
bool tune_level(const LevelGrid& start, const TuneOptions& options, const std::vector<LevelGrid>& avoid,
                Candidate& best);
