/*
 * Searches every position reachable from a level's start by pushes that dead_after_push lets
 * through, then measures the level on that graph. explore adds positions breadth first, each a
 * list of box cells plus a player byte, and stores each position's pushes as one compressed row of
 * edges. distances_to_goal then sweeps back from the solved nodes to give each node its fewest
 * pushes. optimal_paths keeps the nodes of fewest-push lines in layer order, and best_ways and
 * least_risk each walk that order once. analyze_level runs these in turn, then re-analyzes the
 * level once for each box that starts on a target, with that box walled in.
 */
#include "analyzer.h"

#include "level_map.h"
#include "position_table.h"
#include "search_scratch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// One push: the box leaves cell from in direction dir and lands on m.next[from][dir], leaving the
// player on from; child is the node the push leads to.
struct Edge {
    uint32_t child;
    uint8_t from, dir;
};

struct Graph {
    PositionTable space;
    std::vector<uint32_t> first_edge;  // CSR: edges of node n are [first_edge[n], first_edge[n + 1])
    std::vector<Edge> edges;
    std::vector<int32_t> dist;  // pushes to solved, -1 when unsolvable
    // Set when the table passed the cap; the edge rows are then unfinished and distances are never
    // computed.
    bool capped = false;
    // Counts for the start only: pushes with a free landing cell and a reachable cell behind, and
    // those that dead_after_push rejected.
    int first_legal = 0, first_obviously_dead = 0;
};

bool is_solved(const LevelMap& m, const uint8_t* pos, int k) {
    for (int i = 0; i < k; ++i)
        if (!m.target[pos[i]]) return false;
    return true;
}

// Node ids follow discovery, so node 0 is the start; first_edge gets node n's row start before n
// is expanded, and one closing entry after the loop.
void explore(const LevelMap& m, SearchScratch& s, size_t cap, Graph& g) {
    const int k = static_cast<int>(m.start_boxes.size());
    g.space.init(k);
    std::vector<uint8_t> pos(k + 1), child(k + 1);
    std::copy(m.start_boxes.begin(), m.start_boxes.end(), pos.begin());
    s.boxes.load(pos.data(), k);
    pos[k] = static_cast<uint8_t>(s.area.flood(m, s.boxes.occupied, m.start_player));
    bool added;
    g.space.find_or_add(pos.data(), added);
    for (size_t n = 0; n < g.space.size(); ++n) {
        g.first_edge.push_back(static_cast<uint32_t>(g.edges.size()));
        if (g.space.size() > cap) {
            g.capped = true;
            return;
        }
        std::memcpy(pos.data(), g.space.at(n), k + 1);
        if (is_solved(m, pos.data(), k)) continue;  // play ends here
        s.boxes.load(pos.data(), k);
        s.area.flood(m, s.boxes.occupied, pos[k]);
        std::vector<char>& occupied = s.boxes.occupied;
        for (int i = 0; i < k; ++i) {
            const int b = pos[i];
            for (int d = 0; d < 4; ++d) {
                int behind = m.next[b][opposite(d)], to = m.next[b][d];
                if (behind < 0 || to < 0 || !s.area.reached(behind) || occupied[to]) continue;
                if (n == 0) ++g.first_legal;
                // The box is moved in the occupancy grid only for the dead check and is then put
                // back, so each next push is tried against this node's boxes.
                occupied[b] = 0;
                occupied[to] = 1;
                bool dead = dead_after_push(s.boxes, to);
                if (dead) {
                    if (n == 0) ++g.first_obviously_dead;
                } else {
                    child = pos;
                    child[i] = static_cast<uint8_t>(to);
                    // Sorting makes the node independent of which box index moved, so one layout
                    // reached by different pushes is one entry.
                    std::sort(child.begin(), child.begin() + k);
                    child[k] = static_cast<uint8_t>(s.player_after_push(m, b, to, pos[k]));
                    uint32_t id = g.space.find_or_add(child.data(), added);
                    g.edges.push_back({id, static_cast<uint8_t>(b), static_cast<uint8_t>(d)});
                }
                occupied[to] = 0;
                occupied[b] = 1;
            }
        }
    }
    g.first_edge.push_back(static_cast<uint32_t>(g.edges.size()));
}

