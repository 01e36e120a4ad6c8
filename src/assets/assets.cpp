/*
 * Brings the game up and down around the shared GameAssets record. start_up initialises Allegro
 * and its add-ons, installs the stop and display-loss handlers, and opens a resizable window. It
 * then loads pictures, fonts, sounds, music and interface texts, and a load that fails ends the
 * run with one stderr line and exit 1. shut_down releases the same handles, nulling each, and
 * destroys the display last. audio_ready is set during initialisation and gates every sample call,
 * so a machine without a sound device plays silently.
 */
#include "assets/assets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include "assets/display_fit.h"
#include "assets/display_loss.h"
#include "assets/music.h"
#include "assets/ui_texts.h"
#include "core/stop_requests.h"
#include "level/data_file.h"
#include "render/atlas_map.h"
#include "render/board_renderer.h"
#include "render/fades.h"

GameAssets game_assets;
// Read once by start_up: a value of 1 opens the window straight into the full screen, so it must
// be set before start_up runs.
int display_mode = 0;
bool audio_ready = false;
void (*before_fatal_exit)() = nullptr;

// Sample instances reserved on the default mixer: at most this many one-shot sounds play at the
// same time.
constexpr int RESERVED_SAMPLES = 4;
constexpr const char* WINDOW_ICON = "media/icon.png";
// A window shrunk below this shows nothing worth playing on.
constexpr int SMALLEST_WINDOW_WIDTH = 320, SMALLEST_WINDOW_HEIGHT = 240;

static std::string working_folder() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    // "?" takes the place of a folder that cannot be read, so the error message still prints.
    return error ? std::string("?") : folder;
}

void fail_to_load(const char* path) {
    if (before_fatal_exit) before_fatal_exit();
    std::error_code error;
    // Three cases by what is on disk: something there that is_regular_file rejects, a file there
    // that the loader could not decode, or nothing at all. The error_code overload of exists
    // reports failure instead of throwing.
    if (std::filesystem::exists(path, error) && !is_regular_file(path))
        fprintf(stderr, "pelmak: cannot load %s (working folder %s): it is not a regular file\n", path,
                working_folder().c_str());
    else if (std::filesystem::exists(path, error))
        fprintf(stderr,
                "pelmak: cannot decode %s (working folder %s): the file is damaged; remake media/ with make media\n",
                path, working_folder().c_str());
    else
        fprintf(stderr, "pelmak: cannot load %s (working folder %s): run the game from the folder that holds media/\n",
                path, working_folder().c_str());
    exit(1);
}

// A picture that decodes but is too small for the pieces cut from it.
[[noreturn]] static void fail_too_small(const char* path, ALLEGRO_BITMAP* picture, int width, int height) {
    if (before_fatal_exit) before_fatal_exit();
    fprintf(stderr,
            "pelmak: %s is %d x %d pixels, smaller than the %d x %d the game cuts from it (working folder %s); "
            "remake media/ with make media\n",
            path, al_get_bitmap_width(picture), al_get_bitmap_height(picture), width, height, working_folder().c_str());
    exit(1);
}

static void fail_without_display() {
    if (before_fatal_exit) before_fatal_exit();
    fprintf(stderr, "pelmak: cannot open a %d x %d display (working folder %s): is there a screen (DISPLAY)?\n",
            SCREEN_WIDTH, SCREEN_HEIGHT, working_folder().c_str());
    exit(1);
}

