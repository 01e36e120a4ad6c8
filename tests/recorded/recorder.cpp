/*
 * Records what the game does with the graphics, audio, timing and input library through link-time
 * wrappers: each __wrap_X runs in place of X, and __real_X reaches the library's own X. play()
 * sets the file-wide run and script and then drives the start sequence, the frames and the quit
 * sequence. While a run is set, each wrapper appends an Event to it, asks the script for held keys
 * and the mouse, and draws or flips only when the script asks for it; with no run, the wrappers
 * pass straight through. in_fresh_process runs a test body in a forked child inside a scratch
 * folder and gets its failures back as packets over a pipe. The file helpers resolve names against
 * that folder.
 */
#include "recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_set>

#include <sys/wait.h>
#include <unistd.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include "assets/assets.h"
#include "core/frame_loop.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace recorded {

Rgba rgb(int r, int g, int b) { return {r, g, b, 255}; }
Rgba rgba(int r, int g, int b, int a) { return {r, g, b, a}; }

bool Held::has(int key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

namespace {

// Thrown from inside a wrapper to abandon a run that does not end; play() catches it and turns it
// into a test failure.
struct CutOff {
    std::string why;
};

// Non-null only while play() runs; each wrapper checks it to choose between recording and passing
// through.
Run* run = nullptr;     // the run under way, if any
// Set by play() and never cleared, so in_fresh_process refuses to fork once the library's threads
// may be alive.
bool game_ran = false;  // the library's threads are running in this process
// A child that cannot get a display writes its 'D' packet here; it stays -1 in the test process
// itself.
int report_fd = -1;     // in a test's child: the pipe to the test process
void send(int fd, char type, const std::string& file, int line, const std::string& message);
const Script* script = nullptr;
// Reset by play() and advanced only by the rest wrapper, so the game's timing sees exactly the
// rests it asked for.
double clock_seconds = 0;  // advanced by the rests instead of sleeping
// The fake audio state during a run: set from script->sound_device on install and cleared on
// uninstall.
bool audio_installed = false;

// Event texts and file names are string_views into this set; its elements stay where they are when
// it rehashes, so the views outlive each run.
std::unordered_set<std::string> strings;  // every text of every event, once
// Filled on every load, run or not, and erased on destroy, so a later bitmap at the same address
// gets no stale name.
std::map<ALLEGRO_BITMAP*, std::string_view> picture_files;
// A pointer to this is cast to ALLEGRO_SAMPLE* and handed to the game; membership in fake_samples
// is what tells it apart from a real sample.
struct FakeSample {
    std::string_view file;
};
std::set<ALLEGRO_SAMPLE*> fake_samples;
// A stream is a name and the settings the game gave it, never decoded.
struct FakeStream {
    // Holds what the setters stored, and each play or stop event copies these values.
    std::string_view file;
    float gain = 1, pan = 0, speed = 1;
    int mode = ALLEGRO_PLAYMODE_ONCE;
    bool attached = false;
};
std::set<ALLEGRO_AUDIO_STREAM*> fake_streams;

// Returns the set's own copy, which stays valid however often the same text is interned.
std::string_view intern(std::string_view text) { return *strings.emplace(text).first; }

Rgba bytes_of(ALLEGRO_COLOR c) {
    // Rounds each channel to the nearest byte: 0.5 gives lround(127.5) = 128 and 1.0 gives 255.
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Compares against the game's loaded assets; the back buffer can be matched only while a display
// exists, and a null bitmap is Pic::none.
Pic role_of(ALLEGRO_BITMAP* bitmap) {
    const GameAssets& a = game_assets;
    if (!bitmap) return Pic::none;
    if (bitmap == a.screen_buffer) return Pic::screen_buffer;
    if (bitmap == a.spare_buffer) return Pic::spare_buffer;
    if (bitmap == a.background) return Pic::background;
    if (bitmap == a.result_buffer) return Pic::result_buffer;
    if (bitmap == a.banner) return Pic::banner;
    if (bitmap == a.tile_atlas) return Pic::tile_atlas;
    if (bitmap == a.result_picture) return Pic::result_picture;
    if (a.display && bitmap == al_get_backbuffer(a.display)) return Pic::back_buffer;
    return Pic::other;
}

Font role_of(const ALLEGRO_FONT* font) {
    const GameAssets& a = game_assets;
    if (!font) return Font::none;
    if (font == a.font_bold_40) return Font::bold_40;
    if (font == a.font_bold_26) return Font::bold_26;
    if (font == a.font_22) return Font::f22;
    if (font == a.font_18) return Font::f18;
    return Font::other;
}

Sound role_of(ALLEGRO_SAMPLE* sample) {
    const GameAssets& a = game_assets;
    if (!sample) return Sound::none;
    if (sample == a.sample_build) return Sound::build;
    if (sample == a.sample_push) return Sound::push;
    if (sample == a.sample_stuck) return Sound::stuck;
    if (sample == a.sample_result) return Sound::result;
    return Sound::other;
}

Sound role_of(ALLEGRO_AUDIO_STREAM* stream) {
    return stream && stream == game_assets.music_track ? Sound::music : Sound::other;
}

// Stamps the current frame before the script's keep filter, so a dropped event leaves no trace.
// Needs both run and script to be set.
void record(Event& event) {
    event.frame = run->frame;
    if (script->keep && !script->keep(event)) return;
    run->events.push_back(event);
}

// Records the target bitmap and its clipping rectangle; with no target, the clip fields keep their
// defaults.
Event drawing(Kind kind) {
    Event event{kind};
    event.target = role_of(al_get_target_bitmap());
    if (al_get_target_bitmap()) al_get_clipping_rectangle(&event.clip_x, &event.clip_y, &event.clip_w, &event.clip_h);
    return event;
}

// Width and height are the source size times the scale: sw 50 at scale 2 gives w 100. The scaled
// wrappers then overwrite them with the destination size.
Event picture_event(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float sx, float sy, float sw, float sh, float x,
                    float y, float scale_x, float scale_y, int flags) {
    Event event = drawing(Kind::picture);
    event.picture = role_of(bitmap);
    auto file = picture_files.find(bitmap);
    if (file != picture_files.end()) event.text = file->second;
    event.sx = sx, event.sy = sy, event.sw = sw, event.sh = sh;
    event.x = x, event.y = y;
    event.scale_x = scale_x, event.scale_y = scale_y;
    event.w = sw * scale_x, event.h = sh * scale_y;
    event.colour = bytes_of(tint);
    event.flags = flags;
    return event;
}

// A null bitmap measures 0 by 0 instead of reaching the library.
float width_of(ALLEGRO_BITMAP* bitmap) { return bitmap ? al_get_bitmap_width(bitmap) : 0; }
float height_of(ALLEGRO_BITMAP* bitmap) { return bitmap ? al_get_bitmap_height(bitmap) : 0; }

// Outside a run everything is drawn; inside a run only when the script asks for real drawing.
bool drawing_for_real() { return !run || script->draw; }

// Setting polling first lets Input callbacks such as hold() and press() answer keyboard polls and
// ignore mouse polls.
void ask(Kind polling, Held& held) {
    run->polling = polling;
    if (script->input) script->input(*run, held);
}

// Marks a game operation in the recording while it runs.
struct Mark {
    std::string_view name;
    bool active;
    // A Mark made outside a run stays inactive for good; the destructor checks run again, so no
    // leave is ever recorded without a run.
    explicit Mark(std::string_view op) : name(op), active(run != nullptr) {
        if (!active) return;
        Event event{Kind::enter};
        event.text = name;
        record(event);
        run->inside.push_back(name);
    }
    ~Mark() {
        if (!active || !run) return;
        if (!run->inside.empty()) run->inside.pop_back();
        Event event{Kind::leave};
        event.text = name;
        record(event);
    }
};

}  // namespace

// --- the wrappers ------------------------------------------------------------------

extern "C" {

void __real_al_rest(double seconds);

// On a busy machine the library now and then cannot make a display, and
// then not again in the same process: a few tries, then the test starts
// again in a new process (see in_fresh_process).
ALLEGRO_DISPLAY* __real_al_create_display(int w, int h);
// Retries up to four times, 0.25 s apart, using the real rest, since the wrapped rest would only
// advance the fake clock. A child that still has no display sends 'D' and exits with status 75,
// and in_fresh_process starts the test over.
ALLEGRO_DISPLAY* __wrap_al_create_display(int w, int h) {
    ALLEGRO_DISPLAY* display = __real_al_create_display(w, h);
    for (int attempt = 0; !display && run && attempt < 4; attempt++) {
        __real_al_rest(0.25);
        display = __real_al_create_display(w, h);
    }
    if (!display && run && report_fd >= 0) {
        fprintf(stderr, "recorded: no display; the test starts again in a new process\n");
        send(report_fd, 'D', "", 0, "");
        _exit(75);
    }
    return display;
}

void __wrap_al_rest(double seconds) {
    if (!run) return __real_al_rest(seconds);
    // Nothing sleeps during a run: the fake clock moves on and the rest is recorded with its
    // length.
    clock_seconds += seconds;
    Event event{Kind::rest};
    event.seconds = seconds;
    record(event);
}

double __real_al_get_time(void);
// During a run, time is clock_seconds, so the game's timing depends only on its own rests.
double __wrap_al_get_time(void) { return run ? clock_seconds : __real_al_get_time(); }

void __real_al_flip_display(void);
// The flip is recorded before before_flip runs, so the callback already sees it in the run; the
// real flip happens only when the script draws.
void __wrap_al_flip_display(void) {
    if (!run) return __real_al_flip_display();
    Event event{Kind::flip};
    record(event);
    if (script->before_flip) script->before_flip(*run);
    if (script->draw) __real_al_flip_display();
}

void __real_al_set_target_bitmap(ALLEGRO_BITMAP* bitmap);
// The target is always really changed, since later drawing and clipping queries depend on it; it
// is recorded only during a run.
void __wrap_al_set_target_bitmap(ALLEGRO_BITMAP* bitmap) {
    __real_al_set_target_bitmap(bitmap);
    if (!run) return;
    Event event{Kind::target};
    event.picture = role_of(bitmap);
    record(event);
}

void __real_al_set_target_backbuffer(ALLEGRO_DISPLAY* display);
void __wrap_al_set_target_backbuffer(ALLEGRO_DISPLAY* display) {
    __real_al_set_target_backbuffer(display);
    if (!run) return;
    Event event{Kind::target};
    event.picture = Pic::back_buffer;
    record(event);
}

ALLEGRO_BITMAP* __real_al_load_bitmap(const char* filename);
// Loading is always real, also during a run; a successful load remembers its file name so picture
// events can show it.
ALLEGRO_BITMAP* __wrap_al_load_bitmap(const char* filename) {
    ALLEGRO_BITMAP* bitmap = __real_al_load_bitmap(filename);
    if (bitmap) picture_files[bitmap] = intern(filename);
    return bitmap;
}

void __real_al_destroy_bitmap(ALLEGRO_BITMAP* bitmap);
void __wrap_al_destroy_bitmap(ALLEGRO_BITMAP* bitmap) {
    picture_files.erase(bitmap);
    __real_al_destroy_bitmap(bitmap);
}

// Pictures ----------------------------------------------------------------------------

static const ALLEGRO_COLOR UNTINTED = {1, 1, 1, 1};

void __real_al_draw_bitmap(ALLEGRO_BITMAP*, float, float, int);
// All picture wrappers follow one order: record when a run is set, then draw when
// drawing_for_real() allows it, so the recording does not depend on whether drawing happens.
void __wrap_al_draw_bitmap(ALLEGRO_BITMAP* bitmap, float dx, float dy, int flags) {
    if (run) {
        Event event = picture_event(bitmap, UNTINTED, 0, 0, width_of(bitmap), height_of(bitmap), dx, dy, 1, 1, flags);
        record(event);
    }
    if (drawing_for_real()) __real_al_draw_bitmap(bitmap, dx, dy, flags);
}

void __real_al_draw_tinted_bitmap(ALLEGRO_BITMAP*, ALLEGRO_COLOR, float, float, int);
void __wrap_al_draw_tinted_bitmap(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float dx, float dy, int flags) {
    if (run) {
        Event event = picture_event(bitmap, tint, 0, 0, width_of(bitmap), height_of(bitmap), dx, dy, 1, 1, flags);
        record(event);
    }
    if (drawing_for_real()) __real_al_draw_tinted_bitmap(bitmap, tint, dx, dy, flags);
}

void __real_al_draw_bitmap_region(ALLEGRO_BITMAP*, float, float, float, float, float, float, int);
void __wrap_al_draw_bitmap_region(ALLEGRO_BITMAP* bitmap, float sx, float sy, float sw, float sh, float dx, float dy,
                                  int flags) {
    if (run) {
        Event event = picture_event(bitmap, UNTINTED, sx, sy, sw, sh, dx, dy, 1, 1, flags);
        record(event);
    }
    if (drawing_for_real()) __real_al_draw_bitmap_region(bitmap, sx, sy, sw, sh, dx, dy, flags);
}

void __real_al_draw_tinted_bitmap_region(ALLEGRO_BITMAP*, ALLEGRO_COLOR, float, float, float, float, float, float, int);
void __wrap_al_draw_tinted_bitmap_region(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float sx, float sy, float sw,
                                         float sh, float dx, float dy, int flags) {
    if (run) {
        Event event = picture_event(bitmap, tint, sx, sy, sw, sh, dx, dy, 1, 1, flags);
        record(event);
    }
    if (drawing_for_real()) __real_al_draw_tinted_bitmap_region(bitmap, tint, sx, sy, sw, sh, dx, dy, flags);
}

void __real_al_draw_scaled_bitmap(ALLEGRO_BITMAP*, float, float, float, float, float, float, float, float, int);
void __wrap_al_draw_scaled_bitmap(ALLEGRO_BITMAP* bitmap, float sx, float sy, float sw, float sh, float dx, float dy,
                                  float dw, float dh, int flags) {
    if (run) {
        Event event =
            picture_event(bitmap, UNTINTED, sx, sy, sw, sh, dx, dy, sw ? dw / sw : 0, sh ? dh / sh : 0, flags);
        event.w = dw, event.h = dh;
        record(event);
    }
    if (drawing_for_real()) __real_al_draw_scaled_bitmap(bitmap, sx, sy, sw, sh, dx, dy, dw, dh, flags);
}

void __real_al_draw_tinted_scaled_bitmap(ALLEGRO_BITMAP*, ALLEGRO_COLOR, float, float, float, float, float, float,
                                         float, float, int);
void __wrap_al_draw_tinted_scaled_bitmap(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float sx, float sy, float sw,
                                         float sh, float dx, float dy, float dw, float dh, int flags) {
    if (run) {
        Event event = picture_event(bitmap, tint, sx, sy, sw, sh, dx, dy, sw ? dw / sw : 0, sh ? dh / sh : 0, flags);
        event.w = dw, event.h = dh;
        record(event);
    }
    if (drawing_for_real()) __real_al_draw_tinted_scaled_bitmap(bitmap, tint, sx, sy, sw, sh, dx, dy, dw, dh, flags);
}

void __real_al_draw_rotated_bitmap(ALLEGRO_BITMAP*, float, float, float, float, float, int);
void __wrap_al_draw_rotated_bitmap(ALLEGRO_BITMAP* bitmap, float cx, float cy, float dx, float dy, float angle,
                                   int flags) {
    if (run) {
        // Rotated draws use the whole bitmap as the source rectangle and also keep the centre and
        // angle.
        Event event = picture_event(bitmap, UNTINTED, 0, 0, width_of(bitmap), height_of(bitmap), dx, dy, 1, 1, flags);
        event.cx = cx, event.cy = cy, event.angle = angle;
        record(event);
    }
    if (drawing_for_real()) __real_al_draw_rotated_bitmap(bitmap, cx, cy, dx, dy, angle, flags);
}

void __real_al_draw_tinted_rotated_bitmap(ALLEGRO_BITMAP*, ALLEGRO_COLOR, float, float, float, float, float, int);
void __wrap_al_draw_tinted_rotated_bitmap(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float cx, float cy, float dx,
                                          float dy, float angle, int flags) {
    if (run) {
        Event event = picture_event(bitmap, tint, 0, 0, width_of(bitmap), height_of(bitmap), dx, dy, 1, 1, flags);
        event.cx = cx, event.cy = cy, event.angle = angle;
        record(event);
    }
    if (drawing_for_real()) __real_al_draw_tinted_rotated_bitmap(bitmap, tint, cx, cy, dx, dy, angle, flags);
}

void __real_al_draw_scaled_rotated_bitmap(ALLEGRO_BITMAP*, float, float, float, float, float, float, float, int);
void __wrap_al_draw_scaled_rotated_bitmap(ALLEGRO_BITMAP* bitmap, float cx, float cy, float dx, float dy, float xscale,
                                          float yscale, float angle, int flags) {
    if (run) {
        Event event =
            picture_event(bitmap, UNTINTED, 0, 0, width_of(bitmap), height_of(bitmap), dx, dy, xscale, yscale, flags);
        event.cx = cx, event.cy = cy, event.angle = angle;
        record(event);
    }
    if (drawing_for_real()) __real_al_draw_scaled_rotated_bitmap(bitmap, cx, cy, dx, dy, xscale, yscale, angle, flags);
}

void __real_al_draw_tinted_scaled_rotated_bitmap(ALLEGRO_BITMAP*, ALLEGRO_COLOR, float, float, float, float, float,
                                                 float, float, int);
void __wrap_al_draw_tinted_scaled_rotated_bitmap(ALLEGRO_BITMAP* bitmap, ALLEGRO_COLOR tint, float cx, float cy,
                                                 float dx, float dy, float xscale, float yscale, float angle,
                                                 int flags) {
    if (run) {
        Event event =
            picture_event(bitmap, tint, 0, 0, width_of(bitmap), height_of(bitmap), dx, dy, xscale, yscale, flags);
        event.cx = cx, event.cy = cy, event.angle = angle;
        record(event);
    }
    if (drawing_for_real())
        __real_al_draw_tinted_scaled_rotated_bitmap(bitmap, tint, cx, cy, dx, dy, xscale, yscale, angle, flags);
}

void __real_al_draw_tinted_scaled_rotated_bitmap_region(ALLEGRO_BITMAP*, float, float, float, float, ALLEGRO_COLOR,
                                                        float, float, float, float, float, float, float, int);
// Unlike the other tinted wrappers, this one takes the tint after the source rectangle, so the
// real call passes it in that position.
void __wrap_al_draw_tinted_scaled_rotated_bitmap_region(ALLEGRO_BITMAP* bitmap, float sx, float sy, float sw, float sh,
                                                        ALLEGRO_COLOR tint, float cx, float cy, float dx, float dy,
                                                        float xscale, float yscale, float angle, int flags) {
    if (run) {
        Event event = picture_event(bitmap, tint, sx, sy, sw, sh, dx, dy, xscale, yscale, flags);
        event.cx = cx, event.cy = cy, event.angle = angle;
        record(event);
    }
    if (drawing_for_real())
        __real_al_draw_tinted_scaled_rotated_bitmap_region(bitmap, sx, sy, sw, sh, tint, cx, cy, dx, dy, xscale, yscale,
                                                           angle, flags);
}

// Text -----------------------------------------------------------------------------------

void __real_al_draw_text(const ALLEGRO_FONT*, ALLEGRO_COLOR, float, float, int, const char*);
void __wrap_al_draw_text(const ALLEGRO_FONT* font, ALLEGRO_COLOR colour, float x, float y, int flags,
                         const char* text) {
    if (run) {
        Event event = drawing(Kind::text);
        event.font = role_of(font);
        event.colour = bytes_of(colour);
        event.x = x, event.y = y, event.flags = flags;
        // A null text is recorded as an empty one, and the interned copy outlives the caller's
        // buffer.
        event.text = intern(text ? text : "");
        record(event);
    }
    if (drawing_for_real()) __real_al_draw_text(font, colour, x, y, flags, text);
}

// Formats into 256 bytes first; a longer result is formatted again at its full size: for 300
// characters, the string grows to 301 for the terminator and is cut back to 300. The text then
// goes through the text wrapper, so it is recorded and drawn once.
void __wrap_al_draw_textf(const ALLEGRO_FONT* font, ALLEGRO_COLOR colour, float x, float y, int flags,
                          const char* format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text = small;
    if (length >= static_cast<int>(sizeof small)) {
        text.resize(length + 1);
        va_start(args, format);
        vsnprintf(text.data(), text.size(), format, args);
        va_end(args);
        text.resize(length);
    }
    __wrap_al_draw_text(font, colour, x, y, flags, text.c_str());
}

// Shapes ---------------------------------------------------------------------------------

static void record_shape(Kind kind, float x1, float y1, float x2, float y2, ALLEGRO_COLOR colour, float thickness) {
    // Shared by the shape wrappers: the two corners, the colour and the thickness.
    Event event = drawing(kind);
    event.x = x1, event.y = y1, event.x2 = x2, event.y2 = y2;
    event.colour = bytes_of(colour);
    event.thickness = thickness;
    record(event);
}

void __real_al_draw_line(float, float, float, float, ALLEGRO_COLOR, float);
void __wrap_al_draw_line(float x1, float y1, float x2, float y2, ALLEGRO_COLOR colour, float thickness) {
    if (run) record_shape(Kind::line, x1, y1, x2, y2, colour, thickness);
    if (drawing_for_real()) __real_al_draw_line(x1, y1, x2, y2, colour, thickness);
}

void __real_al_draw_rectangle(float, float, float, float, ALLEGRO_COLOR, float);
void __wrap_al_draw_rectangle(float x1, float y1, float x2, float y2, ALLEGRO_COLOR colour, float thickness) {
    if (run) record_shape(Kind::rectangle, x1, y1, x2, y2, colour, thickness);
    if (drawing_for_real()) __real_al_draw_rectangle(x1, y1, x2, y2, colour, thickness);
}

void __real_al_draw_filled_rectangle(float, float, float, float, ALLEGRO_COLOR);
void __wrap_al_draw_filled_rectangle(float x1, float y1, float x2, float y2, ALLEGRO_COLOR colour) {
    // A filled rectangle has no outline, so it is recorded with thickness 0.
    if (run) record_shape(Kind::filled_rectangle, x1, y1, x2, y2, colour, 0);
    if (drawing_for_real()) __real_al_draw_filled_rectangle(x1, y1, x2, y2, colour);
}

void __real_al_clear_to_color(ALLEGRO_COLOR);
void __wrap_al_clear_to_color(ALLEGRO_COLOR colour) {
    if (run) {
        Event event = drawing(Kind::clear);
        event.colour = bytes_of(colour);
        record(event);
    }
    if (drawing_for_real()) __real_al_clear_to_color(colour);
}

// Sound: the samples are names only, never decoded or played ---------------------------

bool __real_al_install_audio(void);
// No real audio starts during a run: installing succeeds exactly when the script says a sound
// device exists.
bool __wrap_al_install_audio(void) {
    if (!run) return __real_al_install_audio();
    audio_installed = script->sound_device;
    return audio_installed;
}

bool __real_al_is_audio_installed(void);
bool __wrap_al_is_audio_installed(void) { return run ? audio_installed : __real_al_is_audio_installed(); }

void __real_al_uninstall_audio(void);
void __wrap_al_uninstall_audio(void) {
    if (!run) return __real_al_uninstall_audio();
    audio_installed = false;
}

bool __real_al_reserve_samples(int);
bool __wrap_al_reserve_samples(int count) {
    // Reserving succeeds during a run only with audio installed and a positive count.
    return run ? audio_installed && count > 0 : __real_al_reserve_samples(count);
}

ALLEGRO_SAMPLE* __real_al_load_sample(const char*);
ALLEGRO_SAMPLE* __wrap_al_load_sample(const char* filename) {
    if (!run) return __real_al_load_sample(filename);
    // An unreadable file fails the way a real load would, with null; a readable one is never
    // decoded.
    if (access(filename, R_OK) != 0) return nullptr;
    auto* sample = reinterpret_cast<ALLEGRO_SAMPLE*>(new FakeSample{intern(filename)});
    fake_samples.insert(sample);
    return sample;
}

void __real_al_destroy_sample(ALLEGRO_SAMPLE*);
void __wrap_al_destroy_sample(ALLEGRO_SAMPLE* sample) {
    // Fake handles are freed here and never reach the library, which would not know them.
    if (fake_samples.erase(sample)) {
        delete reinterpret_cast<FakeSample*>(sample);
        return;
    }
    __real_al_destroy_sample(sample);
}

bool __real_al_play_sample(ALLEGRO_SAMPLE*, float, float, float, ALLEGRO_PLAYMODE, ALLEGRO_SAMPLE_ID*);
bool __wrap_al_play_sample(ALLEGRO_SAMPLE* sample, float gain, float pan, float speed, ALLEGRO_PLAYMODE mode,
                           ALLEGRO_SAMPLE_ID* id) {
    // Fake samples report success and a zeroed id even outside a run; only real samples reach the
    // library.
    if (!fake_samples.count(sample)) return __real_al_play_sample(sample, gain, pan, speed, mode, id);
    if (id) *id = ALLEGRO_SAMPLE_ID{0, 0};
    if (run) {
        Event event{Kind::sample};
        event.sound = role_of(sample);
        event.text = reinterpret_cast<FakeSample*>(sample)->file;
        event.gain = gain, event.pan = pan, event.speed = speed, event.mode = mode;
        record(event);
    }
    return true;
}

void __real_al_stop_samples(void);
void __wrap_al_stop_samples(void) {
    if (!run) return __real_al_stop_samples();
    Event event{Kind::stop_samples};
    record(event);
}

void __real_al_stop_sample(ALLEGRO_SAMPLE_ID*);
void __wrap_al_stop_sample(ALLEGRO_SAMPLE_ID* id) {
    if (!run) return __real_al_stop_sample(id);
    // A single stop is recorded as stop_samples with flags 1, which tells it apart from stopping
    // all samples.
    Event event{Kind::stop_samples};
    event.sound = Sound::none;
    event.flags = 1;
    record(event);
}

// The music stream: its start is recorded as a sample event with the
// stream's settings, its stop as a stop_samples event naming the sound.

ALLEGRO_AUDIO_STREAM* __real_al_load_audio_stream(const char*, size_t, unsigned int);
ALLEGRO_AUDIO_STREAM* __wrap_al_load_audio_stream(const char* filename, size_t buffers, unsigned int samples) {
    if (!run) return __real_al_load_audio_stream(filename, buffers, samples);
    // Like the fake sample load, an unreadable file gives null and a readable one is only named.
    if (access(filename, R_OK) != 0) return nullptr;
    auto* stream = reinterpret_cast<ALLEGRO_AUDIO_STREAM*>(new FakeStream{intern(filename)});
    fake_streams.insert(stream);
    return stream;
}

// Returns null for any stream that is not one of this file's fakes, so callers pass such streams
// to the library.
static FakeStream* fake(ALLEGRO_AUDIO_STREAM* stream) {
    return fake_streams.count(stream) ? reinterpret_cast<FakeStream*>(stream) : nullptr;
}

void __real_al_destroy_audio_stream(ALLEGRO_AUDIO_STREAM*);
void __wrap_al_destroy_audio_stream(ALLEGRO_AUDIO_STREAM* stream) {
    if (FakeStream* f = fake(stream)) {
        fake_streams.erase(stream);
        delete f;
        return;
    }
    __real_al_destroy_audio_stream(stream);
}

// Generates one setter wrapper per stream setting: a fake stream stores the value for the next
// play event, and a real stream goes to the library.
#define STREAM_SETTING(name, type, field)                                              \
    bool __real_al_set_audio_stream_##name(ALLEGRO_AUDIO_STREAM*, type);               \
    bool __wrap_al_set_audio_stream_##name(ALLEGRO_AUDIO_STREAM* stream, type value) { \
        FakeStream* f = fake(stream);                                                  \
        if (!f) return __real_al_set_audio_stream_##name(stream, value);               \
        f->field = value;                                                              \
        return true;                                                                   \
    }
STREAM_SETTING(gain, float, gain)
STREAM_SETTING(pan, float, pan)
STREAM_SETTING(speed, float, speed)
STREAM_SETTING(playmode, ALLEGRO_PLAYMODE, mode)
#undef STREAM_SETTING

bool __real_al_rewind_audio_stream(ALLEGRO_AUDIO_STREAM*);
bool __wrap_al_rewind_audio_stream(ALLEGRO_AUDIO_STREAM* stream) {
    // Rewinding a fake stream does nothing and reports success.
    return fake(stream) ? true : __real_al_rewind_audio_stream(stream);
}

bool __real_al_attach_audio_stream_to_mixer(ALLEGRO_AUDIO_STREAM*, ALLEGRO_MIXER*);
bool __wrap_al_attach_audio_stream_to_mixer(ALLEGRO_AUDIO_STREAM* stream, ALLEGRO_MIXER* mixer) {
    FakeStream* f = fake(stream);
    if (!f) return __real_al_attach_audio_stream_to_mixer(stream, mixer);
    f->attached = true;
    return true;
}

bool __real_al_detach_audio_stream(ALLEGRO_AUDIO_STREAM*);
bool __wrap_al_detach_audio_stream(ALLEGRO_AUDIO_STREAM* stream) {
    FakeStream* f = fake(stream);
    if (!f) return __real_al_detach_audio_stream(stream);
    f->attached = false;
    return true;
}

bool __real_al_set_audio_stream_playing(ALLEGRO_AUDIO_STREAM*, bool);
bool __wrap_al_set_audio_stream_playing(ALLEGRO_AUDIO_STREAM* stream, bool playing) {
    FakeStream* f = fake(stream);
    if (!f) return __real_al_set_audio_stream_playing(stream, playing);
    // Playing is refused until the stream is attached, as the library does.
    if (!f->attached) return false;  // as the library: a stream plays only on a mixer
    if (run) {
        // Starting is recorded as a sample event and stopping as stop_samples, both with the
        // stream's stored settings.
        Event event{playing ? Kind::sample : Kind::stop_samples};
        event.sound = role_of(stream);
        event.text = f->file;
        event.gain = f->gain, event.pan = f->pan, event.speed = f->speed, event.mode = f->mode;
        record(event);
    }
    return true;
}

// Input ----------------------------------------------------------------------------------

void __real_al_get_keyboard_state(ALLEGRO_KEYBOARD_STATE*);
void __wrap_al_get_keyboard_state(ALLEGRO_KEYBOARD_STATE* state) {
    if (!run) return __real_al_get_keyboard_state(state);
    memset(state, 0, sizeof *state);
    state->display = game_assets.display;
    run->keyboard_polls++;
    run->polls_in_frame++;
    // A script that never lets the game stop would loop forever; after max_polls keyboard polls,
    // the CutOff unwinds through the game up to play().
    if (run->keyboard_polls > script->max_polls)
        throw CutOff{"the game polled the keyboard " + std::to_string(script->max_polls) + " times"};
    Held held;
    ask(Kind::keyboard, held);
    // Sets the key's bit in the state's 32-bit words: key 59 sets bit 27 of word 1. Keys outside 1
    // to ALLEGRO_KEY_MAX - 1 are dropped, yet still counted in flags.
    for (int key : held.keys)
        if (key > 0 && key < ALLEGRO_KEY_MAX) state->__key_down__internal__[key / 32] |= 1u << (key % 32);
    Event event{Kind::keyboard};
    event.flags = static_cast<int>(held.keys.size());
    record(event);
}

void __real_al_get_mouse_state(ALLEGRO_MOUSE_STATE*);
void __wrap_al_get_mouse_state(ALLEGRO_MOUSE_STATE* state) {
    // The mouse reports exactly what the script's Input put into Held, which is zero unless it set
    // something.
    if (!run) return __real_al_get_mouse_state(state);
    memset(state, 0, sizeof *state);
    state->display = game_assets.display;
    run->mouse_polls++;
    Held held;
    ask(Kind::mouse, held);
    state->x = held.mouse_x;
    state->y = held.mouse_y;
    state->buttons = held.buttons;
    Event event{Kind::mouse};
    event.x = held.mouse_x, event.y = held.mouse_y, event.flags = held.buttons;
    record(event);
}

// The game's own operations, marked in the recording (marked_functions.def).
// Only calls from another source file of the game pass through here (see README).
#define MARKED(mangled, name) \
    void __real_##mangled();  \
    void __wrap_##mangled() { \
        Mark mark(name);      \
        __real_##mangled();   \
    }
// Entries marked BY_HAND get no generated wrapper; they differ in signature and are written out
// below.
#define BY_HAND(mangled, name)
#include "marked_functions.def"
#undef BY_HAND
#undef MARKED

bool __real__Z9show_menuPi(int*);
// Marked by hand because it takes an argument and returns a value, which the generated wrappers do
// not pass through.
bool __wrap__Z9show_menuPi(int* quit) {
    Mark mark("show_menu");
    return __real__Z9show_menuPi(quit);
}

void __real__Z13save_progressv();
void __wrap__Z13save_progressv() {
    Mark mark("save_progress");
    __real__Z13save_progressv();
    if (!run) return;
    Event event{Kind::save};
    // After the real save, records the progress file's bytes as the scratch folder holds them, or
    // empty text when there is no file.
    event.text = intern(file_exists("media/dane.txt") ? read_file("media/dane.txt") : "");
    record(event);
}

}  // extern "C"

