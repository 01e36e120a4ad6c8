// Level collections as players keep them: the reader on the shapes such files
// really take, and the folders and progress of their volumes.
#include "collection.h"
#include "level_grid.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds one string per file so each table row compares a single line: words are joined by " | ",
// and a file with no levels gives the empty string the last two cases expect.
std::string summary(const std::vector<XsbLevel>& levels) {
    // One word per level: its title (or "-") when playable, "skip:<reason>" when not.
    std::string out;
    for (const auto& level : levels) {
        if (!out.empty()) out += " | ";
        // A reason wins over a title, so a titled level that cannot be played still shows as
        // "skip:<reason>".
        out += level.reason.empty() ? (level.title.empty() ? "-" : level.title) : "skip:" + level.reason;
    }
    return out;
}

// One push from the start to solved, on a 5 x 3 room; the tests below centre it on the board and
// take its identity.
const std::string ROOM_A = "#####\n#@$.#\n#####\n";
// A 6 x 3 room with a walk before its one push: a different board from ROOM_A, so its hash must
// differ from it.
const std::string ROOM_B = "######\n#@ $.#\n######\n";

}  // namespace

TEST(CollectionReader, ShapesCollectionsAreWrittenIn) {
    // Each case holds a label printed on failure, the file text, and the summary expected from
    // reading it.
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"blank lines between boards", ROOM_A + "\n\n" + ROOM_B, "- | -"},
        {"a text line between boards", ROOM_A + "Level 2\n" + ROOM_B, "- | -"},
        {"Title: after each board", ROOM_A + "Title: First\n\n" + ROOM_B + "Title: Second\n", "First | Second"},
        {"Title: before each board", "Title: First\n" + ROOM_A + "\nTitle: Second\n" + ROOM_B, "First | Second"},
        {"the collection's title before titles written after",
         "Title: The Set\nAuthor: Someone\n\n" + ROOM_A + "Title: First\n\n" + ROOM_B + "Title: Second\n",
         "First | Second"},
        {"; comment lines that name a level", "; 1 Hall\n" + ROOM_A + "\n; Level 2: Yard\n" + ROOM_B, "Hall | Yard"},
        {"Author: and other text skipped", "Author: me\nSome words about it\n" + ROOM_A + "Author: you\n", "-"},
        {"Comment: block holding walls", "Comment:\n#####\n# x #\n#####\nComment-End:\n" + ROOM_A, "-"},
        {"one-line Comment:", "Comment: hard one\n" + ROOM_A + "Title: T\n", "T"},
        {"run lengths and | rows", "5#|#@$.#|5#\n\n6#|#@-$.#|6#\n", "- | -"},
        {"run lengths row by row", "5#\n#@$.#\n5#\n", "-"},
        {"- and _ as floor", "######\n#@-$.#\n#_$.-#\n######\n", "-"},
        {"byte order mark", "\xEF\xBB\xBF" + ROOM_A, "-"},
        {"Windows line ends", "Title: W\r\n#####\r\n#@$.#\r\n#####\r\n", "W"},
        {"old Mac line ends", "#####\r#@$.#\r#####\r", "-"},
        {"tab as floor", "######\n#@\t$.#\n######\n", "-"},
        {"trailing tabs and spaces", "#####\t\n#@$.# \n#####\t \n", "-"},
        {"indented room", "   #####\n   #@$.#\n   #####\n", "-"},
        {"larger than the board",
         std::string(20, '#') + "\n#@$." + std::string(15, ' ') + "#\n" + std::string(20, '#') + "\n",
         "skip:it is 20 x 3, larger than the 19 x 13 the board shows"},
        {"too tall",
         [] {
             // Four rows, then ten floor rows, then a wall row: 4 + 10 + 1 = 15 rows of width 3,
             // two more than the 13 the board shows.
             std::string t = "###\n#@#\n#$#\n#.#\n";
             for (int i = 0; i < 10; ++i) t += "# #\n";
             return t + "###\n";
         }(),
         "skip:it is 3 x 15, larger than the 19 x 13 the board shows"},
        {"no player", "#####\n# $.#\n#####\n", "skip:no player"},
        {"two players", "######\n#@$.@#\n######\n", "skip:2 players"},
        {"more boxes than targets", "######\n#@$$.#\n######\n", "skip:2 boxes but 1 targets"},
        {"more targets than boxes", "######\n#@$..#\n######\n", "skip:1 boxes but 2 targets"},
        {"floor open to the outside", "#####\n#@$. \n#####\n",
         "skip:room not closed: its floor is open to the outside"},
        {"player on a target", "######\n#+$$.#\n######\n", "-"},
        {"already solved", "#####\n#@**#\n#####\n", "-"},
        {"player on a target, a box too many", "######\n#+$$ #\n######\n", "skip:2 boxes but 1 targets"},
        {"a malformed line cuts a board in two", "#####\n#@$.#\n#%%%#\n#####\n",
         "skip:room not closed: its floor is open to the outside | skip:no player"},
        {"no levels, only text", "Title: nothing\nAuthor: nobody\n", ""},
        {"empty file", "", ""},
    };
    // The label follows the comparison, so a failing row names which shape broke.
    for (const auto& c : cases) EXPECT_EQ(summary(read_xsb(c.text)), c.expected) << c.what;
}

