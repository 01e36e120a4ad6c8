/*
 * Converts levels between three forms: XSB text, fixed-size record files, and the code grid the
 * tools work on. read_xsb splits text into lines, groups consecutive board lines into blocks, and
 * hands each block to build_level, which expands run lengths, crops, validates and centres the
 * room in the visible area. Title and comment lines around the blocks supply the titles. parse_xsb
 * numbers the levels and turns their refusals into problems, while format_xsb and
 * format_level_file write grids back out and parse_level_file reads records at fixed offsets. The
 * helpers at the end read and write whole files.
 */
#include "level_grid.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool code_is_outside(int code) { return code == CELL_OUTSIDE || code == CELL_OUTSIDE_ALT; }
bool code_has_box(int code) { return code == CELL_BOX || code == CELL_BOX_ON_TARGET; }
// CELL_PLAYER_ON_TARGET is a target here and also a player in code_is_player, so a target count
// includes the square under the player.
bool code_is_target(int code) {
    return code == CELL_TARGET || code == CELL_BOX_ON_TARGET || code == CELL_PLAYER_ON_TARGET;
}
bool code_is_player(int code) { return code == CELL_PLAYER_START || code == CELL_PLAYER_ON_TARGET; }

namespace {

// Every character std::isspace accepts, tabs and line ends included, is removed from both ends; a
// string of only spaces becomes empty.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// "; 07 Title", "07 Title", "Title: X" all give the bare title.
std::string title_from_comment(std::string text) {
    text = trim(text);
    // The "Title:" prefix is matched case-sensitively here, unlike starts_with_key.
    if (text.rfind("Title:", 0) == 0) return trim(text.substr(6));
    size_t i = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // A leading number is dropped only when a space or the end follows it. So "07 Title" gives
    // "Title" but "7up" stays, and a title of only digits becomes empty.
    if (i > 0 && (i == text.size() || text[i] == ' ')) text = trim(text.substr(i));
    // "Level 12: Name" gives "Name": the digits and colons after "Level " are skipped. "Level"
    // followed by a word is left whole.
    if (text.rfind("Level ", 0) == 0 && text.size() > 6 && std::isdigit(static_cast<unsigned char>(text[6]))) {
        size_t j = 6;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == ':')) ++j;
        text = trim(text.substr(j));
    }
    return text;
}

void add_problem(std::vector<LevelProblem>& problems, int level, const std::string& text) {
    problems.push_back({level, text});
}

// Lines without their ends (LF, CRLF or a lone CR), a leading byte order mark dropped.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    // A UTF-8 byte order mark is skipped only at the very start of the text.
    size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end;
        // A CR is consumed first, then an LF only if it directly follows that CR or the line ended
        // at the LF itself. So "a\r\nb" gives "a","b" and "a\n\nb" gives "a","","b", while a final
        // line end adds no empty line.
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n' && (at == end || text[end] == '\r')) ++at;
    }
    return lines;
}

std::string strip_end(const std::string& line) {
    size_t b = line.size();
    while (b > 0 && (line[b - 1] == ' ' || line[b - 1] == '\t')) --b;
    return line.substr(0, b);
}

// A row of a board: board letters, run-length digits and '|' row breaks,
// with at least one wall. Text lines always hold some other letter.
bool is_board_line(const std::string& raw) {
    // Trailing spaces and tabs are ignored, so a board row padded after its letters still counts.
    std::string line = strip_end(raw);
    bool has_wall = false;
    for (char ch : line) {
        if (ch == '#') has_wall = true;
        else if (std::string(" \t-_.$*@+|0123456789").find(ch) == std::string::npos) return false;
    }
    // A line of only spaces, digits or '|' has no wall and is not a board line, so a blank line
    // always ends a block.
    return has_wall;
}

// A prefix test that ignores ASCII case: "title:" and "TITLE:" both match "Title:".
bool starts_with_key(const std::string& line, const char* key) {
    size_t n = std::strlen(key);
    if (line.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(key[i])))
            return false;
    return true;
}

// Longest run a row may ask for; anything longer is far past the board anyway.
constexpr int RUN_LENGTH_MAX = 99;

