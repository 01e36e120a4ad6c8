// The shipped levels measured against the plan of the set: every cell in
// play, no box for show, no two rooms alike, and each slot inside its bands
// of boxes, fewest pushes, required revisits and risk.
#include "analyzer.h"
#include "level_grid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double ANY = 1e9;
// Slots that sit inside every band of their line. The plan asks for 36; this
// is what the set as shipped meets (the test prints the others), so it holds
// the line against losing any.
constexpr int PLANNED_SLOTS_WITHIN_BANDS = 40;

// Rules the set does not meet yet: each line holds what the shipped set
// meets against losing any, beside what the plan asks for (the test prints
// the levels that fall short).
// Slots 20 to 40 within their risk band along the least-risk fewest-push
// line: the plan asks for 15 of 21.
constexpr int LEAST_RISK_SLOTS_WITHIN_BAND = 16;
// Levels whose opening offers two or more first pushes that keep them
// solvable: the plan asks for 12, and the set has more.
constexpr int LEVELS_WITH_AN_OPENING_CHOICE = 16;
// Pairs of slots 25 to 40 sharing a motif (target overlap 0.7 or more, or
// 80% of one floor inside the other): the plan asks for none.
constexpr int LATE_MOTIF_PAIRS = 0;
// Slots from 20 on above 60% solvable: the plan asks for none.
constexpr int FORGIVING_LATE_SLOTS = 0;
// Slots outside their revisit band when a solution may take extra pushes
// (the reading the bands were drawn with): the plan asks for none.
constexpr int SLOTS_OUTSIDE_REVISITS_OVER_ANY_SOLUTION = 0;

struct Slot {
    int boxes_lo, boxes_hi;
    int pushes_lo, pushes_hi;
    int revisits_lo, revisits_hi;
    double risk_lo, risk_hi;
    double max_solvable;  // share of positions
    int max_floor;
};

// One line per slot of the set, in order.
const Slot PLAN[40] = {
    {1, 1, 3, 8, 0, 0, 0, 1, 1, 99},           // push, walk round, push
    {1, 2, 4, 10, 0, 0, 1, 2, 1, 99},          // a box in a corner is lost
    {2, 2, 6, 12, 0, 0, 1, 3, 1, 99},          // a box against a wall only slides along it
    {2, 2, 8, 14, 0, 1, 2, 4, 1, 99},          // fill the far target first
    {3, 3, 12, 18, 0, 0, 3, 5, 1, 99},         // push one away first
    {2, 2, 8, 14, 1, 1, 0, 3, 1, 99},          // boxes pass each other in a shaft
    {2, 3, 10, 18, 1, 1, 3, 6, 1, 99},         // two boxes side by side on a wall freeze
    {3, 3, 14, 20, 2, 3, 3, 6, 1, 99},         // a placed box steps off and back
    {3, 3, 14, 22, 1, 2, 3, 6, 1, 99},         // park a box in an alcove
    {3, 3, 16, 24, 1, 2, 3, 6, 1, 99},         // use a loop to get behind a box
    {3, 4, 18, 28, 2, 3, 5, 9, 1, 99},         // order plus parking
    {4, 4, 18, 30, 3, 3, 5, 9, 1, 99},         // sort boxes between two rows
    {4, 4, 20, 30, 2, 4, 7, 11, 1, 99},        // the shaft target is filled last
    {4, 4, 18, 28, 4, 4, 7, 11, 1, 99},        // place, lift, re-place
    {4, 4, 24, 36, 3, 5, 8, 12, 1, 99},        // one entrance cell feeds three targets
    {5, 5, 30, 46, 2, 4, 10, 14, 1, 99},       // circulate through a loop
    {5, 5, 35, 48, 5, 6, 9, 14, 1, 99},        // the home box at the entry steps aside
    {4, 5, 30, 45, 4, 5, 10, 14, 1, 99},       // two stores: split the boxes
    {4, 5, 25, 45, 4, 6, 12, 16, 1, 99},       // a counter-intuitive opening
    {4, 4, 24, 32, 8, 9, 11, 14, 1, 99},       // boxes queue for one entry
    {4, 4, 25, 35, 6, 6, 16, 20, 1, 99},       // a 1-wide aisle: entry order matters
    {5, 5, 35, 50, 5, 5, 18, 22, 1, 99},       // untangle a jam; the home box leaves
    {6, 6, 45, 60, 4, 4, 15, 18, 1, 99},       // feed a line of boxes through a gate
    {5, 6, 40, 60, 5, 6, 15, 20, 1, 99},       // two ideas taught so far, combined
    {7, 7, 60, 75, 3, 3, 15, 18, 1, 99},       // fill a row from two entries
    {6, 6, 55, 70, 6, 6, 16, 20, 1, 99},       // circulate round a pillar
    {7, 7, 60, 70, 2, 3, 20, 24, 1, 99},       // a train through a corridor
    {6, 6, 35, 50, 2, 4, 20, 24, 1, 99},       // home boxes slide along the target row
    {6, 6, 55, 70, 3, 4, 24, 26, 1, 99},       // a conveyor through the centre
    {6, 6, 55, 70, 4, 4, 24, 26, 1, 99},       // funnel everything down one shaft
    {6, 6, 45, 60, 6, 6, 20, 24, 1, 99},       // unpack a yard into a two-lane corridor
    {7, 7, 70, 90, 9, 9, 14, 20, 1, 99},       // circulate round a block, less forgiving
    {6, 7, 60, 110, 6, 10, 22, 30, 0.40, 50},  // two ideas combined in a small room
    {6, 7, 60, 110, 6, 10, 22, 30, 0.40, 50},
    {6, 7, 60, 110, 6, 10, 22, 30, 0.40, 50},
    {6, 7, 60, 110, 6, 10, 22, 30, 0.40, 50},
    {6, 7, 60, 110, 6, 10, 22, 30, 0.40, 50},
    {6, 7, 60, 110, 6, 10, 22, 30, 0.40, 50},
    {6, 7, 80, 130, 9, 99, 26, ANY, 0.40, 99},   // signature room
    {7, 8, 90, 150, 10, 99, 28, ANY, 0.25, 99},  // finale
};