TEST(CollectionReader, PlacesEachLevelInTheMiddleOfTheVisibleBoard) {
    // 5 x 3 in the 19 x 13 area from column 1, row 2: columns 8 to 12, rows 7 to 9.
    auto levels = read_xsb("  #####\n  #@$.#\n  #####\n");
    ASSERT_EQ(levels.size(), 1u);
    const LevelGrid& g = levels[0].grid;
    auto bounds = room_bounds(g);
    EXPECT_EQ(bounds.min_c, 8);
    EXPECT_EQ(bounds.max_c, 12);
    EXPECT_EQ(bounds.min_r, 7);
    EXPECT_EQ(bounds.max_r, 9);
    // Cells are indexed column first, then row; the room's middle row is row 8, and '@' is the
    // room's second column, 8 + 1 = 9, with the box at 10 and the target at 11.
    EXPECT_EQ(g.code[9][8], CELL_PLAYER_START);
    EXPECT_EQ(g.code[10][8], CELL_BOX);
    EXPECT_EQ(g.code[11][8], CELL_TARGET);
    // The same board however it is written has the same identity.
    EXPECT_EQ(level_hash(g), level_hash(read_xsb("5#|#@$.#|5#")[0].grid));
    EXPECT_NE(level_hash(g), level_hash(read_xsb(ROOM_B)[0].grid));
}

namespace {

// Holds the exit code, the merged output and the wall time of one tool run; status stays -1 when
// the pipe cannot be opened or the process does not exit normally.
struct ToolRun {
    int status = -1;
    std::string out;
    double seconds = 0;
};

ToolRun run(const std::string& args) {
    ToolRun r;
    auto started = std::chrono::steady_clock::now();
    // The tool runs under timeout 20, so a hang ends the run instead of blocking the suite, and
    // 2>&1 puts error messages into the output the tests search.
    std::string cmd = "timeout 20 " + std::string(PELMAK_LEVELS_BIN) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    int status = pclose(pipe);
    // A run ended by a signal counts as -1, never as a real exit code.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The time includes waiting for the process to close, which the "nothing hangs" test bounds.
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return r;
}

// Each test gets a fresh folder from mkdtemp, removed with everything in it when the object goes
// out of scope.
struct Scratch {
    fs::path dir;
    Scratch() {
        char tmpl[] = "/tmp/pelmak-collections-XXXXXX";
        // mkdtemp fills in the X's of tmpl in place, and the result is copied into dir before tmpl
        // goes away.
        dir = mkdtemp(tmpl);
    }
    ~Scratch() { fs::remove_all(dir); }
    // Parent folders are created first, so names such as "a/set.xsb" work; writing a name again
    // replaces the file, as the two writes of twins.xsb rely on.
    std::string write(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        write_whole_file(p.string(), bytes);
        return p.string();
    }
};

// n different one-box corridors: the box starts k cells from its target.
std::string corridors(int first, int count) {
    std::string out;
    for (int i = first; i < first + count; ++i) {
        // The box starts len cells from its target, and the room gets extra rows every 15 levels:
        // i = 0 gives "#@$.#" alone, i = 16 gives len 2 and 2 rows, "#@$ .#" over "#    #".
        int len = 1 + i % 15, rows = 1 + i / 15;
        std::string wall(len + 4, '#');
        out += "Title: Corridor " + std::to_string(i) + "\n" + wall + "\n";
        for (int r = 0; r < rows; ++r) {
            out.append(r == 0 ? "#@$" : "#");
            // The inner width is len + 2; the first row spends three cells on '@', '$' and '.', so
            // it needs only len - 1 spaces to match.
            out.append(r == 0 ? len - 1 : len + 2, ' ');
            out.append(r == 0 ? ".#\n" : "#\n");
        }
        // The blank line keeps the next title from touching this board.
        out += wall + "\n\n";
    }
    return out;
}

}  // namespace

