// Benchmarks of the game's own code, run by tools/run-bench under an X server
// in a working folder that holds a copy of media/.
//
//   bench_game startup   one start_up in a fresh process, split into its parts
//   bench_game frames    frame, capture, level load and preview costs
//   bench_game growth    the memory growth over 10,000 play frames
//   bench_game idle      processor time of the play screen left untouched
//   bench_game floor     the memory of a bare program that shows one picture
//   bench_game f12       the memory held by 30 switches of the display mode
//   bench_game finale    the cost of the finale's passes beside their rest, and the whole finale's length
//
// The game's code runs unchanged. The program is linked with --wrap for a few
// library calls (see CMakeLists.txt): the wrappers time them (the loads that
// make up start_up, the rests a frame takes, the flips) and feed scripted
// keyboard and mouse states to the game's own polling.
#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_opengl.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <cstdarg>
#include <map>

#include "assets/assets.h"
#include "core/frame_loop.h"
#include "core/input.h"
#include "core/moves.h"
#include "core/status_bar.h"
#include "level/board.h"
#include "level/progress.h"
#include "render/board_renderer.h"
#include "screens/finale_pass.h"
#include "screens/hotspot.h"
#include "screens/level_select.h"
#include "screens/result.h"

namespace {

using Clock = std::chrono::steady_clock;

double now_ms() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

// --- what the wrappers measure and feed --------------------------------------------

struct Parts {
    double display = 0, pictures = 0, fonts = 0, samples = 0, music = 0;
} parts;

double rest_ms = 0;  // time spent inside al_rest since the last reset

std::vector<int> scripted_keys;  // held on top of the real keyboard
bool mouse_scripted = false;
int mouse_x = 1000, mouse_y = 740, mouse_buttons = 0;
int keyboard_reads = 0;  // reads since the frame began: a sub-loop reads many

// The level selection's script: the pointer over one of two level buttons,
// and ESC once enough passes have gone by; each flip is noted with the rests so far.
struct SelectionScript {
    bool active = false;
    bool alternate = false;
    int levels[2] = {1, 2};
    int reads = 0;
    int passes = 0;
    std::vector<std::pair<double, double>> flips;
} selection;

// The finale's script: ESC once `passes` keyboard reads of the result
// screen have gone by; each flip noted with the rests so far.
struct FinaleScript {
    bool active = false;
    int reads = 0;
    int passes = 0;
    std::vector<std::pair<double, double>> flips;
    // With `profile`, each drawing call of a pass is finished on its own
    // (glFinish before and after) and its processor time added up by kind.
    bool profile = false;
    std::map<std::string, double> cpu_by_call;
    // With `stretch`, each flip also notes the processor time so far and
    // what the pass drew: the background unclipped (a whole picture),
    // something, or nothing (a flip alone).
    bool stretch = false;
    std::vector<double> flip_cpu;
    std::vector<int> drew;  // per flip: 0 nothing, 1 part, 2 whole
    int drawing = 0;
} finale;

double cpu_now_ms() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs one drawing call finished on its own, its processor time noted under `name`.
template <typename Call>
void profiled(const std::string& name, Call call) {
    if (finale.stretch && finale.reads > 250 && name != "flip") {
        int x, y, w, h;
        al_get_clipping_rectangle(&x, &y, &w, &h);
        bool whole = name == "background, tinted" && x <= 0 && y <= 0 && w >= SCREEN_WIDTH && h >= SCREEN_HEIGHT;
        finale.drawing = std::max(finale.drawing, whole ? 2 : 1);
    }
    if (!finale.profile || finale.reads <= 250) return call();  // the loop only, not the slide-in
    glFinish();
    double t = cpu_now_ms();
    call();
    glFinish();
    finale.cpu_by_call[name] += cpu_now_ms() - t;
}

std::string picture_name(ALLEGRO_BITMAP* bitmap) {
    if (bitmap == game_assets.spare_buffer) return "spare buffer";
    if (bitmap == game_assets.result_buffer) return "result buffer";
    if (bitmap == game_assets.background) return "background";
    if (bitmap == game_assets.result_picture) return "result picture";
    if (bitmap == game_assets.banner) return "banner";
    return "other picture";
}

}  // namespace

