#include "screens/finale_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include "assets/assets.h"
#include "assets/display_fit.h"
#include "core/quiet_idle.h"

namespace {

constexpr GameRect SCREEN = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
constexpr int COUNTER_X = 300, COUNTER_Y = 100;
constexpr int PICTURE_X = 200, PICTURE_Y = 150;
constexpr int BANNER_START = 1300, BANNER_Y = 668;
// Anti-aliased edges and glyph padding reach a pixel or two past the
// nominal shapes: every rectangle below is this much larger.
constexpr int EDGE = 3;

GameRect unite(GameRect a, GameRect b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

GameRect meet(GameRect a, GameRect b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

bool overlaps(GameRect a, GameRect b) { return !meet(a, b).empty(); }

GameRect grown(GameRect r, int by) { return {r.x1 - by, r.y1 - by, r.x2 + by, r.y2 + by}; }

GameRect picture_rect(ALLEGRO_BITMAP* picture, int x, int y) {
    if (!picture) return {};
    return {x, y, x + al_get_bitmap_width(picture), y + al_get_bitmap_height(picture)};
}

GameRect counter_rect(int count) {
    const ALLEGRO_FONT* font = game_assets.font_bold_26;
    if (!font) return SCREEN;
    char text[32];
    snprintf(text, sizeof text, "%d / 100", count);
    int width = al_get_text_width(font, text);
    int bx, by, bw, bh;
    al_get_text_dimensions(font, text, &bx, &by, &bw, &bh);
    float left = COUNTER_X - width / 2.0f;
    GameRect r = {static_cast<int>(std::floor(left + std::min(0, bx))), COUNTER_Y + std::min(0, by),
                  static_cast<int>(std::ceil(left + std::max(width, bx + bw))),
                  COUNTER_Y + std::max(al_get_font_line_height(font), by + bh)};
    return grown(r, EDGE);
}

GameRect banner_rect(int shift) {
    return grown(picture_rect(game_assets.banner, BANNER_START - shift, BANNER_Y), EDGE);
}

GameRect panel_frame_rect(ResultPanel panel) {
    return grown({panel.x1, RESULT_PANEL_TOP, panel.x2, RESULT_PANEL_BOTTOM}, 2 + EDGE);
}

// The growing frame's outline: its nominal rectangle, and how far its line
// reaches to either side of it.
GameRect frame_nominal(int ticks, ResultPanel panel) {
    return {panel.x1 - 5 - ticks, 245 - ticks, panel.x2 + 5 + ticks, 421 + ticks};
}
float frame_thickness(int ticks) { return 10 - ticks / 5; }
int frame_reach(int ticks) { return (std::max(static_cast<int>(frame_thickness(ticks)), 1) + 1) / 2 + EDGE; }
GameRect frame_outer(int ticks, ResultPanel panel) { return grown(frame_nominal(ticks, panel), frame_reach(ticks)); }
GameRect frame_inner(int ticks, ResultPanel panel) { return grown(frame_nominal(ticks, panel), -frame_reach(ticks)); }

// The band between two rectangles, one inside the other, as four strips.
void add_band(GameRect outer, GameRect inner, std::vector<GameRect>& rects) {
    inner = meet(inner, outer);
    if (inner.empty()) {
        rects.push_back(outer);
        return;
    }
    for (GameRect strip :
         {GameRect{outer.x1, outer.y1, outer.x2, inner.y1}, GameRect{outer.x1, inner.y2, outer.x2, outer.y2},
          GameRect{outer.x1, inner.y1, inner.x1, inner.y2}, GameRect{inner.x2, inner.y1, outer.x2, inner.y2}})
        if (!strip.empty()) rects.push_back(strip);
}

// Where the result buffer is not blank: drawing it elsewhere changes nothing.
GameRect content_rect(ALLEGRO_BITMAP* picture) {
    if (!picture) return {};
    GameRect whole = picture_rect(picture, 0, 0);
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(picture, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    if (!region) return whole;
    GameRect found;
    for (int y = 0; y < whole.y2; y++) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(region->data) +
                                                                static_cast<intptr_t>(y) * region->pitch);
        for (int x = 0; x < whole.x2; x++)
            if (row[x] != 0) found = unite(found, {x, y, x + 1, y + 1});
    }
    al_unlock_bitmap(picture);
    return found;
}

// Whether every pixel of a picture is opaque.
bool opaque(ALLEGRO_BITMAP* picture) {
    if (!picture) return false;
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(picture, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
    if (!region) return false;
    bool all = true;
    int width = al_get_bitmap_width(picture), height = al_get_bitmap_height(picture);
    for (int y = 0; y < height && all; y++) {
        const uint8_t* row = static_cast<const uint8_t*>(region->data) + static_cast<intptr_t>(y) * region->pitch;
        for (int x = 0; x < width && all; x++) all = row[4 * x + 3] == 255;
    }
    al_unlock_bitmap(picture);
    return all;
}

// The target's clipping rectangle narrowed to the game pixels `area` (mapped
// through its transform, as the drawing is); false when nothing is left.
bool clip_to(GameRect area, const GameRect& target_clip) {
    const ALLEGRO_TRANSFORM* t = al_get_current_transform();
    float ax = area.x1, ay = area.y1, bx = area.x2, by = area.y2;
    al_transform_coordinates(t, &ax, &ay);
    al_transform_coordinates(t, &bx, &by);
    // Scaled, a game pixel's neighbours reach into the display pixels at its edge.
    bool one_to_one = t->m[0][0] == 1 && t->m[1][1] == 1 && t->m[1][0] == 0 && t->m[0][1] == 0 &&
                      t->m[3][0] == std::floor(t->m[3][0]) && t->m[3][1] == std::floor(t->m[3][1]);
    int margin = one_to_one ? 0 : 2;
    GameRect mapped = {static_cast<int>(std::floor(std::min(ax, bx))) - margin,
                       static_cast<int>(std::floor(std::min(ay, by))) - margin,
                       static_cast<int>(std::ceil(std::max(ax, bx))) + margin,
                       static_cast<int>(std::ceil(std::max(ay, by))) + margin};
    GameRect clip = meet(mapped, target_clip);
    if (clip.empty()) return false;
    al_set_clipping_rectangle(clip.x1, clip.y1, clip.x2 - clip.x1, clip.y2 - clip.y1);
    return true;
}

// Read from the pictures once per finale.
GameRect result_content;
bool background_opaque = false;
bool pictures_known = false;

// Every part of the pass's picture that reaches into `area`, in the order
// the pass draws them, clipped to it.
void draw_layers(const FinaleLook& look, ResultPanel panel, GameRect area) {
    int cx, cy, cw, ch;
    al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
    GameRect target_clip = {cx, cy, cx + cw, cy + ch};
    if (!clip_to(area, target_clip)) return;
    const GameAssets& a = game_assets;
    if (!pictures_known) {
        result_content = content_rect(a.result_buffer);
        background_opaque = opaque(a.background);
        pictures_known = true;
    }
    // Under an opaque background at full strength nothing of the spare
    // buffer or the panel's frame shows: for most of the finale.
    if (look.alpha != 255 || !background_opaque) {
        al_draw_bitmap(a.spare_buffer, 0, 0, 0);
        if (overlaps(area, panel_frame_rect(panel)))
            al_draw_rectangle(panel.x1, RESULT_PANEL_TOP, panel.x2, RESULT_PANEL_BOTTOM, al_map_rgb(0, 200, 50), 4);
    }
    ALLEGRO_COLOR fade = al_map_rgba(look.alpha, look.alpha, look.alpha, look.alpha);
    if (a.background) al_draw_tinted_bitmap(a.background, fade, 0, 0, 0);
    if (overlaps(area, grown(picture_rect(a.result_picture, PICTURE_X, PICTURE_Y), EDGE)))
        al_draw_tinted_bitmap(a.result_picture, fade, PICTURE_X, PICTURE_Y, 0);
    if (overlaps(area, counter_rect(look.count)))
        al_draw_textf(a.font_bold_26, al_map_rgb(222, 222, 222), COUNTER_X, COUNTER_Y, ALLEGRO_ALIGN_CENTRE, "%d / 100",
                      look.count);
    if (overlaps(area, banner_rect(look.banner_shift)))
        al_draw_bitmap(a.banner, BANNER_START - look.banner_shift, BANNER_Y, 0);
    if (int t = look.frame_ticks; t >= 0 && overlaps(area, frame_outer(t, panel))) {
        GameRect r = frame_nominal(t, panel);
        al_draw_rectangle(r.x1, r.y1, r.x2, r.y2, al_map_rgba(55, 55, 55, t), frame_thickness(t));
    }
    GameRect panel_area = meet(area, grown(result_content, EDGE));
    if (!panel_area.empty() && clip_to(panel_area, target_clip)) al_draw_bitmap(a.result_buffer, 0, 0, 0);
    al_set_clipping_rectangle(cx, cy, cw, ch);
}

// What the two buffers of the display hold: [0] the picture flipped last,
// [1] the one before, which the back buffer holds now.
struct Buffers {
    bool valid[2] = {false, false};
    FinaleLook look[2];
    PictureFit fit;
    double whole_at = 0;  // when both buffers were last drawn whole
    int wholes_running = 0;
} buffers;

}  // namespace

FinaleLook finale_look(const ResultLoop& loop) {
    bool frame = loop.finale_count >= 2 && loop.finale_count <= 99;
    return {loop.finale_alpha, loop.finale_count, loop.banner_shift, frame ? loop.ticks : -1};
}

FinaleDamage finale_damage(const FinaleLook& from, const FinaleLook& to, ResultPanel panel) {
    FinaleDamage damage;
    if (from.alpha != to.alpha) {
        damage.whole = true;
        return damage;
    }
    if (from.count != to.count) damage.rects.push_back(unite(counter_rect(from.count), counter_rect(to.count)));
    if (from.banner_shift != to.banner_shift) {
        GameRect r = meet(unite(banner_rect(from.banner_shift), banner_rect(to.banner_shift)), SCREEN);
        if (!r.empty()) damage.rects.push_back(r);
    }
    if (from.frame_ticks != to.frame_ticks) {
        int a = from.frame_ticks, b = to.frame_ticks;
        if (a < 0) add_band(frame_outer(b, panel), frame_inner(b, panel), damage.rects);
        else if (b < 0) add_band(frame_outer(a, panel), frame_inner(a, panel), damage.rects);
        else
            add_band(unite(frame_outer(a, panel), frame_outer(b, panel)),
                     meet(frame_inner(a, panel), frame_inner(b, panel)), damage.rects);
    }
    // A part drawn twice would be drawn over itself: overlapping parts go as one.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < damage.rects.size() && !merged; i++)
            for (size_t j = i + 1; j < damage.rects.size() && !merged; j++)
                if (overlaps(damage.rects[i], damage.rects[j])) {
                    damage.rects[i] = unite(damage.rects[i], damage.rects[j]);
                    damage.rects.erase(damage.rects.begin() + static_cast<long>(j));
                    merged = true;
                }
    }
    return damage;
}

void forget_finale_buffers() {
    buffers.valid[0] = buffers.valid[1] = false;
    pictures_known = false;
}

void draw_finale_pass_picture(const FinaleLook& look, ResultPanel panel) {
    const PictureFit& fit = picture_fit();
    // A window resized or made full screen was cleared: both buffers.
    if (fit != buffers.fit) {
        buffers.valid[0] = buffers.valid[1] = false;
        buffers.fit = fit;
    }
    double now = al_get_time();
    bool whole = !buffers.valid[1] || now - buffers.whole_at >= FULL_REPAINT_SECONDS;
    FinaleDamage damage;
    if (!whole) damage = finale_damage(buffers.look[1], look, panel);
    if (whole || damage.whole) {
        draw_layers(look, panel, SCREEN);
        if (++buffers.wholes_running >= 2) buffers.whole_at = now;
    } else {
        for (const GameRect& r : damage.rects) draw_layers(look, panel, r);
        buffers.wholes_running = 0;
    }
    buffers.valid[1] = buffers.valid[0];
    buffers.look[1] = buffers.look[0];
    buffers.valid[0] = true;
    buffers.look[0] = look;
}
