// The info panel: row by row, and on screen exactly while I or the info
// button is held.
#include <algorithm>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "recorded_checks.h"
#include "recorder.h"
#include "screen_passes.h"

using namespace recorded;

RECORDED_TEST(InfoPanel, RowByRow) {
    write_file("media/tekstyOrvo.txt", numbered_ui_texts());
    write_file("media/mapy30.txt", levels_file(7));
    // A walk left starts in frame 0 and goes on under the panel.
    Run run = play({.input = together({hold(ALLEGRO_KEY_LEFT, 0, 0), hold(ALLEGRO_KEY_I, 1, 1), quit_at(2)})});
    ASSERT_EQ(run.calls("draw_info_panel"), 1);
    auto panel = run.during("draw_info_panel");

    struct Shape {
        Kind kind;
        Rgba colour;
        float thickness;
    } shapes[] = {
        {Kind::filled_rectangle, rgba(0, 0, 0, 180), 0},
        {Kind::rectangle, rgba(0, 0, 0, 150), 4},
        {Kind::rectangle, rgb(111, 222, 111), 2},
    };
    const Rgba heading = rgb(120, 200, 200), body = rgb(200, 200, 200);
    const int C = ALLEGRO_ALIGN_CENTRE, L = ALLEGRO_ALIGN_LEFT;
    struct Row {
        std::string text;
        Font font;
        Rgba colour;
        float x, y;
        int align;
    };
    std::vector<Row> rows = {
        {"slot 14", Font::bold_26, heading, 506, 215, C},
        {"slot 15: 7", Font::f18, heading, 506, 238, C},  // the levels in the file
        {"slot 16", Font::f18, body, 330, 265, L},
        {"slot 17", Font::f18, body, 330, 285, L},
    };
    for (int k = 0; k < 7; k++) {
        rows.push_back({"slot " + std::to_string(18 + k), Font::f18, body, 350, 320.0f + 20 * k, L});
        rows.push_back({"slot " + std::to_string(25 + k), Font::f18, body, 470, 320.0f + 20 * k, L});
    }
    rows.push_back({"slot 32", Font::f18, heading, 506, 505, C});

    std::vector<Event> drawn;
    for (const Event& e : panel)
        if (e.kind == Kind::filled_rectangle || e.kind == Kind::rectangle || e.kind == Kind::text ||
            e.kind == Kind::picture || e.kind == Kind::line)
            drawn.push_back(e);
    ASSERT_EQ(drawn.size(), 3 + rows.size() + 1);
    for (size_t i = 0; i < drawn.size(); i++) {
        SCOPED_TRACE(describe(drawn[i]));
        EXPECT_EQ(drawn[i].target, Pic::back_buffer);
    }
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(describe(drawn[i]));
        EXPECT_EQ(drawn[i].kind, shapes[i].kind);
        EXPECT_EQ(drawn[i].colour, shapes[i].colour);
        EXPECT_EQ(drawn[i].thickness, shapes[i].thickness);
        EXPECT_EQ(drawn[i].x, 300);
        EXPECT_EQ(drawn[i].y, 190);
        EXPECT_EQ(drawn[i].x2, 723);
        EXPECT_EQ(drawn[i].y2, 566);
    }
    for (size_t i = 0; i < rows.size(); i++) {
        const Event& e = drawn[3 + i];
        const Row& row = rows[i];
        SCOPED_TRACE(row.text);
        ASSERT_EQ(e.kind, Kind::text);
        EXPECT_EQ(e.text, row.text);
        EXPECT_EQ(e.font, row.font);
        EXPECT_EQ(e.colour, row.colour);
        EXPECT_EQ(e.x, row.x);
        EXPECT_EQ(e.y, row.y);
        EXPECT_EQ(e.flags, row.align);
    }
    // The credit line: a text of the program's own, not a slot.
    const Event& credit = drawn.back();
    ASSERT_EQ(credit.kind, Kind::text);
    EXPECT_FALSE(credit.text.empty());
    EXPECT_EQ(credit.text.find("slot"), std::string_view::npos);
    EXPECT_EQ(credit.font, Font::f18);
    EXPECT_EQ(credit.colour, rgb(100, 160, 160));
    EXPECT_EQ(credit.x, 506);
    EXPECT_EQ(credit.y, 530);
    EXPECT_EQ(credit.flags, C);

    // Over the status bar, under the sound icon, before the flip.
    auto frame = run.frame_events(1);
    auto at = [&](auto is) { return std::find_if(frame.begin(), frame.end(), is) - frame.begin(); };
    auto entered = at([](const Event& e) { return e.kind == Kind::enter && e.text == "draw_info_panel"; });
    auto level_number = at([](const Event& e) { return e.kind == Kind::text && e.x == 645; });
    auto icon = at([](const Event& e) { return e.kind == Kind::picture && e.sx == 350 && e.sy == 175; });
    auto flip = at([](const Event& e) { return e.kind == Kind::flip; });
    EXPECT_LT(level_number, entered);
    EXPECT_LT(entered, icon);
    EXPECT_LT(icon, flip);
    auto figure = figures(frame);
    ASSERT_FALSE(figure.empty());
    EXPECT_EQ(figure.back().x, 50 * 5 - 13 - 2);
}

