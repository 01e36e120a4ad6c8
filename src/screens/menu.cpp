/*
 * Shows the pause menu over a copy of the play screen. show_menu composes the darkened frame and
 * the panel into spare_buffer once. Each pass then copies it to the back buffer and draws the four
 * items over it. While input rests, quiet_screen_pass keyed on the lit item lets passes skip
 * drawing. The result is true when the Board was reloaded (level selection or new game) and false
 * on resume or quit; quit also sets *quit_requested.
 */
#include "screens/menu.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include "assets/assets.h"
#include "assets/ui_texts.h"
#include "core/input.h"
#include "core/quiet_idle.h"
#include "level/board.h"
#include "level/progress.h"
#include "render/atlas_map.h"
#include "screens/hotspot.h"
#include "screens/level_select.h"
#include "screens/result.h"

constexpr int SLOT_MENU_TITLE = 33;
constexpr int SLOT_FIRST_ITEM = 38;
constexpr int MENU_ITEMS = 4;
constexpr double MENU_REST = 0.001;

// Darkens the copied top bar, so the play screen reads as paused behind the menu.
static void darken_top_bar() {
    constexpr AtlasRect band = ATLAS_MENU_BAND;
    // Each of the 21 low-alpha passes blends over the last one, so the darkening adds up; fewer
    // passes leave the bar lighter.
    for (int pass = 0; pass < 21; pass++)
        al_draw_tinted_scaled_bitmap(game_assets.tile_atlas, al_map_rgba(12, 12, 12, 6), band.x, band.y, band.width,
                                     band.height, 0, 15, 1024, 36, 0);
}

static void draw_panel() {
    al_draw_filled_rectangle(350, 257, 670, 448, al_map_rgba(0, 0, 0, 133));
    constexpr AtlasRect strip = ATLAS_MENU_TITLE_STRIP;
    al_draw_scaled_bitmap(game_assets.tile_atlas, strip.x, strip.y, strip.width, strip.height, 350, 262, 320, 28, 0);
    al_draw_rectangle(350, 257, 670, 448, al_map_rgb(0, 0, 0), 4);
    al_draw_rectangle(350, 257, 670, 448, al_map_rgb(111, 222, 111), 2);
    draw_slot(game_assets.font_18, al_map_rgb(100, 180, 180), 515, 269, ALLEGRO_ALIGN_CENTRE, SLOT_MENU_TITLE);
}

// The item under the pointer, 0 for none: all that changes the menu's picture.
static int lit_item() {
    return hotspot_code >= HOTSPOT_MENU_LEVELS && hotspot_code <= HOTSPOT_MENU_QUIT ? hotspot_code : 0;
}

static void draw_items() {
    al_draw_filled_rectangle(365, 294, 655, 439, al_map_rgb(0, 20, 0));
    constexpr AtlasRect bar = ATLAS_MENU_BAR;
    if (lit_item())
        al_draw_scaled_bitmap(game_assets.tile_atlas, bar.x, bar.y, bar.width, bar.height, 380,
                              35 * hotspot_code - 1839, 260, 35, 0);
    for (int item = 0; item < MENU_ITEMS; item++) {
        bool lit = hotspot_code == HOTSPOT_MENU_LEVELS + item;
        ALLEGRO_COLOR colour = lit ? al_map_rgb(200, 200, 200) : al_map_rgb(150, 150, 150);
        draw_slot(game_assets.font_22, colour, 512, 305 + 35 * item, ALLEGRO_ALIGN_CENTRE, SLOT_FIRST_ITEM + item);
    }
}

bool show_menu(int* quit_requested) {
    al_set_target_bitmap(game_assets.spare_buffer);
    // screen_buffer holds the play screen as last shown, so the menu starts from that picture.
    al_draw_bitmap(game_assets.screen_buffer, 0, 0, 0);
    darken_top_bar();
    // With every level solved there is nothing to head the menu with.
    bool panel = unlocked_level < level_count;
    if (panel) draw_panel();
    target_back_buffer();
    // The composed panel is flipped at once. Without a panel nothing is shown until the loop's
    // first drawn pass.
    if (panel) {
        al_draw_bitmap(game_assets.spare_buffer, 0, 0, 0);
        al_flip_display();
    }

    // Without this, the first quiet pass could match a picture from an earlier screen and skip
    // drawing the menu.
    forget_screen_picture();
    for (;;) {
        update_hotspot();
        read_keyboard();
        bool quiet = input_at_rest();
        if (QuietPass pass = quiet ? quiet_screen_pass(lit_item()) : QUIET_PASS_DRAW; pass != QUIET_PASS_DRAW) {
            if (pass == QUIET_PASS_FLIP) {
                al_flip_display();
                note_repaint_flipped();
            }
            al_rest(QUIET_REST);
            continue;
        }
        // The items are drawn straight onto the back buffer, so the untouched spare copy must be
        // laid down first on every drawn pass.
        al_draw_bitmap(game_assets.spare_buffer, 0, 0, 0);
        draw_items();

        if (key_held(ALLEGRO_KEY_W) || hotspot_clicked(HOTSPOT_MENU_LEVELS)) {
            // The selection always reloads the Board, even when left with ESC.
            select_level();
            return true;
        }
        if (key_held(ALLEGRO_KEY_ENTER) || key_held(ALLEGRO_KEY_PAD_ENTER) || hotspot_clicked(HOTSPOT_MENU_RESUME))
            return false;
        if (key_held(ALLEGRO_KEY_X) || hotspot_clicked(HOTSPOT_MENU_NEW_GAME)) {
            unlocked_level = 1;
            current_level = 1;
            solved_count = 1;
            level_picked = 0;  // a pick made before the new game is no replay in it
            // Loads level 1 into the Board, which is why this path returns true.
            load_level();
            return true;
        }
        if (key_held(ALLEGRO_KEY_ESCAPE) || hotspot_clicked(HOTSPOT_MENU_QUIT)) {
            *quit_requested = 1;
            return false;
        }

        // A pass is flipped only when no choice was made. The lit item is recorded only after a
        // quiet pass; otherwise the record is dropped, so the next quiet pass draws anew.
        al_flip_display();
        if (quiet) note_screen_flipped(lit_item());
        else forget_screen_picture();
        al_rest(MENU_REST);
    }
}
