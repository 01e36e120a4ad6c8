#include "screens/result.h"

#include <climits>

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include "assets/assets.h"
#include "assets/display_fit.h"
#include "assets/music.h"
#include "assets/ui_texts.h"
#include "core/input.h"
#include "core/moves.h"
#include "core/quiet_idle.h"
#include "level/board.h"
#include "level/progress.h"
#include "render/atlas_map.h"
#include "render/fades.h"
#include "render/finale.h"
#include "screens/finale_pass.h"

int level_picked = 0;
int level_pushes[LEVEL_PUSHES_SIZE];
int won_level = 0;

constexpr int SLIDE_PASSES = 250;
constexpr float SLIDE_FIRST_REST = 0.001f;
constexpr float SLIDE_REST_STEP = 0.001f;
constexpr double LOOP_REST = 0.002;
constexpr int PULSE_LOW = 120;
constexpr int PULSE_HIGH = 220;
constexpr int TICKS_PER_COUNT = 86;
constexpr int FINALE_LAST_COUNT = 102;
constexpr int BANNER_WRAP = 1800;
constexpr int DARKEN_PASSES = 21;

static ALLEGRO_COLOR black() { return al_map_rgb(0, 0, 0); }
static ALLEGRO_COLOR white() { return al_map_rgb(222, 222, 222); }
static ALLEGRO_COLOR teal() { return al_map_rgb(120, 180, 180); }
static ALLEGRO_COLOR green() { return al_map_rgb(111, 222, 111); }
static ALLEGRO_COLOR yellow() { return al_map_rgb(200, 200, 111); }

// Stored values can be anything up to the ends of int: one more stays at the top.
static int one_more(int value) { return value == INT_MAX ? INT_MAX : value + 1; }

void advance_progress_after_win() {
    won_level = current_level;
    if (level_picked == 1 && current_level < unlocked_level) {
        // A replay of a level already solved: play goes back to the highest
        // open level, and no other level counts as won.
        current_level = unlocked_level;
    } else {
        // In order, or the highest open level picked from the selection.
        current_level = one_more(current_level);
        unlocked_level = current_level;
        solved_count = one_more(solved_count);
    }
    level_picked = 0;
}

int push_line_slot(int pushes) {
    if (pushes == 1 && integer_directive_count(ui_texts.slot[SLOT_PUSH_LINE_ONE]) == 1) return SLOT_PUSH_LINE_ONE;
    int last_digit = pushes % 10;
    int last_two = pushes % 100;
    // 12, 13 and 14 end in 2, 3 and 4 but count with the many-form (slot 9).
    bool few = last_digit >= 2 && last_digit <= 4 && !(last_two >= 12 && last_two <= 14);
    return few ? 10 : 9;
}

ResultState result_state() {
    if (current_level < level_count) return RESULT_LEVEL;
    if (current_level == level_count) return RESULT_FINALE;
    return RESULT_BEYOND;
}

void record_level_pushes(int level, int pushes) {
    if (level >= 0 && level < LEVEL_PUSHES_SIZE) level_pushes[level] = pushes;
}

ResultPanel result_panel_for_heading(int heading_width) {
    int half = heading_width / 2;
    return {462 - half, 562 + half};
}

static ResultPanel current_panel() {
    return result_panel_for_heading(al_get_text_width(game_assets.font_bold_40, format_slot(6).c_str()));
}

// A straight copy, not a round trip through a PNG file: saving 1024 x 768
// takes about half a second and fails in a read-only folder.
void capture_displayed_frame() {
    al_set_target_bitmap(game_assets.screen_buffer);
    ALLEGRO_TRANSFORM identity;
    al_identity_transform(&identity);
    al_use_transform(&identity);
    draw_displayed_picture();
    target_back_buffer();
}

// One of the passes that darken the top of the solved frame.
static void draw_darkening_band() {
    al_draw_tinted_scaled_bitmap(game_assets.tile_atlas, al_map_rgba(1, 1, 1, 8), ATLAS_RESULT_BAND.x,
                                 ATLAS_RESULT_BAND.y, ATLAS_RESULT_BAND.width, ATLAS_RESULT_BAND.height, 0, 12, 1024,
                                 38, 0);
}

static void compose_darkened_frame() {
    al_set_target_bitmap(game_assets.spare_buffer);
    al_draw_bitmap(game_assets.screen_buffer, 0, 0, 0);
    // One batch: the passes still blend one over the other, in one draw call.
    al_hold_bitmap_drawing(true);
    for (int pass = 0; pass < DARKEN_PASSES; pass++) draw_darkening_band();
    al_hold_bitmap_drawing(false);
}