TEST(CollectionReader, BadFilesGiveOneClearLineAndNothingHangs) {
    Scratch s;
    std::string fifo = (s.dir / "pipe.xsb").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The explicit length keeps the embedded zero bytes that a C string would cut off; seven bytes
    // come before the first zero, hence "offset 7".
    std::string binary(
        "\x7f"
        "ELF\x02\x01\x01\0\0\0#####\n#@$.#\n#####\n",
        32);
    // One byte over LEVEL_TEXT_MAX_BYTES, the smallest file that must be refused for its size.
    std::string huge(LEVEL_TEXT_MAX_BYTES + 1, ' ');
    struct Case {
        const char* what;
        std::string path;
        int status;
        std::string line;
    } cases[] = {
        {"a FIFO", fifo, 1, "it is not a regular file"},
        {"a binary file", s.write("bin.xsb", binary), 1, "it holds binary data (a zero byte at offset 7)"},
        {"a huge file", s.write("huge.xsb", huge), 1, "more than the 64 MiB a level file may have"},
        {"a folder", s.dir.string(), 1, "it is a folder, not a file"},
        {"a missing file", (s.dir / "none.xsb").string(), 1, "No such file or directory"},
        {"no levels", s.write("none.txt", "Title: empty\n"), 1, "no levels: no board of '#' walls was found"},
        {"one level", s.write("one.xsb", ROOM_A), 0, "1 levels to play in 1 volume"},
    };
    for (const auto& c : cases) {
        ToolRun r = run("import --list " + c.path);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.what << ": " << r.out;
        EXPECT_LT(r.seconds, 10) << c.what;
        if (c.status != 0) {
            // A refusal is exactly one line, except "no levels", which prints two; rfind(..., 0)
            // == 0 tests that the expected line starts with "no levels".
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), c.line.rfind("no levels", 0) == 0 ? 2 : 1)
                << c.what << ": " << r.out;
        }
        // The same file opened as a collection must succeed or fail just as listing it did.
        ToolRun open = run("import --collection " + c.path + " " + (s.dir / "data").string());
        EXPECT_EQ(open.status, c.status) << c.what << ": " << open.out;
    }
}

