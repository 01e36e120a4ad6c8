#include "level/board.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <allegro5/allegro.h>

#include "assets/assets.h"
#include "level/data_file.h"
#include "level/progress.h"
#include "render/board_renderer.h"

Board board;
int current_level = 0;
int player_x = 0;
int player_y = 0;
int target_count = 0;

bool cell_on_board(int column, int row) {
    return column >= 0 && column < BOARD_COLUMNS && row >= 0 && row < BOARD_ROWS;
}

int32_t floor_at(int column, int row) {
    return cell_on_board(column, row) ? board.floor_layer[column][row] : CELL_WALL;
}

int32_t object_at(int column, int row) { return cell_on_board(column, row) ? board.object_layer[column][row] : 0; }

// A record's numbers are read from at most this many bytes after its header
// line, as if the file ended there: endless spaces or digits must not be read
// to their end at every load. A record of the file's own layout takes under
// one record's length.
constexpr long long LEVEL_NUMBERS_MAX_BYTES = 64LL * LEVEL_RECORD_BYTES;

struct RecordReader {
    FILE* file;
    long long left;
    int get() {
        if (left <= 0) return EOF;
        left--;
        return fgetc(file);
    }
    void unget(int c) {
        ungetc(c, file);
        left++;
    }
};

// Reads one decimal integer after any whitespace, as a stream read would;
// false when none is there. Values beyond int32 saturate rather than wrap.
static bool read_number(RecordReader& in, int32_t* value) {
    int c;
    do c = in.get();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = in.get();
    }
    if (c < '0' || c > '9') return false;
    long long magnitude = 0;
    for (; c >= '0' && c <= '9'; c = in.get())
        if (magnitude <= INT32_MAX) magnitude = magnitude * 10 + (c - '0');
    if (c != EOF) in.unget(c);
    if (magnitude > INT32_MAX) magnitude = negative ? 1LL + INT32_MAX : INT32_MAX;
    *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

static void place_cell(int column, int row, int32_t value) {
    if (value <= CELL_WALL) {
        board.floor_layer[column][row] = value;
        if (value == CELL_TARGET) target_count++;
    } else if (value == CELL_BOX) {
        board.floor_layer[column][row] = CELL_FLOOR;
        board.object_layer[column][row] = CELL_BOX;
    } else if (value == CELL_PLAYER_START) {
        board.floor_layer[column][row] = CELL_FLOOR;
        player_x = cell_screen_x(column);
        player_y = cell_screen_y(row);
    } else if (value == CELL_BOX_ON_TARGET) {
        board.floor_layer[column][row] = CELL_TARGET;
        board.object_layer[column][row] = CELL_BOX;
        target_count++;
    } else if (value == CELL_PLAYER_ON_TARGET) {
        board.floor_layer[column][row] = CELL_TARGET;
        player_x = cell_screen_x(column);
        player_y = cell_screen_y(row);
        target_count++;
    } else {
        board.floor_layer[column][row] = CELL_FLOOR;
    }
}

// Moves to the first number of the level's record, past its header line.
static bool seek_record(FILE* file, int level) {
    if (!file || level < 1) return false;
    long long offset = LEVEL_PREAMBLE_BYTES + static_cast<long long>(LEVEL_RECORD_BYTES) * (level - 1);
    if (fseeko(file, offset, SEEK_SET) != 0) return false;
    // Skip the record's header line, but never past one record's length:
    // a file without line ends must not be read to its end at every load.
    int c = 0;
    for (int skipped = 0; skipped < LEVEL_RECORD_BYTES && c != '\n' && c != EOF; skipped++) c = fgetc(file);
    return true;
}

void read_level_record(const char* path, int level) {
    for (auto& column : board.object_layer)
        for (int32_t& cell : column) cell = 0;
    target_count = 0;
    int32_t value = 0;

    FILE* file = open_data_file(path);
    bool readable = seek_record(file, level);
    RecordReader numbers{file, LEVEL_NUMBERS_MAX_BYTES};
    for (int row = 0; row < BOARD_ROWS; row++)
        for (int column = 0; column < BOARD_COLUMNS; column++) {
            // A failed read leaves the last value standing, as a stream read would.
            if (readable && !read_number(numbers, &value)) readable = false;
            place_cell(column, row, value);
        }
    if (file) fclose(file);
}

bool level_file_holds_a_level(const char* path) {
    FILE* file = open_data_file(path);
    if (!file) return false;
    long long size = fseeko(file, 0, SEEK_END) == 0 ? ftello(file) : -1;
    int32_t value = 0;
    RecordReader numbers{file, LEVEL_NUMBERS_MAX_BYTES};
    // Sized for at least one level, and a number where the first level's
    // cells begin: zeros, noise or text there are no level.
    bool level = level_count_for_size(size) >= 2 && seek_record(file, 1) && read_number(numbers, &value);
    fclose(file);
    return level;
}

void require_level_file() {
    if (!is_regular_file(LEVEL_FILE)) fail_to_load(LEVEL_FILE);
    if (level_file_holds_a_level(LEVEL_FILE)) return;
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    fprintf(stderr,
            "pelmak: %s holds no level (working folder %s): a level file is a %d-byte first line, then a record "
            "of %d bytes for each level\n",
            LEVEL_FILE, error ? "?" : folder.c_str(), LEVEL_PREAMBLE_BYTES, LEVEL_RECORD_BYTES);
    exit(1);
}

void load_level() {
    if (game_assets.background) al_destroy_bitmap(game_assets.background);
    std::string picture = background_picture_name(current_level);
    // Levels past the last picture are played without one, and so is a level
    // whose picture is no regular file.
    game_assets.background = is_regular_file(picture.c_str()) ? al_load_bitmap(picture.c_str()) : nullptr;
    read_level_record(LEVEL_FILE, current_level);
}