// The rows of a block, run lengths expanded, '|' breaking rows, tabs as floor.
std::vector<std::string> expand_rows(const std::vector<std::string>& block) {
    std::vector<std::string> rows;
    for (const auto& raw : block) {
        std::string row;
        int count = 0;
        for (char ch : strip_end(raw)) {
            if (ch >= '0' && ch <= '9') {
                // Digits build a decimal count capped at 100, so a run such as 99999999# cannot
                // overflow int. "12#" appends twelve walls.
                count = std::min(count * 10 + (ch - '0'), RUN_LENGTH_MAX + 1);
                continue;
            }
            // '|' ends a row inside one line: "3#|#.#" gives "###" and "#.#". A count still
            // pending before '|' is dropped.
            if (ch == '|') {
                rows.push_back(row);
                row.clear();
                count = 0;
                continue;
            }
            // Floor letters become spaces, so floor and outside look the same until build_level
            // decides between them by reachability.
            if (ch == '\t' || ch == '-' || ch == '_') ch = ' ';
            row.append(count > 0 ? count : 1, ch);
            count = 0;
        }
        // Digits at the end of a line with no letter after them add nothing.
        rows.push_back(row);
    }
    return rows;
}

// With the area constants these are 19 columns and 13 rows.
constexpr int VISIBLE_COLUMNS = AREA_LAST_COLUMN - AREA_FIRST_COLUMN + 1;
constexpr int VISIBLE_ROWS = AREA_LAST_ROW - AREA_FIRST_ROW + 1;

// Crops, checks and places one level; `level.reason` says why it cannot be played.
void build_level(const std::vector<std::string>& block, XsbLevel& level) {
    std::vector<std::string> rows = expand_rows(block);
    // Every block holds at least one '#', since is_board_line requires one, so these bounds are
    // always set and width and height are at least 1.
    int min_x = 1 << 30, max_x = -1, min_y = 1 << 30, max_y = -1;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x] != ' ') {
                min_x = std::min(min_x, x);
                max_x = std::max(max_x, x);
                min_y = std::min(min_y, y);
                max_y = std::max(max_y, y);
            }
    level.width = max_x - min_x + 1;
    level.height = max_y - min_y + 1;
    const int width = level.width, height = level.height;
    // A room 20 columns wide is refused, while one of exactly 19 x 13 fits.
    if (width > VISIBLE_COLUMNS || height > VISIBLE_ROWS) {
        level.reason = "it is " + std::to_string(width) + " x " + std::to_string(height) + ", larger than the " +
                       std::to_string(VISIBLE_COLUMNS) + " x " + std::to_string(VISIBLE_ROWS) + " the board shows";
        return;
    }
    // at reads the cropped room. A position past a short row, or outside the crop, reads as a
    // space.
    auto at = [&](int x, int y) -> char {
        int ry = min_y + y, rx = min_x + x;
        if (y < 0 || y >= height || x < 0 || x >= width || rx >= static_cast<int>(rows[ry].size())) return ' ';
        return rows[ry][rx];
    };
    // px and py keep the last player seen; they are used only when exactly one exists.
    int players = 0, boxes = 0, targets = 0, px = 0, py = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char ch = at(x, y);
            if (ch == '@' || ch == '+') {
                ++players;
                px = x;
                py = y;
            }
            if (ch == '$' || ch == '*') ++boxes;
            if (ch == '.' || ch == '*' || ch == '+') ++targets;
        }
    if (players != 1) {
        level.reason = players == 0 ? std::string("no player") : std::to_string(players) + " players";
        return;
    }
    if (boxes != targets) {
        // The wording of the level check, so both tools say it alike.
        level.reason = std::to_string(boxes) + " boxes but " + std::to_string(targets) + " targets";
        return;
    }
    if (boxes == 0) {
        level.reason = "no boxes and no targets";
        return;
    }
    // What the player can reach is inside; a walk off the block means the room is open.
    std::vector<std::vector<char>> inside(height, std::vector<char>(width, 0));
    // Depth-first with an explicit stack; the order does not matter, since only which cells are
    // marked is used. Only '#' blocks a step, so boxes and targets are walked through.
    std::vector<std::pair<int, int>> stack{{px, py}};
    inside[py][px] = 1;
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            int nx = x + dx[d], ny = y + dy[d];
            // A step past the crop from a reachable cell means open floor touches the block's
            // edge, as with a floor cell in the outer column that has no wall beyond it.
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                level.reason = "room not closed: its floor is open to the outside";
                return;
            }
            if (at(nx, ny) == '#' || inside[ny][nx]) continue;
            inside[ny][nx] = 1;
            stack.push_back({nx, ny});
        }
    }
    // Spaces here are unreached floor or true outside and are let through. Any unreached box or
    // target letter refuses the level.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!inside[y][x] && at(x, y) != '#' && at(x, y) != ' ') {
                level.reason = "a box or target lies where the player cannot reach";
                return;
            }
    // In the middle of the visible board.
    const int ox = AREA_FIRST_COLUMN + (VISIBLE_COLUMNS - width) / 2;
    const int oy = AREA_FIRST_ROW + (VISIBLE_ROWS - height) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int code = CELL_OUTSIDE;
            switch (at(x, y)) {
                case '#': code = CELL_WALL; break;
                case '.': code = CELL_TARGET; break;
                case '$': code = CELL_BOX; break;
                case '*': code = CELL_BOX_ON_TARGET; break;
                case '@': code = CELL_PLAYER_START; break;
                case '+': code = CELL_PLAYER_ON_TARGET; break;
                // A space becomes floor only when the flood reached it; otherwise it becomes
                // outside ground.
                default: code = inside[y][x] ? CELL_FLOOR : CELL_OUTSIDE; break;
            }
            // The grid is written only after every check passes, so a refused level keeps its
            // default-constructed grid.
            level.grid.code[ox + x][oy + y] = code;
        }
}

}  // namespace