// Pushes to solved from every position, by a backward sweep from the solved ones.
void distances_to_goal(const LevelMap& m, Graph& g) {
    const size_t n = g.space.size();
    const int k = g.space.boxes();
    // Builds the reverse adjacency by counting sort: in_count[v + 1] counts edges into v, and
    // after the prefix sum in_count[v] is where v's parents start in parents.
    std::vector<uint32_t> in_count(n + 1, 0);
    for (const Edge& e : g.edges) ++in_count[e.child + 1];
    for (size_t i = 0; i < n; ++i) in_count[i + 1] += in_count[i];
    std::vector<uint32_t> parents(g.edges.size());
    std::vector<uint32_t> fill(in_count.begin(), in_count.end() - 1);
    for (size_t u = 0; u < n; ++u)
        for (uint32_t e = g.first_edge[u]; e < g.first_edge[u + 1]; ++e)
            parents[fill[g.edges[e].child]++] = static_cast<uint32_t>(u);
    g.dist.assign(n, -1);
    std::vector<uint32_t> queue;
    // Each push costs one, so a breadth-first search from all solved nodes at once gives each node
    // its fewest pushes when it is first reached; unreached nodes keep -1.
    for (size_t u = 0; u < n; ++u)
        if (is_solved(m, g.space.at(u), k)) {
            g.dist[u] = 0;
            queue.push_back(static_cast<uint32_t>(u));
        }
    for (size_t q = 0; q < queue.size(); ++q) {
        uint32_t v = queue[q];
        for (uint32_t i = in_count[v]; i < in_count[v + 1]; ++i) {
            uint32_t u = parents[i];
            if (g.dist[u] >= 0) continue;
            g.dist[u] = g.dist[v] + 1;
            queue.push_back(u);
        }
    }
}

// One way of standing in a position of an optimal solution: the player right
// behind the box it last pushed.
struct Way {
    uint32_t node;
    uint8_t player, last_box;  // last_box 255 before the first push
    int moves, changes;
    // prev indexes the ways vector and is UINT32_MAX at the start; from and dir repeat the push
    // that made this way, for rebuilding the solution.
    uint32_t prev;
    uint8_t from, dir;
};

constexpr uint8_t NO_BOX = 255;

struct OptimalPaths {
    std::vector<uint32_t> nodes;  // on some push-optimal solution, by pushes made
    std::vector<int32_t> index;   // node -> place in nodes, -1 if not there
};

// Follows from the start only edges that lower the distance by one, so nodes come in layers by
// pushes made and each node is listed once.
OptimalPaths optimal_paths(const Graph& g) {
    OptimalPaths p;
    p.index.assign(g.space.size(), -1);
    p.nodes.push_back(0);
    p.index[0] = 0;
    for (size_t q = 0; q < p.nodes.size(); ++q) {
        uint32_t u = p.nodes[q];
        for (uint32_t e = g.first_edge[u]; e < g.first_edge[u + 1]; ++e) {
            uint32_t v = g.edges[e].child;
            if (g.dist[v] != g.dist[u] - 1 || p.index[v] >= 0) continue;
            p.index[v] = static_cast<int32_t>(p.nodes.size());
            p.nodes.push_back(v);
        }
    }
    return p;
}

bool better(const Way& a, int moves, int changes, bool moves_first) {
    if (moves_first) return moves < a.moves || (moves == a.moves && changes < a.changes);
    return changes < a.changes || (changes == a.changes && moves < a.moves);
}

