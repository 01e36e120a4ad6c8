// The level toolkit: file format, the level rules, the solver, and the
// command line over the shipped levels.
#include "analyzer.h"
#include "level_check.h"
#include "level_grid.h"
#include "search_scratch.h"
#include "solver.h"
#include "start_sweep.h"
#include "tuner.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

LevelGrid one_level(const std::string& xsb) {
    std::vector<LevelProblem> problems;
    auto levels = parse_xsb(xsb, problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].text);
    EXPECT_EQ(levels.size(), 1u);
    return levels.empty() ? LevelGrid() : levels[0];
}

std::vector<std::string> problems_of(const std::vector<LevelGrid>& levels) {
    std::vector<LevelProblem> problems;
    check_levels(levels, problems);
    std::vector<std::string> texts;
    for (const auto& p : problems) texts.push_back("level " + std::to_string(p.level) + ": " + p.text);
    return texts;
}

bool mentions(const std::vector<std::string>& texts, const std::string& part) {
    for (const auto& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

const char* const ROOM =
    "; 01 Hall\n"
    "########\n"
    "#.   . #\n"
    "# $ $ ##\n"
    "#  @  #\n"
    "#######\n";

}  // namespace

TEST(LevelFile, RecordsAreFixedSizeAndReadBack) {
    std::vector<LevelProblem> problems;
    auto levels = parse_xsb(std::string(ROOM) + "\n; 02 Second\n; idea: one push\n#####\n#@$.#\n#####\n", problems);
    ASSERT_TRUE(problems.empty());
    ASSERT_EQ(levels.size(), 2u);
    std::string bytes = format_level_file(levels);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(LEVEL_PREAMBLE_BYTES + 2 * LEVEL_RECORD_BYTES));
    // each record: one header line, then 16 lines of 21 values
    for (int i = 0; i < 2; ++i) {
        std::string rec = bytes.substr(LEVEL_PREAMBLE_BYTES + i * LEVEL_RECORD_BYTES, LEVEL_RECORD_BYTES);
        EXPECT_EQ(std::count(rec.begin(), rec.end(), '\n'), 17);
        EXPECT_EQ(rec.back(), '\n');
    }
    auto back = parse_level_file(bytes, problems);
    ASSERT_TRUE(problems.empty());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].title, "Hall");
    EXPECT_EQ(back[1].title, "Second");
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) ASSERT_EQ(back[0].code[c][r], levels[0].code[c][r]);
    // the room lies centred in the visible area, the player on plain floor
    EXPECT_EQ(levels[1].code[10][8], CELL_BOX);
    EXPECT_EQ(levels[1].code[9][8], CELL_PLAYER_START);
    EXPECT_EQ(format_xsb(back), format_xsb(levels));
}

TEST(LevelFile, XsbPlayerOnTargetIsCodeEight) {
    LevelGrid level = one_level("######\n#+$ .#\n#$   #\n######\n");
    EXPECT_TRUE(problems_of({level}).empty());
    std::vector<LevelProblem> problems;
    auto back = parse_level_file(format_level_file({level}), problems);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(format_xsb_level(back[0]), "######\n#+$ .#\n#$   #\n######\n");
}

TEST(LevelCheck, BrokenLevelsAreEachReported) {
    struct Case {
        const char* xsb;
        const char* problem;
    } cases[] = {
        {"#####\n#@$.#\n## ##\n", "not closed"},
        {"######\n#@$$.#\n######\n", "2 boxes but 1 targets"},
        {"#####\n# $.#\n#####\n", "no player"},
        {"#####\n#@ $#\n#####\n", "no targets"},
    };
    for (const auto& c : cases) {
        std::vector<LevelProblem> parse_problems;
        auto levels = parse_xsb(c.xsb, parse_problems);
        std::vector<std::string> texts;
        for (const auto& p : parse_problems) texts.push_back(p.text);
        if (!levels.empty())
            for (const auto& t : problems_of(levels)) texts.push_back(t);
        EXPECT_TRUE(mentions(texts, c.problem)) << c.xsb << "wanted: " << c.problem;
    }
}