static void initialise_library() {
    // Each of these is a no-op when already done, so a second start_up is cheap.
    if (!al_init() || !al_init_image_addon() || !al_init_primitives_addon() || !al_init_font_addon() ||
        !al_init_ttf_addon()) {
        fprintf(stderr, "pelmak: cannot initialise the Allegro library\n");
        exit(1);
    }
    // Its result is not checked: without codecs, load_sound and open_music fail and report the
    // file by name.
    al_init_acodec_addon();
    if (!al_is_audio_installed()) {
        // The sound drivers complain on stderr when there is no device; a game
        // without sound is normal, so their lines are kept out of the player's way.
        fflush(stderr);
        // stderr is flushed first so anything already buffered reaches the real stream. dup keeps
        // a handle to the real stderr so it can be put back once the drivers are in.
        int saved_stderr = dup(2);
        int null_device = open("/dev/null", O_WRONLY);
        if (null_device >= 0) dup2(null_device, 2);
        // Without a sound device Allegro would assert on the first sample played.
        audio_ready = al_install_audio() && al_reserve_samples(RESERVED_SAMPLES);
        // A driver installed without room for its samples is taken out again, so the
        // al_is_audio_installed test above lets a later start_up try once more.
        if (!audio_ready && al_is_audio_installed()) al_uninstall_audio();
        fflush(stderr);
        // The real stderr is restored even when /dev/null could not be opened. The flush just
        // above sends the drivers' buffered lines into /dev/null, not to the terminal.
        if (saved_stderr >= 0) dup2(saved_stderr, 2), close(saved_stderr);
        if (null_device >= 0) close(null_device);
    }
}

// Always a window: the full screen is that window made to fill its monitor
// (set_full_screen), never a change of the monitor's mode.
static ALLEGRO_DISPLAY* open_display() {
    al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_RESIZABLE);
    // The game is paced by its own rests, frame by frame, not by the refresh.
    al_set_new_display_option(ALLEGRO_VSYNC, 2, ALLEGRO_SUGGEST);
    return al_create_display(SCREEN_WIDTH, SCREEN_HEIGHT);
}

// The game's own icon for the taskbar; a game without it still plays.
static void set_window_icon(ALLEGRO_DISPLAY* display) {
    ALLEGRO_BITMAP* icon = is_regular_file(WINDOW_ICON) ? al_load_bitmap(WINDOW_ICON) : nullptr;
    if (!icon) return;
    // The desktop gets a copy of the pixels.
    al_set_display_icon(display, icon);
    al_destroy_bitmap(icon);
}

ALLEGRO_BITMAP* create_screen_picture() {
    ALLEGRO_BITMAP* picture = al_create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!picture) fail_to_load("a 1024 x 768 work picture");
    ALLEGRO_STATE state;
    // The caller's target is saved and put back, so making a picture in the middle of drawing does
    // not redirect the caller's later drawing.
    al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP);
    al_set_target_bitmap(picture);
    // A freshly created bitmap has undefined contents, so it starts as transparent black.
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    al_restore_state(&state);
    return picture;
}

static ALLEGRO_BITMAP* load_picture(const char* path) {
    ALLEGRO_BITMAP* picture = is_regular_file(path) ? al_load_bitmap(path) : nullptr;
    if (!picture) fail_to_load(path);
    return picture;
}

static ALLEGRO_FONT* load_font(const char* path, int size) {
    ALLEGRO_FONT* font = is_regular_file(path) ? al_load_ttf_font(path, size, 0) : nullptr;
    if (!font) fail_to_load(path);
    return font;
}

static ALLEGRO_SAMPLE* load_sound(const char* path) {
    ALLEGRO_SAMPLE* sample = is_regular_file(path) ? al_load_sample(path) : nullptr;
    if (!sample) fail_to_load(path);
    return sample;
}

void target_back_buffer() { al_set_target_backbuffer(game_assets.display); }

