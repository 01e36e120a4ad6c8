/*
 * Finds a fewest-push solution by best-first search over box placements, then spells it out as
 * player moves. Each stored position keeps its sorted box cells and the smallest cell the player
 * can reach, and is found again through an XOR hash in an open-addressed table. run_search pops
 * positions by pushes done plus a weighted matching bound from lower_bound, and generates each
 * push whose player side is reachable and which is not dead. solve_level runs it with weight 1
 * and, if that stops on time or nodes, again with weight 3, then follows parent links back from
 * the goal and hands the pushes to spell_solution.
 */
#include "solver.h"

#include "bit_mix.h"
#include "level_map.h"
#include "search_scratch.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <queue>

namespace {

// Stands for a box with no way to any target; a matching that needs such a pair makes the whole
// bound this value, and run_search drops that position.
constexpr int LB_INFINITE = 1 << 20;

// Steps the seed by a fixed constant and mixes it; with the fixed seed in init_search, every
// search draws the same hash keys.
uint64_t splitmix(uint64_t& s) { return mix_bits(s += 0x9E3779B97F4A7C15ULL); }

// std::priority_queue pops its greatest element, so the reversed test on f pops the least f first,
// and among equal f the greater g, the position with more pushes done.
struct OpenEntry {
    uint32_t f;
    uint32_t g;
    uint32_t node;
    bool operator<(const OpenEntry& o) const {
        if (f != o.f) return f > o.f;  // smallest f first
        return g < o.g;                // then deepest
    }
};

// Nodes live in parallel arrays indexed by node id: boxes holds k bytes per node, g the pushes
// from the start, and parent with the push that led there (box cell and direction) rebuilds the
// solution. table maps hash slots to node id plus one, zero meaning empty; its size stays a power
// of two so table_mask picks the slot.
struct Search {
    const LevelMap* map = nullptr;
    int k = 0;
    int weight = 1;
    std::vector<uint64_t> box_key, player_key;
    std::vector<uint8_t> boxes;   // k cells per node, sorted
    std::vector<uint8_t> player;  // smallest reachable cell
    std::vector<uint32_t> parent;
    std::vector<uint32_t> g;
    std::vector<uint8_t> moved_from, moved_dir;
    std::vector<uint64_t> hash;
    std::vector<uint32_t> table;
    uint64_t table_mask = 0;
    // scratch
    SearchScratch scratch;
    // Work arrays for lower_bound's matching, 1-based with k+1 entries; cost is a (k+1) by (k+1)
    // matrix whose row and column zero stay unused.
    std::vector<int> cost, u, v, p, way, minv;
    std::vector<char> used;
};

void init_search(Search& s, const LevelMap& map, int weight) {
    s.map = &map;
    s.k = static_cast<int>(map.start_boxes.size());
    s.weight = weight;
    uint64_t seed = 0x5EED0F1E7E15ULL;
    s.box_key.resize(map.cells);
    s.player_key.resize(map.cells);
    for (int i = 0; i < map.cells; ++i) {
        s.box_key[i] = splitmix(seed);
        s.player_key[i] = splitmix(seed);
    }
    s.scratch.reset(map);
    // Starts at 65536 slots; add_node doubles it once nodes exceed half the slots.
    s.table.assign(1 << 16, 0);
    s.table_mask = (1 << 16) - 1;
    int n = s.k + 1;
    s.cost.assign(n * n, 0);
    s.u.assign(n, 0);
    s.v.assign(n, 0);
    s.p.assign(n, 0);
    s.way.assign(n, 0);
    s.minv.assign(n, 0);
    s.used.assign(n, 0);
}

// Cheapest assignment of boxes to targets by push distance (Hungarian method).
int lower_bound(Search& s, const uint8_t* bx) {
    const LevelMap& m = *s.map;
    const int n = s.k;
    const int W = n + 1;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Row i is box i and column j is target j; push_distance is indexed target first.
            // Indices start at 1 because the method uses column 0 as the free column each round
            // starts from.
            uint16_t d = m.push_distance[j][bx[i]];
            s.cost[(i + 1) * W + (j + 1)] = d == PUSH_UNREACHABLE ? LB_INFINITE : d;
        }
    std::fill(s.u.begin(), s.u.end(), 0);
    std::fill(s.v.begin(), s.v.end(), 0);
    std::fill(s.p.begin(), s.p.end(), 0);
    // Adds box rows one at a time; each round extends the matching by a shortest augmenting path
    // under the potentials u and v, so p[j] ends as the box row matched to target column j.
    for (int i = 1; i <= n; ++i) {
        s.p[0] = i;
        int j0 = 0;
        std::fill(s.minv.begin(), s.minv.end(), INT32_MAX);
        std::fill(s.used.begin(), s.used.end(), 0);
        do {
            s.used[j0] = 1;
            int i0 = s.p[j0], delta = INT32_MAX, j1 = 0;
            for (int j = 1; j <= n; ++j)
                if (!s.used[j]) {
                    // Reduced cost of the edge; minv[j] keeps the least seen for column j and
                    // way[j] the column it was reached from.
                    int cur = s.cost[i0 * W + j] - s.u[i0] - s.v[j];
                    if (cur < s.minv[j]) {
                        s.minv[j] = cur;
                        s.way[j] = j0;
                    }
                    if (s.minv[j] < delta) {
                        delta = s.minv[j];
                        j1 = j;
                    }
                }
            // Shifting the potentials by delta keeps used edges at reduced cost zero and brings
            // column j1 down to zero.
            for (int j = 0; j <= n; ++j)
                if (s.used[j]) {
                    s.u[s.p[j]] += delta;
                    s.v[j] -= delta;
                } else {
                    s.minv[j] -= delta;
                }
            j0 = j1;
        } while (s.p[j0] != 0);
        // Flips the augmenting path back to column 0, handing each column the row of the column
        // before it.
        do {
            int j1 = s.way[j0];
            s.p[j0] = s.p[j1];
            j0 = j1;
        } while (j0);
    }
    // Example: box 1 costs {1,3} and box 2 costs {2,1} to the two targets; the matching gives box
    // 1 to target 1 and box 2 to target 2, a bound of 2. Any unreachable pair in the matching
    // makes the bound LB_INFINITE.
    int total = 0;
    for (int j = 1; j <= n; ++j) {
        int c = s.cost[s.p[j] * W + j];
        if (c >= LB_INFINITE) return LB_INFINITE;
        total += c;
    }
    return total;
}