TEST(LevelCheck, GridFaultsAreReportedWithTheirLevel) {
    LevelGrid good = one_level(ROOM);
    EXPECT_TRUE(problems_of({good}).empty());

    LevelGrid unknown = good;
    unknown.code[0][0] = 9;
    LevelGrid beyond = good;
    beyond.code[20][15] = CELL_WALL;
    LevelGrid two_players = good;
    two_players.code[8][6] = CELL_PLAYER_START;
    LevelGrid stray = good;
    stray.code[1][1] = CELL_BOX;
    stray.code[1][2] = CELL_TARGET;
    LevelGrid mirrored;
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) mirrored.code[c][r] = good.code[c][BOARD_ROWS - 1 - r];

    auto texts = problems_of({good, unknown, beyond, two_players, stray, mirrored});
    EXPECT_TRUE(mentions(texts, "level 2: unknown cell code 9"));
    EXPECT_TRUE(mentions(texts, "level 3: level cell outside columns 1-19 and rows 2-14"));
    EXPECT_TRUE(mentions(texts, "level 4: 2 player starts"));
    EXPECT_TRUE(mentions(texts, "level 5: floor, target or box the player cannot reach"));
    EXPECT_TRUE(mentions(texts, "level 6: same room as level 1 (mirrored or rotated)"));
    EXPECT_FALSE(mentions(texts, "level 1:"));
}

TEST(LevelCheck, DamagedRecordsAreReported) {
    std::string bytes = format_level_file({one_level(ROOM), one_level(ROOM)});
    std::string short_record = bytes.substr(0, bytes.size() - 100);
    std::string not_numbers = bytes;
    const int first_value = 52;  // after the header line
    not_numbers[LEVEL_PREAMBLE_BYTES + LEVEL_RECORD_BYTES + first_value + 3] = 'x';
    std::string missing_value = bytes;
    missing_value[LEVEL_PREAMBLE_BYTES + first_value] = ' ';

    struct Case {
        std::string bytes;
        const char* problem;
    } cases[] = {
        {short_record, "level 2: record is 944 bytes, not 1044"},
        {not_numbers, "level 2: \"x\""},
        {missing_value, "level 1: record holds 335 values, not 336"},
        {"too short", "shorter than its 29-byte preamble"},
    };
    for (const auto& c : cases) {
        std::vector<LevelProblem> problems;
        parse_level_file(c.bytes, problems);
        std::vector<std::string> texts;
        for (const auto& p : problems)
            texts.push_back((p.level ? "level " + std::to_string(p.level) + ": " : std::string()) + p.text);
        EXPECT_TRUE(mentions(texts, c.problem)) << c.problem;
    }
}

TEST(Solver, FindsTheFewestPushes) {
    struct Case {
        const char* xsb;
        int pushes;
    } cases[] = {
        {"#####\n#@$.#\n#####\n", 1},
        {"######\n#@$ .#\n######\n", 2},
        {"#####\n#@  #\n# $ #\n##  #\n #. #\n ####\n", 2},
        // two boxes through one gap: the far target must be filled first
        {"########\n#..    #\n### ## #\n#  $ $@#\n#      #\n########\n", 9},
        // round the pillar: left, up twice, right
        {"#######\n#  .  #\n#  #  #\n#  $  #\n#  @  #\n#######\n", 4},
    };
    for (const auto& c : cases) {
        SolveResult r = solve_level(one_level(c.xsb), SolveOptions());
        ASSERT_TRUE(r.solved) << c.xsb;
        EXPECT_TRUE(r.optimal) << c.xsb;
        EXPECT_EQ(r.pushes, c.pushes) << c.xsb << r.lurd;
        int upper = 0;
        for (char ch : r.lurd) upper += ch >= 'A' && ch <= 'Z';
        EXPECT_EQ(upper, r.pushes);
        EXPECT_EQ(static_cast<int>(r.lurd.size()), r.moves);
    }
}

TEST(Solver, ProvesAnUnsolvableLevel) {
    // the box can only travel along the bottom wall and the target is above it
    SolveResult r = solve_level(one_level("######\n#  . #\n#    #\n#@$  #\n######\n"), SolveOptions());
    EXPECT_FALSE(r.solved);
    EXPECT_TRUE(r.unsolvable);
}

