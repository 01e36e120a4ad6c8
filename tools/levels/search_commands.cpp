// The command lines of the searches that make levels: generate, tune and sweep.
#include "command_line.h"
#include "generator.h"
#include "level_map.h"
#include "room_carving.h"
#include "start_sweep.h"
#include "tuner.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Prints generate's usage to stdout. It is passed to read_options and also printed by
// generate_main when the room size or box count is out of range.
void generate_help() {
    std::printf(
        "pelmak-levels generate [--seed N] [--width W] [--height H] [--boxes K] [--fill F]\n"
        "                       [--layout scattered|corner|two|centre] [--tries T] [--states S]\n"
        "                       [--positions P] [--starts N] [--walks N [--walk-steps S]]\n"
        "                       [--pushes A-B] [--revisits A-B]\n"
        "                       [--risk A-B] [--max-solvable F] [--home-leaves]\n"
        "                       [--mirror] [--from FILE --level L] [--avoid FILE [--replaces N]]\n"
        "                       [--title TEXT]\n"
        "                       [--verbose]\n"
        "Prints the best level found as XSB, with its measures. The room is W x H inside\n"
        "its walls (at most 17 x 11), or the room and targets of level L of FILE. The\n"
        "backward search is exhaustive up to S positions; N starts spread over the depths\n"
        "of the push band are each analysed (up to P positions), trimmed and scored, and so\n"
        "are the ends of N random pull runs of S pulls from the deepest whole layer: the\n"
        "start nearest to the bands wins, then the most revisits, risk and pushes beyond\n"
        "the simple bound. Rooms whose floor overlaps a level of the --avoid file by 0.8\n"
        "or more are rejected, level N of it (the one being replaced) left out.\n"
        "--mirror makes room and targets the same on both sides. --least-risk, --revisits-any, --choices and\n"
        "--motifs as for tune.\n"
        "A band is A-B, A or A+.\n");
}

// Prints tune's usage. search_from_level passes it to read_options and prints it when FILE LEVEL
// is missing or LEVEL is not a number from 1 up.
void tune_help() {
    std::printf(
        "pelmak-levels tune FILE LEVEL [--seed N] [--tries N] [--pushes A-B] [--revisits A-B]\n"
        "                  [--risk A-B] [--max-solvable F] [--home-leaves] [--positions P]\n"
        "                  [--avoid FILE [--replaces N]] [--title TEXT] [--keep-going] [--wander F]\n"
        "                  [--rooms [--measured N] [--mirror] [--plausible-first N]] [--verbose]\n"
        "                  [--least-risk A-B] [--revisits-any A-B]\n"
        "                  [--choices N] [--motifs FILE]\n"
        "Starts from level LEVEL of FILE and tries N small edits (a floor cell at the room's\n"
        "edge walled in, a wall cell there opened, a target or a box moved by one cell, the\n"
        "player's start moved), one or two at a time from the best level so far. An edit is\n"
        "kept when the level, its idle floor walled in, comes nearer to the bands, or as\n"
        "near with a better score (revisits, risk, pushes over the simple bound, fewer\n"
        "hauls). Levels that break the level rules, keep a box for show, or overlap a level\n"
        "of the --avoid file by 0.8 or more are refused (level N of that file, the one being\n"
        "replaced, is left out; so is LEVEL when it is FILE itself). Stops once within every\n"
        "band unless --keep-going. --wander F: that share of tries goes on from a level no\n"
        "better than before, to leave a plateau. --rooms: edit only the room and its targets,\n"
        "each room taking its best start as `sweep` finds it (at most 7 boxes), of the N\n"
        "nearest estimates (--measured, 8). --mirror (a room tune): the room must be\n"
        "mirrored; each edit is made on both sides of its line, so it stays mirrored, and\n"
        "each room takes its best start as `sweep --mirror` finds it; --plausible-first N\n"
        "(a room tune) as for sweep.\n"
        "--least-risk: a band for the least risk over the fewest-push lines; --revisits-any: one\n"
        "for the revisits over every solution; --choices N:\n"
        "at least N first pushes that keep the level solvable; --motifs FILE: each level of\n"
        "FILE whose target layout or floor it shares (see analyze) counts as a miss, and how\n"
        "far over the line it is, so a partner slipping away counts before it is gone.\n"
        "Prints the best level as XSB with its measures.\n");
}