static void compose_panel() {
    al_set_target_bitmap(game_assets.result_buffer);
    // Blank even after an ESC left the last panel standing in it.
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    ResultPanel panel = current_panel();
    ResultState state = result_state();
    al_draw_filled_rectangle(panel.x1, RESULT_PANEL_TOP, panel.x2, RESULT_PANEL_BOTTOM, al_map_rgba(0, 0, 0, 150));
    al_draw_rectangle(panel.x1, RESULT_PANEL_TOP, panel.x2, RESULT_PANEL_BOTTOM, black(), 8);
    al_draw_rectangle(panel.x1, RESULT_PANEL_TOP, panel.x2, RESULT_PANEL_BOTTOM, green(), 2);

    const ALLEGRO_FONT* heading = game_assets.font_bold_40;
    draw_slot(heading, black(), 511, 268, ALLEGRO_ALIGN_CENTRE, 6);
    draw_slot(heading, black(), 512, 267, ALLEGRO_ALIGN_CENTRE, 6);
    draw_slot(heading, black(), 513, 268, ALLEGRO_ALIGN_CENTRE, 6);
    draw_slot(heading, black(), 512, 269, ALLEGRO_ALIGN_CENTRE, 6);
    draw_slot(heading, yellow(), 512, 268, ALLEGRO_ALIGN_CENTRE, 6);

    const ALLEGRO_FONT* lines = game_assets.font_22;
    if (state == RESULT_LEVEL) draw_slot(lines, teal(), 512, 310, ALLEGRO_ALIGN_CENTRE, 7, won_level);
    if (state == RESULT_FINALE) draw_slot(lines, yellow(), 512, 310, ALLEGRO_ALIGN_CENTRE, 8, won_level);
    record_level_pushes(won_level, push_count);
    draw_slot(lines, teal(), 512, 340, ALLEGRO_ALIGN_CENTRE, push_line_slot(push_count), push_count);
    if (state == RESULT_LEVEL) draw_slot(lines, white(), 512, 385, ALLEGRO_ALIGN_CENTRE, 11);
    if (state == RESULT_FINALE) draw_slot(lines, white(), 512, 385, ALLEGRO_ALIGN_CENTRE, 12);
}

void compose_result_screen() {
    compose_darkened_frame();
    compose_panel();
    target_back_buffer();
}

void prepare_result_screen() {
    al_set_target_bitmap(game_assets.result_buffer);
    draw_displayed_picture();
    draw_darkening_band();
    al_draw_filled_rectangle(0, 0, 100, 100, al_map_rgba(0, 0, 0, 150));
    al_draw_rectangle(0, 0, 100, 100, black(), 8);
    // Every glyph the panel can need, so none is rendered into the font cache later.
    draw_slot(game_assets.font_bold_40, black(), 0, 0, 0, 6);
    for (int slot = 7; slot <= 12; slot++) draw_slot(game_assets.font_22, black(), 0, 0, 0, slot, 1234567890);
    draw_slot(game_assets.font_22, black(), 0, 0, 0, SLOT_PUSH_LINE_ONE, 1);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    target_back_buffer();
}

// ESC pressed while the panel slides in, even if let go before it is in
// place, ends the screen once it has settled, as if still held.
static void slide_panel_in() {
    float rest = SLIDE_FIRST_REST;
    bool escape = key_held(ALLEGRO_KEY_ESCAPE);
    for (int i = 0; i < SLIDE_PASSES; i++) {
        read_keyboard();
        escape = escape || key_held(ALLEGRO_KEY_ESCAPE);
        if (i <= 244 && i % 15 == 0) rest += SLIDE_REST_STEP;
        al_draw_bitmap(game_assets.spare_buffer, 0, 0, 0);
        al_draw_bitmap(game_assets.result_buffer, 0, i - 249, 0);
        al_rest(rest);
        al_flip_display();
    }
    if (escape) set_key_held(ALLEGRO_KEY_ESCAPE, true);
}

static bool enter_held() { return key_held(ALLEGRO_KEY_ENTER) || key_held(ALLEGRO_KEY_PAD_ENTER); }

// ENTER on the pictures of the last frame: on to the level now current.
static void leave_to_level() {
    capture_displayed_frame();
    al_draw_bitmap(game_assets.screen_buffer, 0, 0, 0);
    al_flip_display();
    fade_out();
    load_level();
    fade_in_board();
    al_destroy_bitmap(game_assets.result_buffer);
    game_assets.result_buffer = create_screen_picture();
    target_back_buffer();
}