TEST(Analyzer, MeasuresSmallRooms) {
    struct Case {
        const char* name;
        const char* xsb;
        int pushes, moves, revisits;
        int legal, obviously_dead, dead, solvable;
        size_t unused, decoration, home_leaves;
        double haul;
    } cases[] = {
        {"one straight haul", "#######\n#@$   .#\n#######\n", 4, 4, 0, 1, 0, 0, 1, 0, 0, 0, 1.0},
        {"an alcove nothing needs", "########\n#@$   .#\n#  #####\n####\n", 4, 4, 0, 1, 0, 0, 1, 2, 0, 0, 1.0},
        {"a home box that never moves", "########\n#@$ . *#\n########\n", 2, 2, 0, 1, 0, 0, 1, 1, 1, 0, 0.0},
        {"a home box in the only way in", "######\n#.####\n#*   #\n#  $@#\n#    #\n######\n", 4, 11, 0, 5, 2, 0, 3, 0,
         0, 1, 0.0},
        {"the lower box comes back", "####\n#  #\n# $###\n# $ @#\n#    #\n#  ..#\n######\n", 10, 32, 1, 2, 1, 0, 1, 0,
         0, 0, 0.0},
    };
    for (const auto& c : cases) {
        LevelAnalysis a = analyze_level(one_level(c.xsb), AnalyzeOptions());
        ASSERT_TRUE(a.error.empty() && !a.capped && a.solvable) << c.name;
        EXPECT_EQ(a.pushes, c.pushes) << c.name;
        EXPECT_EQ(a.moves, c.moves) << c.name << " " << a.solution;
        EXPECT_EQ(static_cast<int>(a.solution.size()), a.moves) << c.name;
        EXPECT_EQ(a.revisits, c.revisits) << c.name;
        EXPECT_EQ(a.first_legal, c.legal) << c.name;
        EXPECT_EQ(a.first_obviously_dead, c.obviously_dead) << c.name;
        EXPECT_EQ(a.first_dead, c.dead) << c.name;
        EXPECT_EQ(a.first_solvable, c.solvable) << c.name;
        EXPECT_EQ(a.unused.size(), c.unused) << c.name;
        EXPECT_EQ(a.decoration.size(), c.decoration) << c.name;
        EXPECT_EQ(a.home_leaves.size(), c.home_leaves) << c.name;
        EXPECT_DOUBLE_EQ(a.haul_share, c.haul) << c.name;
        // the shipped solution really is one: the solver agrees on the pushes
        EXPECT_EQ(solve_level(one_level(c.xsb), SolveOptions()).pushes, a.pushes) << c.name;
    }
}

TEST(Analyzer, RiskAndDeadPositions) {
    // Two boxes over two targets in a small room: of the four first pushes two
    // lift a box onto the top row (obviously dead), and three of the twelve
    // positions are lost without looking so. Risk follows the solution shipped
    // (8 moves), which meets one position where one of two plausible pushes
    // loses; the other push-optimal order meets none, so a mean over the
    // solutions (0.5) would show here, and the least risk is that order's 0.
    LevelAnalysis a = analyze_level(one_level("######\n#    #\n# $$ #\n#. .@#\n######\n"), AnalyzeOptions());
    ASSERT_TRUE(a.solvable);
    EXPECT_EQ(a.pushes, 3);
    EXPECT_EQ(a.positions, 12u);
    EXPECT_EQ(a.solvable_positions, 9u);
    EXPECT_EQ(a.moves, 8);
    EXPECT_NEAR(a.risk, 1.0, 1e-9);
    EXPECT_NEAR(a.least_risk, 0.0, 1e-9);
    // a level with no wrong push has no risk
    EXPECT_EQ(analyze_level(one_level("#######\n#@$   .#\n#######\n"), AnalyzeOptions()).risk, 0.0);
    // too many positions for the cap: nothing is claimed
    LevelAnalysis capped = analyze_level(one_level("######\n#    #\n# $$ #\n#. .@#\n######\n"), {5, true});
    EXPECT_TRUE(capped.capped);
    EXPECT_FALSE(capped.solvable);
}