// --- the run -------------------------------------------------------------------------

Run play(const Script& the_script) {
    Run the_run;
    // The wrappers read these globals, so they are set before the game makes its first call.
    run = &the_run;
    game_ran = true;
    script = &the_script;
    clock_seconds = 0;
    audio_installed = false;
    try {
        run_start_sequence();
        for (;;) {
            // Checked before each frame, so a run plays at most max_frames frames and then fails
            // with a CutOff.
            if (the_run.frames_played >= the_script.max_frames)
                throw CutOff{"the game played " + std::to_string(the_script.max_frames) + " frames"};
            // Frames count from 0; the frame event is recorded first, so each frame's slice in
            // frame_events begins with it.
            the_run.frame = the_run.frames_played;
            the_run.polls_in_frame = 0;
            Event event{Kind::frame};
            record(event);
            bool go_on = run_frame();
            the_run.frames_played++;
            if (!go_on) break;
        }
        // Everything recorded by the quit sequence carries the QUIT stamp, and input callbacks can
        // tell it apart from the frames.
        the_run.frame = QUIT;
        the_run.polls_in_frame = 0;
        run_quit_sequence();
        the_run.finished = true;
    } catch (const CutOff& cut) {
        // A cut-off run keeps its events, but finished stays false.
        the_run.cut_off = cut.why;
        ADD_FAILURE() << "the run was cut off in frame " << the_run.frame << ": " << cut.why
                      << "; does the script end it (ESC)?";
    }
    // Clearing these makes every wrapper pass through again after the run.
    run = nullptr;
    script = nullptr;
    return the_run;
}

