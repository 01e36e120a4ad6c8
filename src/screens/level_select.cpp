#include "screens/level_select.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include "assets/assets.h"
#include "assets/ui_texts.h"
#include "core/input.h"
#include "core/quiet_idle.h"
#include "level/board.h"
#include "level/progress.h"
#include "render/atlas_map.h"
#include "render/board_renderer.h"
#include "render/fades.h"
#include "screens/hotspot.h"
#include "screens/result.h"

constexpr int SLOT_HEADING = 1;
constexpr int SLOT_UNLOCKED_BUTTON = 2;
constexpr double SELECTION_REST = 0.001;

// The preview shows the board's 1050 x 750 window at 400 x 300; the spare
// buffer is only 1024 wide, and the strip beyond its edge is left black.
constexpr float PREVIEW_SCALE = 400.0f / 1050.0f;

static ALLEGRO_COLOR light() { return al_map_rgb(180, 180, 180); }
static ALLEGRO_COLOR dark() { return al_map_rgb(60, 60, 60); }

LevelButtonState level_button_state(int level) {
    if (level < unlocked_level) return LEVEL_BUTTON_SOLVED;
    if (level == unlocked_level) return LEVEL_BUTTON_UNLOCKED;
    if (level < level_count) return LEVEL_BUTTON_LOCKED;
    return LEVEL_BUTTON_ABSENT;
}

int level_button_x(int level) { return 500 + 45 * ((level - 1) % LEVEL_GRID_COLUMNS); }
int level_button_y(int level) { return 180 + 30 * ((level - 1) / LEVEL_GRID_COLUMNS); }

static void draw_level_button(int level) {
    float x = level_button_x(level), y = level_button_y(level);
    auto draw = [x, y](AtlasRect piece) {
        al_draw_bitmap_region(game_assets.tile_atlas, piece.x, piece.y, piece.width, piece.height, x, y, 0);
    };
    draw(ATLAS_LEVEL_BUTTON);
    switch (level_button_state(level)) {
        case LEVEL_BUTTON_SOLVED: draw(ATLAS_SOLVED_MARK); break;
        case LEVEL_BUTTON_UNLOCKED: draw(ATLAS_UNLOCKED_MARK); break;
        case LEVEL_BUTTON_LOCKED: draw(ATLAS_LOCKED_MARK); break;
        case LEVEL_BUTTON_ABSENT: break;
    }
    // The number is light only for a level that the file holds.
    al_draw_textf(game_assets.font_18, dark(), x + 20, y + 6, ALLEGRO_ALIGN_CENTRE, " %d ", level);
    if (level < level_count)
        al_draw_textf(game_assets.font_18, light(), x + 20, y + 6, ALLEGRO_ALIGN_CENTRE, " %d ", level);
}

// The level on the Board, drawn into the spare buffer for the preview.
static void draw_preview_board() {
    al_set_target_bitmap(game_assets.spare_buffer);
    // A level without a background picture must not show the last one's.
    al_clear_to_color(al_map_rgb(0, 0, 0));
    draw_board();
    target_back_buffer();
}

static void draw_selection_screen() {
    al_clear_to_color(al_map_rgb(0, 0, 0));
    for (int level = 1; level <= LEVEL_BUTTONS; level++) draw_level_button(level);
    draw_slot(game_assets.font_18, light(), 720, 150, ALLEGRO_ALIGN_CENTRE, SLOT_HEADING);
    draw_slot(game_assets.font_18, light(), 720, 442, ALLEGRO_ALIGN_CENTRE, SLOT_UNLOCKED_BUTTON);
    al_draw_rectangle(655, 438, 785, 463, dark(), 2);
}

bool level_hoverable(int code) {
    // Only the grid's codes name levels; the menu rows and the other buttons
    // that overlap it never do, however many levels are unlocked.
    return code >= 1 && code <= LEVEL_BUTTONS && code <= unlocked_level;
}

// The level an arrow key moves the choice to from `level`, or `level` when
// that way leads to no level that can be picked.
static int level_by_key(int level) {
    int to = level;
    if (key_held(ALLEGRO_KEY_LEFT)) to = level - 1;
    if (key_held(ALLEGRO_KEY_RIGHT)) to = level + 1;
    if (key_held(ALLEGRO_KEY_UP)) to = level - LEVEL_GRID_COLUMNS;
    if (key_held(ALLEGRO_KEY_DOWN)) to = level + LEVEL_GRID_COLUMNS;
    return level_hoverable(to) ? to : level;
}

