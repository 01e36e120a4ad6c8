// The status bar over the top bar: labels, numbers, the button picture and
// the highlight of the button under the pointer.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "assets/assets.h"
#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

namespace {

// A texts file whose status labels are easy to tell apart; slot 43 holds the
// level number itself.
std::string texts_file() {
    // Fifty lines, one per slot. Slots without a special label read "slot" plus their number.
    std::string file;
    for (int slot = 0; slot < 50; slot++) {
        std::string text = "slot" + std::to_string(slot);
        // A printf-style pattern: with level 2 it is drawn as the label "L2:".
        if (slot == 43) text = "L%d:";
        if (slot == 44) text = "Speed:";
        if (slot == 45) text = "Pushes:";
        file += text + "\n";
    }
    return file;
}

}  // namespace

RECORDED_TEST(StatusBar, TextsColoursAndPlaces) {
    write_file("media/tekstyOrvo.txt", texts_file());
    // Speed 3 and level 2 come from this progress and show up as " 3" and "2" in the expected
    // texts.
    write_file("media/dane.txt", stored_progress("0.001 3 0 2 2"));
    int label_width = -1;
    Run run = play({.input = [&](const Run& r, Held& held) {
        // Measured once, on the first call of the input callback, from the font the speed label
        // uses. The speed number sits at the label's width plus 58, so a 50-pixel label would put
        // it at x 108.
        if (label_width < 0) label_width = al_get_text_width(game_assets.font_18, "Speed:");
        // The run still ends after frame 0.
        quit_at(0)(r, held);
    }});
    struct Text {
        const char* what;
        std::string text;
        Font font;
        Rgba colour;
        float x, y;
        int align;
    } expected[] = {
        {"speed label", "Speed:", Font::f18, rgb(188, 188, 188), 60, 23, ALLEGRO_ALIGN_LEFT},
        {"speed", " 3", Font::f22, rgb(222, 222, 22), static_cast<float>(label_width + 58), 21, ALLEGRO_ALIGN_LEFT},
        {"pushes label", "Pushes:", Font::f18, rgb(188, 188, 188), 420, 22, ALLEGRO_ALIGN_RIGHT},
        {"pushes", "0", Font::f18, rgb(222, 222, 22), 420, 22, ALLEGRO_ALIGN_LEFT},
        {"level label", "L2:", Font::f18, rgb(188, 188, 188), 640, 23, ALLEGRO_ALIGN_RIGHT},
        {"level", "2", Font::f22, rgb(222, 222, 2), 645, 21, ALLEGRO_ALIGN_LEFT},
    };
    // Only frame 0's texts are compared, in the order they were drawn.
    auto texts = only(run.frame_events(0), Kind::text);
    ASSERT_EQ(texts.size(), std::size(expected));
    for (size_t i = 0; i < texts.size(); i++) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(texts[i].text, expected[i].text);
        EXPECT_EQ(texts[i].font, expected[i].font);
        EXPECT_EQ(texts[i].colour, expected[i].colour);
        EXPECT_EQ(texts[i].x, expected[i].x);
        EXPECT_EQ(texts[i].y, expected[i].y);
        EXPECT_EQ(texts[i].flags, expected[i].align);
        EXPECT_EQ(texts[i].target, Pic::back_buffer);
    }
}

RECORDED_TEST(StatusBar, ButtonPictureAndHighlightUnderThePointer) {
    struct Case {
        int mouse_x, mouse_y;
        int sx, sy, sw, sh, x, y;  // the highlight; sw 0 for none
    } cases[] = {
        {760, 30, 10, 205, 60, 25, 741, 19},   // info
        {850, 30, 80, 205, 90, 25, 811, 19},   // restart
        {940, 30, 180, 205, 70, 25, 911, 19},  // menu
        {600, 30, 0, 0, 0, 0, 0, 0},           // the bar, no button
        {760, 60, 0, 0, 0, 0, 0, 0},           // under the info button
    };
    const int n = std::size(cases);
    // Frame k polls the pointer of case k; frame k + 1 shows its highlight.
    Run run = play({.input = [&](const Run& r, Held& held) {
        // Frames outside 0..n-1 leave the pointer where it was.
        if (r.frame >= 0 && r.frame < n) {
            held.mouse_x = cases[r.frame].mouse_x;
            held.mouse_y = cases[r.frame].mouse_y;
        }
        // Quitting at frame n lets the last case's highlight show in frame n.
        quit_at(n)(r, held);
    }});
    for (int k = 0; k < n; k++) {
        const Case& c = cases[k];
        SCOPED_TRACE("pointer at " + std::to_string(c.mouse_x) + "," + std::to_string(c.mouse_y));
        auto frame = run.frame_events(k + 1);
        auto texts = only(frame, Kind::text);
        ASSERT_FALSE(texts.empty());
        // What the status bar draws after its last text: the buttons, then a highlight.
        std::vector<Event> after;
        bool past_texts = false;
        for (const Event& e : frame) {
            // The level number at x 645 is the last status text. Pictures drawn after it are
            // collected, except those cut from the atlas at 350,175.
            if (e.kind == Kind::text && e.x == 645) past_texts = true;
            else if (past_texts && e.kind == Kind::picture && !(e.sx == 350 && e.sy == 175)) after.push_back(e);
        }
        // The button strip is always drawn; a highlight is drawn only when the case's sw is
        // nonzero, so the 600,30 and 760,60 cases expect one picture.
        ASSERT_EQ(after.size(), c.sw ? 2u : 1u);
        EXPECT_EQ(after[0].picture, Pic::tile_atlas);
        EXPECT_EQ(after[0].sx, 10);
        EXPECT_EQ(after[0].sy, 160);
        EXPECT_EQ(after[0].sw, 300);
        EXPECT_EQ(after[0].sh, 36);
        // The strip spans x 740 to 1040. Each highlight lands at its source x plus 731, for
        // example sx 80 at x 811, which is one pixel right of where the strip draws that source
        // column.
        EXPECT_EQ(after[0].x, 740);
        EXPECT_EQ(after[0].y, 13);
        if (c.sw) {
            const Event& lit = after[1];
            EXPECT_EQ(lit.picture, Pic::tile_atlas);
            EXPECT_EQ(lit.sx, c.sx);
            EXPECT_EQ(lit.sy, c.sy);
            EXPECT_EQ(lit.sw, c.sw);
            EXPECT_EQ(lit.sh, c.sh);
            EXPECT_EQ(lit.x, c.x);
            EXPECT_EQ(lit.y, c.y);
        }
    }
}