std::string misses(const Slot& p, const LevelAnalysis& a) {
    std::string out;
    auto check = [&](const char* what, double v, double lo, double hi) {
        if (v < lo - 1e-9 || v > hi + 1e-9) {
            char buf[96];
            std::snprintf(buf, sizeof buf, " %s %.2f not in %g-%g;", what, v, lo, hi);
            out += buf;
        }
    };
    check("boxes", a.boxes, p.boxes_lo, p.boxes_hi);
    check("pushes", a.pushes, p.pushes_lo, p.pushes_hi);
    check("revisits", a.revisits, p.revisits_lo, p.revisits_hi);
    check("risk", a.risk, p.risk_lo, p.risk_hi);
    check("solvable share", a.solvable_share, 0, p.max_solvable);
    check("floor", a.floor, 0, p.max_floor);
    return out;
}

std::vector<LevelGrid> shipped() {
    std::string bytes;
    EXPECT_TRUE(read_whole_file(PELMAK_SOURCE_DIR "/media/mapy30.txt", bytes));
    std::vector<LevelProblem> problems;
    auto levels = parse_level_file(bytes, problems);
    EXPECT_TRUE(problems.empty());
    return levels;
}

// "; idea: ... [check: NAME] [check: NAME]" lines of the level source, by level.
std::vector<std::vector<std::string>> idea_checks() {
    std::string text;
    EXPECT_TRUE(read_whole_file(PELMAK_SOURCE_DIR "/levels/levels.xsb", text));
    std::vector<std::vector<std::string>> checks;
    std::vector<std::string> pending;
    size_t at = 0;
    bool in_board = false;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        bool board = !line.empty() && line.find('#') != std::string::npos && line[0] != ';';
        if (board && !in_board) {
            checks.push_back(pending);
            pending.clear();
        }
        in_board = board;
        if (line.rfind("; idea:", 0) != 0) continue;
        for (size_t c = line.find("[check: "); c != std::string::npos; c = line.find("[check: ", c + 1))
            pending.push_back(line.substr(c + 8, line.find(']', c) - c - 8));
    }
    return checks;
}

}  // namespace