bool Run::in(std::string_view op) const { return std::find(inside.begin(), inside.end(), op) != inside.end(); }

std::span<const Event> Run::frame_events(int n) const {
    // Binary searches need the frame stamps not to decrease along the events; a frame with no
    // events gives an empty span.
    auto first = std::partition_point(events.begin(), events.end(), [n](const Event& e) { return e.frame < n; });
    auto last = std::partition_point(first, events.end(), [n](const Event& e) { return e.frame <= n; });
    return {first, last};
}

// nth counts from 0, and only matching enters use it up. Nested enters of the same operation are
// counted, so enter A, enter A, leave A, leave A gives the inner three events for nth 0. With no
// matching leave, as in a cut-off run, the span runs to the end.
std::span<const Event> Run::during(std::string_view op, int nth) const {
    for (size_t i = 0; i < events.size(); i++) {
        if (events[i].kind != Kind::enter || events[i].text != op || nth-- > 0) continue;
        int depth = 0;
        for (size_t j = i + 1; j < events.size(); j++) {
            if (events[j].text != op) continue;
            if (events[j].kind == Kind::enter) depth++;
            if (events[j].kind == Kind::leave && depth-- == 0) return {events.begin() + i + 1, events.begin() + j};
        }
        return {events.begin() + i + 1, events.end()};
    }
    return {};
}