// Reinserts every node in id order with the same linear probing into a table twice the size; slots
// taken before the call no longer hold.
void grow_table(Search& s) {
    size_t size = s.table.size() * 2;
    s.table.assign(size, 0);
    s.table_mask = size - 1;
    for (uint32_t i = 0; i < s.hash.size(); ++i) {
        uint64_t slot = s.hash[i] & s.table_mask;
        while (s.table[slot]) slot = (slot + 1) & s.table_mask;
        s.table[slot] = i + 1;
    }
}

// Index of the stored node with these boxes and player cell, or -1 with the free slot.
int64_t find_node(Search& s, uint64_t h, const uint8_t* bx, int pl, uint64_t& slot) {
    // Linear probing from the hash's low bits; a zero slot ends the probe. Box bytes and player
    // cell are compared in full, so a hash collision never merges two positions.
    slot = h & s.table_mask;
    while (s.table[slot]) {
        uint32_t n = s.table[slot] - 1;
        if (s.hash[n] == h && s.player[n] == pl && std::memcmp(&s.boxes[size_t(n) * s.k], bx, s.k) == 0) return n;
        slot = (slot + 1) & s.table_mask;
    }
    return -1;
}

uint32_t add_node(Search& s, uint64_t h, const uint8_t* bx, int pl, uint32_t parent, uint32_t g, int from, int dir,
                  uint64_t slot) {
    // slot must be the empty slot find_node just returned on this table; it is filled before any
    // growth, and grow_table rehashes every node itself.
    uint32_t n = static_cast<uint32_t>(s.hash.size());
    s.boxes.insert(s.boxes.end(), bx, bx + s.k);
    s.player.push_back(static_cast<uint8_t>(pl));
    s.parent.push_back(parent);
    s.g.push_back(g);
    s.moved_from.push_back(static_cast<uint8_t>(from));
    s.moved_dir.push_back(static_cast<uint8_t>(dir));
    s.hash.push_back(h);
    s.table[slot] = n + 1;
    // Keeps at least half the slots empty so probes stay short and always end on an empty slot.
    if (s.hash.size() * 2 > s.table.size()) grow_table(s);
    return n;
}

enum SearchOutcome { SEARCH_FOUND, SEARCH_EXHAUSTED, SEARCH_STOPPED };

