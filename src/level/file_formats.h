// The files the game reads and writes, described once for the game, the
// level toolkit and the tests. Plain C++ without the game library, so the
// toolkit builds alone.
#pragma once

#include <cstdint>
#include <string>

// --- the level file ------------------------------------------------------------

constexpr int BOARD_COLUMNS = 21;
constexpr int BOARD_ROWS = 16;

enum CellCode : int32_t {
    CELL_OUTSIDE = 0,
    CELL_OUTSIDE_ALT = 1,
    CELL_FLOOR = 2,
    CELL_TARGET = 3,
    CELL_WALL = 4,
    CELL_BOX = 5,
    CELL_PLAYER_START = 6,
    CELL_BOX_ON_TARGET = 7,
    // The common level format can start the player on a target; 6 cannot say so.
    CELL_PLAYER_ON_TARGET = 8,
};

// A preamble line, then one record per level: a header line and 16 rows of
// 21 codes, padded so every record has the same length.
constexpr const char* LEVEL_FILE = "media/mapy30.txt";
constexpr int LEVEL_PREAMBLE_BYTES = 29;
constexpr int LEVEL_RECORD_BYTES = 1044;

// "media/marN.jpg" for the level's group of ten.
inline std::string background_picture_name(int level) {
    return "media/mar" + std::to_string((level - 1) / 10 + 1) + ".jpg";
}

// --- the progress file -----------------------------------------------------------

// One line of five numbers, byte i stored shifted up by i.
constexpr const char* PROGRESS_FILE = "media/dane.txt";

// direction +1 stores plain text, -1 reads it back.
inline std::string shift_progress_bytes(const std::string& text, int direction) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); i++)
        out[i] =
            static_cast<char>((static_cast<unsigned char>(text[i]) + direction * static_cast<int>(i % 256)) & 0xFF);
    return out;
}

// --- scratch files -----------------------------------------------------------------

// A picture carried across a display made anew or captured from the back
// buffer; deleted when the game ends.
constexpr const char* SNAPSHOT_FILE = "ekran.png";
