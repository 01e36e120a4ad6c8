// The play screen at rest: a frame that would draw the picture already on
// screen only rests (10 ms); every frame that changes something is drawn and
// flipped as before. 0.2 s after the last flip the picture is shown again:
// drawn whole the first time, by a flip alone once drawn twice running,
// whole again 2 s after it was last drawn. The info panel held up is such a
// picture too.
#include <algorithm>
#include <set>

#include <allegro5/allegro.h>

#include "assets/assets.h"
#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

namespace {

bool drawing(const Event& e) {
    switch (e.kind) {
        case Kind::picture:
        case Kind::text:
        case Kind::line:
        case Kind::rectangle:
        case Kind::filled_rectangle:
        case Kind::clear:
        case Kind::target:
        case Kind::flip: return true;
        default: return false;
    }
}

// The pointer: over no button, then over the info button (250), elsewhere
// on it (260), off it again (265); the primary button held there (270-272).
void pointer(const Run& r, Held& held) {
    if (r.polling != Kind::mouse) return;
    held.mouse_x = 300, held.mouse_y = 600;
    if (r.frame >= 250 && r.frame < 265) held.mouse_x = r.frame < 260 ? 760 : 770, held.mouse_y = 30;
    if (r.frame >= 270 && r.frame <= 272) held.buttons = 1;
}

// The frames drawn whole, and those that only flipped (the repaint): every
// frame that is neither only rests, 10 ms.
struct Drawn {
    std::set<int> whole, flipped;
};

Drawn drawn_frames(const Run& run) {
    Drawn out;
    for (int frame = 0; frame < run.frames_played; frame++) {
        auto events = run.frame_events(frame);
        int flips = count(events, Kind::flip);
        EXPECT_LE(flips, 1) << "frame " << frame;
        bool drew = std::any_of(events.begin(), events.end(),
                                [](const Event& e) { return drawing(e) && e.kind != Kind::flip; });
        if (drew) {
            EXPECT_EQ(flips, 1) << "frame " << frame << " drawn and not shown";
            out.whole.insert(frame);
            continue;
        }
        if (flips) out.flipped.insert(frame);
        SCOPED_TRACE("frame " + std::to_string(frame) + ", not drawn");
        auto rests = only(events, Kind::rest);
        EXPECT_EQ(rests.size(), 1u);
        if (!rests.empty()) {
            EXPECT_NEAR(rests[0].seconds, 0.01, 1e-6);
        }
    }
    return out;
}

}  // namespace

RECORDED_TEST(QuietIdle, OnlyFramesThatChangeThePictureAreDrawn) {
    write_file("media/mapy30.txt", level_file({push_level()}));
    Run run = play(
        {.input = together({pointer, hold(ALLEGRO_KEY_RIGHT, 150, 150), hold(ALLEGRO_KEY_I, 300, 330), quit_at(350)})});
    ASSERT_EQ(run.frames_played, 351);

    // A drawn frame rests 2 ms (its speed's rest), one that is not 10 ms: the
    // repaint comes 21 frames after a drawn frame (0.002 + 20 x 0.01 s), 20
    // after a repaint by a flip alone.
    std::set<int> whole = {0, 21, 200, 221, 251, 266, 295, 300, 321, 331, 350};
    for (int frame = 150; frame < 200; frame++) whole.insert(frame);   // the push, all 50 frames
    for (int frame = 270; frame <= 274; frame++) whole.insert(frame);  // the button, the poll after, then once quiet
    std::set<int> flipped = {42, 62, 82, 102, 122, 142, 242};
    auto got = drawn_frames(run);
    EXPECT_EQ(got.whole, whole);
    EXPECT_EQ(got.flipped, flipped);

    // A drawn frame draws it all: board, figure, status bar, sound icon.
    for (int frame : {21, 200, 251, 321}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        auto pictures = only(run.frame_events(frame), Kind::picture);
        ASSERT_FALSE(pictures.empty());
        EXPECT_EQ(pictures.front().picture, Pic::background);
        EXPECT_EQ(pictures.back().sx, 350);  // the sound icon, last
        EXPECT_GE(count(run.frame_events(frame), Kind::text), 6);
    }
    // The info button lit from the frame after the pointer came, the panel with I.
    auto lit = [&](int frame) {
        for (const Event& e : only(run.frame_events(frame), Kind::picture))
            if (e.sx == 10 && e.sy == 205) return true;
        return false;
    };
    EXPECT_TRUE(lit(251));
    EXPECT_FALSE(lit(266));
    // I held from 300 to 330: the panel drawn with it and with its repaint, gone at 331.
    EXPECT_EQ(count_calls(run.frame_events(300), "draw_info_panel"), 1);
    EXPECT_EQ(count_calls(run.frame_events(321), "draw_info_panel"), 1);
    EXPECT_EQ(count_calls(run.frame_events(331), "draw_info_panel"), 0);
}

// At the fastest speed a frame rests nothing: one that is not drawn rests
// 10 ms, so that standing still takes next to no processor time.
RECORDED_TEST(QuietIdle, FastestSpeedStillRests) {
    write_file("media/dane.txt", stored_progress("0 4 0 1 1"));
    Run run = play({.input = quit_at(10)});
    auto first = only(run.frame_events(0), Kind::rest);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].seconds, 0);
    for (int frame = 1; frame < 10; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(count(run.frame_events(frame), Kind::flip), 0);
        auto rests = only(run.frame_events(frame), Kind::rest);
        ASSERT_EQ(rests.size(), 1u);
        EXPECT_NEAR(rests[0].seconds, 0.01, 1e-9);
    }
}

// Left alone: drawn at 0 and 21, flipped every 0.2 s from then on, drawn
// whole again in the first repaint 2 s after frame 21's.
RECORDED_TEST(QuietIdle, RepaintsByFlipAndWholeEveryTwoSeconds) {
    Run run = play({.input = quit_at(250)});
    auto got = drawn_frames(run);
    EXPECT_EQ(got.whole, (std::set<int>{0, 21, 222, 250}));
    EXPECT_EQ(got.flipped, (std::set<int>{42, 62, 82, 102, 122, 142, 162, 182, 202, 243}));
}

// A window made larger while the screen rests shows the picture elsewhere:
// the next frame draws it anew, though nothing else changed.
RECORDED_TEST(QuietIdle, ResizedWindowDrawnAnew) {
    Run run = play({.input = [](const Run& r, Held& held) {
        if (r.polling == Kind::keyboard && r.polls_in_frame == 1 && r.frame == 30)
            al_resize_display(game_assets.display, 1600, 900);
        quit_at(60)(r, held);
    }});
    for (int frame = 22; frame <= 30; frame++)
        EXPECT_EQ(count(run.frame_events(frame), Kind::picture), 0) << "frame " << frame;
    auto pictures = only(run.frame_events(31), Kind::picture);
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures.front().picture, Pic::background);
    EXPECT_EQ(pictures.back().sx, 350);  // the sound icon, last
}