RECORDED_TEST(InfoPanel, ShownWhileIOrItsButtonIsHeld) {
    struct Case {
        const char* what;
        int key;                 // held in frames 1 to 3 of the case
        int buttons;             // with the pointer on the info button in frames 1 to 3
        std::vector<int> shown;  // frames of the case with the panel
    } cases[] = {
        {"I", ALLEGRO_KEY_I, 0, {1, 2, 3}},
        // The hit test sees the pointer of the frame before.
        {"primary button on the info button", 0, 1, {2, 3, 4}},
        {"secondary button", 0, 2, {}},
        {"primary and secondary buttons", 0, 3, {}},
        {"primary and middle buttons", 0, 5, {}},
        {"pointer on the info button, no button", 0, 0, {}},
        {"another key", ALLEGRO_KEY_O, 0, {}},
    };
    const int n = std::size(cases), span = 6;
    // Case k takes frames 6k to 6k + 5.
    Run run = play({.input = [&](const Run& r, Held& held) {
        if (r.frame < 0 || r.frame >= n * span) {
            if (r.frame >= n * span) held.press(ALLEGRO_KEY_ESCAPE);
            return;
        }
        const Case& c = cases[r.frame / span];
        int in_case = r.frame % span;
        if (in_case >= 1 && in_case <= 3) {
            if (c.key) held.press(c.key);
            held.mouse_x = 760;
            held.mouse_y = 30;
            held.buttons = c.buttons;
        }
    }});
    // On screen in a frame: the last flip so far drew it. A frame that only
    // rests leaves the picture (and the panel) as it stands.
    bool on_screen = false;
    for (int k = 0; k < n; k++) {
        SCOPED_TRACE(cases[k].what);
        std::vector<int> shown;
        for (int f = 0; f < span; f++) {
            auto events = run.frame_events(span * k + f);
            int calls = count_calls(events, "draw_info_panel");
            ASSERT_LE(calls, 1);
            int flips = count(events, Kind::flip);
            ASSERT_LE(flips, 1);
            if (flips) on_screen = calls == 1;
            else EXPECT_EQ(calls, 0) << "frame " << f << ": drawn and not shown";
            if (on_screen) shown.push_back(f);
        }
        EXPECT_EQ(shown, cases[k].shown);
    }
    // Held, the panel is drawn when it comes, when the pointer's highlight
    // under it changes and for the repaint, not in every frame.
    std::vector<int> drawn;
    for (int f = 0; f < span; f++)
        if (count_calls(run.frame_events(f), "draw_info_panel")) drawn.push_back(f);
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
}