TEST(CollectionReader, ImportForTheGamesOwnFolder) {
    Scratch s;
    std::string out = (s.dir / "mapy30.txt").string();
    // Rooms of the same outline are different puzzles in a player's file.
    std::string same_outline = "#####\n#@$.#\n#####\n\n#####\n#.$@#\n#####\n\n#####\n# $@#\n#####\n";
    ToolRun r = run("import " + s.write("twins.xsb", same_outline) + " " + out);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("level 3 (line 9) skipped: 1 boxes but 0 targets"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 levels written"), std::string::npos) << r.out;
    // The project's own set keeps one room per outline.
    EXPECT_EQ(run("import --strict " + s.write("twins.xsb", same_outline) + " " + out).status, 1);
    // More than the game's own folder opens: refused, pointing to collections.
    ToolRun many = run("import " + s.write("many.xsb", corridors(0, 41)) + " " + (s.dir / "many.txt").string());
    EXPECT_EQ(many.status, 1);
    EXPECT_NE(many.out.find("holds 41 levels, but the game opens at most 40 from its own folder; nothing written "
                            "(play the whole collection in volumes of 40 with: pelmak-orvo "),
              std::string::npos)
        << many.out;
    // The refusal leaves no partial output file behind.
    EXPECT_FALSE(fs::exists(s.dir / "many.txt"));
}

TEST(CollectionReader, CheckReadsTextAsAnalyzeDoesAndHelpGoesToStandardOutput) {
    Scratch s;
    // The second room has its player on a target, so it counts two boxes and two targets and is
    // clean.
    ToolRun clean = run("check " + s.write("two.xsb", ROOM_A + "\n" + "######\n#+$$.#\n######\n"));
    EXPECT_EQ(clean.status, 0) << clean.out;
    EXPECT_NE(clean.out.find("2 levels, no problems"), std::string::npos) << clean.out;
    // The .sok name is read like .xsb; the second board has two boxes and no target.
    ToolRun broken = run("check " + s.write("broken.sok", ROOM_A + "\n#####\n#@$$#\n#####\n"));
    EXPECT_EQ(broken.status, 1) << broken.out;
    EXPECT_NE(broken.out.find("level 2: 2 boxes but 0 targets"), std::string::npos) << broken.out;
    // Usage asked for is an answer: standard output, exit 0; a wrong command line is not.
    std::string help = std::string(PELMAK_LEVELS_BIN) + " --help";
    // Standard error goes to /dev/null here, so only what --help prints to standard output is
    // read.
    FILE* pipe = popen((help + " 2>/dev/null").c_str(), "r");
    ASSERT_TRUE(pipe);
    std::array<char, 4096> buf;
    std::string out(buf.data(), fread(buf.data(), 1, buf.size(), pipe));
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0);
    EXPECT_EQ(out.rfind("usage: pelmak-levels check FILE", 0), 0u) << out;
    // An unknown command exits with 2, apart from the 1 that bad files give.
    EXPECT_EQ(run("frobnicate").status, 2);
}

TEST(CollectionReader, ExportRefusesWhatIsNotALevelFile) {
    Scratch s;
    // The good file is built by the library itself, so the byte offsets below land on real cells.
    std::string good = format_level_file({read_xsb(ROOM_A)[0].grid, read_xsb(ROOM_B)[0].grid});
    auto with_code = [&](int level, int column, int row, char code) {
        std::string bytes = good;
        // A record's cells start 52 bytes in, each row takes 62 bytes and each value 3; for
        // example, level 2, column 5, row 8 lands at the preamble + one record + 52 + 496 + 15.
        size_t at = LEVEL_PREAMBLE_BYTES + (level - 1) * LEVEL_RECORD_BYTES + 52 + row * 62 + column * 3;
        bytes[at] = code;
        return bytes;
    };
    // Level 1's player stands at column 9, row 8; level 2's at column 8, row 8.
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
    } cases[] = {
        {"two players", with_code(2, 5, 8, '6'), "record 2: 2 player starts"},
        {"no player", with_code(1, 9, 8, '2'), "record 1: no player start"},
        {"an unknown code", with_code(1, 3, 3, '9'), "record 1: unknown cell code 9 at column 3, row 3"},
        {"not records at all", "hello\n", "file is 6 bytes, shorter than its 29-byte preamble"},
    };
    for (const auto& c : cases) {
        ToolRun r = run("export " + s.write("bad.txt", c.bytes) + " " + (s.dir / "out.xsb").string());
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.out.find("is not a level file: " + c.line + "; nothing written"), std::string::npos)
            << c.what << ": " << r.out;
        // Each refusal must leave no output file, even a partial one.
        EXPECT_FALSE(fs::exists(s.dir / "out.xsb")) << c.what;
    }
    // With no output path, export writes the text to standard output, which the reader must take
    // back as two playable levels.
    ToolRun ok = run("export " + s.write("good.txt", good));
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_EQ(summary(read_xsb(ok.out)), "- | -");
}

