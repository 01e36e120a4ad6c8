// The readers on files that are not what they should be: FIFOs and folders
// in place of the data files, a level file without line ends or with endless
// runs of spaces or digits, a texts line longer than any slot can show, files
// of gigabytes, and a progress file kept elsewhere, made read-only or linked
// to a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "assets/ui_texts.h"
#include "level/board.h"
#include "level/progress.h"
#include "test_support.h"

namespace {

// A FIFO that nobody writes: opening it for reading the ordinary way would wait
// for ever, so the test process is ended by the alarm if a reader does.
struct NoHang {
    NoHang() { alarm(30); }
    ~NoHang() { alarm(0); }
};

void make_fifo(const char* path) { ASSERT_EQ(mkfifo(path, 0644), 0) << path; }

const std::string ROOM = R"(
-
-
-
---#####
---#@$.#
---#####
)";

void expect_empty_board() {
    for (int c = 0; c < BOARD_COLUMNS; c++)
        for (int r = 0; r < BOARD_ROWS; r++) {
            ASSERT_EQ(board.floor_layer[c][r], 0) << c << "," << r;
            ASSERT_EQ(board.object_layer[c][r], 0) << c << "," << r;
        }
    EXPECT_EQ(target_count, 0);
}

}  // namespace

TEST(DataFiles, FifosAndFoldersReadAsMissingFiles) {
    NoHang guard;
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        TempFolder folder;
        for (const char* path : {LEVEL_FILE, PROGRESS_FILE, UI_TEXTS_FILE}) {
            if (fifo) make_fifo(path);
            else ASSERT_EQ(mkdir(path, 0755), 0);
        }
        step_delay = 9, speed_level = 9, sound_off = 9, unlocked_level = 9, solved_count = 9;
        load_progress();
        EXPECT_EQ(level_count, 1);  // a level file that cannot be opened
        EXPECT_FLOAT_EQ(step_delay, DEFAULT_STEP_DELAY);
        EXPECT_EQ(speed_level, 2);
        EXPECT_EQ(unlocked_level, 1);
        EXPECT_EQ(solved_count, 1);

        board.floor_layer[4][4] = 4;
        read_level_record(LEVEL_FILE, 1);
        expect_empty_board();

        ui_texts.slot[6] = "earlier";
        load_ui_texts();
        EXPECT_EQ(ui_texts.slot[6], "earlier");
    }
}

TEST(DataFiles, AHeaderLineIsSkippedForOneRecordAtMost) {
    // The first record's header runs on for 3000 bytes without a line end and a
    // room follows it: the skip stops inside the header, whose text is no number.
    TempFolder folder;
    std::string record = level_record(ROOM);
    std::string body = record.substr(record.find('\n') + 1);
    folder.write(LEVEL_FILE, std::string(29, 'p') + std::string(3000, 'x') + "\n" + body);
    read_level_record(LEVEL_FILE, 1);
    expect_empty_board();

    // A header line of ordinary length is still skipped whole.
    folder.write(LEVEL_FILE, std::string(29, 'p') + record);
    read_level_record(LEVEL_FILE, 1);
    EXPECT_EQ(board.floor_layer[5][4], CELL_FLOOR);
    EXPECT_EQ(target_count, 1);
}

