// Recorded runs: the game's own start sequence, frame loop and quit sequence,
// linked as the game is, with the Allegro calls it makes wrapped at link time
// (see CMakeLists.txt here). The wrappers feed scripted keyboard and mouse
// states and record every rest, flip, change of target, picture, text, shape,
// sample and save, without drawing, flipping or sleeping unless asked.
// README.md beside this file shows how to write a test.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "test_files.h"

namespace recorded {

// Pictures by their role in GameAssets; `other` is any picture without one.
enum class Pic : uint8_t {
    none,
    back_buffer,
    screen_buffer,
    spare_buffer,
    background,
    result_buffer,
    banner,
    tile_atlas,
    result_picture,
    other,
};
enum class Font : uint8_t { none, bold_40, bold_26, f22, f18, other };
enum class Sound : uint8_t { none, build, push, stuck, result, music, other };

enum class Kind : uint8_t {
    frame,     // the harness begins play frame `frame`
    keyboard,  // the game polled the keyboard
    mouse,     // the game polled the mouse
    rest,      // seconds
    flip,
    target,            // picture: the new drawing target
    picture,           // a picture drawn (every al_draw_*bitmap* call)
    text,              // font, colour, x, y, flags (alignment), text
    line,              // x, y to x2, y2, colour, thickness
    rectangle,         // outline: x, y to x2, y2, colour, thickness
    filled_rectangle,  // x, y to x2, y2, colour
    clear,             // colour
    sample,            // sound, gain, pan, speed, mode (a sample, or the music stream started)
    stop_samples,  // al_stop_samples (all), al_stop_sample (sound none, flags 1), or the music stream stopped (sound music)
    save,          // the progress file's bytes right after a save, in text
    enter,         // a game operation begins: text is its name
    leave,         // and ends
};

// 8-bit components, rounded from the library's floats.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
Rgba rgb(int r, int g, int b);
Rgba rgba(int r, int g, int b, int a);
inline const Rgba WHITE = {255, 255, 255, 255};  // the tint of an untinted picture

// Play frames are numbered from 0; the start and quit sequences get these.
constexpr int START = -1;
constexpr int QUIT = INT_MAX;

struct Event {
    explicit Event(Kind k = Kind::frame) : kind(k) {}
    Kind kind;
    Pic picture = Pic::none;  // picture: the one drawn; target: the new target
    Pic target = Pic::none;   // every drawing event: the target it went to
    Font font = Font::none;
    Sound sound = Sound::none;
    int frame = START;                          // the play frame it happened in (sub-loops included)
    float sx = 0, sy = 0, sw = 0, sh = 0;       // picture: source region
    float x = 0, y = 0;                         // picture: destination corner; text: anchor; shapes: first corner
    float w = 0, h = 0;                         // picture: size as drawn (source size times scale)
    float x2 = 0, y2 = 0;                       // line and rectangles: second corner
    float scale_x = 1, scale_y = 1, angle = 0;  // picture: as drawn; cx, cy its centre
    float cx = 0, cy = 0;
    Rgba colour;    // picture: tint (WHITE untinted); text, shapes, clear: colour
    int flags = 0;  // picture: flip flags; text: alignment
    float thickness = 0;
    double seconds = 0;  // rest
    float gain = 0, pan = 0, speed = 0;
    int mode = 0;           // sample: ALLEGRO_PLAYMODE
    std::string_view text;  // text drawn; picture or sample: its file; enter/leave: operation; save: bytes
    int clip_x = 0, clip_y = 0, clip_w = 0, clip_h = 0;  // drawing events: the target's clipping rectangle
};

// What the keyboard and mouse report at one poll.
// Where the pointer is and which buttons are down, as a case of a table gives it.
struct Pointer {
    int x = 0, y = 0, buttons = 0;
};

struct Held {
    std::vector<int> keys;
    int mouse_x = 0, mouse_y = 0, buttons = 0;
    void press(int key) { keys.push_back(key); }
    bool has(int key) const;
};

struct Run;
// Asked at every poll of the keyboard or the mouse (Run::polling says which).
using Input = std::function<void(const Run&, Held&)>;

struct Script {
    Input input{};                                  // nothing held when empty
    std::function<bool(const Event&)> keep{};       // events to store; all when empty
    std::function<void(const Run&)> before_flip{};  // e.g. to capture the back buffer (with draw)
    bool draw = false;                              // draw and flip for real
    bool sound_device = true;                       // false: the game finds no audio
    long max_polls = 500'000;                       // keyboard polls before the run is cut off
    int max_frames = 200'000;
};

struct Run {
    std::vector<Event> events;
    int frame = START;  // the play frame under way
    int frames_played = 0;
    long keyboard_polls = 0;
    long mouse_polls = 0;
    int polls_in_frame = 0;  // keyboard polls since this frame began (1 = the frame's own)
    Kind polling = Kind::keyboard;
    std::vector<std::string_view> inside;  // game operations under way, outermost first
    bool finished = false;                 // the quit sequence returned
    std::string cut_off;                   // why the run was stopped early, if it was

    // True while the named operation (see README) is under way.
    bool in(std::string_view op) const;
    // Events of one play frame, or of START / QUIT.
    std::span<const Event> frame_events(int n) const;
    // Events between the enter and leave of the nth call (from 0) of an operation.
    std::span<const Event> during(std::string_view op, int nth = 0) const;
    int calls(std::string_view op) const;
    // The saves, each the progress file's bytes.
    std::vector<std::string> saves() const;
};

std::vector<Event> only(std::span<const Event> events, Kind kind);
int count(std::span<const Event> events, Kind kind);
// The sum of the rests.
double rested(std::span<const Event> events);

// Runs the game once, as main() does, in this process (use it inside a
// RECORDED_TEST). Fails the test when the run had to be cut off.
Run play(const Script& script);

// Input helpers. `hold(key, from, to)`: held in play frames from..to (inclusive).
Input hold(int key, int from_frame, int to_frame = INT_MAX);
// Every given input adds to what is held.
Input together(std::vector<Input> inputs);
// Held at the first keyboard poll of the frame only: for S and M, whose
// handlers wait for the key's release.
Input press(int key, int frame);
// ESC from play frame n on: the game quits at the end of frame n.
Input quit_at(int frame);

// The scratch working folder of the test: media/ holds links to the
// repository's media files and a small level file of its own.
std::string folder();
void write_file(const std::string& name, const std::string& bytes);
std::string read_file(const std::string& name);
bool file_exists(const std::string& name);
// The levels of the scratch folder's own level file (n from 1): a box one
// step left of its target, the player left of the box.
const std::string& default_level(int n = 1);
// A level with room to walk and push: the player at (5, 5), a box at (6, 5),
// free floor to (9, 5), its target at (10, 5). The figure standing there is
// drawn at (PUSH_START_X, PUSH_START_Y).
const std::string& push_level();
constexpr int PUSH_START_X = 50 * 5 - 13, PUSH_START_Y = 50 * 5 - 20;

// Runs body in a fresh process, forked from a test process that never ran
// the game, in a fresh scratch folder (or the current one when
// new_folder is false); its failures come back to the test. Nested calls
// give a test one program start per case.
void in_fresh_process(const std::function<void()>& body, bool new_folder = true);

// Describes an event in one line, for failure messages.
std::string describe(const Event& event);

}  // namespace recorded

// A test whose body runs in a fresh process with its own scratch folder.
#define RECORDED_TEST(suite, name)                                                    \
    static void recorded_body_##suite##_##name();                                     \
    TEST(suite, name) { recorded::in_fresh_process(recorded_body_##suite##_##name); } \
    static void recorded_body_##suite##_##name()
