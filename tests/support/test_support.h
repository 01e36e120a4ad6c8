// Shared fixtures of the C++ tests: the data files (test_files.h) and memory pictures.
#pragma once

#include <allegro5/allegro.h>

#include "test_files.h"

// A memory bitmap to draw into and read back.
ALLEGRO_BITMAP* memory_bitmap(int width, int height);
// Pixel as 8-bit components.
struct Rgba {
    int r, g, b, a;
};
Rgba pixel_at(ALLEGRO_BITMAP* bitmap, int x, int y);
bool same_colour(Rgba a, Rgba b, int tolerance = 2);
