/*
 * Test helpers that write the game's data files and run each test inside a fresh temporary folder.
 * TempFolder owns one such folder and makes it the working folder until it is destroyed. Level
 * pictures are turned into cell-code grids. Those grids are then written as padded level records,
 * and the records are joined after a fixed preamble to make a level file.
 */
#include "test_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "level/file_formats.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    char pattern[] = "/tmp/pelmak-test-XXXXXX";
    // mkdtemp rewrites the X's in place, so `pattern` holds the real folder name afterwards.
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path = pattern;
    // The old working folder is saved before switching, so the destructor can return to it.
    previous = fs::current_path().string();
    fs::current_path(path);
    fs::create_directories(fs::path(path) / "media");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::current_path(previous, ignored);
    // Owner permissions are added back so remove_all can enter and delete folders a test made
    // read-only. The error_code overloads keep the destructor from throwing.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
    fs::path file = fs::path(path) / name;
    // Missing parent folders of a nested name such as "media/x" are created first.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(fs::path(path) / name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool TempFolder::exists(const std::string& name) const { return fs::exists(fs::path(path) / name); }

void TempFolder::copy_media() const {
    fs::copy(fs::path(source_dir()) / "media", fs::path(path) / "media",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string source_dir() { return PELMAK_SOURCE_DIR; }

static int code_of_letter(char letter) {
    switch (letter) {
        case '-': return CELL_OUTSIDE;
        case '~': return CELL_OUTSIDE_ALT;
        case ' ': return CELL_FLOOR;
        case '.': return CELL_TARGET;
        case '#': return CELL_WALL;
        case '$': return CELL_BOX;
        case '@': return CELL_PLAYER_START;
        case '*': return CELL_BOX_ON_TARGET;
        case '+': return CELL_PLAYER_ON_TARGET;
    }
    throw std::invalid_argument(std::string("no letter of a level picture: '") + letter + "'");
}

std::vector<std::vector<int>> grid_from_picture(const std::string& picture) {
    // Only the first line break is dropped, so a raw string can open on its own line.
    std::string text = picture.starts_with('\n') ? picture.substr(1) : picture;
    // Trailing spaces and line breaks are trimmed, so trailing spaces on the last line become
    // outside rather than floor. A blank picture becomes empty, because npos + 1 wraps to 0, and
    // it yields an all-outside grid.
    text.erase(text.find_last_not_of(" \n") + 1);
    std::vector<std::vector<int>> grid(BOARD_ROWS, std::vector<int>(BOARD_COLUMNS, CELL_OUTSIDE));
    std::istringstream lines(text);
    std::string line;
    for (int row = 0; std::getline(lines, line); row++) {
        if (row >= BOARD_ROWS || line.size() > static_cast<size_t>(BOARD_COLUMNS))
            throw std::invalid_argument("a level picture is at most 21 x 16");
        for (size_t column = 0; column < line.size(); column++) grid[row][column] = code_of_letter(line[column]);
    }
    return grid;
}

std::vector<std::string> picture_rows(const std::string& picture) {
    static const char LETTERS[] = "-~ .#$@*+";
    std::vector<std::string> rows;
    for (const auto& codes : grid_from_picture(picture)) {
        std::string row;
        // Each code is used as an index into LETTERS.
        for (int code : codes) row += LETTERS[code];
        rows.push_back(row);
    }
    return rows;
}

std::string picture_from_rows(const std::vector<std::string>& rows) {
    std::string picture;
    for (const std::string& row : rows) picture += row + "\n";
    return picture;
}

std::string level_record(const std::string& picture, const std::string& title) {
    std::string body;
    for (const auto& row : grid_from_picture(picture)) {
        for (size_t column = 0; column < row.size(); column++)
            body += std::to_string(row[column]) + (column + 1 < row.size() ? " " : "\n");
    }
    // The pad is the record length less the title, its line break and the body. For example,
    // "level 1" (7 bytes) with body B leaves LEVEL_RECORD_BYTES - 8 - B spaces.
    long pad = LEVEL_RECORD_BYTES - static_cast<long>(title.size() + 1 + body.size());
    if (pad < 0) throw std::invalid_argument(title + " does not fit a record");
    return title + std::string(pad, ' ') + "\n" + body;
}

std::string level_file(const std::vector<std::string>& pictures) {
    std::string file = "Pelmak Orvo levels, test set\n";
    // The level file's reader depends on the preamble having this exact length.
    if (file.size() != LEVEL_PREAMBLE_BYTES) throw std::logic_error("the preamble's length");
    for (size_t i = 0; i < pictures.size(); i++) file += level_record(pictures[i], "level " + std::to_string(i + 1));
    return file;
}

// The two functions call shift_progress_bytes with opposite steps.
std::string stored_progress(const std::string& plain) { return shift_progress_bytes(plain, +1); }
std::string plain_progress(const std::string& stored) { return shift_progress_bytes(stored, -1); }