std::vector<XsbLevel> read_xsb(const std::string& text) {
    std::vector<XsbLevel> levels;
    const auto lines = split_lines(text);
    // Titles come before their board in some files ("Title:" or "; name"
    // lines) and after it in others; a "Title:" line after the last board
    // says the file writes them after, and then a "Title:" before the first
    // board names the collection, not a level.
    bool titles_after = false;
    // Scans backward from the end, stopping at the last board line.
    for (size_t i = lines.size(); i-- > 0;) {
        if (is_board_line(lines[i])) break;
        if (starts_with_key(trim(lines[i]), "Title:")) titles_after = true;
    }
    std::string pending_title;    // from a "Title:" line, for the next board
    std::string pending_comment;  // from a "; name" line, for the next board
    std::vector<char> titled;     // levels named by a "Title:" line
    size_t i = 0;
    while (i < lines.size()) {
        if (is_board_line(lines[i])) {
            XsbLevel level;
            // line counts from 1 and names the first line of the block.
            level.line = static_cast<int>(i) + 1;
            std::vector<std::string> block;
            while (i < lines.size() && is_board_line(lines[i])) block.push_back(lines[i++]);
            build_level(block, level);
            // A "Title:" name wins over a "; name" line. Both are cleared afterwards, so each
            // applies to one board only.
            level.title = !pending_title.empty() ? pending_title : pending_comment;
            // titled keeps one flag per level, in step with levels. In after mode pending_title is
            // never set, so a trailing "Title:" may replace a name from a "; name" line but not
            // one from an earlier "Title:".
            titled.push_back(!pending_title.empty());
            levels.push_back(std::move(level));
            pending_title.clear();
            pending_comment.clear();
            continue;
        }
        const std::string t = trim(lines[i]);
        if (starts_with_key(t, "Comment:")) {
            // A block of free text, which may hold anything, up to its end line.
            size_t end = i + 1, next_board = i + 1;
            while (end < lines.size() && !starts_with_key(trim(lines[end]), "Comment-End") &&
                   !starts_with_key(trim(lines[end]), "Comment_End"))
                ++end;
            while (next_board < lines.size() && !is_board_line(lines[next_board])) ++next_board;
            // t.substr(8) is the text after "Comment:". The block is skipped to its end marker
            // when nothing follows the key or when the marker comes before the next board.
            // Otherwise, or when no marker exists at all, only this line is skipped and the lines
            // after it are read as usual.
            if (end < lines.size() && (trim(t.substr(8)).empty() || end < next_board)) i = end;
            ++i;
            continue;
        }
        if (starts_with_key(t, "Title:")) {
            std::string title = trim(t.substr(6));
            // In after mode a title goes to the latest board that has none from a "Title:" line.
            // One seen before the first board, while levels is still empty, is dropped.
            if (titles_after) {
                if (!levels.empty() && !titled.back()) {
                    levels.back().title = title;
                    titled.back() = 1;
                }
            } else {
                pending_title = title;
            }
        } else if (!t.empty() && t[0] == ';') {
            // "; idea: ..." says what a level teaches; it names nothing.
            std::string body = trim(t.substr(1));
            // Each qualifying ';' line overwrites pending_comment, so the last one before a board
            // names it.
            if (body.rfind("idea:", 0) != 0 && !starts_with_key(body, "Author:") && !starts_with_key(body, "Comment"))
                pending_comment = title_from_comment(body);
        }
        ++i;
    }
    // Control bytes left in a title, such as a tab or a stray CR, become spaces. Bytes from 0x80
    // up are compared unsigned and kept.
    for (auto& level : levels)
        for (char& ch : level.title)
            if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
    return levels;
}

