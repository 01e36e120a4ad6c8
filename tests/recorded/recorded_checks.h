// Checks shared by the recorded tests.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "recorder.h"

namespace recorded {

// The events that follow the leave of `after` up to the next enter of `before`.
std::span<const Event> after_leave(std::span<const Event> events, std::string_view after, std::string_view before);
// The events up to and including the nth flip (from 1).
std::span<const Event> up_to_flip(std::span<const Event> events, int n);
// Calls of an operation that begin in these events.
int count_calls(std::span<const Event> events, std::string_view op);

// A fade: `steps` times the screen buffer drawn whole at (0, 0) onto the back
// buffer with tint(step), a rest of `rest` seconds and a flip.
struct FadeCase {
    const char* name;
    std::span<const Event> events;
    int steps;
    std::function<Rgba(int)> tint;
    double rest;
    int extra_rests = 0;  // rests in the events besides the steps' own
};
void expect_fade(const FadeCase& fade);

// A picture drawn from the source region (sx, sy, sw, sh) into the
// destination (x, y, w, h); each field that differs is its own failure.
struct Areas {
    float sx, sy, sw, sh, x, y, w, h;
};
void expect_areas(const Event& e, const Areas& a);

// One cell's tile: the atlas tile of `value` at the cell's place.
bool is_tile(const Event& e, int value, int column, int row);
// The figure layer of a play frame: what is drawn after the board (its
// shadow strip) and before the first status text.
std::vector<Event> figures(std::span<const Event> frame);

}  // namespace recorded
