// pelmak-levels: check, solve, verify, import and export level files.
#include "analyzer.h"
#include "collection.h"
#include "level_check.h"
#include "level_grid.h"
#include "level_verify.h"
#include "search_commands.h"
#include "solver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Callers print this to stdout for help with exit 0, and to stderr for a wrong command line with
// exit 2.
void usage(FILE* out) {
    std::fprintf(out,
                 "usage: pelmak-levels check FILE\n"
                 "       pelmak-levels solve FILE [LEVEL] [--time SECONDS]\n"
                 "       pelmak-levels verify FILE SOLUTIONS\n"
                 "       pelmak-levels analyze FILE [LEVEL] [--json] [--cap POSITIONS] [--threads N]\n"
                 "       pelmak-levels import [--strict] XSB OUTPUT\n"
                 "       pelmak-levels import --list XSB\n"
                 "       pelmak-levels import --collection XSB DATA_FOLDER [--volume N]\n"
                 "       pelmak-levels export FILE [OUTPUT]\n"
                 "       pelmak-levels generate ...   (see pelmak-levels generate --help)\n"
                 "       pelmak-levels tune FILE LEVEL ...   (see pelmak-levels tune --help)\n"
                 "       pelmak-levels sweep FILE LEVEL ...   (see pelmak-levels sweep --help)\n"
                 "       pelmak-levels --help\n"
                 "FILE is a level file of fixed records, XSB is standard text (# $ . * @ +);\n"
                 "check and analyze also read XSB when FILE ends in .xsb or .sok.\n"
                 "import writes at most 40 levels, all the game's own folder opens; a larger\n"
                 "collection is played in volumes of 40 with pelmak-orvo XSB.\n");
}

// A problem with level 0 concerns the file as a whole, not one record.
void print_problems(const std::vector<LevelProblem>& problems) {
    for (const auto& p : problems) {
        if (p.level > 0) std::printf("level %d: %s\n", p.level, p.text.c_str());
        else std::printf("file: %s\n", p.text.c_str());
    }
}

// A level file of records, or XSB text when `xsb`; says on stderr why it cannot be read.
bool load_levels(const std::string& path, bool xsb, std::vector<LevelGrid>& levels,
                 std::vector<LevelProblem>& problems) {
    std::string bytes, why;
    // A read failure is reported here, so callers only return 2. Parse problems go to the caller's
    // list with a true result.
    if (!read_file_checked(path, bytes, why)) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    levels = xsb ? parse_xsb(bytes, problems) : parse_level_file(bytes, problems);
    return true;
}

bool load_level_file(const std::string& path, std::vector<LevelGrid>& levels, std::vector<LevelProblem>& problems) {
    return load_levels(path, false, levels, problems);
}

// Only all-lowercase or all-uppercase endings match. The name must be longer than the four
// characters of its ending.
bool is_xsb_name(const std::string& path) {
    for (const char* ext : {".xsb", ".sok", ".XSB", ".SOK"})
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ext) == 0) return true;
    return false;
}

// A level file of records, or XSB text by its name, as check and analyze read them.
bool load_any(const std::string& path, std::vector<LevelGrid>& levels, std::vector<LevelProblem>& problems) {
    return load_levels(path, is_xsb_name(path), levels, problems);
}

// Returns 2 when the file cannot be read, 1 when the loader or check_levels found problems, and 0
// otherwise. Both kinds of problem are printed together.
int command_check(const std::string& path) {
    std::vector<LevelGrid> levels;
    std::vector<LevelProblem> problems;
    if (!load_any(path, levels, problems)) return 2;
    check_levels(levels, problems);
    print_problems(problems);
    if (!problems.empty()) return 1;
    std::printf("%zu levels, no problems\n", levels.size());
    return 0;
}