int Run::calls(std::string_view op) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [op](const Event& e) { return e.kind == Kind::enter && e.text == op; }));
}

// Each save's file contents, in the order of the saves.
std::vector<std::string> Run::saves() const {
    std::vector<std::string> bytes;
    for (const Event& e : events)
        if (e.kind == Kind::save) bytes.emplace_back(e.text);
    return bytes;
}

std::vector<Event> only(std::span<const Event> events, Kind kind) {
    std::vector<Event> kept;
    for (const Event& e : events)
        if (e.kind == kind) kept.push_back(e);
    return kept;
}

int count(std::span<const Event> events, Kind kind) {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; }));
}

double rested(std::span<const Event> events) {
    double total = 0;
    for (const Event& e : events)
        if (e.kind == Kind::rest) total += e.seconds;
    return total;
}

Input hold(int key, int from_frame, int to_frame) {
    // The key is held on keyboard polls only, from from_frame to to_frame inclusive, and never
    // during the quit sequence.
    return [=](const Run& r, Held& held) {
        if (r.polling == Kind::keyboard && r.frame >= from_frame && r.frame <= to_frame && r.frame != QUIT)
            held.press(key);
    };
}

Input together(std::vector<Input> inputs) {
    // Runs each input on the same Held, so their keys add up; empty entries are skipped.
    return [inputs = std::move(inputs)](const Run& r, Held& held) {
        for (const Input& input : inputs)
            if (input) input(r, held);
    };
}

