// The Board of the level being played, and the level values around it.
#pragma once

#include <cstdint>
#include <string>

#include "level/file_formats.h"

struct Board {
    int32_t floor_layer[BOARD_COLUMNS][BOARD_ROWS];
    int32_t object_layer[BOARD_COLUMNS][BOARD_ROWS];
};

extern Board board;
extern int current_level;
extern int player_x;  // display pixels of the player's cell corner
extern int player_y;
extern int target_count;

bool cell_on_board(int column, int row);
// Cells beyond the Board read as walls and hold no box.
int32_t floor_at(int column, int row);
int32_t object_at(int column, int row);

// Fills the Board from the level file and replaces the background picture.
void load_level();
// The level file part of load_level alone, from any file.
void read_level_record(const char* path, int level);
// True when the file is sized for a level and its first record starts with a number.
bool level_file_holds_a_level(const char* path);
// A start without levels would count a win at once: a level file that is
// missing or holds no level ends the start with one line naming it (exit 1).
void require_level_file();