// An `only` of 0 solves every level, and otherwise only that 1-based level. Solve reads the record
// format only, never XSB.
int command_solve(const std::string& path, int only, double time_limit) {
    std::vector<LevelGrid> levels;
    std::vector<LevelProblem> problems;
    if (!load_level_file(path, levels, problems)) return 2;
    if (only > static_cast<int>(levels.size())) {
        std::fprintf(stderr, "%s holds %zu levels\n", path.c_str(), levels.size());
        return 2;
    }
    SolveOptions options;
    options.time_limit = time_limit;
    // Levels are independent: one worker per core, printed in order at the end.
    std::vector<int> wanted;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
        if (only == 0 || i + 1 == only) wanted.push_back(i);
    std::vector<SolveResult> results(levels.size());
    std::atomic<size_t> next{0};
    auto started = std::chrono::steady_clock::now();
    auto work = [&]() {
        // Each increment of the atomic counter hands out one index, so no level is solved twice.
        // Each result goes to its own slot, so threads never write the same element.
        for (size_t j = next++; j < wanted.size(); j = next++)
            results[wanted[j]] = solve_level(levels[wanted[j]], options);
    };
    // hardware_concurrency may report 0, and wanted may be empty. In both cases the max with 1
    // still gives one worker. That worker is this thread, so the pool holds workers - 1 threads.
    unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), wanted.size()));
    std::vector<std::thread> pool;
    for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // Wall time over all workers, not the sum of the per-level seconds.
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    int failed = 0;
    for (int i : wanted) {
        const SolveResult& r = results[i];
        // Errors, proven unsolvable levels and timeouts all count as failed. A non-optimal
        // solution found in time does not.
        if (!r.error.empty()) {
            std::printf("%02d  cannot solve: %s\n", i + 1, r.error.c_str());
            ++failed;
        } else if (r.solved) {
            std::printf("%02d  %s  pushes %d  moves %d  %.2f s  %s\n", i + 1, r.optimal ? "optimal" : "best found",
                        r.pushes, r.moves, r.seconds, r.lurd.c_str());
        } else if (r.unsolvable) {
            std::printf("%02d  unsolvable (proven)  %.2f s\n", i + 1, r.seconds);
            ++failed;
        } else {
            std::printf("%02d  no solution found in the time limit  %.2f s\n", i + 1, r.seconds);
            ++failed;
        }
    }
    // The total line is printed only when every level was solved.
    if (only == 0) std::printf("total %.2f s on %u threads\n", total, workers);
    return failed ? 1 : 0;
}