Input press(int key, int frame) {
    return [=](const Run& r, Held& held) {
        // polls_in_frame is raised before the script is asked, so 1 means the frame's first
        // keyboard poll: a frame that polls twice sees the key only once.
        if (r.polling == Kind::keyboard && r.frame == frame && r.polls_in_frame == 1) held.press(key);
    };
}

// Holds ESC from `frame` on, for as long as hold's default last frame allows.
Input quit_at(int frame) { return hold(ALLEGRO_KEY_ESCAPE, frame); }

// --- files -----------------------------------------------------------------------------

namespace {
// Empty until make_scratch_folder runs; every file helper resolves names against it.
std::string scratch;
}

std::string folder() { return scratch; }

void write_file(const std::string& name, const std::string& bytes) {
    fs::path file = fs::path(scratch) / name;
    fs::create_directories(file.parent_path());
    // Never through a link into the repository's media/.
    std::error_code ignored;
    // Removing first replaces a symlink into the source media/ instead of writing through it into
    // the repository.
    fs::remove(file, ignored);
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::string read_file(const std::string& name) {
    std::ifstream in(fs::path(scratch) / name, std::ios::binary);
    std::stringstream all;
    // A missing file gives an empty string.
    all << in.rdbuf();
    return all.str();
}

bool file_exists(const std::string& name) { return fs::exists(fs::path(scratch) / name); }

// Two small levels, so that a test that does not care about levels starts
// on one that is not solved: a box one step left of its target.
static const std::vector<std::string> DEFAULT_LEVELS = {
    R"(
-
-
---######
---#    #
---# @$.#
---#    #
---######
)",
    R"(
-
-
---######
---#    #
---# @ .#
---#   $#
---######
)",
};

