/*
 * Helpers that read bitmaps back in tests, using memory bitmaps and tolerant colour comparison.
 */
#include "test_support.h"

#include <cstdlib>

ALLEGRO_BITMAP* memory_bitmap(int width, int height) {
    // The caller's new-bitmap flags are restored afterwards, so later bitmaps are unaffected.
    int flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(width, height);
    al_set_new_bitmap_flags(flags);
    return bitmap;
}

Rgba pixel_at(ALLEGRO_BITMAP* bitmap, int x, int y) {
    unsigned char r, g, b, a;
    al_unmap_rgba(al_get_pixel(bitmap, x, y), &r, &g, &b, &a);
    return {r, g, b, a};
}

// Each channel must differ by at most `tolerance`. For example, red 10 and 12 match at tolerance
// 2.
bool same_colour(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}