// Revisits among the fewest-push solutions against those over every solution:
// a longer way round can spare a return to a box.
TEST(Analyzer, RevisitsOverAnySolution) {
    struct Case {
        const char* name;
        const char* xsb;
        int revisits, revisits_any;
    } cases[] = {
        {"one straight haul", "#######\n#@$   .#\n#######\n", 0, 0},
        {"the lower box comes back", "####\n#  #\n# $###\n# $ @#\n#    #\n#  ..#\n######\n", 1, 1},
        {"a home box in the only way in", "######\n#.####\n#*   #\n#  $@#\n#    #\n######\n", 0, 0},
        // the fewest pushes go back to a box twice; round by the top row once
        {"the top row spares a return", "#########\n#     # #\n#   ## .#\n# #$$  .#\n# . $#  #\n### @  ##\n#########\n",
         2, 1},
    };
    for (const auto& c : cases) {
        LevelAnalysis a = analyze_level(one_level(c.xsb), AnalyzeOptions());
        ASSERT_TRUE(a.solvable) << c.name;
        EXPECT_EQ(a.revisits, c.revisits) << c.name;
        EXPECT_EQ(a.revisits_any, c.revisits_any) << c.name;
    }
}

// Motifs: targets in one place and one floor inside another, under turns.
TEST(Analyzer, SharedTargetsAndFloorInsideAnother) {
    LevelGrid room = one_level(ROOM);
    LevelGrid turned;
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) turned.code[c][r] = room.code[BOARD_COLUMNS - 1 - c][BOARD_ROWS - 1 - r];
    struct Case {
        const char* name;
        LevelGrid other;
        double targets, inside;
    } cases[] = {
        {"the room turned", turned, 1.0, 1.0},
        // one target of two in place; the corridor fits along the room's top row
        {"a corridor", one_level("#######\n#@$   .#\n#######\n"), 0.5, 1.0},
        // a cell longer than that row: 6 of its 7 cells fit
        {"a longer corridor", one_level("########\n#@$    .#\n########\n"), 0.5, 6.0 / 7},
        // the same floor, the second target a row lower
        {"a target moved", one_level("########\n#.     #\n# $ $.##\n#  @  #\n#######\n"), 0.5, 1.0},
        // two rows of the room with both its targets
        {"a smaller room", one_level("#######\n#.   .#\n#$$@  #\n#######\n"), 1.0, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(target_overlap(room, c.other), c.targets, 1e-9) << c.name;
        EXPECT_NEAR(target_overlap(c.other, room), c.targets, 1e-9) << c.name;
        EXPECT_NEAR(floor_containment(room, c.other), c.inside, 1e-9) << c.name;
        EXPECT_NEAR(floor_containment(c.other, room), c.inside, 1e-9) << c.name;
    }
}

TEST(Analyzer, NearDuplicatesUnderTurnsAndMirrors) {
    LevelGrid room = one_level(ROOM);
    LevelGrid turned;
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) turned.code[c][r] = room.code[BOARD_COLUMNS - 1 - c][BOARD_ROWS - 1 - r];
    EXPECT_DOUBLE_EQ(floor_overlap(room, turned), 1.0);
    // one cell more of eleven still overlaps by far more than 0.8
    LevelGrid grown = one_level("########\n#.   . #\n# $ $ ##\n#  @  ##\n#  #####\n####\n");
    EXPECT_GE(floor_overlap(grown, turned), NEAR_DUPLICATE_OVERLAP);
    LevelGrid corridor = one_level("#######\n#@$   .#\n#######\n");
    EXPECT_LT(floor_overlap(room, corridor), NEAR_DUPLICATE_OVERLAP);
}

