/*
 * Flood fills the cells the player reaches, boxes counted as walls, keeping breadth-first step
 * counts. reset sizes the arrays and must come first, and each flood replaces the last walk's
 * cells, marks and steps.
 */
#include "player_area.h"

#include <algorithm>

void PlayerArea::reset(int cell_count) {
    seen_.assign(cell_count, 0);
    steps_.assign(cell_count, 0);
    stamp_ = 1;  // nothing reached before the first walk
    cells.clear();
}

int PlayerArea::flood(const LevelMap& map, const std::vector<char>& occupied, int from) {
    // A stamp that wrapped to 0 could match stale marks, so they are cleared first.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    cells.assign(1, from);
    seen_[from] = stamp_;
    steps_[from] = 0;
    int smallest = from;
    for (size_t q = 0; q < cells.size(); ++q) {
        const int x = cells[q];
        for (int d = 0; d < 4; ++d) {
            const int y = map.next[x][d];
            if (y < 0 || occupied[y] || seen_[y] == stamp_) continue;
            seen_[y] = stamp_;
            steps_[y] = steps_[x] + 1;
            cells.push_back(y);
            smallest = std::min(smallest, y);
        }
    }
    return smallest;
}

void PlayerArea::copy_steps(std::vector<int>& out) const {
    out.resize(seen_.size());
    for (size_t c = 0; c < seen_.size(); ++c) out[c] = seen_[c] == stamp_ ? steps_[c] : -1;
}
