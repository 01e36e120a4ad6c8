// Where the player can walk in one position, the boxes standing as walls:
// the flood fill every search of the toolkit makes.
#pragma once

#include "level_map.h"

#include <cstdint>
#include <vector>

struct PlayerArea {
    std::vector<int> cells;  // the cells reached, in the order the walk reached them

    void reset(int cell_count);
    // Walks out from `from`; returns the smallest cell reached, which stands
    // for the whole area in a stored position.
    int flood(const LevelMap& map, const std::vector<char>& occupied, int from);
    bool reached(int c) const { return seen_[c] == stamp_; }
    // steps from the start of the walk, -1 where it did not reach
    int steps(int c) const { return reached(c) ? steps_[c] : -1; }
    // the steps of every cell, for a caller that keeps them past the next walk
    void copy_steps(std::vector<int>& out) const;

private:
    // a walk marks with a new stamp, so nothing is cleared between walks
    std::vector<uint32_t> seen_;
    std::vector<int> steps_;
    uint32_t stamp_ = 0;
};