void start_up() {
    initialise_library();
    install_stop_signals();
    // Installed before the display opens, so a connection lost during start-up already ends
    // through these handlers.
    handle_display_loss();

    game_assets.display = open_display();
    if (!game_assets.display) fail_without_display();
    // The keyboard and mouse drivers need the display's connection.
    if (!al_install_keyboard() || !al_install_mouse()) {
        fprintf(stderr, "pelmak: cannot use the keyboard and mouse\n");
        exit(1);
    }
    al_set_window_title(game_assets.display, WINDOW_TITLE);
    set_window_icon(game_assets.display);
    // A maximum of 0 means no upper limit. The next line makes the minimum apply to the window at
    // once.
    al_set_window_constraints(game_assets.display, SMALLEST_WINDOW_WIDTH, SMALLEST_WINDOW_HEIGHT, 0, 0);
    al_apply_window_constraints(game_assets.display, true);
    watch_close_button(game_assets.display);
    // This sets the back buffer's scaling transform and starts listening for resizes. It must come
    // before set_full_screen, which does nothing while no display is watched.
    watch_display_size(game_assets.display);
    if (display_mode == 1) set_full_screen(true);

    game_assets.screen_buffer = create_screen_picture();
    game_assets.spare_buffer = create_screen_picture();
    game_assets.background = create_screen_picture();
    game_assets.banner = load_picture("media/tm.png");
    game_assets.result_buffer = create_screen_picture();
    game_assets.tile_atlas = load_picture("media/gr333.png");
    // The size is checked before the magenta mask is converted, so an undersized atlas never
    // reaches the code that cuts tiles from it.
    if (al_get_bitmap_width(game_assets.tile_atlas) < ATLAS_MIN_WIDTH ||
        al_get_bitmap_height(game_assets.tile_atlas) < ATLAS_MIN_HEIGHT)
        fail_too_small("media/gr333.png", game_assets.tile_atlas, ATLAS_MIN_WIDTH, ATLAS_MIN_HEIGHT);
    // Pure magenta pixels become fully transparent.
    al_convert_mask_to_alpha(game_assets.tile_atlas, al_map_rgb(255, 0, 255));
    game_assets.result_picture = load_picture("media/mil2.png");

    game_assets.font_bold_40 = load_font("media/palab.ttf", 40);
    game_assets.font_bold_26 = load_font("media/palab.ttf", 26);
    game_assets.font_22 = load_font("media/pala.ttf", 22);
    game_assets.font_18 = load_font("media/pala.ttf", 18);

    game_assets.sample_build = load_sound("media/s0.wav");
    game_assets.sample_push = load_sound("media/s2.wav");
    game_assets.sample_stuck = load_sound("media/s2.wav");
    game_assets.sample_result = load_sound("media/s3.wav");
    // This is fatal on a missing music file even without a sound device.
    open_music();

    load_ui_texts();
    prepare_tile_atlas();
    // Drawing starts on the display's back buffer, whatever bitmap the steps above left as the
    // target.
    target_back_buffer();
}

// Destroys a handle only when it is set, then nulls it, so a handle that was never loaded, or a
// second shut_down, does no harm.
template <typename Handle>
static void release(Handle*& handle, void (*destroy)(Handle*)) {
    if (handle) destroy(handle);
    handle = nullptr;
}

void shut_down() {
    fade_out();
    // Sounds are stopped before their samples are destroyed below.
    stop_all_samples();
    // Pictures and fonts go before the display, so none is first copied to memory.
    release(game_assets.tile_atlas, al_destroy_bitmap);
    release(game_assets.spare_buffer, al_destroy_bitmap);
    release(game_assets.screen_buffer, al_destroy_bitmap);
    release(game_assets.background, al_destroy_bitmap);
    release(game_assets.result_buffer, al_destroy_bitmap);
    release(game_assets.result_picture, al_destroy_bitmap);
    release(game_assets.banner, al_destroy_bitmap);
    release(game_assets.sample_build, al_destroy_sample);
    release(game_assets.sample_push, al_destroy_sample);
    release(game_assets.sample_stuck, al_destroy_sample);
    release(game_assets.sample_result, al_destroy_sample);
    close_music();
    release(game_assets.font_bold_40, al_destroy_font);
    release(game_assets.font_bold_26, al_destroy_font);
    release(game_assets.font_22, al_destroy_font);
    release(game_assets.font_18, al_destroy_font);
    // The display stops being watched before it is destroyed, so display_fit no longer holds its
    // pointer.
    watch_display_size(nullptr);
    release(game_assets.display, al_destroy_display);
}

void play_sample(ALLEGRO_SAMPLE* sample, float gain, float speed) {
    // A null sample is ignored as well. Otherwise the sample plays once, centred, with no instance
    // id kept.
    if (!audio_ready || !sample) return;
    al_play_sample(sample, gain, 0.0f, speed, ALLEGRO_PLAYMODE_ONCE, nullptr);
}

void stop_all_samples() {
    // al_stop_samples runs only with audio installed, and stop_music checks its own state, so both
    // are harmless without sound.
    if (audio_ready) al_stop_samples();
    stop_music();
}
