// Levels as the toolkit sees them: one 21 x 16 grid of file codes per level,
// plus the XSB text and the fixed-size record file they travel in.
#pragma once

#include <string>
#include <vector>

#include "level/file_formats.h"

// The part of the board that shows in full under the top bar.
constexpr int AREA_FIRST_COLUMN = 1;
constexpr int AREA_LAST_COLUMN = 19;
constexpr int AREA_FIRST_ROW = 2;
constexpr int AREA_LAST_ROW = 14;

// A record value that was not a number (already reported when read).
constexpr int CODE_UNREADABLE = -1000;

struct LevelGrid {
    std::string title;
    int code[BOARD_COLUMNS][BOARD_ROWS] = {};
};

// One problem found while reading or checking; level 0 means the file itself.
struct LevelProblem {
    int level = 0;
    std::string text;
};

bool code_is_outside(int code);

// The columns and rows the room (every cell not outside) spans; empty when max < min.
struct RoomBounds {
    int min_c, max_c, min_r, max_r;
};
RoomBounds room_bounds(const LevelGrid& level);
bool code_has_box(int code);
bool code_is_target(int code);
bool code_is_player(int code);

// One level of a text collection as the reader found it.
struct XsbLevel {
    LevelGrid grid;     // placed in the middle of the visible area; empty when it cannot be played
    std::string title;  // as the file names it; empty when it does not
    int line = 0;       // the file's line where its board starts, from 1
    int width = 0, height = 0;
    std::string reason;  // why the board cannot show it; empty when it can be played
};

// Reads a collection the ways they are written: boards separated by blank or
// text lines; "Title:" lines before or after their boards and "; name" lines
// before; "Author:" lines, "Comment:" ... "Comment-End:" blocks and other text
// skipped; run lengths ("4#", '|' between rows); '-' and '_' as floor; tabs as
// floor; a byte order mark; LF, CRLF or CR line ends.
std::vector<XsbLevel> read_xsb(const std::string& text);

// XSB: '#' wall, ' ' '-' '_' floor, '.' target, '$' box, '*' box on target,
// '@' player, '+' player on target; ';' starts a comment (the title line;
// "; idea: ..." lines are left out).
// The room is centred in the visible area; floor the player cannot reach
// becomes outside ground.
std::vector<LevelGrid> parse_xsb(const std::string& text, std::vector<LevelProblem>& problems);
std::string format_xsb(const std::vector<LevelGrid>& levels);
std::string format_xsb_level(const LevelGrid& level);

// The record file: a 29-byte preamble, then 1044-byte records of a header
// line and 16 rows of 21 codes, padded so every record has the same length.
// Throws std::invalid_argument on a code outside 0..8.
std::string format_level_file(const std::vector<LevelGrid>& levels);
// Reads every record it can; structural faults go to problems.
std::vector<LevelGrid> parse_level_file(const std::string& bytes, std::vector<LevelProblem>& problems);

// A regular file of at most max_bytes, read without waiting on a pipe;
// `why` says what was wrong when it returns false.
constexpr size_t LEVEL_TEXT_MAX_BYTES = 64u * 1024 * 1024;
bool read_file_checked(const std::string& path, std::string& out, std::string& why,
                       size_t max_bytes = LEVEL_TEXT_MAX_BYTES);
bool read_whole_file(const std::string& path, std::string& out);
bool write_whole_file(const std::string& path, const std::string& bytes);
