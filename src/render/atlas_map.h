// Every piece the game cuts from the sprite sheet (media/gr333.png), in sheet
// pixels. The one table of them: tools/art/make_art.py reads this file to
// place what it draws, so the sheet and the game agree by construction.
// Keep one piece a line in the form below; the art tool parses it.
#pragma once

struct AtlasRect {
    int x, y, width, height;
};

// Board tile v at ((v mod 4) x 50, (v div 4) x 50).
constexpr int ATLAS_TILE_SIZE = 50;
constexpr AtlasRect atlas_tile(int value) {
    return {(value % 4) * ATLAS_TILE_SIZE, (value / 4) * ATLAS_TILE_SIZE, ATLAS_TILE_SIZE, ATLAS_TILE_SIZE};
}

// Blended over the box tile at start-up, beyond the four tile columns.
constexpr AtlasRect ATLAS_BOX_OVERLAY = {200, 0, 50, 50};
// The first of five player frames side by side: standing, right, left, up, down.
constexpr AtlasRect ATLAS_PLAYER = {0, 100, 50, 50};

constexpr AtlasRect ATLAS_TOP_BAR = {0, 160, 10, 36};
// The top bar piece's first 32 rows, the menu's highlight bar.
constexpr AtlasRect ATLAS_MENU_BAR = {0, 160, 10, 32};
// Info, restart and menu, side by side.
constexpr AtlasRect ATLAS_TOP_BUTTONS = {10, 160, 300, 36};
constexpr AtlasRect ATLAS_INFO_HIGHLIGHT = {10, 205, 60, 25};
constexpr AtlasRect ATLAS_RESTART_HIGHLIGHT = {80, 205, 90, 25};
constexpr AtlasRect ATLAS_MENU_HIGHLIGHT = {180, 205, 70, 25};
constexpr AtlasRect ATLAS_SOUND_ICON = {350, 175, 50, 30};
// Inside tile 7: a plain corner darkens the result screen's top band, another the bar's shadow.
constexpr AtlasRect ATLAS_RESULT_BAND = {150, 50, 10, 10};
constexpr AtlasRect ATLAS_BAR_SHADOW = {180, 80, 10, 10};

constexpr AtlasRect ATLAS_MENU_TITLE_STRIP = {320, 88, 10, 28};
constexpr AtlasRect ATLAS_LEVEL_BUTTON = {310, 140, 40, 27};
constexpr AtlasRect ATLAS_SOLVED_MARK = {350, 140, 40, 27};
constexpr AtlasRect ATLAS_UNLOCKED_MARK = {390, 140, 40, 27};
constexpr AtlasRect ATLAS_LOCKED_MARK = {430, 140, 40, 27};
// Inside the closing picture: stretched dark over the top bar behind the menu.
constexpr AtlasRect ATLAS_MENU_BAND = {400, 450, 5, 5};

constexpr AtlasRect ATLAS_CLOSING_PICTURE = {0, 244, 700, 500};
constexpr AtlasRect ATLAS_SIDE_PANEL = {400, 0, 24, 10};

// The smallest sheet that holds every piece.
constexpr int ATLAS_MIN_WIDTH = 700;
constexpr int ATLAS_MIN_HEIGHT = 744;