SearchOutcome run_search(Search& s, std::chrono::steady_clock::time_point deadline, size_t max_nodes, uint32_t& goal) {
    const LevelMap& m = *s.map;
    const int k = s.k;
    std::vector<uint8_t> cur(k), child(k);
    std::copy(m.start_boxes.begin(), m.start_boxes.end(), cur.begin());
    std::vector<char>& occupied = s.scratch.boxes.occupied;
    for (int b : cur) occupied[b] = 1;
    // The flood returns the smallest reachable cell, so positions that differ only by where the
    // player stands in one area share a node.
    int start_norm = s.scratch.area.flood(m, occupied, m.start_player);
    // occupied is shared scratch, cleared after every use, so each expansion starts from an empty
    // board.
    for (int b : cur) occupied[b] = 0;
    // The hash is the XOR of the player's key and one key per box; child hashes are then updated
    // by XOR alone.
    uint64_t h0 = s.player_key[start_norm];
    for (int b : cur) h0 ^= s.box_key[b];
    int lb0 = lower_bound(s, cur.data());
    if (lb0 >= LB_INFINITE) return SEARCH_EXHAUSTED;
    uint64_t slot;
    // Called only for the free slot; the table is still empty.
    find_node(s, h0, cur.data(), start_norm, slot);
    uint32_t root = add_node(s, h0, cur.data(), start_norm, UINT32_MAX, 0, 0, 0, slot);
    // A zero bound is taken as solved before any push.
    if (lb0 == 0) {
        goal = root;
        return SEARCH_FOUND;
    }
    std::priority_queue<OpenEntry> open;
    open.push({static_cast<uint32_t>(s.weight * lb0), 0, root});
    size_t expansions = 0;
    while (!open.empty()) {
        OpenEntry e = open.top();
        open.pop();
        if (e.g != s.g[e.node]) continue;  // a shorter way here was found later
        // Counts real expansions and checks the clock and node count on every 256th, keeping the
        // time call off most pops.
        if ((++expansions & 255) == 0 && (std::chrono::steady_clock::now() > deadline || s.hash.size() > max_nodes))
            return SEARCH_STOPPED;
        const uint32_t node = e.node;
        std::memcpy(cur.data(), &s.boxes[size_t(node) * k], k);
        for (int b : cur) occupied[b] = 1;
        // The player's area is flooded once per node and serves all of its pushes.
        s.scratch.area.flood(m, occupied, s.player[node]);
        const uint64_t parent_hash = s.hash[node];
        const int parent_norm = s.player[node];
        const uint32_t g = s.g[node];
        for (int i = 0; i < k; ++i) {
            const int b = cur[i];
            for (int d = 0; d < 4; ++d) {
                int behind = m.next[b][opposite(d)], to = m.next[b][d];
                // A push in direction d needs the player on behind, inside this area, and a free
                // cell beyond that is not dead.
                if (behind < 0 || to < 0 || !s.scratch.area.reached(behind) || occupied[to] || m.dead[to]) continue;
                // The box is moved in occupied so dead_after_push and the flood see the child; the
                // two lines after the block undo it.
                occupied[b] = 0;
                occupied[to] = 1;
                if (!dead_after_push(s.scratch.boxes, to)) {
                    // keep the box list sorted
                    child = cur;
                    child[i] = static_cast<uint8_t>(to);
                    // Only child[i] changed, so it bubbles one way until the list is sorted again;
                    // sorted lists let equal box sets compare equal byte for byte.
                    int j = i;
                    while (j > 0 && child[j - 1] > child[j]) {
                        std::swap(child[j - 1], child[j]);
                        --j;
                    }
                    while (j + 1 < k && child[j + 1] < child[j]) {
                        std::swap(child[j + 1], child[j]);
                        ++j;
                    }
                    // After the push the player stands on b, the box's old cell.
                    int norm = s.scratch.after.flood(m, occupied, b);
                    // Takes the box off b, puts it on to, and swaps the parent's player key for
                    // the child's.
                    uint64_t h =
                        parent_hash ^ s.box_key[b] ^ s.box_key[to] ^ s.player_key[parent_norm] ^ s.player_key[norm];
                    int64_t found = find_node(s, h, child.data(), norm, slot);
                    const uint32_t ng = g + 1;
                    // the bound only for positions that are new or reached by a shorter way
                    int lb = LB_INFINITE;
                    if (found < 0 || s.g[found] > ng) lb = lower_bound(s, child.data());
                    if (lb < LB_INFINITE) {
                        uint32_t id;
                        if (found < 0) {
                            id = add_node(s, h, child.data(), norm, node, ng, b, d, slot);
                        } else {
                            // Reopens a stored node reached by fewer pushes; its older open entry
                            // now carries a stale g and is skipped when popped.
                            id = static_cast<uint32_t>(found);
                            s.g[id] = ng;
                            s.parent[id] = node;
                            s.moved_from[id] = static_cast<uint8_t>(b);
                            s.moved_dir[id] = static_cast<uint8_t>(d);
                        }
                        // The goal is accepted when generated, not when popped.
                        if (lb == 0) {
                            goal = id;
                            // Leaves occupied all zero: b was cleared above and to is cleared
                            // here.
                            for (int x : cur) occupied[x] = 0;
                            occupied[to] = 0;
                            return SEARCH_FOUND;
                        }
                        open.push({ng + static_cast<uint32_t>(s.weight * lb), ng, id});
                    }
                }
                occupied[to] = 0;
                occupied[b] = 1;
            }
        }
        for (int b : cur) occupied[b] = 0;
    }
    return SEARCH_EXHAUSTED;
}

