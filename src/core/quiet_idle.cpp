#include "core/quiet_idle.h"

#include <algorithm>

#include <allegro5/allegro.h>

#include "core/input.h"
#include "core/moves.h"
#include "level/board.h"
#include "level/progress.h"
#include "render/board_renderer.h"
#include "screens/hotspot.h"

static bool quiet_picture_shown = false;
static bool shown_with_panel = false;
static int shown_hotspot = HOTSPOT_NONE;
static double shown_at = 0;

// Rests summed in floating point fall a hair short of the repaint time.
static bool repaint_due(double shown) { return al_get_time() - shown >= REPAINT_SECONDS - 1e-9; }

static bool screen_shown = false;
static int screen_look = 0;
static double screen_shown_at = 0;

static bool any_key_held_but(int spared) {
    for (int key = 1; key < ALLEGRO_KEY_MAX; key++)
        if (key != spared && key_held(key)) return true;
    return false;
}

// The info button held down: the primary button alone, in the poll the
// hit test read and in the one just made.
static bool info_button_held() {
    return hotspot_code == HOTSPOT_INFO && prev_mouse_buttons == 1 && mouse_state.buttons == 1;
}

static bool info_panel_asked() { return key_held(ALLEGRO_KEY_I) || hotspot_clicked(HOTSPOT_INFO); }

bool frame_is_quiet() {
    bool buttons_still = (prev_mouse_buttons == 0 && mouse_state.buttons == 0) || info_button_held();
    return move_step == 0 && buttons_still && !any_key_held_but(ALLEGRO_KEY_I);
}

bool picture_on_screen() {
    return quiet_picture_shown && hotspot_code == shown_hotspot && info_panel_asked() == shown_with_panel &&
           !repaint_due(shown_at) && count_boxes_on_targets() != target_count;
}

void note_frame_flipped(bool quiet) {
    quiet_picture_shown = quiet;
    shown_with_panel = info_panel_asked();
    shown_hotspot = hotspot_code;
    shown_at = al_get_time();
}

double quiet_frame_rest() { return std::max(static_cast<double>(step_delay), QUIET_REST); }

bool keys_at_rest() { return !any_key_held_but(ALLEGRO_KEY_MAX); }

bool input_at_rest() { return prev_mouse_buttons == 0 && mouse_state.buttons == 0 && keys_at_rest(); }

void forget_screen_picture() { screen_shown = false; }

bool screen_picture_shown(int look) {
    return screen_shown && look == screen_look && !repaint_due(screen_shown_at);
}

void note_screen_flipped(int look) {
    screen_shown = true;
    screen_look = look;
    screen_shown_at = al_get_time();
}