// Levels are numbered from 1, and any other number throws through at().
const std::string& default_level(int n) { return DEFAULT_LEVELS.at(n - 1); }

const std::string& push_level() {
    static const std::string level = R"(
-
-
-
---#########
---#       #
---# @$   .#
---#       #
---#########
)";
    return level;
}

static void make_scratch_folder() {
    // mkdtemp replaces the X's with a name of its own, so each folder is new; without one no test
    // can go on.
    char pattern[] = "/tmp/pelmak-recorded-XXXXXX";
    if (!mkdtemp(pattern)) {
        perror("mkdtemp");
        abort();
    }
    scratch = pattern;
    fs::path media = fs::path(scratch) / "media";
    fs::create_directories(media);
    for (const auto& entry : fs::directory_iterator(fs::path(PELMAK_SOURCE_DIR) / "media")) {
        std::string name = entry.path().filename().string();
        // The level file and the progress are the test's own.
        if (name == "mapy30.txt" || name == "dane.txt") continue;
        // Every other media entry is linked, so the game loads the real assets while the level
        // file and the progress stay in the test's own folder.
        fs::create_symlink(entry.path(), media / name);
    }
    write_file("media/mapy30.txt", level_file(DEFAULT_LEVELS));
}

// --- fresh processes -------------------------------------------------------------------