void advance_result_loop(ResultLoop& loop) {
    if (loop.pulse == PULSE_LOW) {
        loop.pulse = PULSE_LOW + 1;
        loop.pulse_rising = true;
    } else if (loop.pulse == PULSE_HIGH) {
        loop.pulse = PULSE_HIGH - 1;
        loop.pulse_rising = false;
    } else {
        loop.pulse += loop.pulse_rising ? 1 : -1;
    }
    if (loop.pulse % 10 == 0) loop.ticks++;
    if (loop.pulse % 44 == 0) {
        if (loop.alpha_rising && loop.finale_count <= 19) loop.finale_alpha++;
        if (!loop.alpha_rising && loop.finale_count > 85) loop.finale_alpha--;
    }
    if (loop.ticks > TICKS_PER_COUNT) {
        loop.ticks = 0;
        loop.finale_count++;
    }
    if (loop.finale_alpha > 254) loop.alpha_rising = false;
    else if (loop.finale_alpha <= 0) loop.alpha_rising = true;
    if (loop.finale_count > 3 && loop.pulse % 15 == 0 && ++loop.banner_shift > BANNER_WRAP) loop.banner_shift = 0;
}

// The spare buffer and all the finale shows over it.
static void draw_finale_pass(ResultLoop& loop, ResultPanel panel) {
    if (loop.finale_count == 1 && !loop.music_started) {
        // The finale's music plays even with the cues switched off.
        start_music(0.7f);
        loop.music_started = true;
    }
    draw_finale_pass_picture(finale_look(loop), panel);
}

// The run of levels starts over; the closing screen starts from the captured frame.
static void end_the_run() {
    stop_all_samples();
    unlocked_level = 1;
    current_level = 0;
    solved_count = 0;
    show_finale();
    // The closing screen sets the walking pause back; the speed shown follows it.
    speed_level = DEFAULT_SPEED_LEVEL;
}

// ESC in the finale leaves the game without the closing screen, but with the
// progress the closing screen would leave: the next start begins a new run.
static void leave_the_finale() {
    unlocked_level = 1;
    current_level = 1;
    solved_count = 0;
    step_delay = DEFAULT_STEP_DELAY;
    speed_level = DEFAULT_SPEED_LEVEL;
}

void show_result() {
    advance_progress_after_win();
    // The win is kept the moment it is counted, whatever ends the game later.
    save_progress();
    capture_displayed_frame();
    compose_result_screen();
    if (sound_off == 0) play_sample(game_assets.sample_result, 1.4f, 1.0f);
    slide_panel_in();

    ResultLoop loop;
    ResultPanel panel = current_panel();
    forget_screen_picture();
    forget_finale_buffers();
    for (;;) {
        if (key_held(ALLEGRO_KEY_ESCAPE)) {
            if (unlocked_level >= level_count) leave_the_finale();
            return;
        }
        read_keyboard();
        bool enter = enter_held();
        bool waiting = unlocked_level < level_count;

        advance_result_loop(loop);
        // Below level 2 and beyond the level file a pass shows the spare
        // buffer alone: with no key held it is the picture on screen. The
        // counter still counts every pass, so a run beyond the file still
        // ends after its passes and their rests.
        bool still = unlocked_level < 2 || result_state() == RESULT_BEYOND;
        bool quiet = still && keys_at_rest() && (waiting || loop.finale_count <= FINALE_LAST_COUNT);
        if (QuietPass pass = quiet ? quiet_screen_pass(0) : QUIET_PASS_DRAW; pass != QUIET_PASS_DRAW) {
            if (pass == QUIET_PASS_FLIP) {
                al_flip_display();
                note_repaint_flipped();
            }
            al_rest(waiting ? QUIET_REST : LOOP_REST);
            continue;
        }

        ResultState state = result_state();
        if (unlocked_level >= 2 && state == RESULT_FINALE) {
            draw_finale_pass(loop, panel);
        } else {
            al_draw_bitmap(game_assets.spare_buffer, 0, 0, 0);
            if (unlocked_level >= 2 && state == RESULT_LEVEL) {
                al_draw_bitmap(game_assets.result_buffer, 0, 0, 0);
                al_draw_rectangle(panel.x1, RESULT_PANEL_TOP, panel.x2, RESULT_PANEL_BOTTOM,
                                  al_map_rgb(0, loop.pulse, 50), 2);
            }
        }

        if (waiting) {
            if (enter) {
                leave_to_level();
                return;
            }
            al_rest(LOOP_REST);
            al_flip_display();
        } else {
            bool ending = enter || loop.finale_count > FINALE_LAST_COUNT;
            // The frame is taken before the flip, while the back buffer still holds it.
            if (ending) capture_displayed_frame();
            al_rest(LOOP_REST);
            al_flip_display();
            if (ending) {
                end_the_run();
                forget_finale_buffers();
                loop.finale_count = 0;
                quiet = false;  // the closing screen's last picture is on screen
            }
        }
        if (quiet) note_screen_flipped(0);
        else forget_screen_picture();
    }
}
