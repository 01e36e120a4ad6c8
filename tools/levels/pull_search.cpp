/*
 * Lists every position that can reach the solved one, breadth first over pulls. It seeds one
 * position per floor region around the boxes on their targets, then expands each stored position,
 * in the order the table numbers them, into its pulls. Numbering in discovery order keeps depth
 * nondecreasing, so first can mark where each layer starts as it appears.
 */
#include "pull_search.h"

#include "player_area.h"

#include <algorithm>
#include <cstring>

int PullLayers::complete_depth() const {
    // Uncapped, every layer is whole; first ends with the size, so the last layer is first.size()
    // - 2.
    if (!capped) return static_cast<int>(first.size()) - 2;
    // the layer below the one being expanded is whole
    return expanded == 0 ? 0 : depth[expanded - 1];
}

void pull_search(const LevelMap& map, double max_depth, size_t max_positions, PullLayers& out) {
    const int k = static_cast<int>(map.targets.size());
    PositionTable& positions = out.positions;
    positions.init(k);
    out.first.assign(1, 0);
    out.expanded = 0;
    out.capped = false;
    std::vector<char> occupied(map.cells, 0);
    PlayerArea area, after;
    area.reset(map.cells);
    after.reset(map.cells);
    std::vector<uint8_t> p(k + 1), t(k + 1);
    std::vector<int16_t>& depth = out.depth;
    bool added;
    for (int target : map.targets) occupied[target] = 1;
    std::copy(map.targets.begin(), map.targets.end(), p.begin());
    std::sort(p.begin(), p.begin() + k);
    std::vector<char> covered(map.cells, 0);
    // Each region not yet covered seeds one position, named by its smallest cell.
    for (int c = 0; c < map.cells; ++c) {
        if (occupied[c] || covered[c]) continue;
        p[k] = static_cast<uint8_t>(area.flood(map, occupied, c));
        for (int x : area.cells) covered[x] = 1;
        positions.find_or_add(p.data(), added);
    }
    depth.assign(positions.size(), 0);
    for (size_t cur = 0; cur < positions.size(); ++cur) {
        if (positions.size() > max_positions) {
            out.capped = true;
            break;
        }
        // Layers come in order, so the first position at max_depth ends the search.
        if (depth[cur] >= max_depth) break;
        std::memcpy(p.data(), positions.at(cur), k + 1);
        std::fill(occupied.begin(), occupied.end(), 0);
        for (int i = 0; i < k; ++i) occupied[p[i]] = 1;
        area.flood(map, occupied, p[k]);
        for (int i = 0; i < k; ++i) {
            const int x = p[i];
            for (int e = 0; e < 4; ++e) {
                const int a = map.next[x][e];  // the player stands here
                if (a < 0 || !area.reached(a)) continue;
                const int c = map.next[a][e];  // and steps back to here
                if (c < 0 || occupied[c]) continue;
                // The pull: the box goes from x to a, where the player stood, and the player backs
                // onto c; both marks are restored after.
                occupied[x] = 0;
                occupied[a] = 1;
                std::memcpy(t.data(), p.data(), k + 1);
                t[i] = static_cast<uint8_t>(a);
                std::sort(t.begin(), t.begin() + k);
                t[k] = static_cast<uint8_t>(after.flood(map, occupied, c));
                positions.find_or_add(t.data(), added);
                if (added) {
                    // The first position of a new layer opens that layer in first.
                    if (depth[cur] + 1 == static_cast<int>(out.first.size())) out.first.push_back(depth.size());
                    depth.push_back(static_cast<int16_t>(depth[cur] + 1));
                }
                occupied[a] = 0;
                occupied[x] = 1;
            }
        }
        out.expanded = cur + 1;
    }
    out.first.push_back(positions.size());
}
