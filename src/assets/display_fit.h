// The game draws in its own 1024 x 768 pixels on any display: a window made
// larger, or the whole screen, shows that picture scaled with its aspect kept
// and black bars beside it. The display's back buffer carries the scaling as
// its transform, so nothing that draws needs to know; only what reads the
// back buffer back, or the pointer, has to map.
#pragma once

#include <allegro5/allegro.h>

// Where the game's picture lies on the display, in display pixels.
struct PictureFit {
    float scale = 1;
    int x = 0, y = 0;           // top-left corner
    int width = 0, height = 0;  // scaled size
    // A window resized or made full screen shows the picture elsewhere.
    bool operator==(const PictureFit&) const = default;
};

// The fit for a display of the given size.
PictureFit fit_for(int display_width, int display_height);
// The fit in force on the game's display.
const PictureFit& picture_fit();

// Follows the display's size from now on (start_up calls it; shut_down
// passes null before the display goes).
void watch_display_size(ALLEGRO_DISPLAY* display);
// Takes the window's resizes into account: called once per pass of every
// loop, with the keyboard read.
void follow_display_size();
// Puts the game's display in the full screen (a window the size of its
// monitor, no mode change) or back into the window it was; the same display,
// pictures and fonts throughout.
void set_full_screen(bool on);

// A pointer position on the display, in the game's pixels (outside the
// picture it lies outside 0..1023 x 0..767).
void display_to_game(int& x, int& y);
// Draws the game's picture as it stands on the display into the current
// target, at (0, 0) in 1024 x 768.
void draw_displayed_picture();
