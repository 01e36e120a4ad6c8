/*
 * Tests whether a pushed box can no longer reach a target. BoxCells holds a map's occupancy and
 * recursion marks: reset sizes them, load marks one position's boxes, and dead_after_push checks
 * the pushed box and the boxes it leans on.
 */
#include "dead_push.h"

#include <algorithm>

void BoxCells::reset(const LevelMap& m) {
    map = &m;
    occupied.assign(m.cells, 0);
    in_check.assign(m.cells, 0);
    frozen_list.clear();
}

void BoxCells::load(const uint8_t* boxes, int k) {
    std::fill(occupied.begin(), occupied.end(), 0);
    for (int i = 0; i < k; ++i) occupied[boxes[i]] = 1;
}

namespace {

bool box_frozen(BoxCells& s, int c);

// A box cannot move along an axis past walls, past dead cells on both
// sides, or past a box that is itself stuck.
bool axis_blocked(BoxCells& s, int c, int d1, int d2) {
    const LevelMap& m = *s.map;
    const int a = m.next[c][d1], b = m.next[c][d2];
    // A neighbor already under test counts as blocking, which ends the recursion on a ring of
    // boxes that hold each other.
    if (a < 0 || b < 0 || s.in_check[a] || s.in_check[b]) return true;
    if (m.dead[a] && m.dead[b]) return true;
    if (s.occupied[a] && box_frozen(s, a)) return true;
    if (s.occupied[b] && box_frozen(s, b)) return true;
    return false;
}

bool box_frozen(BoxCells& s, int c) {
    s.in_check[c] = 1;
    const bool frozen = axis_blocked(s, c, DIR_UP, DIR_DOWN) && axis_blocked(s, c, DIR_LEFT, DIR_RIGHT);
    s.in_check[c] = 0;
    if (frozen) s.frozen_list.push_back(c);
    return frozen;
}

}  // namespace

bool dead_after_push(BoxCells& b, int to) {
    if (b.map->dead[to]) return true;
    b.frozen_list.clear();
    if (!box_frozen(b, to)) return false;
    // A frozen group is lost only if one of its boxes is off a target.
    for (int c : b.frozen_list)
        if (!b.map->target[c]) return true;
    return false;
}