// Best way through the optimal solutions by (moves, changes) or (changes,
// moves); marks the cells touched on the way when `used` is given.
std::vector<Way> best_ways(const LevelMap& m, SearchScratch& s, const Graph& g, const OptimalPaths& p, bool moves_first,
                           std::vector<char>* used, uint32_t& goal_way) {
    const int k = g.space.boxes();
    std::vector<Way> ways;
    // at[q] holds the ways standing in p.nodes[q], at most one for each pair of player cell and
    // last box cell.
    std::vector<std::vector<uint32_t>> at(p.nodes.size());
    ways.push_back({0, static_cast<uint8_t>(m.start_player), NO_BOX, 0, 0, UINT32_MAX, 0, 0});
    at[0].push_back(0);
    goal_way = UINT32_MAX;
    std::vector<int> player_dist;
    std::vector<std::vector<int>> from_dist;
    // Every optimal edge leads into the next layer, so all ways into a node are final before its
    // turn comes.
    for (size_t q = 0; q < p.nodes.size(); ++q) {
        const uint32_t u = p.nodes[q];
        const uint8_t* pos = g.space.at(u);
        s.boxes.load(pos, k);
        if (used)
            for (int i = 0; i < k; ++i) (*used)[pos[i]] = 1;
        if (g.dist[u] == 0) {
            for (uint32_t w : at[q])
                if (goal_way == UINT32_MAX || better(ways[goal_way], ways[w].moves, ways[w].changes, moves_first))
                    goal_way = w;
            continue;
        }
        std::vector<uint32_t> out;
        for (uint32_t e = g.first_edge[u]; e < g.first_edge[u + 1]; ++e)
            if (g.dist[g.edges[e].child] == g.dist[u] - 1) out.push_back(e);
        if (used) {
            from_dist.clear();
            for (uint32_t e : out) {
                s.area.flood(m, s.boxes.occupied, m.next[g.edges[e].from][opposite(g.edges[e].dir)]);
                from_dist.emplace_back();
                s.area.copy_steps(from_dist.back());
            }
        }
        for (uint32_t w : at[q]) {
            s.area.flood(m, s.boxes.occupied, ways[w].player);
            s.area.copy_steps(player_dist);
            for (size_t j = 0; j < out.size(); ++j) {
                const Edge& e = g.edges[out[j]];
                const int behind = m.next[e.from][opposite(e.dir)];
                const int to = m.next[e.from][e.dir];
                // A cell lies on a shortest walk from the player to the cell behind exactly when
                // its steps from both ends add up to the walk's length.
                if (used)
                    for (int c = 0; c < m.cells; ++c)
                        if (player_dist[c] >= 0 && player_dist[c] + from_dist[j][c] == player_dist[behind])
                            (*used)[c] = 1;
                // Walking steps to the cell behind plus one for the push: 3 moves so far and a
                // 4-step walk give 8.
                const int moves = ways[w].moves + player_dist[behind] + 1;
                // The box now pushed sits on e.from; a change counts only when an earlier push
                // left its box somewhere else.
                const int changes = ways[w].changes + (ways[w].last_box != NO_BOX && ways[w].last_box != e.from);
                auto& there = at[p.index[e.child]];
                uint32_t found = UINT32_MAX;
                // Ways into the child are merged by where the player (e.from) and the pushed box
                // (to) stand; a beaten entry is overwritten in place, since the child's later
                // layer is not processed yet.
                for (uint32_t x : there)
                    if (ways[x].player == e.from && ways[x].last_box == to) found = x;
                Way next{e.child, e.from, static_cast<uint8_t>(to), moves, changes, w, e.from, e.dir};
                if (found == UINT32_MAX) {
                    there.push_back(static_cast<uint32_t>(ways.size()));
                    ways.push_back(next);
                } else if (better(ways[found], moves, changes, moves_first)) {
                    ways[found] = next;
                }
            }
        }
    }
    return ways;
}

// Replays the pushes from the start boxes, writing for each push the walk to the cell behind the
// box and then the push letter; it overwrites s.boxes.occupied.
std::string spell(const LevelMap& m, SearchScratch& s, const std::vector<std::pair<int, int>>& pushes) {
    std::vector<uint8_t> boxes(m.start_boxes.begin(), m.start_boxes.end());
    std::vector<char>& occupied = s.boxes.occupied;
    std::fill(occupied.begin(), occupied.end(), 0);
    for (int b : boxes) occupied[b] = 1;
    int player = m.start_player;
    std::string out;
    for (auto [from, dir] : pushes) {
        int behind = m.next[from][opposite(dir)];
        s.area.flood(m, occupied, behind);  // walk back from the goal along falling distances
        std::string walk;
        for (int x = player; x != behind;) {
            for (int d = 0; d < 4; ++d) {
                int y = m.next[x][d];
                // Each step goes to a neighbour one step nearer the cell behind, taking the first
                // direction that fits, so the walk is a shortest one.
                if (y >= 0 && s.area.steps(y) == s.area.steps(x) - 1) {
                    walk += move_letter(d, false);
                    x = y;
                    break;
                }
            }
        }
        out += walk;
        out += move_letter(dir, true);
        occupied[from] = 0;
        occupied[m.next[from][dir]] = 1;
        player = from;
    }
    return out;
}