// Prints sweep's usage, passed to search_from_level in the same way as tune's.
void sweep_help() {
    std::printf(
        "pelmak-levels sweep FILE LEVEL [--pushes A-B] [--revisits A-B] [--risk A-B]\n"
        "                   [--max-solvable F] [--positions P] [--states N] [--measured N]\n"
        "                   [--avoid FILE [--replaces N]] [--title TEXT] [--verbose]\n"
        "                   [--mirror] [--plausible-first N] [--least-risk A-B] [--revisits-any A-B] [--choices N]\n"
        "                   [--motifs FILE]\n"
        "Keeps the room and targets of level LEVEL of FILE (at most 7 boxes) and looks at\n"
        "every start at once: a pull search from the solved position finds each position\n"
        "that can be solved (at most N of them) with its fewest pushes, and for those in the\n"
        "push band the revisits and risk are estimated in one sweep. The N nearest the bands\n"
        "(--measured, 8) are measured exactly, their idle floor walled in; a box for show or\n"
        "a room like one of --avoid (less level N of it) is refused. Prints the best as XSB\n"
        "with its measures. No randomness: the same room gives the same level.\n"
        "--mirror keeps only starts that mirror the room (left to right, else top to bottom),\n"
        "the player on the mirror line; --plausible-first N only levels with N first pushes\n"
        "that do not look lost, one of them lost all the same.\n"
        "--least-risk, --revisits-any, --choices and --motifs as for tune.\n");
}

// Tune and sweep alike: FILE LEVEL, the levels to avoid and the title, then
// a search from that level; prints the level found, or says why there is
// none ("<before> LEVEL <after>").
int search_from_level(int argc, char** argv, std::vector<Option> options, SlotBands& bands, void (*help)(),
                      const std::function<bool(const LevelGrid&, const std::vector<LevelGrid>&, Candidate&)>& search,
                      const char* before, const char* after) {
    // --avoid, --replaces and --title are appended to the caller's own options, so tune and sweep
    // both accept them without listing them.
    std::string avoid_file, title;
    int replaces = 0;
    options.push_back(text("--avoid", avoid_file));
    options.push_back(number("--replaces", replaces));
    options.push_back(text("--title", title));
    std::vector<std::string> args;
    int status = 0;
    // read_options fills args with the words that are not options; when it fails, the command
    // returns the status it left.
    if (!read_options(argc, argv, options, bands, &args, help, status)) return status;
    // Exactly FILE and LEVEL are needed. atoi gives 0 for text that is not a number, so such a
    // LEVEL is refused along with 0 and negatives.
    if (args.size() != 2 || std::atoi(args[1].c_str()) < 1) {
        help();
        return 2;
    }
    const int level = std::atoi(args[1].c_str());
    LevelGrid start;
    std::vector<LevelGrid> avoid;
    // A level or avoid file that cannot be read ends with 2, the same code as bad arguments.
    if (!read_level_and_avoid(args[0], level, avoid_file, replaces, start, avoid)) return 2;
    if (!title.empty()) start.title = title;
    Candidate best;
    // A search that finds nothing gives exit code 1, apart from the 2 of usage and reading errors.
    // The message sets the level number between the caller's before and after texts.
    if (!search(start, avoid, best)) {
        std::fprintf(stderr, "%s%d%s\n", before, level, after);
        return 1;
    }
    // 0 is returned only after a level has been printed.
    print_candidate(best);
    return 0;
}

}  // namespace

