// The game's data files as the tests write them, without the game library
// (the level toolkit's tests use them too).
//
// A level picture is the one notation for a level, read alike by the Python
// support (tools/pylib/pelmak/files.py): up to 16 lines of up to 21 letters,
// one a cell:
//   '-' outside   '~' the second outside   ' ' floor   '.' target   '#' wall
//   '$' box   '@' the player's start   '*' box on a target   '+' player on a target
// Whatever a picture leaves out (short lines, missing lines) is outside. A
// first line break right after R"( is dropped, so a raw string can start on
// its own line.
#pragma once

#include <string>
#include <vector>

// A fresh temporary folder made the working folder for the test's lifetime.
struct TempFolder {
    std::string path;
    std::string previous;
    TempFolder();
    ~TempFolder();
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Copies the repository's media/ folder in.
    void copy_media() const;
};

std::string source_dir();

// Cell codes [row][column] of a picture; throws std::invalid_argument on a
// letter outside the notation or a picture larger than the board.
std::vector<std::vector<int>> grid_from_picture(const std::string& picture);
// The 16 rows of 21 letters a picture stands for (outside filled in), to
// change a cell in place; and rows of letters as one picture again.
std::vector<std::string> picture_rows(const std::string& picture);
std::string picture_from_rows(const std::vector<std::string>& rows);

// One record of the level file: the title line padded so the record has the
// file's record length, then 16 rows of 21 codes.
std::string level_record(const std::string& picture, const std::string& title = "level");
// The preamble, then one record per picture, titled "level N".
std::string level_file(const std::vector<std::string>& pictures);

// The progress file's bytes for plain text such as "0.002 2 0 5 5", and back.
std::string stored_progress(const std::string& plain);
std::string plain_progress(const std::string& stored);
