#include "level/progress.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/stop_requests.h"
#include "level/board.h"
#include "level/data_file.h"

float step_delay = 0.0f;
int speed_level = 0;
int sound_off = 0;
int unlocked_level = 0;
int solved_count = 0;
int level_count = 0;

constexpr size_t PROGRESS_LINE_MAX_BYTES = 4096;

// The record length the level count has always been measured with.
constexpr long long LEVEL_COUNT_DIVISOR = 1042;

int level_count_for_size(long long file_size) {
    long long count = file_size / LEVEL_COUNT_DIVISOR + 1;
    return count > 1000000 ? 1000000 : static_cast<int>(count);
}

static long long file_size(const char* path) {
    FILE* file = open_data_file(path);
    if (!file) return -1;
    long long size = fseeko(file, 0, SEEK_END) == 0 ? ftello(file) : -1;
    fclose(file);
    return size;
}

std::string progress_plain_text() {
    char text[128];
    snprintf(text, sizeof text, "%g %d %d %d %d", static_cast<double>(step_delay), speed_level, sound_off,
             unlocked_level, solved_count);
    return text;
}

static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Scans a decimal float the way a stream read would; false when none is there.
static bool scan_float(std::string_view text, size_t& at, double& value) {
    while (at < text.size() && is_space(text[at])) at++;
    size_t end = at;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) end++;
    size_t digits = 0;
    while (end < text.size() && is_digit(text[end])) end++, digits++;
    if (end < text.size() && text[end] == '.') {
        end++;
        while (end < text.size() && is_digit(text[end])) end++, digits++;
    }
    // "nan" and "inf" are no numbers to a stream read either.
    if (digits == 0) return false;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) exponent++;
        if (exponent < text.size() && is_digit(text[exponent])) {
            end = exponent;
            while (end < text.size() && is_digit(text[end])) end++;
        }
    }
    value = strtod(std::string(text.substr(at, end - at)).c_str(), nullptr);
    at = end;
    return true;
}

static bool scan_int(std::string_view text, size_t& at, int& value) {
    while (at < text.size() && is_space(text[at])) at++;
    size_t end = at;
    bool negative = false;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) negative = text[end++] == '-';
    long long magnitude = 0;
    size_t digits = 0;
    while (end < text.size() && is_digit(text[end])) {
        magnitude = magnitude * 10 + (text[end++] - '0');
        if (magnitude > 2147483648LL) return false;
        digits++;
    }
    long long signed_value = negative ? -magnitude : magnitude;
    if (digits == 0 || signed_value > 2147483647LL) return false;
    value = static_cast<int>(signed_value);
    at = end;
    return true;
}

void read_progress_text(const std::string& plain) {
    size_t at = 0;
    double delay = 0;
    // An unreadable pause reads as 0, and nothing after it is read.
    if (!scan_float(plain, at, delay)) {
        step_delay = 0.0f;
        return;
    }
    // A damaged pause must not freeze the game or make a move instant by accident.
    step_delay = std::isfinite(delay) && delay >= 0.0 && delay <= MAX_STEP_DELAY ? static_cast<float>(delay)
                                                                                 : DEFAULT_STEP_DELAY;
    int* fields[] = {&speed_level, &sound_off, &unlocked_level, &solved_count};
    for (int* field : fields)
        if (!scan_int(plain, at, *field)) return;
}

void load_progress() {
    level_count = level_count_for_size(file_size(LEVEL_FILE));

    FILE* file = open_data_file(PROGRESS_FILE);
    if (!file) {
        step_delay = DEFAULT_STEP_DELAY;
        speed_level = 2;
        sound_off = 0;
        unlocked_level = 1;
        solved_count = 1;
        return;
    }
    // Five numbers take a few dozen bytes: a longer first line is damage, and
    // reading it whole would cost memory and time at every start.
    std::string line;
    for (int c = fgetc(file); c != EOF && c != '\n' && line.size() < PROGRESS_LINE_MAX_BYTES; c = fgetc(file))
        line += static_cast<char>(c);
    fclose(file);
    read_progress_text(shift_progress_bytes(line, -1));
    match_speed_to_pause();
}

void match_speed_to_pause() {
    // Files saved after a finale hold the pause it set back beside the speed
    // chosen before it: the pause is what the player walks at, so the speed
    // shown follows it. A speed outside the settings is left for S to mend.
    if (speed_level < 1 || speed_level > 4) return;
    for (int level = 1; level <= 4; level++)
        if (step_delay == SPEED_STEP_DELAYS[level - 1]) speed_level = level;
}

// The file a save replaces: the progress file, or the file its symbolic link
// leads to, so that a player who keeps the file elsewhere keeps it there.
static std::string save_target() {
    std::string path = PROGRESS_FILE;
    for (int hop = 0; hop < 40; hop++) {
        char link[4096];
        ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
        if (length < 0) break;
        std::string next(link, length);
        size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    return path;
}

// The rename itself reaches the disk only with its folder.
static void sync_folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Saves at a win and at the quit, and from the thread that finds the display
// gone: one save at a time.
static std::mutex save_lock;

// A second stop signal that comes during a save ends the game once the save
// is done, not half-way through a win's save.
struct StopsWaitForSave {
    StopsWaitForSave() { hold_stop_signals(); }
    ~StopsWaitForSave() { release_stop_signals(); }
};

void save_progress() {
    StopsWaitForSave stops_wait;
    std::lock_guard<std::mutex> one_at_a_time(save_lock);
    std::string stored = shift_progress_bytes(progress_plain_text(), +1);
    std::string target = save_target();
    std::string temporary = target + ".new";
    int error = 0;
    bool replacing = false;
    struct stat info;
    if (stat(target.c_str(), &info) == 0) {
        replacing = true;
        // A device linked in as the progress file (/dev/null, say) is no file
        // of ours to replace, and as root the rename would replace it.
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
            fprintf(stderr, "pelmak: cannot save the progress to %s: %s is a device, not a file\n", PROGRESS_FILE,
                    target.c_str());
            return;
        }
        // A file the player has made read-only stays as it is: renaming over
        // it would succeed where writing it would not.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0) error = EACCES;
    }
    // Write beside the old file and rename over it, so a failed or interrupted
    // save never leaves a half-written progress file. Whatever stands at the
    // temporary name (a FIFO, a link, an old leftover) is replaced, not opened.
    int fd = -1;
    if (error == 0) {
        unlink(temporary.c_str());
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) error = errno;
    }
    if (fd >= 0) {
        // The replacement keeps the permissions the player gave the file.
        bool written = (!replacing || fchmod(fd, info.st_mode & 07777) == 0) &&
                       write(fd, stored.data(), stored.size()) == static_cast<ssize_t>(stored.size()) && fsync(fd) == 0;
        if (!written) error = errno;
        if (close(fd) != 0 && error == 0) error = errno;
        if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
        if (error != 0) unlink(temporary.c_str());
        else sync_folder_of(target);
    }
    if (error != 0) fprintf(stderr, "pelmak: cannot save the progress to %s: %s\n", PROGRESS_FILE, strerror(error));
}