// Reads GenerateOptions and checks the room size and box count. It then loads the avoid levels and
// the optional source level, runs generate_level, and prints the best level with a header of its
// measures.
int generate_main(int argc, char** argv) {
    GenerateOptions opt;
    std::string from_file, avoid_file;
    int from_level = 0, replaces = 0;
    std::vector<Option> options{number("--seed", opt.seed),
                                number("--width", opt.width),
                                number("--height", opt.height),
                                number("--boxes", opt.boxes),
                                number("--fill", opt.fill),
                                number("--tries", opt.tries),
                                number("--states", opt.max_states),
                                number("--starts", opt.starts),
                                number("--walks", opt.walks),
                                number("--walk-steps", opt.walk_steps),
                                flag("--mirror", opt.mirror),
                                text("--from", from_file),
                                number("--level", from_level),
                                text("--avoid", avoid_file),
                                number("--replaces", replaces),
                                text("--title", opt.title),
                                flag("--verbose", opt.verbose),
                                {"--layout", [&](const std::string& v) {
                                     // An unknown layout word sets -2, so the handler returns
                                     // false and the option is refused.
                                     opt.layout = v == "scattered" ? LAYOUT_SCATTERED
                                                  : v == "corner"  ? LAYOUT_CORNER
                                                  : v == "two"     ? LAYOUT_TWO_STORES
                                                  : v == "centre"  ? LAYOUT_CENTRE
                                                                   : -2;
                                     return opt.layout != -2;
                                 }}};
    int status = 0;
    // generate takes no plain words, so nullptr is passed for args.
    if (!read_options(argc, argv, options, opt.bands, nullptr, generate_help, status)) return status;
    // 17 x 11 is the largest room inside its walls, as the help states; boxes run from 1 to
    // MAP_MAX_BOXES.
    if (opt.width < 3 || opt.height < 3 || opt.width > 17 || opt.height > 11 || opt.boxes < 1 ||
        opt.boxes > MAP_MAX_BOXES) {
        generate_help();
        return 2;
    }
    std::vector<LevelGrid> avoid, source;
    // Without --avoid no file is read and the list stays empty.
    if (!avoid_file.empty() && !read_levels(avoid_file, avoid)) {
        std::fprintf(stderr, "cannot read the levels of %s\n", avoid_file.c_str());
        return 2;
    }
    // --replaces N is one-based: N = 3 erases avoid[2], the level being replaced, so the new level
    // is not refused for being like it. An N out of range leaves the list whole.
    if (replaces >= 1 && replaces <= static_cast<int>(avoid.size())) avoid.erase(avoid.begin() + replaces - 1);
    if (!from_file.empty()) {
        // --level is one-based and checked against the file's count; --level without --from is not
        // used.
        if (!read_levels(from_file, source) || from_level < 1 || from_level > static_cast<int>(source.size())) {
            std::fprintf(stderr, "no level %d in %s\n", from_level, from_file.c_str());
            return 2;
        }
    }
    // With --from, generate_level gets that level's grid as its source; otherwise it gets nullptr.
    const Candidate overall = generate_level(opt, source.empty() ? nullptr : &source[from_level - 1], avoid);
    if (!overall.found) {
        std::fprintf(stderr, "no level found\n");
        return 1;
    }
    const LevelAnalysis& a = overall.analysis;
    // The header is comment lines that start with ';', with the shares printed as percentages,
    // then the title, a blank line and the level in XSB.
    std::printf("; pushes %d revisits %d risk %.1f solvable %.0f%% boxes %d floor %d haul %.0f%% miss %.2f\n; %s\n\n%s",
                a.pushes, a.revisits, a.risk, 100 * a.solvable_share, a.boxes, a.floor, 100 * a.haul_share,
                overall.miss, overall.grid.title.c_str(), format_xsb_level(overall.grid).c_str());
    return 0;
}

// tune hands its own options to search_from_level, which adds the shared ones and then calls
// tune_level on the start level.
int tune_main(int argc, char** argv) {
    TuneOptions opt;
    return search_from_level(
        argc, argv,
        {number("--seed", opt.seed), number("--tries", opt.tries), flag("--keep-going", opt.keep_going),
         number("--wander", opt.wander), flag("--rooms", opt.rooms), number("--measured", opt.measured),
         flag("--mirror", opt.mirror), number("--plausible-first", opt.plausible_first),
         flag("--verbose", opt.verbose)},
        opt.bands, tune_help,
        [&](const LevelGrid& start, const std::vector<LevelGrid>& avoid, Candidate& best) {
            // --mirror and --plausible-first only make sense in a room tune, so either one turns
            // --rooms on.
            opt.rooms = opt.rooms || opt.mirror || opt.plausible_first > 0;
            return tune_level(start, opt, avoid, best);
        },
        "level ", " is no level to start from (unsolvable, over the cap, a box for show, or like a level to avoid)");
}

int sweep_main(int argc, char** argv) {
    SweepOptions opt;
    // A default cap on positions, set before the options are read.
    opt.bands.max_positions = 4000000;
    return search_from_level(
        argc, argv,
        {number("--states", opt.max_states), number("--measured", opt.measured), flag("--verbose", opt.verbose),
         flag("--mirror", opt.mirror), number("--plausible-first", opt.plausible_first)},
        opt.bands, sweep_help,
        [&](const LevelGrid& room, const std::vector<LevelGrid>& avoid, Candidate& best) {
            // The level found keeps the title of the room it came from, which is the --title text
            // when one was given.
            if (!sweep_room(room, opt, avoid, best)) return false;
            best.grid.title = room.title;
            return true;
        },
        "no start of level ",
        " in the push band is a level (more than 7 boxes, over the cap, a box for show, or like a level to avoid)");
}