namespace {

// On success the tool's first line is the volume folder; volume 0 passes no --volume and lets the
// tool choose; a failure returns "failed: " plus the whole output, so a wrong comparison shows the
// message.
std::string open_volume(Scratch& s, const std::string& file, int volume = 0, int* status = nullptr) {
    ToolRun r = run("import --collection " + file + " " + (s.dir / "data").string() +
                    (volume ? " --volume " + std::to_string(volume) : std::string()));
    if (status) *status = r.status;
    // With no newline, find gives npos and substr takes the whole output.
    std::string path = r.out.substr(0, r.out.find('\n'));
    return r.status == 0 ? path : "failed: " + r.out;
}

// The fields are joined in the order step_delay, speed_level, sound_off, unlocked_level,
// solved_count, or "none" when the file is absent, so one string comparison checks them all.
std::string progress_of(const std::string& folder) {
    VolumeProgress p = read_progress(folder + "/media/dane.txt");
    if (!p.present) return "none";
    return p.step_delay + " " + std::to_string(p.speed_level) + " " + std::to_string(p.sound_off) + " " +
           std::to_string(p.unlocked_level) + " " + std::to_string(p.solved_count);
}

// A failing ASSERT here ends only this helper, not the calling test.
void set_progress(const std::string& folder, const std::string& fields) {
    ASSERT_TRUE(write_whole_file(folder + "/" + PROGRESS_FILE, stored_progress(fields)));
}

}  // namespace

TEST(CollectionFolders, EachVolumeHasAFolderOfItsOwnFoundAgainFromAnyPath) {
    Scratch s;
    // 95 corridors make three volumes of 40, 40 and 15.
    const std::string big = corridors(0, 95);
    std::string first = s.write("a/set.xsb", big);
    std::string v1 = open_volume(s, first);
    std::string v2 = open_volume(s, first, 2);
    std::string v3 = open_volume(s, first, 3);
    EXPECT_EQ(fs::path(v1).filename(), "volume-01");
    EXPECT_EQ(fs::path(v2).parent_path(), fs::path(v1).parent_path());
    // 95 levels: 40, 40 and 15, each volume a level file of its own.
    std::vector<LevelProblem> problems;
    std::string bytes;
    ASSERT_TRUE(read_whole_file(v3 + "/media/mapy30.txt", bytes));
    EXPECT_EQ(parse_level_file(bytes, problems).size(), 15u);
    ASSERT_TRUE(read_whole_file(v2 + "/media/mapy30.txt", bytes));
    auto second = parse_level_file(bytes, problems);
    ASSERT_EQ(second.size(), 40u);
    // Titles count from 0, so "Corridor 40" is the 41st level and the first of volume 2.
    EXPECT_EQ(second[0].title, "Corridor 40");
    // problems gathers across both parses, so this checks both volumes.
    EXPECT_TRUE(problems.empty());
    int status = 0;
    // The level that cannot be played is named at every start, also when nothing is read again.
    std::string with_skip = s.write("a/skip.xsb", corridors(0, 3) + "#####\n#@$ #\n#####\n");
    // The second start may reuse what the first read, yet must still name the skipped level.
    for (int start = 0; start < 2; ++start) {
        ToolRun r = run("import --collection " + with_skip + " " + (s.dir / "data").string());
        EXPECT_NE(r.out.find("skip.xsb: level 4 (line 16) skipped: 1 boxes but 0 targets\n"), std::string::npos)
            << r.out;
    }
    // Only three volumes exist, so asking for volume 4 fails with status 1 and a named error.
    EXPECT_EQ(open_volume(s, first, 4, &status).find("failed: pelmak-orvo: "), 0u);
    EXPECT_EQ(status, 1);
    EXPECT_NE(open_volume(s, first, 4).find("has 3 volumes of up to 40 levels; there is no volume 4"),
              std::string::npos);

    set_progress(v2, "0.001 3 1 6 6");
    // The same collection from another path, with other line ends: the same folders.
    std::string copy = big;
    // Each "\n" becomes "\r\n", and at += 2 steps past the inserted pair so the same newline is
    // not found again.
    for (size_t at = 0; (at = copy.find('\n', at)) != std::string::npos; at += 2) copy.replace(at, 1, "\r\n");
    std::string moved = s.write("b/renamed.sok", copy);
    // A different path, name and line ending still lead to the same volume folder, with its
    // progress intact.
    EXPECT_EQ(open_volume(s, moved, 2), v2);
    EXPECT_EQ(progress_of(v2), "0.001 3 1 6 6");
    // No volume asked for: the first with a level unsolved.
    EXPECT_EQ(open_volume(s, moved), v1);
    set_progress(v1, "0.002 2 0 1 0");  // what the finale leaves
    // Once volume 1 holds its finished state, the first unsolved volume is 2.
    EXPECT_EQ(open_volume(s, moved), v2);

    // Another collection: folders of its own, the first one's untouched.
    std::string other = s.write("a/other.xsb", corridors(200, 10));
    std::string o1 = open_volume(s, other);
    EXPECT_NE(fs::path(o1).parent_path(), fs::path(v1).parent_path());
    EXPECT_EQ(progress_of(o1), "none");
    EXPECT_EQ(progress_of(v2), "0.001 3 1 6 6");
    // Two collections of the same file name are still two.
    std::string namesake = s.write("c/set.xsb", corridors(300, 5));
    // The same file name in another folder must not share folders with the first collection.
    EXPECT_NE(fs::path(open_volume(s, namesake)).parent_path(), fs::path(v1).parent_path());
}