extern "C" {
ALLEGRO_DISPLAY* __real_al_create_display(int w, int h);
ALLEGRO_BITMAP* __real_al_load_bitmap(const char* filename);
ALLEGRO_FONT* __real_al_load_ttf_font(const char* filename, int size, int flags);
ALLEGRO_SAMPLE* __real_al_load_sample(const char* filename);
ALLEGRO_AUDIO_STREAM* __real_al_load_audio_stream(const char* filename, size_t buffers, unsigned int samples);
void __real_al_rest(double seconds);
void __real_al_flip_display(void);
void __real_al_get_keyboard_state(ALLEGRO_KEYBOARD_STATE* state);
void __real_al_get_mouse_state(ALLEGRO_MOUSE_STATE* state);
void __real_al_draw_bitmap(ALLEGRO_BITMAP* bitmap, float x, float y, int flags);
void __real_al_draw_tinted_bitmap(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float x, float y, int flags);
void __real_al_draw_rectangle(float x1, float y1, float x2, float y2, ALLEGRO_COLOR color, float thickness);

void __wrap_al_draw_bitmap(ALLEGRO_BITMAP* bitmap, float x, float y, int flags) {
    profiled(picture_name(bitmap), [&] { __real_al_draw_bitmap(bitmap, x, y, flags); });
}

void __wrap_al_draw_tinted_bitmap(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float x, float y, int flags) {
    profiled(picture_name(bitmap) + ", tinted", [&] { __real_al_draw_tinted_bitmap(bitmap, tint, x, y, flags); });
}

void __wrap_al_draw_rectangle(float x1, float y1, float x2, float y2, ALLEGRO_COLOR color, float thickness) {
    profiled("rectangle", [&] { __real_al_draw_rectangle(x1, y1, x2, y2, color, thickness); });
}

void __wrap_al_draw_textf(const ALLEGRO_FONT* font, ALLEGRO_COLOR color, float x, float y, int flags,
                          const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    profiled("text", [&] { al_draw_text(font, color, x, y, flags, text); });
}

ALLEGRO_DISPLAY* __wrap_al_create_display(int w, int h) {
    double t = now_ms();
    ALLEGRO_DISPLAY* display = __real_al_create_display(w, h);
    parts.display += now_ms() - t;
    return display;
}

ALLEGRO_BITMAP* __wrap_al_load_bitmap(const char* filename) {
    double t = now_ms();
    ALLEGRO_BITMAP* bitmap = __real_al_load_bitmap(filename);
    parts.pictures += now_ms() - t;
    return bitmap;
}

ALLEGRO_FONT* __wrap_al_load_ttf_font(const char* filename, int size, int flags) {
    double t = now_ms();
    ALLEGRO_FONT* font = __real_al_load_ttf_font(filename, size, flags);
    parts.fonts += now_ms() - t;
    return font;
}

ALLEGRO_SAMPLE* __wrap_al_load_sample(const char* filename) {
    double t = now_ms();
    ALLEGRO_SAMPLE* sample = __real_al_load_sample(filename);
    bool music = strstr(filename, ".ogg") != nullptr;
    (music ? parts.music : parts.samples) += now_ms() - t;
    return sample;
}

ALLEGRO_AUDIO_STREAM* __wrap_al_load_audio_stream(const char* filename, size_t buffers, unsigned int samples) {
    double t = now_ms();
    ALLEGRO_AUDIO_STREAM* stream = __real_al_load_audio_stream(filename, buffers, samples);
    parts.music += now_ms() - t;
    return stream;
}

void __wrap_al_rest(double seconds) {
    double t = now_ms();
    __real_al_rest(seconds);
    rest_ms += now_ms() - t;
}

void __wrap_al_flip_display(void) {
    profiled("flip", [] { __real_al_flip_display(); });
    if (selection.active) selection.flips.emplace_back(now_ms(), rest_ms);
    if (finale.active) finale.flips.emplace_back(now_ms(), rest_ms);
    if (finale.stretch) {
        finale.flip_cpu.push_back(cpu_now_ms());
        finale.drew.push_back(finale.drawing);
        finale.drawing = 0;
    }
}

void __wrap_al_get_keyboard_state(ALLEGRO_KEYBOARD_STATE* state) {
    __real_al_get_keyboard_state(state);
    if (finale.active) {
        if (++finale.reads > finale.passes)
            state->__key_down__internal__[ALLEGRO_KEY_ESCAPE / 32] |= 1u << (ALLEGRO_KEY_ESCAPE % 32);
        return;
    }
    if (selection.active) {
        if (++selection.reads > selection.passes)
            state->__key_down__internal__[ALLEGRO_KEY_ESCAPE / 32] |= 1u << (ALLEGRO_KEY_ESCAPE % 32);
        return;
    }
    keyboard_reads++;
    std::vector<int> keys = scripted_keys;
    // A screen entered from the frame (a win, the menu) would wait for a key:
    // after a while in one, ESC leaves it.
    if (keyboard_reads > 3) keys.push_back(ALLEGRO_KEY_ESCAPE);
    for (int key : keys) state->__key_down__internal__[key / 32] |= 1u << (key % 32);
}

void __wrap_al_get_mouse_state(ALLEGRO_MOUSE_STATE* state) {
    __real_al_get_mouse_state(state);
    if (selection.active) {
        int level = selection.levels[selection.alternate ? selection.reads % 2 : 0];
        state->x = level_button_x(level) + 20;
        state->y = level_button_y(level) + 13;
        state->buttons = 0;
        return;
    }
    if (!mouse_scripted) return;
    state->x = mouse_x;
    state->y = mouse_y;
    state->buttons = mouse_buttons;
}
}

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What malloc has handed out and not had back, mapped blocks included.
double heap_mib() {
    struct mallinfo2 info = mallinfo2();
    return (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double rss_mib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

void figure(const char* name, double value, const char* unit) {
    printf("%s %.3f %s\n", name, value, unit);
    fflush(stdout);
}

// The frame loop's state after a level load, as the game leaves it.
void start_level(int level) {
    current_level = level;
    load_level();
    push_count = 0;
    forget_level_history();
    reset_move_state();
}

// Most boxes, then most cells inside the walls: the most drawn per frame.
int busiest_level() {
    int best = 1, best_score = -1;
    for (int level = 1; level < level_count; level++) {
        read_level_record(LEVEL_FILE, level);
        int score = 0;
        for (int c = 0; c < BOARD_COLUMNS; c++)
            for (int r = 0; r < BOARD_ROWS; r++)
                score += (board.object_layer[c][r] == CELL_BOX) * 1000 + (board.floor_layer[c][r] >= CELL_FLOOR);
        if (score > best_score) best = level, best_score = score;
    }
    return best;
}

// One frame of the play screen, without its rests.
double play_frame() {
    keyboard_reads = 0;
    rest_ms = 0;
    double t = now_ms();
    run_frame();
    return now_ms() - t - rest_ms;
}

// The floor a frame cannot go below: two full-screen pictures and a flip.
double floor_frame(ALLEGRO_BITMAP* first, ALLEGRO_BITMAP* second) {
    double t = now_ms();
    al_draw_bitmap(first, 0, 0, 0);
    al_draw_bitmap(second, 0, 0, 0);
    al_flip_display();
    return now_ms() - t;
}

double cpu_ms() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void bench_startup() {
    double t = now_ms(), cpu = cpu_ms();
    start_up();
    double total = now_ms() - t;
    figure("startup_ms", total, "ms");
    // On a shared machine the wall clock also counts waiting for a processor.
    figure("startup_cpu_ms", cpu_ms() - cpu, "ms");
    figure("startup_display_ms", parts.display, "ms");
    figure("startup_pictures_ms", parts.pictures, "ms");
    figure("startup_fonts_ms", parts.fonts, "ms");
    figure("startup_samples_ms", parts.samples, "ms");
    figure("startup_music_ms", parts.music, "ms");
    figure("startup_rest_of_it_ms", total - parts.display - parts.pictures - parts.fonts - parts.samples - parts.music,
           "ms");
    // Memory once play could begin: the progress read and the first level loaded.
    load_progress();
    start_level(1);
    play_frame();
    figure("rss_mb", rss_mib(), "MiB");
}

void bench_frames() {
    start_up();
    load_progress();
    prepare_result_screen();
    mouse_scripted = true;  // the pointer rests over no button
    const int busiest = busiest_level();
    fprintf(stderr, "bench: busiest level %d of %d\n", busiest, level_count - 1);
    start_level(busiest);

    // A second full-screen picture for the floor frame: another level's background.
    ALLEGRO_BITMAP* other = al_load_bitmap(background_picture_name(busiest + 10).c_str());
    if (!other) other = al_load_bitmap(background_picture_name(1).c_str());
    ALLEGRO_BITMAP* first = game_assets.background;

    // A key the play screen ignores keeps every frame drawn, as in a move:
    // without one the frame would see nothing to change and only rest.
    scripted_keys = {ALLEGRO_KEY_LSHIFT};
    // Frames, interleaved so both see the same machine.
    const int WARM_UP = 60, FRAMES = 600;
    std::vector<double> play, floor;
    for (int i = 0; i < WARM_UP + FRAMES; i++) {
        double p = play_frame();
        double f = floor_frame(first, other);
        if (i >= WARM_UP) play.push_back(p), floor.push_back(f);
    }
    double floor_ms = median(floor);
    figure("play_frame_ms", median(play), "ms");
    figure("floor_frame_ms", floor_ms, "ms");
    figure("frame_ratio", median(play) / floor_ms, "x");
    scripted_keys.clear();

    // The result screen's capture and panel, from a frame drawn as the solved
    // frame has it (not yet flipped); floor frames in between.
    std::vector<double> capture, capture_floor;
    for (int i = 0; i < 5 + 40; i++) {
        target_back_buffer();
        draw_board();
        draw_figures();
        draw_status_bar();
        double t = now_ms();
        capture_displayed_frame();
        compose_result_screen();
        double c = now_ms() - t;
        al_flip_display();
        double f = floor_frame(first, other);
        if (i >= 5) capture.push_back(c), capture_floor.push_back(f);
    }
    figure("capture_ms", median(capture), "ms");
    figure("capture_ratio", median(capture) / median(capture_floor), "x");

    // load_level against decoding its background picture alone.
    std::vector<double> loads, decodes;
    std::string picture = background_picture_name(busiest);
    for (int i = 0; i < 3 + 40; i++) {
        double t = now_ms();
        load_level();
        double l = now_ms() - t;
        t = now_ms();
        ALLEGRO_BITMAP* decoded = al_load_bitmap(picture.c_str());
        al_destroy_bitmap(decoded);
        double d = now_ms() - t;
        if (i >= 3) loads.push_back(l), decodes.push_back(d);
    }
    figure("load_level_ms", median(loads), "ms");
    figure("decode_picture_ms", median(decodes), "ms");
    figure("load_level_ratio", median(loads) / median(decodes), "x");

    // The level selection, the pointer moving between two level buttons on
    // every pass, so each pass previews another level; then passes that keep one.
    int saved_unlocked = unlocked_level;
    unlocked_level = std::min(level_count - 1, LEVEL_BUTTONS);
    const int a = busiest, b = busiest > 1 ? busiest - 1 : busiest + 1;
    for (bool alternate : {true, false}) {
        selection.active = true;
        selection.alternate = alternate;
        selection.levels[0] = a, selection.levels[1] = b;
        selection.reads = 0;
        selection.passes = 130;
        selection.flips.clear();
        release_all_keys();
        scripted_keys.clear();
        current_level = a;
        load_level();
        select_level();
        selection.active = false;
        std::vector<double> passes;
        for (size_t k = 11; k < selection.flips.size(); k++)
            passes.push_back(selection.flips[k].first - selection.flips[k - 1].first -
                             (selection.flips[k].second - selection.flips[k - 1].second));
        figure(alternate ? "preview_ms" : "selection_pass_ms", median(passes), "ms");
    }
    unlocked_level = saved_unlocked;
    release_all_keys();

    al_destroy_bitmap(other);
}

// Memory over 10,800 play frames of a random walk with pushes, undos and
// restarts on the busiest level (which a random walk does not solve), after 2,000 frames that let every cache and pool reach
// its size. The resident size swings by a few MiB with the restarts, which
// free and make again the background texture, in a period of 3,600 frames:
// the growth is the highest sample of the last period less the highest of
// the first, sampling every 300 frames.
void bench_growth() {
    start_up();
    load_progress();
    prepare_result_screen();
    mouse_scripted = true;
    step_delay = 0.0f;
    start_level(busiest_level());
    const int CYCLE = 400, WARM_UP = 2000, PERIOD = 3 * 3 * CYCLE, FRAMES = 3 * PERIOD, SAMPLE_EVERY = 300;
    const int keys[] = {ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_LEFT, ALLEGRO_KEY_UP};
    std::vector<double> samples, heap;
    int moves = 0, pushes = 0, undos = 0, restarts = 0, direction = 0;
    unsigned random = 12345;
    for (int frame = 0; frame < WARM_UP + FRAMES; frame++) {
        int in_cycle = frame % CYCLE;
        scripted_keys.clear();
        bool restart = in_cycle == 390 && frame / CYCLE % 3 == 2;
        if (in_cycle < 320) scripted_keys.push_back(keys[direction]);
        else if (in_cycle < 324) scripted_keys.push_back(ALLEGRO_KEY_BACKSPACE);
        else if (restart) scripted_keys.push_back(ALLEGRO_KEY_R), restarts++;
        size_t history = move_history.size();
        int pushed = push_count;
        play_frame();
        if (move_history.size() > history) moves++;
        if (push_count > pushed) pushes++;
        if (move_history.size() < history && !restart) undos++;
        // A fresh direction whenever the figure stands: a random walk.
        if (move_step == 0) {
            random = random * 1103515245u + 12345u;
            direction = (random >> 16) % 4;
        }
        if (frame >= WARM_UP && (frame + 1 - WARM_UP) % SAMPLE_EVERY == 0) {
            samples.push_back(rss_mib());
            heap.push_back(heap_mib());
            fprintf(stderr, "bench: rss %.2f MiB, heap %.3f MiB after %d frames\n", samples.back(), heap.back(),
                    frame + 1);
        }
    }
    scripted_keys.clear();
    fprintf(stderr, "bench: %d moves, %d pushes, %d undos, %d restarts; level %d at the end\n", moves, pushes, undos,
            restarts, current_level);
    size_t per_period = PERIOD / SAMPLE_EVERY;
    double first = *std::max_element(samples.begin(), samples.begin() + per_period);
    double last = *std::max_element(samples.end() - per_period, samples.end());
    figure("rss_growth_mb", last - first, "MiB");
    // The same for the heap alone, which tells a leak from pages the allocator keeps.
    first = *std::max_element(heap.begin(), heap.begin() + per_period);
    last = *std::max_element(heap.end() - per_period, heap.end());
    figure("heap_growth_mb", last - first, "MiB");
}

// The game's own start (title, build-up, fade-in), then 10 s of the play
// screen with nothing held and the pointer over no button: the processor
// time of the whole process (every thread) in those 10 s.
void bench_idle() {
    mouse_scripted = true;
    run_start_sequence();
    const double SECONDS = 10;
    double wall = now_ms(), cpu = cpu_ms();
    int frames = 0;
    while (now_ms() - wall < SECONDS * 1000) {
        keyboard_reads = 0;
        run_frame();
        frames++;
    }
    double took = now_ms() - wall;
    figure("idle_cpu_pct", 100 * (cpu_ms() - cpu) / took, "%");
    fprintf(stderr, "bench: %d play frames in %.0f ms at rest\n", frames, took);
}

// F12 thirty times on the first level, a play frame after each, the run
// ending in the window it began in: the resident size before and after.
// run-bench gives this mode a screen larger than the game's, so the full
// screen is a scaled one.
void bench_f12() {
    mouse_scripted = true;
    start_up();
    load_progress();
    start_level(1);
    play_frame();
    const int SWITCHES = 30;
    double before = rss_mib(), cpu = cpu_ms();
    for (int i = 0; i < SWITCHES; i++) {
        toggle_display_mode();
        play_frame();
        fprintf(stderr, "bench: rss %.2f MiB after %d F12 (%d x %d)\n", rss_mib(), i + 1,
                al_get_display_width(game_assets.display), al_get_display_height(game_assets.display));
    }
    double after = rss_mib();
    figure("f12_rss_before_mb", before, "MiB");
    figure("f12_rss_after_mb", after, "MiB");
    figure("f12_rss_growth_mb", after - before, "MiB");
    figure("f12_switch_cpu_ms", (cpu_ms() - cpu) / SWITCHES, "ms");
}

// The floor under the game's memory: the same display, one full-screen
// picture drawn and flipped, nothing else.
void bench_floor() {
    if (!al_init() || !al_init_image_addon()) exit(1);
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    al_set_new_display_option(ALLEGRO_VSYNC, 2, ALLEGRO_SUGGEST);
    ALLEGRO_DISPLAY* display = al_create_display(SCREEN_WIDTH, SCREEN_HEIGHT);
    ALLEGRO_BITMAP* picture = al_load_bitmap("media/mar1.jpg");
    if (!display || !picture) exit(1);
    al_draw_bitmap(picture, 0, 0, 0);
    al_flip_display();
    figure("floor_rss_mb", rss_mib(), "MiB");
}

}  // namespace

// The last level of the shipped file won: the result screen's finale, its
// passes after the slide-in timed from flip to flip with their rests taken
// out (the rest of a pass is 2 ms). Passes 300 to 800 of the loop: the
// counter at 0 and 1, the pictures fading in.
constexpr double FINALE_PASSES = 89'610;

void bench_finale() {
    start_up();
    load_progress();
    prepare_result_screen();
    mouse_scripted = true;
    current_level = unlocked_level = level_count - 1;
    solved_count = level_count - 2;
    level_picked = 0;
    start_level(current_level);
    target_back_buffer();
    draw_board();
    draw_figures();
    draw_status_bar();
    const int SLIDE = 250, FROM = 300, TO = 800;
    finale.active = true;
    finale.passes = SLIDE + TO + 2;  // the slide-in reads the keyboard too
    show_result();
    finale.active = false;
    std::vector<double> passes;
    for (int k = SLIDE + FROM; k < SLIDE + TO && k < static_cast<int>(finale.flips.size()); k++)
        passes.push_back(finale.flips[k].first - finale.flips[k - 1].first -
                         (finale.flips[k].second - finale.flips[k - 1].second));
    figure("finale_pass_ms", median(passes), "ms");
    figure("finale_pass_rest_ms", 2, "ms");
    figure("finale_pass_ratio", median(passes) / 2, "x");
    fprintf(stderr, "bench: %zu finale passes timed\n", passes.size());
    // The same passes once more, each drawing call finished on its own.
    finale.profile = true;
    finale.reads = 0;
    finale.passes = SLIDE + 300;
    finale.active = true;
    finale.cpu_by_call.clear();
    release_all_keys();  // the ESC that ended the first run
    current_level = unlocked_level = level_count - 1;
    solved_count = level_count - 2;
    show_result();
    finale.active = finale.profile = false;
    for (auto& [name, ms] : finale.cpu_by_call)
        fprintf(stderr, "bench: finale, %s: %.2f ms of processor time a pass\n", name.c_str(), ms / 300);

    // A long stretch of real passes from the loop's first: the pictures
    // fading in (a step every 40 passes or so), the counter's steps every
    // 870, the growing frame's every 10 from count 2, the banner's every 15
    // from count 4 (in sight from pass 7,640 or so). The processor time of
    // each pass, flip to flip (the rest costs none).
    const int STRETCH = 9000;
    finale.stretch = true;
    finale.reads = 0;
    finale.passes = SLIDE + STRETCH;
    finale.flips.clear();
    finale.flip_cpu.clear();
    finale.drew.clear();
    finale.active = true;
    release_all_keys();
    current_level = unlocked_level = level_count - 1;
    solved_count = level_count - 2;
    show_result();
    finale.active = finale.stretch = false;
    std::vector<double> cpu, wall;
    double whole = 0, nothing = 0;
    double wall_by_kind[3] = {0, 0, 0}, cpu_by_kind[3] = {0, 0, 0}, passes_by_kind[3] = {0, 0, 0};
    for (int k = SLIDE; k < SLIDE + STRETCH && k < static_cast<int>(finale.flips.size()); k++) {
        cpu.push_back(finale.flip_cpu[k] - finale.flip_cpu[k - 1]);
        wall.push_back(finale.flips[k].first - finale.flips[k - 1].first -
                       (finale.flips[k].second - finale.flips[k - 1].second));
        int kind = finale.drew[k];
        whole += kind == 2;
        nothing += kind == 0;
        wall_by_kind[kind] += wall.back();
        cpu_by_kind[kind] += cpu.back();
        passes_by_kind[kind]++;
    }
    double n = cpu.size();
    std::vector<double> sorted = cpu;
    std::sort(sorted.begin(), sorted.end());
    double mean = 0, mean_wall = 0;
    for (size_t i = 0; i < cpu.size(); i++) mean += cpu[i] / n, mean_wall += wall[i] / n;
    figure("finale_stretch_passes", n, "passes");
    figure("finale_pass_cpu_mean_ms", mean, "ms");
    figure("finale_pass_cpu_p99_ms", sorted[static_cast<size_t>(0.99 * (n - 1))], "ms");
    figure("finale_pass_wall_mean_ms", mean_wall, "ms");
    figure("finale_whole_redraw_pct", 100 * whole / n, "%");
    figure("finale_flip_alone_pct", 100 * nothing / n, "%");
    for (int kind = 0; kind < 3; kind++) {
        if (passes_by_kind[kind]) wall_by_kind[kind] /= passes_by_kind[kind], cpu_by_kind[kind] /= passes_by_kind[kind];
        fprintf(stderr,
                "bench: finale stretch, %s: %.0f passes, %.2f ms of processor time, %.2f ms wall (rest taken out)\n",
                kind == 0   ? "flip alone"
                : kind == 1 ? "part drawn"
                            : "whole drawn",
                passes_by_kind[kind], cpu_by_kind[kind], wall_by_kind[kind]);
    }
    // The whole finale: its passes sorted by what they draw (the game's own
    // loop and damage rules, run without drawing), each kind at the stretch's
    // cost, plus both buffers drawn whole every 2 s and every pass's rest.
    double kinds[3] = {0, 0, 0};
    ResultLoop loop;
    FinaleLook held[2];
    ResultPanel panel = result_panel_for_heading(200);
    for (int pass = 1; pass <= FINALE_PASSES; pass++) {
        advance_result_loop(loop);
        FinaleLook look = finale_look(loop);
        FinaleDamage damage = finale_damage(held[1], look, panel);
        kinds[pass <= 2 || damage.whole ? 2 : damage.rects.empty() ? 0 : 1]++;
        held[1] = held[0];
        held[0] = look;
    }
    auto estimate_min = [&](const double* cost) {
        double ms = FINALE_PASSES * 2;
        for (int kind = 0; kind < 3; kind++) ms += kinds[kind] * cost[kind];
        ms += 2 * (ms / 2000) * (cost[2] - cost[0]);  // the repaints every 2 s
        return ms / 60000;
    };
    figure("finale_whole_redraw_pct_all", 100 * kinds[2] / FINALE_PASSES, "%");
    figure("finale_estimated_min", estimate_min(cpu_by_kind), "min");
    figure("finale_estimated_wall_min", estimate_min(wall_by_kind), "min");
}

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "startup") bench_startup();
    else if (mode == "frames") bench_frames();
    else if (mode == "growth") bench_growth();
    else if (mode == "idle") bench_idle();
    else if (mode == "floor") bench_floor();
    else if (mode == "f12") bench_f12();
    else if (mode == "finale") bench_finale();
    else {
        fprintf(stderr, "usage: bench_game startup|frames|growth|idle|floor|f12|finale\n");
        return 2;
    }
    return 0;
}
