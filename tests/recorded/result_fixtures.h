// Fixtures of the result screen, finale and closing-screen tests: levels that
// take a chosen number of pushes, texts with chosen slots, a script that wins
// level after level, and the result screen cut into its parts.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "recorder.h"

namespace recorded {

// A level whose only box needs `pushes` pushes right along a corridor row 8
// (0: the box stands on its target already and the figure is walled in).
// Above the figure a spare box, off any target, that UP pushes into a dead
// end and BACKSPACE takes back: each such pair adds two to the push count.
std::string corridor_level(int pushes);

// Result-screen texts that tell the two push lines and the two level lines apart.
extern const std::map<int, std::string> RESULT_TEXTS;

// The repository's texts file with the given slots replaced, written into
// the scratch folder's media/.
void write_texts(const std::map<int, std::string>& slots);

// Wins level after level: in play, `spare_pushes[level]` times the spare
// box pushed up and taken back, then RIGHT until the level is solved; ENTER
// (or `enter_key`) on every pass of the result screen; once the run of
// levels has started over (solved_count 0) ESC in play.
Input win_levels(std::map<int, int> spare_pushes = {}, int enter_key = 67 /* ALLEGRO_KEY_ENTER */);

// The play frames' keyboard only: from play frame `from` on, `key`.
Input in_play(int key, int from = 0);

// The events cut after each flip; events after the last flip are dropped.
std::vector<std::span<const Event>> cut_at_flips(std::span<const Event> events);

// The slide-in's passes, each of which reads the keyboard first.
constexpr size_t RESULT_SLIDE_PASSES = 250;

// One call of the result screen, cut into its parts.
struct ResultScreen {
    std::span<const Event> entry;                // before the first pass of the slide-in
    std::vector<std::span<const Event>> slide;   // the slide-in's passes, each after its keyboard read
    std::vector<std::span<const Event>> passes;  // the loop's passes, each from its keyboard read on
    std::span<const Event> all;
};
ResultScreen result_screen(const Run& run, int nth = 0);

// The width of slot 6 in font_bold_40, measured inside the run with the
// game's own font; pass `measure_heading(width)` as (or inside) Script::keep.
bool measure_heading(const Event& e, int& width);

// Inside show_result, the loop's pass under way (from 1): its keyboard read
// comes after the play frame's own and the slide-in's; 0 or less while the
// panel slides in.
inline int result_pass(const Run& run) { return run.polls_in_frame - 1 - static_cast<int>(RESULT_SLIDE_PASSES); }
// Inside show_result, the slide-in's pass under way (from 0), or -1 outside it.
inline int slide_pass(const Run& run) {
    int pass = run.polls_in_frame - 2;
    return pass >= 0 && pass < static_cast<int>(RESULT_SLIDE_PASSES) ? pass : -1;
}

}  // namespace recorded
