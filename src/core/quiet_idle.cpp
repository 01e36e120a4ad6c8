#include "core/quiet_idle.h"

#include <algorithm>

#include <allegro5/allegro.h>

#include "assets/display_fit.h"
#include "core/input.h"
#include "core/moves.h"
#include "level/board.h"
#include "level/progress.h"
#include "render/board_renderer.h"
#include "screens/hotspot.h"

namespace {

// The picture a screen last flipped, as far as a quiet pass can change it.
struct Shown {
    bool valid = false;
    int look = 0;
    double flipped_at = 0;  // the last flip, drawn or not
    double drawn_at = 0;    // the last time it was drawn whole
    int draws = 0;          // times drawn whole running
    PictureFit fit;         // where the picture lay on the display
};

Shown play_shown;
Shown screen_shown;
Shown* last_repaint = nullptr;

bool any_key_held_but(int spared) {
    for (int key = 1; key < ALLEGRO_KEY_MAX; key++)
        if (key != spared && key_held(key)) return true;
    return false;
}

// The info button held down: the primary button alone, in the poll the
// hit test read and in the one just made.
bool info_button_held() { return hotspot_code == HOTSPOT_INFO && prev_mouse_buttons == 1 && mouse_state.buttons == 1; }

bool info_panel_asked() { return key_held(ALLEGRO_KEY_I) || hotspot_clicked(HOTSPOT_INFO); }

int play_look() { return hotspot_code * 2 + (info_panel_asked() ? 1 : 0); }

// Rests summed in floating point fall a hair short of a whole repaint time.
bool elapsed(double since, double seconds) { return al_get_time() - since >= seconds - 1e-9; }

QuietPass pass_for(Shown& shown, int look) {
    if (!shown.valid || shown.look != look || shown.fit != picture_fit()) return QUIET_PASS_DRAW;
    if (!elapsed(shown.flipped_at, REPAINT_SECONDS)) return QUIET_PASS_REST;
    if (shown.draws >= 2 && !elapsed(shown.drawn_at, FULL_REPAINT_SECONDS)) {
        last_repaint = &shown;
        return QUIET_PASS_FLIP;
    }
    return QUIET_PASS_DRAW;
}

void note_drawn(Shown& shown, int look) {
    shown.draws = shown.valid && shown.look == look && shown.fit == picture_fit() ? shown.draws + 1 : 1;
    shown.fit = picture_fit();
    shown.valid = true;
    shown.look = look;
    shown.flipped_at = shown.drawn_at = al_get_time();
}

}  // namespace

bool frame_is_quiet() {
    bool buttons_still = (prev_mouse_buttons == 0 && mouse_state.buttons == 0) || info_button_held();
    return move_step == 0 && buttons_still && !any_key_held_but(ALLEGRO_KEY_I);
}

QuietPass quiet_frame_pass() {
    if (count_boxes_on_targets() == target_count) return QUIET_PASS_DRAW;
    return pass_for(play_shown, play_look());
}

void note_frame_flipped(bool quiet) {
    if (quiet) note_drawn(play_shown, play_look());
    else play_shown.valid = false;
}

double quiet_frame_rest() { return std::max(static_cast<double>(step_delay), QUIET_REST); }

bool keys_at_rest() { return !any_key_held_but(ALLEGRO_KEY_MAX); }

bool input_at_rest() { return prev_mouse_buttons == 0 && mouse_state.buttons == 0 && keys_at_rest(); }

void forget_screen_picture() { screen_shown.valid = false; }

QuietPass quiet_screen_pass(int look) { return pass_for(screen_shown, look); }

void note_screen_flipped(int look) { note_drawn(screen_shown, look); }

void note_repaint_flipped() {
    if (last_repaint) last_repaint->flipped_at = al_get_time();
}