TEST(CollectionFolders, AChangedCollectionKeepsTheProgressOfTheLevelsThatRemain) {
    Scratch s;
    std::string file = s.write("set.xsb", corridors(0, 95));
    std::string v1 = open_volume(s, file, 1);
    std::string v2 = open_volume(s, file, 2);
    std::string v3 = open_volume(s, file, 3);
    // Opening volume 2 below also rewrites these, so progress is kept per level, not per place.
    set_progress(v1, "0.003 1 0 11 11");  // levels 1 to 10 solved
    set_progress(v2, "0.001 3 1 6 6");    // levels 41 to 45 solved
    set_progress(v3, "0 4 0 1 0");        // the finale played: 81 to 95 solved

    // The author drops level 3: every level after it moves up by one.
    write_whole_file(file, corridors(0, 2) + corridors(3, 92));
    EXPECT_EQ(open_volume(s, file, 2), v2);
    // Volume 1: 1, 2 and 4 to 10 remain solved, 11 comes next at place 10.
    EXPECT_EQ(progress_of(v1), "0.003 1 0 10 10");
    // Volume 2 starts at the old 42: 42 to 45 stay solved, 46 is next.
    EXPECT_EQ(progress_of(v2), "0.001 3 1 5 5");
    // Volume 3 holds the old 82 to 95, all solved: played through, as after its finale.
    EXPECT_EQ(progress_of(v3), "0 4 0 1 0");
    // The "finished" marker follows the volume being fully solved, and it goes away again below
    // once an unsolved level returns.
    EXPECT_TRUE(fs::exists(fs::path(v3) / "finished"));

    // Then a new level at the front: every level moves down by one. The new
    // level does not stop the player's place; a level that was there unsolved
    // does (the old 41, now first in volume 2; the old 81, first in volume 3).
    write_whole_file(file, "Title: New\n" + ROOM_B + "\n" + corridors(0, 2) + corridors(3, 92));
    // Opening one volume updates the progress of every volume of the collection, as the checks on
    // v2 and v3 show.
    open_volume(s, file, 1);
    EXPECT_EQ(progress_of(v1), "0.003 1 0 11 11");
    EXPECT_EQ(progress_of(v2), "0.001 3 1 1 1");
    EXPECT_EQ(progress_of(v3), "0 4 0 1 1");
    EXPECT_FALSE(fs::exists(fs::path(v3) / "finished"));
}
