/*
 * Helpers that cut spans out of a recorded event list and check drawing events against expected
 * geometry. after_leave, up_to_flip and figures each return a slice found by a linear search for a
 * marker event, and count_calls counts enter events. expect_fade checks that each fade step is a
 * picture, a rest and a flip in that order. expect_areas and is_tile compare a picture event's
 * source and destination rectangles.
 */
#include "recorded_checks.h"

#include <algorithm>

namespace recorded {

std::span<const Event> after_leave(std::span<const Event> events, std::string_view after, std::string_view before) {
    auto left = std::find_if(events.begin(), events.end(),
                             [&](const Event& e) { return e.kind == Kind::leave && e.text == after; });
    // With no leave of `after`, the result is empty; with no later enter of `before`, it runs to
    // the end of the events.
    if (left == events.end()) return {};
    auto next =
        std::find_if(left + 1, events.end(), [&](const Event& e) { return e.kind == Kind::enter && e.text == before; });
    return {left + 1, next};
}

std::span<const Event> up_to_flip(std::span<const Event> events, int n) {
    for (size_t i = 0; i < events.size(); i++)
        if (events[i].kind == Kind::flip && --n == 0) return events.first(i + 1);
    return events;
}

int count_calls(std::span<const Event> events, std::string_view op) {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const Event& e) { return e.kind == Kind::enter && e.text == op; }));
}

void expect_fade(const FadeCase& fade) {
    SCOPED_TRACE(fade.name);
    std::vector<Event> steps;
    // Only pictures drawn onto the back buffer, rests and flips are kept, so that each fade step
    // sits in three consecutive entries: picture, rest, flip.
    for (const Event& e : fade.events)
        if ((e.kind == Kind::picture && e.target == Pic::back_buffer) || e.kind == Kind::rest || e.kind == Kind::flip)
            steps.push_back(e);
    EXPECT_EQ(count(fade.events, Kind::flip), fade.steps);
    EXPECT_EQ(count(fade.events, Kind::rest), fade.steps + fade.extra_rests);
    // Guards the indexing below: without three entries per step, steps[3 * i + 2] would read past
    // the end.
    ASSERT_GE(steps.size(), 3u * fade.steps);
    for (int i = 0; i < fade.steps; i++) {
        const Event& picture = steps[3 * i];
        SCOPED_TRACE("step " + std::to_string(i) + ": " + describe(picture));
        ASSERT_EQ(picture.kind, Kind::picture);
        EXPECT_EQ(picture.picture, Pic::screen_buffer);
        EXPECT_EQ(picture.x, 0);
        EXPECT_EQ(picture.y, 0);
        EXPECT_EQ(picture.w, 1024);
        EXPECT_EQ(picture.h, 768);
        EXPECT_EQ(picture.colour, fade.tint(i));
        ASSERT_EQ(steps[3 * i + 1].kind, Kind::rest);
        EXPECT_NEAR(steps[3 * i + 1].seconds, fade.rest, 1e-6);
        EXPECT_EQ(steps[3 * i + 2].kind, Kind::flip);
    }
}

void expect_areas(const Event& e, const Areas& a) {
    EXPECT_EQ(e.sx, a.sx);
    EXPECT_EQ(e.sy, a.sy);
    EXPECT_EQ(e.sw, a.sw);
    EXPECT_EQ(e.sh, a.sh);
    EXPECT_EQ(e.x, a.x);
    EXPECT_EQ(e.y, a.y);
    EXPECT_EQ(e.w, a.w);
    EXPECT_EQ(e.h, a.h);
}

bool is_tile(const Event& e, int value, int column, int row) {
    // The atlas holds four 50-pixel tiles per row, and cells are offset by (-13, -20): value 6 in
    // column 2, row 3 means source (100, 50) and destination (87, 130), drawn untinted.
    return e.kind == Kind::picture && e.picture == Pic::tile_atlas && e.sx == (value % 4) * 50 &&
           e.sy == (value / 4) * 50 && e.sw == 50 && e.sh == 50 && e.w == 50 && e.h == 50 && e.x == 50 * column - 13 &&
           e.y == 50 * row - 20 && e.colour == WHITE;
}

std::vector<Event> figures(std::span<const Event> frame) {
    auto shadow = std::find_if(frame.begin(), frame.end(), [](const Event& e) {
        // The shadow strip is the atlas picture with source corner (180, 80); a frame without one
        // has no figure layer, and the result is empty.
        return e.kind == Kind::picture && e.picture == Pic::tile_atlas && e.sx == 180 && e.sy == 80;
    });
    std::vector<Event> drawn;
    if (shadow == frame.end()) return drawn;
    // Collects only pictures, from just after the shadow up to the first text event or the frame's
    // end.
    for (auto e = shadow + 1; e != frame.end() && e->kind != Kind::text; ++e)
        if (e->kind == Kind::picture) drawn.push_back(*e);
    return drawn;
}

}  // namespace recorded
