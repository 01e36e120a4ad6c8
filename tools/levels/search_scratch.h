// What a search over positions keeps at hand: the boxes of the position it
// looks at, the player's area there, and the area after one push.
#pragma once

#include "dead_push.h"
#include "level_map.h"
#include "player_area.h"

#include <algorithm>

struct SearchScratch {
    BoxCells boxes;
    PlayerArea area, after;

    void reset(const LevelMap& m) {
        boxes.reset(m);
        area.reset(m.cells);
        after.reset(m.cells);
    }

    // The player's smallest cell once the box at `from` has gone to `to`
    // (boxes already so marked), `area` being the walk before the push and
    // `least` its smallest cell. The area gains `from` and, where `to` lay
    // in it, loses `to`; no walk is needed when that is all: no side of
    // `from` opens onto floor beyond the area, `to` was not the smallest
    // cell, and the box on it cuts nothing off.
    int player_after_push(const LevelMap& m, int from, int to, int least) {
        for (int d = 0; d < 4; ++d) {
            const int n = m.next[from][d];
            if (n >= 0 && !boxes.occupied[n] && !area.reached(n)) return after.flood(m, boxes.occupied, from);
        }
        if (area.reached(to) && (to == least || cuts_off(m, to))) return after.flood(m, boxes.occupied, from);
        return std::min(least, from);
    }

private:
    // Whether the floor round cell c falls apart without it: its free
    // neighbours lie in more than one run of free cells in the ring of eight
    // around it. (One run means every way through c can go round it.)
    bool cuts_off(const LevelMap& m, int c) const {
        auto free = [&](int x) { return x >= 0 && !boxes.occupied[x]; };
        // the ring from above, clockwise: each side, then the corner after it
        const int side[4] = {m.next[c][DIR_UP], m.next[c][DIR_RIGHT], m.next[c][DIR_DOWN], m.next[c][DIR_LEFT]};
        const int turn[4] = {DIR_RIGHT, DIR_DOWN, DIR_LEFT, DIR_UP};
        int ring[8];
        for (int i = 0; i < 4; ++i) {
            const int next_side = side[(i + 1) % 4];
            int corner = side[i] >= 0 ? m.next[side[i]][turn[i]] : -1;
            if (corner < 0 && next_side >= 0) corner = m.next[next_side][turn[(i + 3) % 4]];
            ring[2 * i] = side[i];
            ring[2 * i + 1] = corner;
        }
        // runs of free cells that hold a side; a run across the start counts once
        int runs = 0, start = -1;
        for (int i = 0; i < 8; ++i)
            if (!free(ring[i])) start = i;
        if (start < 0) return false;  // all free
        bool in_run = false, holds_side = false;
        for (int j = 1; j <= 8; ++j) {
            const int i = (start + j) % 8;
            if (free(ring[i])) {
                in_run = true;
                holds_side |= i % 2 == 0;
            } else {
                if (in_run && holds_side) ++runs;
                in_run = holds_side = false;
            }
        }
        return runs > 1;
    }
};