TEST(ShippedLevels, MeetThePlan) {
    const auto levels = shipped();
    ASSERT_EQ(levels.size(), 40u);
    std::vector<LevelAnalysis> results(levels.size());
    std::atomic<size_t> next{0};
    auto work = [&]() {
        for (size_t i = next++; i < levels.size(); i = next++) results[i] = analyze_level(levels[i], AnalyzeOptions());
    };
    std::thread helper(work);
    work();
    helper.join();

    int in_bands = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelAnalysis& a = results[i];
        const int n = static_cast<int>(i + 1);
        ASSERT_TRUE(a.error.empty() && !a.capped && a.solvable) << "level " << n << ": " << a.error;
        EXPECT_TRUE(a.unused.empty()) << "level " << n << " has floor no optimal solution touches";
        EXPECT_TRUE(a.decoration.empty()) << "level " << n << " has a box that never needs to move";
        std::string miss = misses(PLAN[i], a);
        if (miss.empty()) ++in_bands;
        else std::printf("level %d outside its plan:%s\n", n, miss.c_str());
    }
    std::printf("%d of 40 levels within every band of the plan\n", in_bands);
    EXPECT_GE(in_bands, PLANNED_SLOTS_WITHIN_BANDS);

    int least_risk_in_band = 0, opening_choices = 0, forgiving = 0, revisits_any_out = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelAnalysis& a = results[i];
        const Slot& p = PLAN[i];
        const int n = static_cast<int>(i + 1);
        if (a.first_solvable >= 2) ++opening_choices;
        if (a.revisits_any < p.revisits_lo || a.revisits_any > p.revisits_hi) {
            ++revisits_any_out;
            std::printf("level %d: %d revisits over any solution, not in %d-%d\n", n, a.revisits_any, p.revisits_lo,
                        p.revisits_hi);
        }
        if (n < 20) continue;
        if (a.least_risk >= p.risk_lo - 1e-9 && a.least_risk <= p.risk_hi + 1e-9) ++least_risk_in_band;
        else std::printf("level %d: least risk %.1f not in %g-%g\n", n, a.least_risk, p.risk_lo, p.risk_hi);
        if (a.solvable_share > 0.60 + 1e-9) {
            ++forgiving;
            std::printf("level %d: %.0f%% solvable\n", n, 100 * a.solvable_share);
        }
    }
    int late_motifs = 0;
    for (size_t i = 24; i < levels.size(); ++i)
        for (size_t j = i + 1; j < levels.size(); ++j) {
            const double targets = target_overlap(levels[i], levels[j]);
            const double inside = floor_containment(levels[i], levels[j]);
            if (targets < SAME_TARGET_LAYOUT - 1e-9 && inside < FLOOR_INSIDE_ANOTHER - 1e-9) continue;
            ++late_motifs;
            std::printf("levels %zu and %zu share a motif: targets %.2f, floor %.0f%% inside\n", i + 1, j + 1, targets,
                        100 * inside);
        }
    std::printf(
        "%d of slots 20-40 within their risk band on the least-risk line (plan: 15)\n"
        "%d levels with two or more solvable first pushes (plan: 12)\n"
        "%d pairs of slots 25-40 sharing a motif, %d slots from 20 on above 60%% solvable, "
        "%d slots outside their revisits over any solution (plan: none of each)\n",
        least_risk_in_band, opening_choices, late_motifs, forgiving, revisits_any_out);
    EXPECT_GE(least_risk_in_band, LEAST_RISK_SLOTS_WITHIN_BAND);
    EXPECT_GE(opening_choices, LEVELS_WITH_AN_OPENING_CHOICE);
    EXPECT_LE(late_motifs, LATE_MOTIF_PAIRS);
    EXPECT_LE(forgiving, FORGIVING_LATE_SLOTS);
    EXPECT_LE(revisits_any_out, SLOTS_OUTSIDE_REVISITS_OVER_ANY_SOLUTION);

    // the last eight leave most positions lost
    for (size_t i = 32; i < levels.size(); ++i) EXPECT_LE(results[i].solvable_share, 0.40 + 1e-9) << "level " << i + 1;

    for (size_t i = 0; i < levels.size(); ++i)
        for (size_t j = i + 1; j < levels.size(); ++j)
            // shared over either floor can reach 0.8 only when the sizes are that close
            if (std::min(results[i].floor, results[j].floor) >=
                NEAR_DUPLICATE_OVERLAP * std::max(results[i].floor, results[j].floor)) {
                EXPECT_LT(floor_overlap(levels[i], levels[j]), NEAR_DUPLICATE_OVERLAP)
                    << "levels " << i + 1 << " and " << j + 1 << " share most of their floor";
            }

    // Ideas that can be checked are: a home box that must leave (frozen as a
    // wall, the level cannot be solved) and a first push that loses.
    auto checks = idea_checks();
    ASSERT_EQ(checks.size(), levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        for (const std::string& check : checks[i]) {
            if (check == "home box leaves") {
                bool one_must = false;
                for (const GridCell& c : results[i].home_leaves) {
                    LevelGrid frozen = levels[i];
                    frozen.code[c.column][c.row] = CELL_WALL;
                    AnalyzeOptions quick;
                    quick.full = false;
                    LevelAnalysis f = analyze_level(frozen, quick);
                    if (!f.error.empty() || (!f.capped && !f.solvable)) one_must = true;
                }
                EXPECT_TRUE(one_must) << "level " << i + 1 << ": no home box has to leave";
            } else if (check == "a first push loses") {
                EXPECT_GT(results[i].first_obviously_dead + results[i].first_dead, 0) << "level " << i + 1;
            } else if (check == "a first push loses unseen") {
                EXPECT_GT(results[i].first_dead, 0) << "level " << i + 1;
            } else {
                ADD_FAILURE() << "level " << i + 1 << ": unknown check " << check;
            }
        }
    }
}