// The tuner edits a corridor of one box (3 pushes) toward a push band it
// misses, both ways, over several edits (also wandering off plateaus), and the level it returns keeps every rule; the same seed, the same level.
// The analyzer names the player's area after a push without walking it when
// the push can only add the cell the box left: over rooms with loops, doors
// and one-wide passages, and many box placements, that name must be the one
// a full walk gives.
TEST(Search, PlayerCellAfterAPushIsTheOneAWalkFinds) {
    const char* const rooms[] = {
        "#########\n#@      #\n# ## ## #\n#  . .  #\n# ## ## #\n#   $ $ #\n#########\n",
        "#######\n#@  # #\n# # # #\n#. $  #\n### ###\n#.  $ #\n#######\n",
        "##########\n#@ #     #\n#  # ##  #\n#.    #$ #\n## ##    #\n#.  #  $ #\n##########\n",
    };
    std::mt19937 rng(7);
    for (const char* room : rooms) {
        LevelMap m;
        std::string reason;
        ASSERT_TRUE(build_level_map(one_level(room), m, reason)) << reason;
        SearchScratch s;
        s.reset(m);
        PlayerArea walk;
        walk.reset(m.cells);
        int pushes = 0, wrong = 0;
        for (int trial = 0; trial < 3000; ++trial) {
            const int k = 2 + static_cast<int>(rng() % 4);
            std::vector<uint8_t> boxes;
            while (static_cast<int>(boxes.size()) < k) {
                const uint8_t c = static_cast<uint8_t>(rng() % m.cells);
                if (std::find(boxes.begin(), boxes.end(), c) == boxes.end()) boxes.push_back(c);
            }
            s.boxes.load(boxes.data(), k);
            int player = static_cast<int>(rng() % m.cells);
            if (s.boxes.occupied[player]) continue;
            const int least = s.area.flood(m, s.boxes.occupied, player);
            for (int b : boxes)
                for (int d = 0; d < 4; ++d) {
                    const int behind = m.next[b][opposite(d)], to = m.next[b][d];
                    if (behind < 0 || to < 0 || !s.area.reached(behind) || s.boxes.occupied[to]) continue;
                    s.boxes.occupied[b] = 0;
                    s.boxes.occupied[to] = 1;
                    const int named = s.player_after_push(m, b, to, least);
                    const int walked = walk.flood(m, s.boxes.occupied, b);
                    ++pushes;
                    if (named != walked && ++wrong <= 3)
                        ADD_FAILURE() << room << "box " << b << " pushed to " << to << ": named " << named
                                      << ", a walk finds " << walked;
                    s.boxes.occupied[to] = 0;
                    s.boxes.occupied[b] = 1;
                }
        }
        EXPECT_GT(pushes, 1000) << room;
        EXPECT_EQ(wrong, 0) << room << " over " << pushes << " pushes";
    }
}

TEST(Tuner, EditsTowardTheBandAndKeepsTheRules) {
    const LevelGrid start = one_level(
        "; 01 Corridor\n"
        "#########\n"
        "#@ $  . #\n"
        "#########\n");
    struct Case {
        double lo, hi, wander;
    } cases[] = {{4, 5, 0}, {1, 1, 0.5}};
    for (const Case& k : cases) {
        TuneOptions options;
        options.seed = 7;
        options.tries = 60;
        options.bands.pushes = {k.lo, k.hi};
        options.wander = k.wander;
        Candidate best, again;
        ASSERT_TRUE(tune_level(start, options, {}, best));
        EXPECT_EQ(best.analysis.pushes, k.lo) << format_xsb_level(best.grid);
        EXPECT_EQ(best.miss, 0);
        std::vector<LevelProblem> problems;
        check_level(best.grid, 1, problems);
        EXPECT_TRUE(problems.empty()) << format_xsb_level(best.grid);
        EXPECT_TRUE(best.analysis.unused.empty() && best.analysis.decoration.empty()) << format_xsb_level(best.grid);
        ASSERT_TRUE(tune_level(start, options, {}, again));
        EXPECT_EQ(format_xsb_level(again.grid), format_xsb_level(best.grid));
    }
    // a level to avoid that is the start itself leaves nothing to start from
    TuneOptions options;
    EXPECT_FALSE(tune_level(start, options, {start}, *std::make_unique<Candidate>()));
    // editing rooms, a room is worth its best start: here the deeper one
    options.tries = 0;
    options.bands.pushes = {4, 4};
    Candidate as_drawn, swept;
    ASSERT_TRUE(tune_level(start, options, {}, as_drawn));
    EXPECT_EQ(as_drawn.analysis.pushes, 3);
    options.rooms = true;
    ASSERT_TRUE(tune_level(start, options, {}, swept));
    EXPECT_EQ(swept.analysis.pushes, 4) << format_xsb_level(swept.grid);
    EXPECT_EQ(swept.miss, 0);
}