// Every level is kept, playable or not, so numbers follow the board order in the text. A refused
// level adds its reason as a problem and contributes its default grid.
std::vector<LevelGrid> parse_xsb(const std::string& text, std::vector<LevelProblem>& problems) {
    std::vector<LevelGrid> levels;
    for (auto& level : read_xsb(text)) {
        int number = static_cast<int>(levels.size()) + 1;
        if (!level.reason.empty()) add_problem(problems, number, level.reason);
        level.grid.title = level.title.empty() ? "Level " + std::to_string(number) : level.title;
        levels.push_back(level.grid);
    }
    return levels;
}

RoomBounds room_bounds(const LevelGrid& level) {
    // Starts inverted, so a grid with no room cell returns max below min and any loop over the
    // bounds runs zero times.
    RoomBounds bounds{BOARD_COLUMNS, -1, BOARD_ROWS, -1};
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r)
            if (!code_is_outside(level.code[c][r])) {
                bounds.min_c = std::min(bounds.min_c, c);
                bounds.max_c = std::max(bounds.max_c, c);
                bounds.min_r = std::min(bounds.min_r, r);
                bounds.max_r = std::max(bounds.max_r, r);
            }
    return bounds;
}

std::string format_xsb_level(const LevelGrid& level) {
    auto [min_c, max_c, min_r, max_r] = room_bounds(level);
    std::string out;
    for (int r = min_r; r <= max_r; ++r) {
        std::string line;
        for (int c = min_c; c <= max_c; ++c) {
            // Floor, outside and any other code all print as a space, so the text cannot tell
            // floor from outside ground. On reading, build_level tells them apart again by
            // reachability.
            switch (level.code[c][r]) {
                case CELL_WALL: line += '#'; break;
                case CELL_TARGET: line += '.'; break;
                case CELL_BOX: line += '$'; break;
                case CELL_BOX_ON_TARGET: line += '*'; break;
                case CELL_PLAYER_START: line += '@'; break;
                case CELL_PLAYER_ON_TARGET: line += '+'; break;
                default: line += ' '; break;
            }
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

std::string format_xsb(const std::vector<LevelGrid>& levels) {
    std::string out;
    for (size_t i = 0; i < levels.size(); ++i) {
        char head[16];
        // Gives "; 01 Title", which read_xsb turns back into "Title" through title_from_comment.
        std::snprintf(head, sizeof head, "; %02d ", static_cast<int>(i + 1));
        // A blank line between levels keeps each board a block of its own.
        if (i > 0) out += "\n";
        out += head + levels[i].title + "\n\n" + format_xsb_level(levels[i]);
    }
    return out;
}

namespace {
constexpr int ROW_BYTES = 62;  // 21 codes two spaces apart and the line feed
// The header takes what is left of a record after its rows: 52 bytes, that is 51 of text and a
// line feed. The static_assert stops the build if the size constants disagree.
constexpr int HEADER_BYTES = LEVEL_RECORD_BYTES - BOARD_ROWS * ROW_BYTES;
static_assert(HEADER_BYTES == 52);
}  // namespace

std::string format_level_file(const std::vector<LevelGrid>& levels) {
    std::string out = "Pelmak Orvo levels, 21 x 16";
    // The preamble text is padded with spaces, or cut, to one byte short of LEVEL_PREAMBLE_BYTES
    // and then ends with a line feed, so records start at a fixed offset.
    out.resize(LEVEL_PREAMBLE_BYTES - 1, ' ');
    out += '\n';
    for (size_t i = 0; i < levels.size(); ++i) {
        char num[8];
        std::snprintf(num, sizeof num, "%02d", static_cast<int>(i + 1));
        // Line ends inside a title would break the layout, so they become spaces. Headers longer
        // than 51 characters are cut and shorter ones padded.
        std::string header = std::string("; ") + num + " " + levels[i].title;
        for (char& ch : header)
            if (ch == '\n' || ch == '\r') ch = ' ';
        header.resize(HEADER_BYTES - 1, ' ');
        out += header + '\n';
        for (int r = 0; r < BOARD_ROWS; ++r) {
            std::string row;
            for (int c = 0; c < BOARD_COLUMNS; ++c) {
                if (c > 0) row += "  ";
                // Any code out of range throws, which abandons the whole output, so no partial
                // file is returned.
                int code = levels[i].code[c][r];
                // One digit per cell keeps every record the same length.
                if (code < 0 || code > CELL_PLAYER_ON_TARGET)
                    throw std::invalid_argument("level " + std::to_string(i + 1) + " holds cell code " +
                                                std::to_string(code));
                row += std::to_string(code);
            }
            // With single-digit codes the row is already 61 bytes; the resize only keeps the fixed
            // length.
            row.resize(ROW_BYTES - 1, ' ');
            out += row + '\n';
        }
    }
    return out;
}

std::vector<LevelGrid> parse_level_file(const std::string& bytes, std::vector<LevelProblem>& problems) {
    std::vector<LevelGrid> levels;
    // The preamble is only measured, never read.
    if (bytes.size() < static_cast<size_t>(LEVEL_PREAMBLE_BYTES)) {
        add_problem(problems, 0,
                    "file is " + std::to_string(bytes.size()) + " bytes, shorter than its " +
                        std::to_string(LEVEL_PREAMBLE_BYTES) + "-byte preamble");
        return levels;
    }
    size_t body = bytes.size() - LEVEL_PREAMBLE_BYTES;
    // A body of two records plus 10 bytes gives two records read and one problem for a 10-byte
    // third record, numbered 3, which is not read.
    size_t whole = body / LEVEL_RECORD_BYTES;
    if (whole == 0) add_problem(problems, 0, "file holds no level record");
    if (body % LEVEL_RECORD_BYTES != 0)
        add_problem(problems, static_cast<int>(whole + 1),
                    "record is " + std::to_string(body % LEVEL_RECORD_BYTES) + " bytes, not " +
                        std::to_string(LEVEL_RECORD_BYTES) + " (cut short or trailing bytes)");
    for (size_t i = 0; i < whole; ++i) {
        int number = static_cast<int>(i + 1);
        std::string rec = bytes.substr(LEVEL_PREAMBLE_BYTES + i * LEVEL_RECORD_BYTES, LEVEL_RECORD_BYTES);
        LevelGrid grid;
        size_t eol = rec.find('\n');
        // A grid is still pushed, so later records keep their numbers.
        if (eol == std::string::npos) {
            add_problem(problems, number, "record has no header line");
            levels.push_back(grid);
            continue;
        }
        std::string header = rec.substr(0, eol);
        // A header line ended by CRLF loses its CR here.
        if (!header.empty() && header.back() == '\r') header.pop_back();
        std::string t = trim(header);
        // "; 05 Name" gives "Name" through title_from_comment; an empty result falls back to
        // "Level N".
        if (!t.empty() && t[0] == ';') t = t.substr(1);
        grid.title = title_from_comment(t);
        if (grid.title.empty()) grid.title = "Level " + std::to_string(number);
        std::vector<std::string> tokens;
        std::string tok;
        // k runs one past the end and reads a space there, so the last token is flushed.
        for (size_t k = eol + 1; k <= rec.size(); ++k) {
            char ch = k < rec.size() ? rec[k] : ' ';
            if (std::isspace(static_cast<unsigned char>(ch))) {
                if (!tok.empty()) tokens.push_back(tok);
                tok.clear();
            } else {
                tok += ch;
            }
        }
        // A wrong count is reported but reading goes on: extra values are ignored and missing
        // cells keep their default.
        if (tokens.size() != static_cast<size_t>(BOARD_COLUMNS * BOARD_ROWS))
            add_problem(problems, number,
                        "record holds " + std::to_string(tokens.size()) + " values, not " +
                            std::to_string(BOARD_COLUMNS * BOARD_ROWS));
        int bad_numbers = 0;
        for (size_t k = 0; k < tokens.size() && k < static_cast<size_t>(BOARD_COLUMNS * BOARD_ROWS); ++k) {
            const std::string& s = tokens[k];
            size_t start = (s[0] == '-' || s[0] == '+') ? 1 : 0;
            // An optional sign and at most 9 characters in all keep std::stoi from overflowing or
            // throwing. A lone "-" or "+" is not numeric.
            bool numeric = s.size() > start && s.size() < 10;
            for (size_t j = start; j < s.size() && numeric; ++j)
                numeric = std::isdigit(static_cast<unsigned char>(s[j])) != 0;
            int value = CELL_OUTSIDE;
            if (numeric) {
                value = std::stoi(s);
            } else {
                // Only the first unreadable value in a record is reported. All of them become
                // CODE_UNREADABLE, which check_level skips.
                if (bad_numbers++ == 0)
                    add_problem(problems, number,
                                "\"" + s + "\" at column " + std::to_string(k % BOARD_COLUMNS) + ", row " +
                                    std::to_string(k / BOARD_COLUMNS) + " is not a number");
                value = CODE_UNREADABLE;
            }
            // Values run row by row in the file while the grid is indexed [column][row]. With 21
            // columns, k = 25 is column 4, row 1.
            grid.code[k % BOARD_COLUMNS][k / BOARD_COLUMNS] = value;
        }
        levels.push_back(grid);
    }
    return levels;
}

bool read_file_checked(const std::string& path, std::string& out, std::string& why, size_t max_bytes) {
    // Non-blocking, so a FIFO or a device is refused instead of waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // Type and size come from the open descriptor, so the checks apply to the file actually read.
    struct stat st {};
    bool ok = false;
    if (fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        why = "it is a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        why = "it is not a regular file (a pipe or a device)";
    } else if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
        // Sizes are shown in whole MiB, rounded down.
        why = "it is " + std::to_string(st.st_size / (1024 * 1024)) + " MiB, more than the " +
              std::to_string(max_bytes / (1024 * 1024)) + " MiB a level file may have";
    } else {
        out.clear();
        out.reserve(static_cast<size_t>(st.st_size));
        char buf[65536];
        ok = true;
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            // An interrupted read is retried.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            // The file may grow after fstat, so the limit is checked again on every chunk.
            if (out.size() + static_cast<size_t>(n) > max_bytes) {
                why = "it grew past " + std::to_string(max_bytes / (1024 * 1024)) + " MiB while being read";
                ok = false;
                break;
            }
            out.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return ok;
}

bool read_whole_file(const std::string& path, std::string& out) {
    std::string why;
    // The reason is discarded, so callers learn only whether the read succeeded, under the default
    // size limit.
    return read_file_checked(path, out, why);
}

bool write_whole_file(const std::string& path, const std::string& bytes) {
    // Binary mode writes line ends unchanged, and any earlier content is truncated.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << bytes;
    return static_cast<bool>(out);
}