namespace {

void send(int fd, char type, const std::string& file, int line, const std::string& message) {
    std::string packet(1, type);
    auto put = [&packet](const std::string& s) {
        uint32_t n = s.size();
        packet.append(reinterpret_cast<const char*>(&n), sizeof n);
        packet += s;
    };
    put(file);
    put(std::to_string(line));
    put(message);
    const char* data = packet.data();
    size_t left = packet.size();
    while (left > 0) {
        ssize_t n = write(fd, data, left);
        // Short writes are continued from where they stopped; on an error the rest of the packet
        // is dropped.
        if (n <= 0) return;
        data += n, left -= n;
    }
}

// In the child: every failed assertion goes to the parent, which reports it.
class Forwarder : public testing::EmptyTestEventListener {
public:
    explicit Forwarder(int fd) : fd_(fd) {}
    // Only failed results are sent, and the parent reports each of them at its own file and line.
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.failed())
            send(fd_, 'F', result.file_name() ? result.file_name() : "", result.line_number(), result.message());
    }

private:
    int fd_;
};

std::string describe_status(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace

// One child: its packets, or none when it could not get a display.
struct ChildResult {
    std::string packets;
    int status = 0;
};

// Output is flushed before the fork so that nothing buffered prints twice. The parent closes its
// write end, so its reads end when the child exits, and it reads everything before waiting for the
// child.
static ChildResult run_child(const std::function<void()>& body) {
    ChildResult result;
    int fds[2];
    if (pipe(fds) != 0) {
        perror("pipe");
        abort();
    }
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        abort();
    }
    if (pid == 0) {
        close(fds[0]);
        report_fd = fds[1];
        testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
        // The child's own result printer is removed, so its results reach the console only through
        // the parent.
        delete listeners.Release(listeners.default_result_printer());
        listeners.Append(new Forwarder(fds[1]));
        // A run that hangs is ended; the parent reports the signal.
        alarm(120);
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "unknown exception";
        }
        fflush(nullptr);
        // 'E' goes last, so the parent knows the body ran to its end; _exit then skips the exit
        // handlers and static destructors of the copied process.
        send(fds[1], 'E', "", 0, "");
        _exit(0);
    }
    close(fds[1]);
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.packets.append(buffer, n);
    }
    close(fds[0]);
    waitpid(pid, &result.status, 0);
    return result;
}