// A mirrored room tune edits both sides of the room's mirror line at once:
// left to right, or top to bottom when the room is only so mirrored. Every
// edit it makes (chained, as a tune chains them) leaves the walls and
// targets mirrored, and the level it returns starts mirrored too.
TEST(Tuner, MirroredRoomEditsKeepTheMirror) {
    struct Case {
        const char* room;
        bool across;  // mirrored top to bottom
    } cases[] = {
        {"#########\n#.     .#\n#  # #  #\n#  $@$  #\n#########\n", false},
        {"######\n#.  ##\n# $  #\n#  @ #\n# $  #\n#.  ##\n######\n", true},
    };
    for (const Case& k : cases) {
        LevelGrid g = one_level(k.room);
        int lo = BOARD_COLUMNS, hi = 0, top = BOARD_ROWS, bottom = 0;
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            for (int r = 0; r < BOARD_ROWS; ++r)
                if (g.code[c][r] != CELL_WALL && !code_is_outside(g.code[c][r])) {
                    lo = std::min(lo, c), hi = std::max(hi, c), top = std::min(top, r), bottom = std::max(bottom, r);
                }
        auto broken = [&](const LevelGrid& x) {
            for (int c = 0; c < BOARD_COLUMNS; ++c)
                for (int r = 0; r < BOARD_ROWS; ++r) {
                    const int mc = k.across ? c : lo + hi - c, mr = k.across ? top + bottom - r : r;
                    if (mc < 0 || mc >= BOARD_COLUMNS || mr < 0 || mr >= BOARD_ROWS) continue;
                    const int a = x.code[c][r], b = x.code[mc][mr];
                    const bool in_a = a != CELL_WALL && !code_is_outside(a),
                               in_b = b != CELL_WALL && !code_is_outside(b);
                    if (in_a != in_b || (in_a && code_is_target(a) != code_is_target(b))) return true;
                }
            return false;
        };
        ASSERT_FALSE(broken(g));
        std::mt19937_64 rng(11);
        int made = 0;
        for (int t = 0; t < 300 && !HasFailure(); ++t) {
            const std::string before = format_xsb_level(g);
            if (!edit_level(g, rng, true, true)) {
                EXPECT_EQ(format_xsb_level(g), before) << "a refused edit changed the room";
                continue;
            }
            ++made;
            EXPECT_FALSE(broken(g)) << "after\n" << before << "this edit broke the mirror:\n" << format_xsb_level(g);
            if (t % 10 == 0) g = one_level(k.room);  // back near the start, so the room stays small
        }
        EXPECT_GT(made, 30) << k.room;
        // a mirrored tune keeps only mirrored starts: boxes in mirrored pairs
        TuneOptions options;
        options.tries = 10;
        options.keep_going = true;
        options.rooms = options.mirror = true;
        options.bands.pushes = {1, 100};
        Candidate best;
        ASSERT_TRUE(tune_level(one_level(k.room), options, {}, best)) << k.room;
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            for (int r = 0; r < BOARD_ROWS; ++r) {
                const int mc = k.across ? c : lo + hi - c, mr = k.across ? top + bottom - r : r;
                EXPECT_EQ(code_has_box(best.grid.code[c][r]), code_has_box(best.grid.code[mc][mr]))
                    << format_xsb_level(best.grid);
            }
    }
}

// The plan's further rules steer a search as the bands do: each counts in
// the miss by how far it falls short, and nothing when it holds or is unset.
TEST(Score, FurtherRulesCountAsMisses) {
    const LevelGrid room = one_level(ROOM);
    LevelGrid turned;
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) turned.code[c][r] = room.code[BOARD_COLUMNS - 1 - c][BOARD_ROWS - 1 - r];
    const LevelGrid corridor = one_level("##############\n#@$         .#\n##############\n");
    struct Case {
        const char* name;
        Band least_risk, revisits_any;
        int choices;
        std::vector<LevelGrid> motifs;
        double miss;
    } cases[] = {
        {"nothing asked", {}, {}, 0, {}, 0},
        {"every rule held", {2, 5}, {1, 2}, 2, {corridor}, 0},
        {"least risk 3 under 5-7", {5, 7}, {}, 0, {}, 1},
        {"least risk 3 over 0-1", {0, 1}, {}, 0, {}, 2},
        {"1 revisit, 3 asked", {}, {3, 3}, 0, {}, 2},
        {"two choices short", {}, {}, 4, {}, 2},
        // each a whole miss, and by how far it is over the line: its targets
        // all in place (0.3 over 0.7)
        {"its own room turned, and a long corridor", {}, {}, 0, {turned, corridor, turned}, 2.6},
        // one of two targets in place, but the whole floor inside the room's
        // (0.2 over 80%)
        {"a short corridor", {}, {}, 0, {one_level("#######\n#@$   .#\n#######\n")}, 1.2},
    };
    for (const auto& k : cases) {
        Candidate c;
        c.grid = room;
        c.analysis.pushes = 5;
        c.analysis.least_risk = 3;
        c.analysis.revisits_any = 1;
        c.analysis.first_solvable = 2;
        SlotBands bands;
        bands.least_risk = k.least_risk;
        bands.revisits_any = k.revisits_any;
        bands.choices = k.choices;
        bands.motifs = k.motifs;
        rate(c, bands, 5);
        EXPECT_NEAR(c.miss, k.miss, 1e-9) << k.name;
    }
}