// A haul is a run of pushes of one box in one direction, each starting where the last one left the
// box, counted when it is 4 or more long. The index runs one past the end to flush the last run.
// Five straight pushes of one box and then two others give 5 / 7, about 0.71.
double haul_share(const LevelMap& m, const std::vector<std::pair<int, int>>& pushes) {
    if (pushes.empty()) return 0;
    int in_hauls = 0, run = 0;
    for (size_t i = 0; i <= pushes.size(); ++i) {
        bool continues = i > 0 && i < pushes.size() && pushes[i].second == pushes[i - 1].second &&
                         pushes[i].first == m.next[pushes[i - 1].first][pushes[i - 1].second];
        if (continues) {
            ++run;
            continue;
        }
        if (run >= 4) in_hauls += run;
        run = 1;
    }
    return static_cast<double>(in_hauls) / pushes.size();
}

GridCell grid_cell(const LevelMap& m, int c) { return {m.column[c], m.row[c]}; }

// Every edge passed the dead check, and the solvable ones lead to a node with a distance. Four
// edges with one solvable give log2(4) = 2 bits; all solvable give 0.
double position_risk(const Graph& g, uint32_t u) {
    int plausible = 0, solvable = 0;
    for (uint32_t e = g.first_edge[u]; e < g.first_edge[u + 1]; ++e) {
        ++plausible;
        solvable += g.dist[g.edges[e].child] >= 0;
    }
    return std::log2(static_cast<double>(plausible) / solvable);
}

// Positions of push-optimal solutions come layer by layer, so one pass in
// that order finds the cheapest way to each.
double least_risk(const Graph& g, const OptimalPaths& p) {
    std::vector<double> best(p.nodes.size(), INFINITY);
    best[0] = 0;
    double goal = INFINITY;
    for (size_t q = 0; q < p.nodes.size(); ++q) {
        const uint32_t u = p.nodes[q];
        if (g.dist[u] == 0) {
            goal = std::min(goal, best[q]);
            continue;
        }
        // Risk is paid at the node a push leaves from, so goal nodes add nothing and each optimal
        // child is offered best[q] plus u's risk.
        const double here = best[q] + position_risk(g, u);
        for (uint32_t e = g.first_edge[u]; e < g.first_edge[u + 1]; ++e) {
            const uint32_t v = g.edges[e].child;
            if (g.dist[v] == g.dist[u] - 1) best[p.index[v]] = std::min(best[p.index[v]], here);
        }
    }
    return goal;
}

// Fewest runs of pushes of one box over every solution, however long: a
// search over (position, box last pushed) where only a change of box costs.
int fewest_runs_any(const LevelMap& m, const Graph& g) {
    const int k = g.space.boxes();
    if (g.dist[0] == 0) return 0;
    // state: position * (k + 1) + the index of the box pushed last, k before any push
    auto state = [&](uint32_t node, int box) { return static_cast<uint32_t>(node * (k + 1) + box); };
    std::vector<uint16_t> cost(g.space.size() * (k + 1), UINT16_MAX);
    cost[state(0, k)] = 0;
    // A 0-1 breadth-first search: now is read while it grows, since pushing the same box again
    // costs nothing, and later gathers states that cost one run more.
    std::vector<uint32_t> now{state(0, k)}, later;  // this cost, one more
    for (uint16_t runs = 0; !now.empty(); ++runs) {
        for (size_t q = 0; q < now.size(); ++q) {
            const uint32_t st = now[q];
            if (cost[st] != runs) continue;
            const uint32_t u = st / (k + 1);
            const int last = static_cast<int>(st % (k + 1));
            if (g.dist[u] == 0) return runs;
            const uint8_t* pos = g.space.at(u);
            for (uint32_t e = g.first_edge[u]; e < g.first_edge[u + 1]; ++e) {
                const Edge& edge = g.edges[e];
                if (g.dist[edge.child] < 0) continue;
                const uint8_t* child = g.space.at(edge.child);
                const int to = m.next[edge.from][edge.dir];
                // Boxes are sorted in each node, so the moved box's index is found by its landing
                // cell in the child.
                const int moved = static_cast<int>(std::find(child, child + k, to) - child);
                // The last box is pushed again when the box at that index in this node sits on
                // from. Index k means no push yet, so the first push costs a run. Pushes of boxes
                // A, A, B, A cost 1, 0, 1, 1, for 3 runs.
                const bool same = last < k && pos[last] == edge.from;
                const uint32_t next = state(edge.child, moved);
                const uint16_t c = static_cast<uint16_t>(runs + (same ? 0 : 1));
                if (c < cost[next]) {
                    cost[next] = c;
                    (same ? now : later).push_back(next);
                }
            }
        }
        now.swap(later);
        later.clear();
    }
    return -1;
}

}  // namespace

