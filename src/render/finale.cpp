/*
 * Plays the closing sequence into the spare buffer, frame by frame: walls cover the board cell by
 * cell, the closing picture grows beside a darkening side panel, then the texts and the first
 * levels' push counts are written and the whole is shown. Each stage draws over the last one's
 * result, so wipe, grow and texts must run in that order.
 */
#include "render/finale.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include "assets/assets.h"
#include "assets/ui_texts.h"
#include "level/board.h"
#include "level/progress.h"
#include "render/atlas_map.h"
#include "render/board_renderer.h"
#include "screens/result.h"

// The list reads level_pushes[1] to level_pushes[FINALE_LISTED_LEVELS], so that last index must
// stay below the table's size.
static_assert(FINALE_LISTED_LEVELS < LEVEL_PUSHES_SIZE, "the list reads only entries of the table");

constexpr float FINALE_FRAME_REST = 0.003f;
constexpr int GROW_FRAMES = 110;
constexpr float GROW_STEP = 0.01f;

// Each frame is drawn into the spare buffer over the last one and shown whole.
static void show_spare_buffer_frame() {
    // Returns with the spare buffer as the target again, so the caller's next drawing lands there.
    target_back_buffer();
    al_draw_bitmap(game_assets.spare_buffer, 0, 0, 0);
    al_rest(FINALE_FRAME_REST);
    al_flip_display();
    al_set_target_bitmap(game_assets.spare_buffer);
}

static void wall_wipe() {
    al_set_target_bitmap(game_assets.spare_buffer);
    al_draw_bitmap(game_assets.screen_buffer, 0, 0, 0);
    for (int row = 0; row < BOARD_ROWS; row++)
        for (int column = 0; column < BOARD_COLUMNS; column++) {
            // One tile per frame: 16 rows of 21 cells make 336 frames.
            draw_tile(CELL_WALL, cell_screen_x(column), cell_screen_y(row));
            show_spare_buffer_frame();
        }
}

static void grow_picture() {
    ALLEGRO_BITMAP* atlas = game_assets.tile_atlas;
    float scale = 0.0f;
    // scale is 0.01 in the first frame and 1.10 in the last; picture and shadow, 20 pixels down
    // and right of it, move one pixel up and left per frame.
    for (int i = 0; i < GROW_FRAMES; i++) {
        scale += GROW_STEP;
        constexpr AtlasRect picture = ATLAS_CLOSING_PICTURE, panel = ATLAS_SIDE_PANEL;
        al_draw_tinted_scaled_rotated_bitmap_region(atlas, picture.x, picture.y, picture.width, picture.height,
                                                    al_map_rgba_f(0, 0, 0, 0.2f), 0, 0, 240 - i, 220 - i, scale, scale,
                                                    0, 0);
        al_draw_tinted_scaled_rotated_bitmap_region(atlas, picture.x, picture.y, picture.width, picture.height,
                                                    al_map_rgb(255, 255, 255), 0, 0, 220 - i, 200 - i, scale, scale, 0,
                                                    0);
        // Each faint fill lands on the last frame's, so the panel darkens as frames pile up, while
        // the outline's alpha climbs from 0 to 109.
        al_draw_filled_rectangle(885, 20, 985, 744, al_map_rgba(0, 0, 0, 2));
        al_draw_scaled_bitmap(atlas, panel.x, panel.y, panel.width, panel.height, 885, 20, 100, 724, 0);
        al_draw_rectangle(885, 20, 985, 744, al_map_rgba(0, 0, 0, i), 2);
        show_spare_buffer_frame();
    }
}

void draw_finale_texts() {
    ALLEGRO_COLOR closing = al_map_rgb(0, 0, 0);
    draw_slot(game_assets.font_bold_26, closing, 200, 500, ALLEGRO_ALIGN_LEFT, 3);
    draw_slot(game_assets.font_18, closing, 590, 500, ALLEGRO_ALIGN_LEFT, 4);
    draw_slot(game_assets.font_18, closing, 590, 525, ALLEGRO_ALIGN_LEFT, 5);
    draw_slot(game_assets.font_18, al_map_rgb(222, 222, 222), 930, 30, ALLEGRO_ALIGN_CENTRE, 46);
    ALLEGRO_COLOR row = al_map_rgb(122, 166, 122);
    for (int level = 1; level <= FINALE_LISTED_LEVELS; level++) {
        float y = 58 + 17 * (level - 1);
        al_draw_textf(game_assets.font_18, row, 935, y, ALLEGRO_ALIGN_RIGHT, "%d - ", level);
        al_draw_textf(game_assets.font_18, row, 970, y, ALLEGRO_ALIGN_RIGHT, "%d", level_pushes[level]);
    }
}

void show_finale() {
    wall_wipe();
    grow_picture();
    draw_finale_texts();

    target_back_buffer();
    al_draw_bitmap(game_assets.spare_buffer, 0, 0, 0);
    al_flip_display();

    unlocked_level = 1;
    current_level = 1;
    // speed_level keeps its setting; match_speed_to_pause brings it in step with this pause at the
    // next load.
    step_delay = DEFAULT_STEP_DELAY;

    al_set_target_bitmap(game_assets.screen_buffer);
    al_draw_bitmap(game_assets.spare_buffer, 0, 0, 0);
    target_back_buffer();
}