void in_fresh_process(const std::function<void()>& body, bool new_folder) {
    // A fork copies only the calling thread: the library would wait forever
    // for its own threads in the child.
    ASSERT_FALSE(game_ran) << "in_fresh_process after play() in the same process";
    // leave_folder restores the working directory and removes only a scratch folder made in this
    // call, which it keeps when the keep-scratch environment variable is set.
    std::string previous = fs::current_path().string();
    std::string outer = scratch;
    auto leave_folder = [&] {
        fs::current_path(previous);
        if (scratch != outer) {
            if (!getenv("PELMAK_KEEP_SCRATCH")) {
                std::error_code ignored;
                fs::remove_all(scratch, ignored);
            } else {
                printf("scratch folder kept: %s\n", scratch.c_str());
            }
        }
        scratch = outer;
    };

    // A child that found no display starts again from the beginning; the
    // display is the test machine's business, not the game's.
    constexpr int TRIES = 3;
    for (int attempt = 1;; attempt++) {
        // A new folder is made per attempt when asked for or when there is no outer one; otherwise
        // the outer folder is reused and never removed here.
        if (new_folder || outer.empty()) make_scratch_folder();
        fs::current_path(scratch);
        ChildResult child = run_child(body);

        bool ended = false, no_display = false;
        std::vector<std::tuple<std::string, int, std::string>> failures;
        size_t at = 0;
        const std::string& packets = child.packets;
        // Reads one length-prefixed field and moves `at` past it.
        auto take = [&packets, &at]() {
            uint32_t n = 0;
            memcpy(&n, packets.data() + at, sizeof n);
            at += sizeof n;
            std::string text = packets.substr(at, n);
            at += n;
            return text;
        };
        while (at < packets.size()) {
            char type = packets[at++];
            std::string file = take();
            int line = std::stoi(take());
            std::string message = take();
            if (type == 'E') ended = true;
            else if (type == 'D') no_display = true;
            else failures.emplace_back(file, line, message);
        }
        // A child with no display is retried with a new process, up to TRIES attempts in all; any
        // failures it sent are thrown away.
        if (no_display && attempt < TRIES) {
            leave_folder();
            continue;
        }
        // Replays each child failure at its file and line, so the report reads as if the test had
        // failed in this process.
        for (const auto& [file, line, message] : failures) ADD_FAILURE_AT(file.c_str(), line) << message;
        if (no_display) ADD_FAILURE() << "no display in " << TRIES << " tries";
        else if (!ended)
            ADD_FAILURE() << "the test's process ended before the test did (" << describe_status(child.status) << ")";
        leave_folder();
        return;
    }
}

// --- messages --------------------------------------------------------------------------

static const char* kind_name(Kind kind) {
    // The names are indexed by the enumerator's value, so their order has to follow the order of
    // Kind.
    static const char* names[] = {
        "frame",     "keyboard",         "mouse", "rest",   "flip",         "target", "picture", "text", "line",
        "rectangle", "filled_rectangle", "clear", "sample", "stop_samples", "save",   "enter",   "leave"};
    return names[static_cast<int>(kind)];
}

static const char* pic_name(Pic pic) {
    // Indexed the same way, by Pic's enumerator values.
    static const char* names[] = {"none",          "back_buffer", "screen_buffer", "spare_buffer",   "background",
                                  "result_buffer", "banner",      "tile_atlas",    "result_picture", "other"};
    return names[static_cast<int>(pic)];
}

// One line per event for failure messages; kinds without their own format print their name alone,
// and START and QUIT print as words.
std::string describe(const Event& e) {
    char line[512];
    std::string colour = "(" + std::to_string(e.colour.r) + "," + std::to_string(e.colour.g) + "," +
                         std::to_string(e.colour.b) + "," + std::to_string(e.colour.a) + ")";
    switch (e.kind) {
        case Kind::rest: snprintf(line, sizeof line, "rest %g", e.seconds); break;
        case Kind::target: snprintf(line, sizeof line, "target %s", pic_name(e.picture)); break;
        case Kind::picture:
            snprintf(line, sizeof line, "picture %s [%s] (%g,%g %gx%g) at (%g,%g) size %gx%g tint %s onto %s",
                     pic_name(e.picture), std::string(e.text).c_str(), e.sx, e.sy, e.sw, e.sh, e.x, e.y, e.w, e.h,
                     colour.c_str(), pic_name(e.target));
            break;
        case Kind::text:
            snprintf(line, sizeof line, "text \"%s\" font %d colour %s at (%g,%g) align %d",
                     std::string(e.text).c_str(), static_cast<int>(e.font), colour.c_str(), e.x, e.y, e.flags);
            break;
        case Kind::line:
        case Kind::rectangle:
        case Kind::filled_rectangle:
            snprintf(line, sizeof line, "%s (%g,%g)-(%g,%g) colour %s thickness %g", kind_name(e.kind), e.x, e.y, e.x2,
                     e.y2, colour.c_str(), e.thickness);
            break;
        case Kind::sample:
            snprintf(line, sizeof line, "sample %d [%s] gain %g pan %g speed %g mode %d", static_cast<int>(e.sound),
                     std::string(e.text).c_str(), e.gain, e.pan, e.speed, e.mode);
            break;
        case Kind::enter:
        case Kind::leave: snprintf(line, sizeof line, "%s %s", kind_name(e.kind), std::string(e.text).c_str()); break;
        default: snprintf(line, sizeof line, "%s", kind_name(e.kind)); break;
    }
    return "frame " +
           (e.frame == START  ? std::string("start")
            : e.frame == QUIT ? std::string("quit")
                              : std::to_string(e.frame)) +
           ": " + line;
}

}  // namespace recorded