static bool arrow_held() {
    return key_held(ALLEGRO_KEY_LEFT) || key_held(ALLEGRO_KEY_RIGHT) || key_held(ALLEGRO_KEY_UP) ||
           key_held(ALLEGRO_KEY_DOWN);
}

void select_level() {
    load_level();
    draw_preview_board();

    // From the keyboard: an arrow moves the choice one button (once per
    // press), ENTER picks it. A level chosen so stays framed; the button
    // under a pointer that has not moved since does not take the preview back.
    bool arrow_was_held = arrow_held();
    bool chosen_by_key = false;
    int code_at_key = HOTSPOT_NONE;

    forget_screen_picture();
    for (;;) {
        // The snapshot of the previous pass (the menu's, on the first).
        if (key_held(ALLEGRO_KEY_ESCAPE)) return;
        read_keyboard();
        update_hotspot();

        // What the pointer lights names the picture: a new hover draws its
        // frame for one pass, and the pass after it draws it away.
        int look = level_hoverable(hotspot_code) || hotspot_code == HOTSPOT_UNLOCKED_LEVEL ? hotspot_code : 0;
        if (hotspot_code != code_at_key) chosen_by_key = false, code_at_key = HOTSPOT_NONE;
        if (chosen_by_key) look += 1000 * current_level;
        bool quiet = input_at_rest();
        if (QuietPass pass = quiet ? quiet_screen_pass(look) : QUIET_PASS_DRAW; pass != QUIET_PASS_DRAW) {
            if (pass == QUIET_PASS_FLIP) {
                al_flip_display();
                note_repaint_flipped();
            }
            al_rest(QUIET_REST);
            continue;
        }

        draw_selection_screen();

        bool hover_frame = false;
        bool arrow = arrow_held();
        if (arrow && !arrow_was_held && level_by_key(current_level) != current_level) {
            current_level = level_by_key(current_level);
            load_level();
            draw_preview_board();
            chosen_by_key = true;
            code_at_key = hotspot_code;
        }
        arrow_was_held = arrow;
        if (hotspot_code >= 1 && hotspot_code <= 98 && !level_hoverable(hotspot_code)) {
            hotspot_code = HOTSPOT_NONE;
        } else if (level_hoverable(hotspot_code) && hotspot_code != current_level && !chosen_by_key) {
            float x = level_button_x(hotspot_code), y = level_button_y(hotspot_code);
            al_draw_rectangle(x - 1, y - 1, x + 41, y + 27, light(), 1);
            hover_frame = true;
            current_level = hotspot_code;
            load_level();
            draw_preview_board();
        }
        if (hotspot_code == HOTSPOT_UNLOCKED_LEVEL) al_draw_rectangle(655, 438, 785, 463, light(), 1);
        if (chosen_by_key) {
            float x = level_button_x(current_level), y = level_button_y(current_level);
            al_draw_rectangle(x - 1, y - 1, x + 41, y + 27, light(), 1);
        }

        al_draw_scaled_bitmap(game_assets.spare_buffer, 0, 0, SCREEN_WIDTH, 750, 80, 180, SCREEN_WIDTH * PREVIEW_SCALE,
                              300, 0);

        al_flip_display();
        if (quiet && !hover_frame) note_screen_flipped(look);
        else forget_screen_picture();
        al_rest(SELECTION_REST);

        if ((key_held(ALLEGRO_KEY_ENTER) || key_held(ALLEGRO_KEY_PAD_ENTER)) && level_hoverable(current_level)) {
            level_picked = 1;
            build_up_level();
            return;
        }
        if (level_hoverable(hotspot_code) && prev_mouse_buttons == 1) {
            current_level = hotspot_code;
            level_picked = 1;
            build_up_level();
            return;
        }
        if (hotspot_code == HOTSPOT_UNLOCKED_LEVEL && prev_mouse_buttons == 1) {
            current_level = unlocked_level;
            load_level();
            fade_in_board();
            return;
        }
    }
}
