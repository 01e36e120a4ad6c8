// The freeze test the solver and the analyzer share. A search's scratch record
// brings `map`, `occupied`, `in_check` (all clear) and `frozen_list`, which
// gathers the boxes found frozen.
#pragma once

#include "level_map.h"

template <class Scratch>
bool box_frozen(Scratch& s, int c);

// A box cannot move along an axis past walls, past dead squares on both
// sides, or past a box that is itself stuck.
template <class Scratch>
bool axis_blocked(Scratch& s, int c, int d1, int d2) {
    const LevelMap& m = *s.map;
    int a = m.next[c][d1], b = m.next[c][d2];
    if (a < 0 || b < 0 || s.in_check[a] || s.in_check[b]) return true;
    if (m.dead[a] && m.dead[b]) return true;
    if (s.occupied[a] && box_frozen(s, a)) return true;
    if (s.occupied[b] && box_frozen(s, b)) return true;
    return false;
}

template <class Scratch>
bool box_frozen(Scratch& s, int c) {
    s.in_check[c] = 1;
    bool frozen = axis_blocked(s, c, DIR_UP, DIR_DOWN) && axis_blocked(s, c, DIR_LEFT, DIR_RIGHT);
    s.in_check[c] = 0;
    if (frozen) s.frozen_list.push_back(c);
    return frozen;
}
