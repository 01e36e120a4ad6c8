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
static int shown_hotspot = HOTSPOT_NONE;
static double shown_at = 0;

static bool any_key_held() {
    for (int key = 1; key < ALLEGRO_KEY_MAX; key++)
        if (key_held(key)) return true;
    return false;
}

bool frame_is_quiet() {
    return move_step == 0 && prev_mouse_buttons == 0 && mouse_state.buttons == 0 && !any_key_held();
}

bool picture_on_screen() {
    return quiet_picture_shown && hotspot_code == shown_hotspot && al_get_time() - shown_at < REPAINT_SECONDS &&
           count_boxes_on_targets() != target_count;
}

void note_frame_flipped(bool quiet) {
    quiet_picture_shown = quiet;
    shown_hotspot = hotspot_code;
    shown_at = al_get_time();
}

double quiet_frame_rest() { return std::max(static_cast<double>(step_delay), QUIET_MIN_REST); }