// For the game's own folder: the levels that can be played, at most 40.
// With strict, the rules of the game's own set: every level playable and no
// room used twice, or nothing is written.
int command_import(const std::string& xsb_path, const std::string& out_path, bool strict) {
    std::string text, why;
    if (!read_file_checked(xsb_path, text, why)) {
        std::fprintf(stderr, "cannot read %s: %s\n", xsb_path.c_str(), why.c_str());
        return 2;
    }
    // A NUL byte marks the input as binary, and it is refused before any parsing.
    if (text.find('\0') != std::string::npos) {
        std::fprintf(stderr, "%s is not a level collection: it holds binary data; nothing written\n", xsb_path.c_str());
        return 1;
    }
    std::vector<XsbLevel> read = read_xsb(text);
    std::vector<LevelGrid> levels;
    std::vector<LevelProblem> problems;
    for (size_t i = 0; i < read.size(); ++i) {
        if (!read[i].reason.empty()) {
            std::printf("level %zu (line %d) skipped: %s\n", i + 1, read[i].line, read[i].reason.c_str());
            // A skipped level is printed at once. It stops the write only under --strict, where it
            // joins the check problems.
            problems.push_back({static_cast<int>(i + 1), read[i].reason});
            continue;
        }
        // Default titles count kept levels, not read ones. If the 2nd level read is skipped, the
        // 3rd becomes "Level 2".
        read[i].grid.title = read[i].title.empty() ? "Level " + std::to_string(levels.size() + 1) : read[i].title;
        levels.push_back(read[i].grid);
    }
    if (strict) check_levels(levels, problems);
    // Without --strict, a file is still written as long as at least one level can be played.
    if (levels.empty() || (strict && !problems.empty())) {
        if (strict) print_problems(problems);
        std::fprintf(stderr, "%s; nothing written\n",
                     read.empty()     ? "no levels found"
                     : levels.empty() ? "no level can be played"
                                      : "problems found");
        return 1;
    }
    // A collection over the game's limit is refused whole, not cut short, and the message points
    // to the volume player.
    if (levels.size() > static_cast<size_t>(VOLUME_LEVELS)) {
        std::fprintf(stderr,
                     "%s holds %zu levels, but the game opens at most %d from its own folder; nothing written "
                     "(play the whole collection in volumes of %d with: pelmak-orvo %s)\n",
                     xsb_path.c_str(), levels.size(), VOLUME_LEVELS, VOLUME_LEVELS, xsb_path.c_str());
        return 1;
    }
    std::string bytes;
    try {
        // format_level_file can throw std::invalid_argument. Its message is printed and nothing is
        // written.
        bytes = format_level_file(levels);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Read and write failures return 2, while content problems return 1.
    if (!write_whole_file(out_path, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", out_path.c_str());
        return 2;
    }
    std::printf("%zu levels written to %s\n", levels.size(), out_path.c_str());
    return 0;
}

int command_export(const std::string& path, const std::string& out_path) {
    std::vector<LevelGrid> levels;
    std::vector<LevelProblem> problems;
    // Loader problems leave `problems` non-empty, so the loop below runs no checks and the first
    // loader problem is the one reported.
    if (!load_level_file(path, levels, problems)) return 2;
    // Only a file the game plays as it stands is written out; the first wrong record is named.
    for (size_t i = 0; i < levels.size() && problems.empty(); ++i)
        check_level(levels[i], static_cast<int>(i + 1), problems);
    if (!problems.empty()) {
        const LevelProblem& p = problems.front();
        if (p.level > 0)
            std::fprintf(stderr, "%s is not a level file: record %d: %s; nothing written\n", path.c_str(), p.level,
                         p.text.c_str());
        else std::fprintf(stderr, "%s is not a level file: %s; nothing written\n", path.c_str(), p.text.c_str());
        return 1;
    }
    std::string text = format_xsb(levels);
    // Without an output path the XSB text goes to stdout.
    if (out_path.empty()) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (!write_whole_file(out_path, text)) {
        std::fprintf(stderr, "cannot write %s\n", out_path.c_str());
        return 2;
    }
    return 0;
}

// Joins cells as "column,row" with single spaces, for example "3,4 5,6". An empty list gives "".
std::string cells_text(const std::vector<GridCell>& cells) {
    std::string out;
    for (const auto& c : cells) {
        if (!out.empty()) out += ' ';
        out += std::to_string(c.column);
        out += ',';
        out += std::to_string(c.row);
    }
    return out;
}

// For example, "[[3, 4], [5, 6]]". An empty list gives "[]".
std::string cells_json(const std::vector<GridCell>& cells) {
    std::string out = "[";
    for (size_t i = 0; i < cells.size(); ++i)
        out += (i ? ", [" : "[") + std::to_string(cells[i].column) + ", " + std::to_string(cells[i].row) + "]";
    return out + "]";
}

// Quotes and backslashes get a backslash. Control characters below 0x20 are dropped, not escaped,
// and bytes from 0x80 up pass through unchanged.
std::string json_escape(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        if (static_cast<unsigned char>(ch) < 0x20) continue;
        out += ch;
    }
    return out;
}

// Pairs of levels that share a motif: most targets in one place, or most of
// one floor inside the other.
void print_motifs(const std::vector<LevelGrid>& levels) {
    std::printf("motifs: target overlap >= %.1f or floor inside another >= %.0f%%\n", SAME_TARGET_LAYOUT,
                100 * FLOOR_INSIDE_ANOTHER);
    int pairs = 0;
    // Each unordered pair is compared once, because j starts past i.
    for (size_t i = 0; i < levels.size(); ++i)
        for (size_t j = i + 1; j < levels.size(); ++j) {
            const double targets = target_overlap(levels[i], levels[j]);
            const double inside = floor_containment(levels[i], levels[j]);
            // A pair is listed when either measure reaches its line.
            if (targets < SAME_TARGET_LAYOUT && inside < FLOOR_INSIDE_ANOTHER) continue;
            std::printf("  %02zu %02zu  targets %.2f  floor %3.0f%%\n", i + 1, j + 1, targets, 100 * inside);
            ++pairs;
        }
    if (!pairs) std::printf("  none\n");
}

// Unlike check, any loader problem stops analysis before a level is measured. An `only` of 0
// analyses every level.
int command_analyze(const std::string& path, int only, bool json, size_t cap, unsigned threads) {
    std::vector<LevelGrid> levels;
    std::vector<LevelProblem> problems;
    if (!load_any(path, levels, problems)) return 2;
    if (!problems.empty()) {
        print_problems(problems);
        return 1;
    }
    if (only > static_cast<int>(levels.size())) {
        std::fprintf(stderr, "%s holds %zu levels\n", path.c_str(), levels.size());
        return 2;
    }
    std::vector<int> wanted;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
        if (only == 0 || i + 1 == only) wanted.push_back(i);
    AnalyzeOptions options;
    options.max_positions = cap;
    std::vector<LevelAnalysis> results(levels.size());
    std::atomic<size_t> next{0};
    auto work = [&]() {
        for (size_t j = next++; j < wanted.size(); j = next++)
            results[wanted[j]] = analyze_level(levels[wanted[j]], options);
    };
    // The thread count is clamped to between 1 and the number of wanted levels. This thread is one
    // of the workers.
    threads = std::max(1u, std::min<unsigned>(threads, wanted.size()));
    std::vector<std::thread> pool;
    for (unsigned w = 1; w < threads; ++w) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // Near-duplicates of each wanted level among all levels of the file.
    std::vector<std::vector<std::pair<int, double>>> twins(levels.size());
    std::vector<int> floor(levels.size());
    // This is a second analysis of every level, wanted or not, with options {0, false}. Only its
    // floor size is read, which the twin test needs for the levels being compared against.
    for (size_t i = 0; i < levels.size(); ++i) floor[i] = analyze_level(levels[i], {0, false}).floor;
    for (int i : wanted)
        for (int j = 0; j < static_cast<int>(levels.size()); ++j) {
            // A pair is skipped without computing floor_overlap when the smaller floor falls below
            // NEAR_DUPLICATE_OVERLAP times the larger. With a line of 0.9, floors of 40 and 60 are
            // skipped, because 40 < 54.
            if (j == i || std::min(floor[i], floor[j]) < NEAR_DUPLICATE_OVERLAP * std::max(floor[i], floor[j]))
                continue;
            double overlap = floor_overlap(levels[i], levels[j]);
            // Twins are stored with 1-based level numbers, ready to print.
            if (overlap >= NEAR_DUPLICATE_OVERLAP) twins[i].push_back({j + 1, overlap});
        }
    int failed = 0;
    if (json) std::printf("[\n");
    else
        std::printf(
            "lvl box cell  push  move chg rev rev*  first l/o/d/s  risk lrisk  solv%%  positions unused decor home"
            " haul%%  twins\n");
    for (size_t n = 0; n < wanted.size(); ++n) {
        const int i = wanted[n];
        const LevelAnalysis& a = results[i];
        std::string twin_text, twin_json = "[";
        // The text form reads like "3(0.95) 7(0.92)". The JSON form starts each object after the
        // first with ", ", which is detected by the string holding more than its "[".
        for (auto [j, overlap] : twins[i]) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%s%d(%.2f)", twin_text.empty() ? "" : " ", j, overlap);
            twin_text += buf;
            std::snprintf(buf, sizeof buf, "%s{\"level\": %d, \"overlap\": %.3f}", twin_json.size() > 1 ? ", " : "", j,
                          overlap);
            twin_json += buf;
        }
        twin_json += "]";
        // An error, a level over the cap or an unsolvable level counts against the exit status in
        // both output modes.
        const bool ok = a.error.empty() && !a.capped && a.solvable;
        if (!ok) ++failed;
        // Every object except the last wanted one ends with a comma, so the printed array is valid
        // JSON.
        if (json) {
            std::printf("  {\"level\": %d, \"title\": \"%s\", ", i + 1, json_escape(levels[i].title).c_str());
            if (!a.error.empty()) std::printf("\"error\": \"%s\", ", json_escape(a.error).c_str());
            std::printf(
                "\"capped\": %s, \"solvable\": %s, \"boxes\": %d, \"floor\": %d, \"positions\": %zu, "
                "\"solvable_positions\": %zu, \"solvable_share\": %.4f, \"pushes\": %d, \"moves\": %d, "
                "\"fewest_box_changes\": %d, \"solution_box_changes\": %d, \"must_move\": %d, "
                "\"revisits\": %d, \"revisits_any_solution\": %d, \"risk_bits\": %.3f, \"least_risk_bits\": %.3f, "
                "\"first_pushes\": {\"legal\": %d, "
                "\"obviously_dead\": %d, \"dead\": %d, \"solvable\": %d}, \"haul_share\": %.4f, "
                "\"unused\": %s, \"decoration\": %s, \"home_boxes_leave\": %s, \"near_duplicates\": %s, "
                "\"solution\": \"%s\"}%s\n",
                a.capped ? "true" : "false", a.solvable ? "true" : "false", a.boxes, a.floor, a.positions,
                a.solvable_positions, a.solvable_share, a.pushes, a.moves, a.fewest_changes, a.solution_changes,
                a.must_move, a.revisits, a.revisits_any, a.risk, a.least_risk, a.first_legal, a.first_obviously_dead,
                a.first_dead, a.first_solvable, a.haul_share, cells_json(a.unused).c_str(),
                cells_json(a.decoration).c_str(), cells_json(a.home_leaves).c_str(), twin_json.c_str(),
                a.solution.c_str(), n + 1 < wanted.size() ? "," : "");
            continue;
        }
        if (!a.error.empty()) {
            std::printf("%02d  cannot analyze: %s\n", i + 1, a.error.c_str());
        } else if (a.capped) {
            std::printf("%02d  more than %zu positions: not analyzed\n", i + 1, cap);
        } else if (!a.solvable) {
            std::printf("%02d  unsolvable (%zu positions)\n", i + 1, a.positions);
        } else {
            // The first-push column follows the header's l/o/d/s: legal, obviously dead, dead and
            // solvable.
            char first[24];
            std::snprintf(first, sizeof first, "%d/%d/%d/%d", a.first_legal, a.first_obviously_dead, a.first_dead,
                          a.first_solvable);
            std::printf("%02d  %3d %4d %5d %5d %3d %3d %4d  %13s %5.1f %5.1f %5.1f %10zu %6zu %5zu %4zu %5.1f  %s\n",
                        i + 1, a.boxes, a.floor, a.pushes, a.moves, a.fewest_changes, a.revisits, a.revisits_any, first,
                        a.risk, a.least_risk, 100 * a.solvable_share, a.positions, a.unused.size(), a.decoration.size(),
                        a.home_leaves.size(), 100 * a.haul_share, twin_text.c_str());
            if (!a.unused.empty()) std::printf("      unused: %s\n", cells_text(a.unused).c_str());
            if (!a.decoration.empty()) std::printf("      decoration: %s\n", cells_text(a.decoration).c_str());
        }
    }
    // The motif table is printed only in text mode and when more than one level was analysed.
    if (json) std::printf("]\n");
    else if (wanted.size() > 1) print_motifs(levels);
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    std::string cmd = argv[1];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        usage(stdout);
        return 0;
    }
    // Options are parsed for every command, but each flag is taken only under its own command. Any
    // other argument, an unknown flag included, becomes positional, and a wrong count then falls
    // through to usage.
    bool strict = false, list = false, collection = false;
    int volume = 0;
    std::vector<std::string> args;
    double time_limit = 10.0;
    bool json = false;
    size_t cap = AnalyzeOptions().max_positions;
    // hardware_concurrency may report 0, so at least one thread is used.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 2; i < argc; ++i) {
        if (cmd == "analyze") {
            if (std::strcmp(argv[i], "--json") == 0) {
                json = true;
                continue;
            }
            if (std::strcmp(argv[i], "--cap") == 0 && i + 1 < argc) {
                cap = std::strtoull(argv[++i], nullptr, 10);
                continue;
            }
            if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
                // A non-numeric or non-positive thread count becomes 1.
                threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
                continue;
            }
        }
        if (cmd == "import") {
            std::string a = argv[i];
            if (a == "--strict" || a == "--list" || a == "--collection") {
                (a == "--strict" ? strict : a == "--list" ? list : collection) = true;
                continue;
            }
            if (a == "--volume" && i + 1 < argc) {
                char* end = nullptr;
                long n = std::strtol(argv[++i], &end, 10);
                // The whole argument must be a number from 1 to 100000. An empty string or
                // trailing characters are rejected with exit 2.
                if (*argv[i] == '\0' || *end != '\0' || n < 1 || n > 100000) {
                    std::fprintf(stderr, "pelmak-orvo: --volume takes a volume number from 1, not \"%s\"\n", argv[i]);
                    return 2;
                }
                volume = static_cast<int>(n);
                continue;
            }
        }
        if (std::strcmp(argv[i], "--time") == 0 && i + 1 < argc && cmd == "solve") {
            time_limit = std::atof(argv[++i]);
            continue;
        }
        args.push_back(argv[i]);
    }
    if (cmd == "check" && args.size() == 1) return command_check(args[0]);
    if (cmd == "solve" && (args.size() == 1 || args.size() == 2)) {
        // atoi gives 0 for text that is not a number, so such a level is rejected below along with
        // 0 and negative values.
        int level = args.size() == 2 ? std::atoi(args[1].c_str()) : 0;
        if (args.size() == 2 && level < 1) {
            std::fprintf(stderr, "level numbers start at 1\n");
            return 2;
        }
        return command_solve(args[0], level, time_limit);
    }
    if (cmd == "analyze" && (args.size() == 1 || args.size() == 2)) {
        int level = args.size() == 2 ? std::atoi(args[1].c_str()) : 0;
        if (args.size() == 2 && level < 1) {
            std::fprintf(stderr, "level numbers start at 1\n");
            return 2;
        }
        return command_analyze(args[0], level, json, cap, threads);
    }
    if (cmd == "verify" && args.size() == 2) return command_verify(args[0], args[1]);
    // --list and --collection exclude each other, and each has its own positional count. Any other
    // mix falls to usage.
    if (cmd == "import" && list && !collection && args.size() == 1) return list_collection(args[0], "pelmak-orvo");
    if (cmd == "import" && collection && !list && args.size() == 2)
        return open_collection(args[0], args[1], volume, "pelmak-orvo");
    if (cmd == "import" && !list && !collection && args.size() == 2) return command_import(args[0], args[1], strict);
    if (cmd == "export" && (args.size() == 1 || args.size() == 2))
        return command_export(args[0], args.size() == 2 ? args[1] : "");
    // generate, tune and sweep get argv shifted by one, so their own parsers see the command name
    // as argv[0] and every flag. The arguments collected above are not used for them.
    if (cmd == "generate") return generate_main(argc - 1, argv + 1);
    if (cmd == "tune") return tune_main(argc - 1, argv + 1);
    if (cmd == "sweep") return sweep_main(argc - 1, argv + 1);
    // Any unknown command or wrong argument count prints usage to stderr and returns 2.
    usage(stderr);
    return 2;
}