TEST(Sweep, EstimatesEveryStartAsTheAnalyzerMeasuresIt) {
    const LevelGrid room = one_level(
        "; 01 Yard\n"
        "#######\n"
        "#.  $ #\n"
        "# #$# #\n"
        "#. @ $#\n"
        "#.    #\n"
        "#######\n");
    SweepOptions options;
    options.bands.pushes = {1, 100};
    bool capped = true;
    const auto starts = estimate_starts(room, options, capped);
    EXPECT_FALSE(capped);
    ASSERT_GT(starts.size(), 100u);
    int with_revisits = 0, with_an_easier_line = 0, compared = 0;
    for (const SweptStart& s : starts) {
        // a box at home may never have to move: the estimate counts it as one that must
        bool at_home = false;
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            for (int r = 0; r < BOARD_ROWS; ++r) at_home |= s.grid.code[c][r] == CELL_BOX_ON_TARGET;
        if (at_home) continue;
        const LevelAnalysis a = analyze_level(s.grid, AnalyzeOptions());
        ASSERT_TRUE(a.solvable) << format_xsb_level(s.grid);
        EXPECT_EQ(s.pushes, a.pushes) << format_xsb_level(s.grid);
        EXPECT_EQ(s.revisits, a.revisits) << format_xsb_level(s.grid);
        EXPECT_NEAR(s.risk, a.risk, 1e-9) << format_xsb_level(s.grid);
        EXPECT_NEAR(s.least_risk, a.least_risk, 1e-9) << format_xsb_level(s.grid);
        with_revisits += a.revisits > 0;
        with_an_easier_line += a.least_risk < a.risk - 1e-9;
        ++compared;
    }
    EXPECT_GT(compared, 50);
    EXPECT_GT(with_revisits, 0);
    EXPECT_GT(with_an_easier_line, 0);
    // a least-risk band puts the starts that meet it first
    double hardest = 0;
    for (const SweptStart& s : starts) hardest = std::max(hardest, s.least_risk);
    options.bands.least_risk = {hardest, hardest};
    const auto ranked = estimate_starts(room, options, capped);
    ASSERT_FALSE(ranked.empty());
    EXPECT_NEAR(ranked.front().least_risk, hardest, 1e-9);
    options.bands.least_risk = {};
    // the push band bounds the depths looked at
    options.bands.pushes = {5, 6};
    for (const SweptStart& s : estimate_starts(room, options, capped)) EXPECT_TRUE(s.pushes == 5 || s.pushes == 6);
}

TEST(Sweep, PicksAStartInTheBandsAndKeepsTheRoom) {
    const LevelGrid room = one_level(ROOM);
    SweepOptions options;
    options.bands.pushes = {1, 100};
    bool capped = false;
    const auto all = estimate_starts(room, options, capped);
    ASSERT_FALSE(all.empty());
    int deepest = 0;
    for (const SweptStart& s : all) deepest = std::max(deepest, s.pushes);
    options.bands.pushes = {static_cast<double>(deepest), static_cast<double>(deepest)};
    Candidate best, again;
    ASSERT_TRUE(sweep_room(room, options, {}, best));
    EXPECT_EQ(best.analysis.pushes, deepest) << format_xsb_level(best.grid);
    EXPECT_EQ(best.miss, 0);
    EXPECT_TRUE(best.analysis.unused.empty() && best.analysis.decoration.empty());
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r) {
            if (best.grid.code[c][r] == CELL_WALL || code_is_outside(best.grid.code[c][r])) continue;
            EXPECT_EQ(code_is_target(best.grid.code[c][r]), code_is_target(room.code[c][r])) << c << "," << r;
        }
    ASSERT_TRUE(sweep_room(room, options, {}, again));
    EXPECT_EQ(format_xsb_level(again.grid), format_xsb_level(best.grid));
    // a room to avoid that is this room leaves no start
    EXPECT_FALSE(sweep_room(room, options, {room}, again));
}

