// New rooms for the generator: carved by seeded random walks, targets set by
// a layout, the whole placed in the middle of the board. The same random
// stream gives the same room.
#pragma once

#include "level_grid.h"

#include <random>
#include <vector>

enum Layout { LAYOUT_SCATTERED, LAYOUT_CORNER, LAYOUT_TWO_STORES, LAYOUT_CENTRE };

struct RoomPlan {
    int width = 8;  // inside, walls not counted
    int height = 6;
    int boxes = 3;
    double fill = 0.55;  // share of the inside carved
    int layout = LAYOUT_SCATTERED;
    bool mirror = false;  // a room and targets the same on both sides
};

// The room solved: a box on every target and the player on a free cell;
// false when this draw makes no room for the plan.
bool carve_solved_room(const RoomPlan& plan, std::mt19937_64& rng, LevelGrid& solved);