TEST(DataFiles, EndlessSpacesOrDigitsEndARecordsNumbers) {
    // One number, a run of 1 MB, then a room: the read stops inside the run as
    // at the file's end, so the room is never reached and every later cell
    // repeats the last value read.
    std::string record = level_record(ROOM);
    std::string header = record.substr(0, record.find('\n') + 1);
    std::string body = record.substr(header.size());
    struct Case {
        const char* name;
        char run;
        int32_t last_cell;
    } cases[] = {{"spaces", ' ', CELL_OUTSIDE}, {"digits", '7', CELL_FLOOR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write(LEVEL_FILE, std::string(29, 'p') + header + "0 " + std::string(1 << 20, c.run) + " " + body);
        read_level_record(LEVEL_FILE, 1);
        EXPECT_EQ(target_count, 0);
        EXPECT_EQ(board.floor_layer[BOARD_COLUMNS - 1][BOARD_ROWS - 1], c.last_cell);
    }
}

TEST(DataFiles, ALongTextsLineIsCutAtACharacterAndTheNextLineKeepsItsSlot) {
    const std::string euro = "\xe2\x82\xac";  // three bytes
    std::string euros;
    for (int i = 0; i < 700000; i++) euros += euro;  // 2.1 MB
    struct Case {
        const char* name;
        std::string line;
        std::string kept;
    } cases[] = {
        {"three-byte characters", euros, euros.substr(0, 4095)},
        {"ASCII cut at the limit", std::string(5000, 'a'), std::string(4096, 'a')},
        {"limit reached, then a carriage return", std::string(4096, 'b') + "\r", std::string(4096, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write(UI_TEXTS_FILE, "first\n" + c.line + "\nafter\n");
        load_ui_texts();
        EXPECT_EQ(ui_texts.slot[0], "first");
        EXPECT_EQ(ui_texts.slot[1].size(), c.kept.size());
        EXPECT_TRUE(ui_texts.slot[1] == c.kept);
        EXPECT_EQ(ui_texts.slot[2], "after");
    }
}

TEST(DataFiles, ASaveThroughASymbolicLinkReplacesItsTarget) {
    TempFolder folder;
    ASSERT_EQ(mkdir("kept", 0755), 0);
    struct Case {
        const char* name;
        const char* link;
    } cases[] = {{"relative", "../kept/progress"}, {"absolute", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(PROGRESS_FILE);
        folder.write("kept/progress", shift_progress_bytes("0.002 2 0 3 3", +1));
        std::string target = c.link ? c.link : folder.path + "/kept/progress";
        ASSERT_EQ(symlink(target.c_str(), PROGRESS_FILE), 0);
        load_progress();
        EXPECT_EQ(unlocked_level, 3);
        unlocked_level = 4, solved_count = 4;
        save_progress();
        struct stat info;
        ASSERT_EQ(lstat(PROGRESS_FILE, &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link is kept";
        EXPECT_EQ(shift_progress_bytes(folder.read("kept/progress"), -1), "0.002 2 0 4 4");
        EXPECT_FALSE(folder.exists("kept/progress.new"));
        EXPECT_FALSE(folder.exists("media/dane.txt.new"));
    }
}

TEST(DataFiles, AReadOnlyProgressFileIsNotReplaced) {
    TempFolder folder;
    std::string old = shift_progress_bytes("0.002 2 0 3 3", +1);
    folder.write(PROGRESS_FILE, old);
    ASSERT_EQ(chmod(PROGRESS_FILE, 0444), 0);
    struct stat before;
    ASSERT_EQ(stat(PROGRESS_FILE, &before), 0);
    unlocked_level = 4;
    testing::internal::CaptureStderr();
    save_progress();
    std::string err = testing::internal::GetCapturedStderr();
    struct stat after;
    ASSERT_EQ(stat(PROGRESS_FILE, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(folder.read(PROGRESS_FILE), old);
    EXPECT_EQ(err.find("pelmak: cannot save the progress to media/dane.txt"), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(DataFiles, ASaveReplacesWhateverStandsAtTheTemporaryName) {
    NoHang guard;
    TempFolder folder;
    // A save killed before its rename leaves a whole new file beside the old:
    // the next start reads the old one, and its first save clears the name.
    folder.write(PROGRESS_FILE, shift_progress_bytes("0.002 2 0 3 3", +1));
    folder.write("media/dane.txt.new", shift_progress_bytes("0.001 4 1 9 9", +1));
    load_progress();
    EXPECT_EQ(unlocked_level, 3);
    save_progress();
    EXPECT_EQ(shift_progress_bytes(folder.read(PROGRESS_FILE), -1), "0.002 2 0 3 3");
    EXPECT_FALSE(folder.exists("media/dane.txt.new"));

    make_fifo("media/dane.txt.new");
    step_delay = 0.001f, speed_level = 3, sound_off = 1, unlocked_level = 5, solved_count = 6;
    save_progress();
    EXPECT_EQ(shift_progress_bytes(folder.read(PROGRESS_FILE), -1), "0.001 3 1 5 6");
    EXPECT_FALSE(folder.exists("media/dane.txt.new"));
    // A kept file keeps the permissions the player gave it.
    ASSERT_EQ(chmod(PROGRESS_FILE, 0640), 0);
    save_progress();
    struct stat info;
    ASSERT_EQ(stat(PROGRESS_FILE, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

namespace {

// A file of `size` zero bytes that takes no room on the disk, then `tail`.
void write_sparse(const char* path, long long size, const std::string& head, const std::string& tail) {
    FILE* file = fopen(path, "wb");
    ASSERT_TRUE(file) << path;
    fwrite(head.data(), 1, head.size(), file);
    fclose(file);
    ASSERT_EQ(truncate(path, size), 0) << path;
    file = fopen(path, "ab");
    fwrite(tail.data(), 1, tail.size(), file);
    fclose(file);
}

}  // namespace

TEST(DataFiles, HugeFilesAreReadOnlyAsFarAsTheyCanMatter) {
    NoHang guard;
    TempFolder folder;
    // A terabyte without a line end after the five values: read whole, the
    // line would never end (or exhaust the memory).
    write_sparse(PROGRESS_FILE, 1LL << 40, shift_progress_bytes("0.003 1 0 7 7", +1), "");
    load_progress();
    EXPECT_EQ(unlocked_level, 7);
    EXPECT_EQ(solved_count, 7);

    // 100 MB of one texts line: past its budget the file counts as ended, so
    // the line after it is not reached.
    ui_texts.slot[2] = "earlier";
    write_sparse(UI_TEXTS_FILE, 100LL << 20, "first\n", "\nafter\n");
    load_ui_texts();
    EXPECT_EQ(ui_texts.slot[0], "first");
    EXPECT_EQ(ui_texts.slot[1], std::string(UI_TEXT_MAX_BYTES, '\0'));
    EXPECT_EQ(ui_texts.slot[2], "earlier");
    write_sparse(UI_TEXTS_FILE, 1LL << 40, "first\n", "");
    load_ui_texts();
    EXPECT_EQ(ui_texts.slot[0], "first");
}

TEST(DataFiles, ADeviceLinkedInAsTheProgressFileIsNotReplaced) {
    TempFolder folder;
    // Only root may make a device node; the rename over it is a danger for root alone.
    if (mknod("media/null", S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node";
    ASSERT_EQ(symlink("null", PROGRESS_FILE), 0);
    unlocked_level = 4;
    testing::internal::CaptureStderr();
    save_progress();
    std::string err = testing::internal::GetCapturedStderr();
    struct stat info;
    ASSERT_EQ(lstat("media/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device is still there";
    EXPECT_FALSE(folder.exists("media/null.new"));
    EXPECT_EQ(err.find("pelmak: cannot save the progress to media/dane.txt"), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}
