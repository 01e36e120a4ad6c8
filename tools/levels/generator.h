// Level generator: takes a carved room (see room_carving.h) or the room of an
// existing level, sets the boxes on their targets and searches backwards
// from that solved state (see pull_search.h). Every whole layer of that
// search holds positions whose fewest pushes are known exactly; starts are
// drawn from every layer in the wanted range, and from random pull runs
// beyond the deepest, measured by the analyzer, trimmed of the floor no
// optimal solution touches and scored. Nothing depends on a clock: the same
// seed gives the same level.
#pragma once

#include "level_grid.h"
#include "level_score.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GenerateOptions {
    uint64_t seed = 1;
    int width = 8;  // inside, walls not counted
    int height = 6;
    int boxes = 3;
    double fill = 0.55;
    int layout = -1;  // -1: a different one for each try
    bool mirror = false;
    int tries = 20;
    size_t max_states = 1500000;  // backward search
    int starts = 40;              // starts measured per room
    int walks = 0;                // random pull runs beyond the deepest complete layer
    int walk_steps = 60;
    SlotBands bands;  // the slot's bands and the analysis cap
    std::string title = "Untitled";
    bool verbose = false;
};

// The best level over the tries, from carved rooms or, when `source` is
// given, from its room and targets (the level as it stands competing too);
// found is false when no try gave one.
Candidate generate_level(const GenerateOptions& options, const LevelGrid* source, const std::vector<LevelGrid>& avoid);
