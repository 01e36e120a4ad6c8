// The backward search of a room: from its solved position (every box on a
// target, the player in each part of the floor they leave) every pull a
// player could make, breadth first. Layer d holds the positions d pushes
// from solved, so each position found is one that can be solved, and its
// layer is its fewest pushes.
#pragma once

#include "level_map.h"
#include "position_table.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct PullLayers {
    PositionTable positions;
    // layer d is [first[d], first[d + 1]); the last entry is positions.size()
    std::vector<size_t> first;
    std::vector<int16_t> depth;  // the layer of each position
    size_t expanded = 0;         // positions whose pulls were all tried
    bool capped = false;         // stopped at the position cap
    // The deepest layer known whole: every position of it found.
    int complete_depth() const;
};

// Expands positions fewer than `max_depth` pushes from solved, while no more
// than `max_positions` are found.
void pull_search(const LevelMap& map, double max_depth, size_t max_positions, PullLayers& out);