// Walks the player between pushes along shortest paths.
std::string spell_solution(const LevelMap& m, const std::vector<std::pair<int, int>>& pushes, int& move_count) {
    // Replays the pushes on its own board from the start; a breadth-first search from the player,
    // stopped once the cell behind the box is reached, gives a shortest walk to each push.
    std::vector<char> occupied(m.cells, 0);
    for (int b : m.start_boxes) occupied[b] = 1;
    int player = m.start_player;
    std::string out;
    std::vector<int> came(m.cells), queue;
    for (auto [from, dir] : pushes) {
        int behind = m.next[from][opposite(dir)];
        std::fill(came.begin(), came.end(), -1);
        queue.assign(1, player);
        // came holds each cell's predecessor; the player's own cell points to itself, marking it
        // seen and ending the walk back.
        came[player] = player;
        for (size_t q = 0; q < queue.size() && came[behind] < 0; ++q) {
            int x = queue[q];
            for (int d = 0; d < 4; ++d) {
                int y = m.next[x][d];
                if (y < 0 || occupied[y] || came[y] >= 0) continue;
                came[y] = x;
                queue.push_back(y);
            }
        }
        std::string walk;
        // Walks back from behind to the player, emitting each step's direction, then reverses them
        // into forward order.
        for (int x = behind; x != player; x = came[x]) {
            int prev = came[x];
            for (int d = 0; d < 4; ++d)
                if (m.next[prev][d] == x) walk += move_letter(d, false);
        }
        std::reverse(walk.begin(), walk.end());
        out += walk;
        out += move_letter(dir, true);
        occupied[from] = 0;
        occupied[m.next[from][dir]] = 1;
        player = from;
    }
    // One letter per move, pushes included, so the string length is the move count.
    move_count = static_cast<int>(out.size());
    return out;
}

}  // namespace

SolveResult solve_level(const LevelGrid& level, const SolveOptions& options) {
    SolveResult result;
    auto started = std::chrono::steady_clock::now();
    LevelMap map;
    // A level that cannot be mapped returns with only error set.
    if (!build_level_map(level, map, result.error)) return result;
    // Phase 0 searches with weight 1; phase 1, with weight 3, runs only if phase 0 stopped without
    // solving or proving unsolvable. A limit of zero or less skips its phase.
    for (int phase = 0; phase < 2 && !result.solved && !result.unsolvable; ++phase) {
        double limit = phase == 0 ? options.time_limit : options.fallback_time;
        if (limit <= 0) continue;
        Search s;
        init_search(s, map, phase == 0 ? 1 : 3);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<int64_t>(limit * 1e6));
        uint32_t goal = 0;
        SearchOutcome outcome = run_search(s, deadline, options.max_nodes, goal);
        result.nodes += s.hash.size();
        // Only an exhausted search marks the level unsolvable.
        if (outcome == SEARCH_EXHAUSTED) result.unsolvable = true;
        if (outcome == SEARCH_FOUND) {
            std::vector<std::pair<int, int>> pushes;
            // The root's parent is UINT32_MAX, so this collects the pushes last first.
            for (uint32_t n = goal; s.parent[n] != UINT32_MAX; n = s.parent[n])
                pushes.push_back({s.moved_from[n], s.moved_dir[n]});
            std::reverse(pushes.begin(), pushes.end());
            result.solved = true;
            result.optimal = phase == 0;
            result.pushes = static_cast<int>(pushes.size());
            result.lurd = spell_solution(map, pushes, result.moves);
        }
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}