LevelAnalysis analyze_level(const LevelGrid& level, const AnalyzeOptions& options) {
    LevelAnalysis a;
    LevelMap m;
    // A map that cannot be built leaves its reason in error and every count at its default.
    if (!build_level_map(level, m, a.error)) return a;
    const int k = static_cast<int>(m.start_boxes.size());
    a.boxes = k;
    a.floor = m.cells;
    SearchScratch s;
    s.reset(m);
    Graph g;
    explore(m, s, options.max_positions, g);
    a.positions = g.space.size();
    if (g.capped) {
        a.capped = true;
        return a;
    }
    distances_to_goal(m, g);
    a.solvable = g.dist[0] >= 0;
    a.pushes = g.dist[0];
    for (int32_t d : g.dist) a.solvable_positions += d >= 0;
    a.solvable_share = static_cast<double>(a.solvable_positions) / a.positions;
    a.first_legal = g.first_legal;
    a.first_obviously_dead = g.first_obviously_dead;
    // Node 0's edges are its pushes that passed the dead check, so first_solvable plus first_dead
    // equals first_legal less first_obviously_dead.
    for (uint32_t e = g.first_edge[0]; e < g.first_edge[1]; ++e)
        (g.dist[g.edges[e].child] >= 0 ? a.first_solvable : a.first_dead)++;
    // The home-box runs below use full = false and stop here, so the recursion goes only one level
    // deep.
    if (!a.solvable || !options.full) return a;

    OptimalPaths p = optimal_paths(g);

    std::vector<char> used(m.cells, 0);
    used[m.start_player] = 1;
    uint32_t goal = 0;
    // The changes-first run only gives fewest_changes; the moves-first run picks the solution to
    // ship and marks the used floor.
    std::vector<Way> ways = best_ways(m, s, g, p, false, nullptr, goal);
    a.fewest_changes = ways[goal].changes;
    ways = best_ways(m, s, g, p, true, &used, goal);
    std::vector<std::pair<int, int>> pushes;
    for (uint32_t w = goal; ways[w].prev != UINT32_MAX; w = ways[w].prev) pushes.push_back({ways[w].from, ways[w].dir});
    std::reverse(pushes.begin(), pushes.end());
    // Risk is what the player faces on the way the level is shown solved: at
    // each position of that solution, the pushes that look fine against those
    // that keep the level solvable.
    a.risk = 0;
    for (uint32_t w = goal; ways[w].prev != UINT32_MAX; w = ways[w].prev)
        a.risk += position_risk(g, ways[ways[w].prev].node);
    a.least_risk = least_risk(g, p);
    const int runs_any = fewest_runs_any(m, g);
    a.solution = spell(m, s, pushes);
    a.moves = static_cast<int>(a.solution.size());
    a.solution_changes = ways[goal].changes;
    a.haul_share = haul_share(m, pushes);
    for (int c = 0; c < m.cells; ++c)
        if (!used[c]) a.unused.push_back(grid_cell(m, c));

    // A home box that never moves is a wall standing on a target: with it
    // walled in, the level either keeps its fewest pushes or it does not.
    a.must_move = 0;
    int must_move_any = 0;
    for (int b : m.start_boxes) {
        // A box off a target moves in every solution, so it counts for both tallies without a
        // search.
        if (!m.target[b]) {
            ++a.must_move;
            ++must_move_any;
            continue;
        }
        LevelGrid frozen = level;
        frozen.code[m.column[b]][m.row[b]] = CELL_WALL;
        AnalyzeOptions quick = options;
        quick.full = false;
        LevelAnalysis f = analyze_level(frozen, quick);
        // must_move_any counts a home box when walling it in breaks the map or leaves no solution;
        // a capped check does not count it.
        if (!f.error.empty() || (!f.capped && !f.solvable)) ++must_move_any;
        // A home box is decoration only when the walled-in level is fully searched and still
        // solves in the same fewest pushes.
        if (f.error.empty() && !f.capped && f.solvable && f.pushes == a.pushes) {
            a.decoration.push_back(grid_cell(m, b));
        } else {
            a.home_leaves.push_back(grid_cell(m, b));
            ++a.must_move;
        }
    }
    // Runs of one box are changes plus one: 4 changes with 3 boxes that must move give 5 - 3 = 2.
    a.revisits = a.fewest_changes + 1 - a.must_move;
    a.revisits_any = runs_any - must_move_any;
    return a;
}

