// Whether a push leaves the level plainly lost: the box on a cell from which
// no target can be reached, or frozen (walls, dead cells or other frozen
// boxes on both sides of both axes) off a target. The test every search of
// the toolkit makes after a push.
#pragma once

#include "level_map.h"

#include <cstdint>
#include <vector>

// The boxes of one position as the test sees them, and its scratch.
struct BoxCells {
    const LevelMap* map = nullptr;
    std::vector<char> occupied;
    std::vector<char> in_check;    // the boxes being tested, so a chain of them ends
    std::vector<int> frozen_list;  // the boxes found frozen by the last test

    void reset(const LevelMap& m);
    // the first k cells of `boxes` occupied, no others
    void load(const uint8_t* boxes, int k);
};

// `to` is the cell the box was pushed onto, already marked occupied.
bool dead_after_push(BoxCells& b, int to);