// A mirrored room gives only mirrored starts when asked: boxes in mirrored
// pairs, the player on the middle column; a room that is not mirrored, none.
TEST(Sweep, MirroredStartsOfAMirroredRoom) {
    const LevelGrid room = one_level("#########\n#.     .#\n#  # #  #\n#  $@$  #\n#########\n");
    SweepOptions options;
    options.bands.pushes = {1, 100};
    bool capped = false;
    const auto all = estimate_starts(room, options, capped);
    options.mirror = true;
    const auto mirrored = estimate_starts(room, options, capped);
    ASSERT_FALSE(mirrored.empty());
    EXPECT_LT(mirrored.size(), all.size());
    const RoomBounds b = room_bounds(room);
    for (const SweptStart& s : mirrored) {
        for (int c = b.min_c; c <= b.max_c; ++c)
            for (int r = b.min_r; r <= b.max_r; ++r) {
                const int m = b.min_c + b.max_c - c;
                EXPECT_EQ(code_has_box(s.grid.code[c][r]), code_has_box(s.grid.code[m][r])) << format_xsb_level(s.grid);
                if (code_is_player(s.grid.code[c][r])) {
                    EXPECT_EQ(2 * c, b.min_c + b.max_c) << format_xsb_level(s.grid);
                }
            }
    }
    EXPECT_TRUE(estimate_starts(one_level(ROOM), options, capped).empty());
}

TEST(ShippedLevels, FileIsImportedFromTheSources) {
    std::string xsb, shipped;
    ASSERT_TRUE(read_whole_file(PELMAK_SOURCE_DIR "/levels/levels.xsb", xsb));
    ASSERT_TRUE(read_whole_file(PELMAK_SOURCE_DIR "/media/mapy30.txt", shipped));
    std::vector<LevelProblem> problems;
    auto levels = parse_xsb(xsb, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(format_level_file(levels), shipped);
}

namespace {
struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun run_tool(const std::string& args) {
    ToolRun run;
    std::string cmd = std::string(PELMAK_LEVELS_BIN) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
}  // namespace

TEST(Toolkit, CheckReportsEveryProblemOfABrokenFileAndFails) {
    ToolRun run = run_tool("check " PELMAK_SOURCE_DIR "/tests/levels/fixtures/broken.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("level 1: room not closed"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("level 2: 2 boxes but 3 targets"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("level 3: unknown cell code 9"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("level 4: record is"), std::string::npos) << run.output;
}

TEST(Toolkit, ShippedFileChecksClean) {
    ToolRun run = run_tool("check " PELMAK_SOURCE_DIR "/media/mapy30.txt");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(Toolkit, VerifyRejectsAWrongSolution) {
    ToolRun run = run_tool("verify " PELMAK_SOURCE_DIR "/media/mapy30.txt " PELMAK_SOURCE_DIR
                           "/tests/levels/fixtures/wrong_solutions.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("01  NOT solved: step 1 (u): the move is refused"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("02  NOT solved: step 2 (l): pushes a box where the solution walks"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("03  no solution"), std::string::npos) << run.output;
}

TEST(Toolkit, AnalyzePrintsATableAndJson) {
    const std::string file = PELMAK_SOURCE_DIR "/tests/levels/fixtures/small.xsb";
    ToolRun table = run_tool("analyze " + file);
    EXPECT_EQ(table.status, 0) << table.output;
    // level, boxes, floor, pushes, moves; the turned corridor, one cell shorter, is a near twin
    EXPECT_NE(table.output.find("01    1    6     4     4"), std::string::npos) << table.output;
    EXPECT_NE(table.output.find("2(0.83)"), std::string::npos) << table.output;
    ToolRun json = run_tool("analyze " + file + " 2 --json");
    EXPECT_EQ(json.status, 0) << json.output;
    EXPECT_NE(json.output.find("\"pushes\": 3"), std::string::npos) << json.output;
    EXPECT_NE(json.output.find("\"near_duplicates\": [{\"level\": 1"), std::string::npos) << json.output;
    EXPECT_NE(json.output.find("\"solution\": \"UUU\""), std::string::npos) << json.output;
    EXPECT_EQ(run_tool("analyze " + file + " 0").status, 2);
}