namespace {

using Shape = std::vector<std::pair<int, int>>;

// Floor cells, or only the targets, of a level.
Shape level_shape(const LevelGrid& level, bool targets_only) {
    Shape cells;
    LevelMap m;
    std::string reason;
    if (!build_level_map(level, m, reason)) return cells;
    for (int c = 0; c < m.cells; ++c)
        if (!targets_only || m.target[c]) cells.push_back({m.column[c], m.row[c]});
    return cells;
}

// Most cells of b that land on cells of a, over the eight turns and mirrors
// of b and every shift that lays it across a.
int best_common(const Shape& fa, const Shape& fb) {
    if (fa.empty() || fb.empty()) return 0;
    constexpr int SIDE = BOARD_COLUMNS + BOARD_ROWS;
    std::vector<char> grid_a(SIDE * SIDE, 0);
    int a_min_c = SIDE, a_max_c = 0, a_min_r = SIDE, a_max_r = 0;
    for (auto [c, r] : fa) {
        grid_a[r * SIDE + c] = 1;
        a_min_c = std::min(a_min_c, c);
        a_max_c = std::max(a_max_c, c);
        a_min_r = std::min(a_min_r, r);
        a_max_r = std::max(a_max_r, r);
    }
    int best = 0;
    Shape turned;
    for (int t = 0; t < 8; ++t) {
        turned.clear();
        int min_x = SIDE, min_y = SIDE, max_x = -SIDE, max_y = -SIDE;
        for (auto [c, r] : fb) {
            int x = c, y = r;
            if (t & 1) x = -x;
            if (t & 2) y = -y;
            if (t & 4) std::swap(x, y);
            turned.push_back({x, y});
            min_x = std::min(min_x, x);
            min_y = std::min(min_y, y);
            max_x = std::max(max_x, x);
            max_y = std::max(max_y, y);
        }
        // Tries every shift that gives the two bounding boxes a shared column and a shared row;
        // cells landing off the grid count nothing.
        for (int dx = a_min_c - max_x; dx <= a_max_c - min_x; ++dx)
            for (int dy = a_min_r - max_y; dy <= a_max_r - min_y; ++dy) {
                int common = 0;
                for (auto [x, y] : turned) {
                    int c = x + dx, r = y + dy;
                    if (c >= 0 && r >= 0 && c < SIDE && r < SIDE) common += grid_a[r * SIDE + c];
                }
                best = std::max(best, common);
            }
    }
    return best;
}

}  // namespace

double floor_overlap(const LevelGrid& a, const LevelGrid& b) {
    Shape fa = level_shape(a, false), fb = level_shape(b, false);
    if (fa.empty() || fb.empty()) return 0;
    const int best = best_common(fa, fb);
    // Intersection over union: floors of 30 and 40 cells with 25 in common give 25 / 45, about
    // 0.56.
    return static_cast<double>(best) / (fa.size() + fb.size() - best);
}

double target_overlap(const LevelGrid& a, const LevelGrid& b) {
    Shape ta = level_shape(a, true), tb = level_shape(b, true);
    if (ta.empty() || tb.empty()) return 0;
    // Divides by the larger target count: 6 of 8 targets in common gives 0.75.
    return static_cast<double>(best_common(ta, tb)) / std::max(ta.size(), tb.size());
}

double floor_containment(const LevelGrid& a, const LevelGrid& b) {
    Shape fa = level_shape(a, false), fb = level_shape(b, false);
    if (fa.empty() || fb.empty()) return 0;
    // Divides by the smaller floor: a 20-cell floor lying wholly inside a 60-cell one gives 1.
    return static_cast<double>(best_common(fa, fb)) / std::min(fa.size(), fb.size());
}
