// What a search over positions keeps at hand: the boxes of the position it
// looks at, the player's area there, and the area after one push.
#pragma once

#include "dead_push.h"
#include "level_map.h"
#include "player_area.h"

struct SearchScratch {
    BoxCells boxes;
    PlayerArea area, after;

    void reset(const LevelMap& m) {
        boxes.reset(m);
        area.reset(m.cells);
        after.reset(m.cells);
    }
};
