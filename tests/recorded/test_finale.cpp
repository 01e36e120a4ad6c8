// The finale after the last level of the file: every pass of the counter's
// run (the pulse, the ticks, the counter, the pictures' fade, the banner, the
// growing frame, the music at count 1), each pass's rest and flip and what
// it leaves on screen when it draws only what changed, its end by ENTER,
// PAD_ENTER or by itself after count 102, ESC, and the saves around it.
#include <cmath>
#include <cstdio>
#include <set>

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>

#include "level/board.h"
#include "level/progress.h"
#include "recorded_checks.h"
#include "recorder.h"
#include "result_fixtures.h"

using namespace recorded;

namespace {

// Forty levels of one push each; the progress stands at the last.
void write_forty_levels(const std::string& progress) {
    write_texts(RESULT_TEXTS);
    write_file("media/mapy30.txt", level_file(std::vector(40, corridor_level(1))));
    write_file("media/dane.txt", stored_progress(progress));
}

// The loop values of the finale, pass by pass, as the game is to move them.
struct FinaleModel {
    int pulse = 100;
    bool rising = true;
    int ticks = 0;
    int count = 0;
    int alpha = 0;
    bool alpha_rising = true;
    int shift = 0;
    bool music_started = false;

    void step() {
        if (pulse == 120) pulse = 121, rising = true;
        else if (pulse == 220) pulse = 219, rising = false;
        else pulse += rising ? 1 : -1;
        if (pulse % 10 == 0) ticks++;
        if (pulse % 44 == 0) {
            if (alpha_rising && count <= 19) alpha++;
            if (!alpha_rising && count > 85) alpha--;
        }
        if (ticks > 86) ticks = 0, count++;
        if (alpha > 254) alpha_rising = false;
        else if (alpha <= 0) alpha_rising = true;
        if (count > 3 && pulse % 15 == 0 && ++shift > 1800) shift = 0;
    }
};

std::string rgba_text(Rgba c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// What a pass of the finale must show, in a form that compares.
std::string sig(const Event& e) {
    char line[256];
    switch (e.kind) {
        case Kind::picture:
            snprintf(line, sizeof line, "picture %d (%g,%g) at (%g,%g) tint %s onto %d", int(e.picture), e.sx, e.sy,
                     e.x, e.y, rgba_text(e.colour).c_str(), int(e.target));
            return line;
        case Kind::rectangle:
            snprintf(line, sizeof line, "rectangle (%g,%g)-(%g,%g) %s thickness %g", e.x, e.y, e.x2, e.y2,
                     rgba_text(e.colour).c_str(), e.thickness);
            return line;
        case Kind::text:
            snprintf(line, sizeof line, "text font %d %s at (%g,%g) align %d \"%s\"", int(e.font),
                     rgba_text(e.colour).c_str(), e.x, e.y, e.flags, std::string(e.text).c_str());
            return line;
        case Kind::sample:
            snprintf(line, sizeof line, "sample %d gain %g pan %g speed %g mode %d", int(e.sound), e.gain, e.pan,
                     e.speed, e.mode);
            return line;
        case Kind::rest: snprintf(line, sizeof line, "rest %.6f", e.seconds); return line;
        case Kind::flip: return "flip";
        case Kind::stop_samples: return e.sound == Sound::music ? "stop music" : "stop samples";
        default: return describe(e);
    }
}

Event picture(Pic which, float x, float y, Rgba tint = WHITE) {
    Event e{Kind::picture};
    e.picture = which, e.target = Pic::back_buffer, e.x = x, e.y = y, e.colour = tint;
    return e;
}

Event rectangle(float x, float y, float x2, float y2, Rgba colour, float thickness) {
    Event e{Kind::rectangle};
    e.x = x, e.y = y, e.x2 = x2, e.y2 = y2, e.colour = colour, e.thickness = thickness;
    return e;
}

// What one pass leaves on screen, as far as the finale changes it: what the
// buffer it drew into holds after it (a pass draws only where its picture
// differs from the one that buffer held, two passes before).
struct PassView {
    int count = -1;
    int alpha = -1;
    float banner_x = NAN;  // NAN: the banner is not in sight
    int frame_t = -1;      // the growing frame's alpha, -1 when not shown
    float frame_thickness = 0;
    float frame_x1 = 0;
    bool music = false;
};

// The parts of a finale pass in the order it draws them.
enum Part { SPARE, PANEL_FRAME, BACKGROUND, RESULT_PICTURE, COUNTER, BANNER, GROWING_FRAME, RESULT_BUFFER, NOT_A_PART };

struct Clip {
    int x, y, w, h;
    bool operator==(const Clip&) const = default;
    bool meets(float x1, float y1, float x2, float y2) const { return x < x2 && x1 < x + w && y < y2 && y1 < y + h; }
};
Clip clip_of(const Event& e) { return {e.clip_x, e.clip_y, e.clip_w, e.clip_h}; }
constexpr Clip WHOLE_SCREEN = {0, 0, 1024, 768};
constexpr float BANNER_WIDTH = 1600, BANNER_TOP = 668, BANNER_BOTTOM = 758;

float banner_in_sight(int shift) { return 1300 - shift < 1024 ? 1300 - shift : NAN; }
int frame_shown(const FinaleModel& m) { return m.count >= 2 && m.count <= 99 ? m.ticks : -1; }

// Follows the finale's passes through Script::keep, checks each against the
// model and keeps only what the test reads afterwards.
class FinaleWatch {
public:
    explicit FinaleWatch(int end_pass = 0) : end_pass_(end_pass) {}

    bool keep(const Event& e) {
        measure_heading(e, heading);
        if (e.kind == Kind::enter && e.text == "show_result") in_result_ = true;
        if (e.kind == Kind::enter && e.text == "show_finale") {
            finish_pass();
            closing_ = true;
        }
        if (e.kind == Kind::leave && e.text == "show_result") {
            finish_pass();
            in_result_ = false;
        }
        // The slide-in's keyboard reads come before the loop's first pass.
        if (in_result_ && !closing_ && e.kind == Kind::keyboard && ++reads_ > RESULT_SLIDE_PASSES) {
            finish_pass();
            in_loop_ = true;
            passes++;
            return true;
        }
        if (in_loop_) {
            pass_.push_back(e);
            return e.kind == Kind::sample || e.kind == Kind::stop_samples || e.kind == Kind::enter ||
                   e.kind == Kind::leave || e.kind == Kind::save || e.kind == Kind::flip;
        }
        return true;
    }

    int heading = -1;
    int passes = 0;
    std::vector<PassView> views;  // views[p - 1] for pass p
    std::vector<std::string> mismatches;
    bool captured_before_closing = false;
    int whole_passes = 0;

private:
    void finish_pass() {
        if (!in_loop_) return;
        in_loop_ = false;
        model_.step();
        int x1 = 462 - heading / 2, x2 = 562 + heading / 2;
        const FinaleModel& m = model_;
        std::vector<std::string> problems;
        auto problem = [&](const std::string& what) { problems.push_back(what); };

        // Each part the pass draws, with this pass's values.
        Rgba fade = rgba(m.alpha, m.alpha, m.alpha, m.alpha);
        std::string counter_text = std::to_string(m.count) + " / 100";
        int t = m.ticks;
        const Event wanted[] = {
            picture(Pic::spare_buffer, 0, 0),
            rectangle(x1, 250, x2, 416, rgb(0, 200, 50), 4),
            picture(Pic::background, 0, 0, fade),
            picture(Pic::result_picture, 200, 150, fade),
            [&] {
                Event counter{Kind::text};
                counter.font = Font::bold_26, counter.colour = rgb(222, 222, 222), counter.x = 300, counter.y = 100;
                counter.flags = ALLEGRO_ALIGN_CENTRE;
                counter.text = counter_text;
                return counter;
            }(),
            picture(Pic::banner, 1300 - m.shift, 668),
            rectangle(x1 - 5 - t, 245 - t, x2 + 5 + t, 421 + t, rgba(55, 55, 55, t), 10 - t / 5),
            picture(Pic::result_buffer, 0, 0),
        };
        auto part_of = [&](const Event& e) {
            if (e.kind == Kind::picture) {
                for (Part p : {SPARE, BACKGROUND, RESULT_PICTURE, BANNER, RESULT_BUFFER})
                    if (e.picture == wanted[p].picture) return p;
            }
            if (e.kind == Kind::text && e.font == Font::bold_26) return COUNTER;
            if (e.kind == Kind::rectangle) return e.colour.r == 55 ? GROWING_FRAME : PANEL_FRAME;
            return NOT_A_PART;
        };

        PassView& shown = shown_[passes % 2];
        std::vector<std::string> tail;
        bool drew[NOT_A_PART] = {}, whole = false, music = false;
        std::vector<Clip> painted_clips;
        Clip group{-1, -1, -1, -1};
        int last_part = -1;
        bool spare_in_group = false;
        for (const Event& e : pass_) {
            if (e.kind == Kind::target || e.kind == Kind::enter || e.kind == Kind::leave || e.kind == Kind::save)
                continue;
            // The frame taken for the closing screen, while the back buffer still holds it.
            if (e.kind == Kind::picture && e.picture == Pic::back_buffer && e.target == Pic::screen_buffer) {
                captured_before_closing = passes == end_pass_ || m.count > 102;
                continue;
            }
            if (e.kind == Kind::sample && e.sound == Sound::music) {
                music = true;
                continue;
            }
            Part part = part_of(e);
            if (part == NOT_A_PART) {
                tail.push_back(sig(e));
                continue;
            }
            if (!tail.empty()) problem("drawn after the rest: " + sig(e));
            if (sig(e) != sig(wanted[part])) problem("drawn " + sig(e) + ", not " + sig(wanted[part]));
            // Within one clipping rectangle the parts come in their order.
            if (clip_of(e) != group) group = clip_of(e), last_part = -1, spare_in_group = false;
            if (part <= last_part) problem("out of order: " + sig(e));
            spare_in_group = spare_in_group || part == SPARE;
            if (part == BACKGROUND && e.colour.a != 255 && !spare_in_group)
                problem("a faded background without the spare buffer beneath it");
            last_part = part;
            drew[part] = true;
            // The background covers the picture (the spare buffer and the
            // panel's frame beneath it show only while it is faded).
            if (part == BACKGROUND) {
                painted_clips.push_back(clip_of(e));
                if (clip_of(e) == WHOLE_SCREEN) {
                    whole = true;
                    shown.banner_x = NAN;
                    shown.frame_t = -1;
                }
                shown.alpha = e.colour.a;
            }
            if (part == COUNTER) shown.count = std::atoi(std::string(e.text).c_str());
            if (part == BANNER) shown.banner_x = e.x < 1024 ? e.x : NAN;  // drawn past the edge, it shows nothing
            if (part == GROWING_FRAME)
                shown.frame_t = e.colour.a, shown.frame_thickness = e.thickness, shown.frame_x1 = e.x;
        }
        // What the pass painted over without drawing it again is gone.
        for (const Clip& c : painted_clips) {
            if (!drew[BANNER] && !std::isnan(shown.banner_x) &&
                c.meets(shown.banner_x, BANNER_TOP, shown.banner_x + BANNER_WIDTH, BANNER_BOTTOM))
                shown.banner_x = NAN;
            if (!drew[GROWING_FRAME] && shown.frame_t >= 0) {
                float fx1 = shown.frame_x1, fy1 = 245 - shown.frame_t, fx2 = x2 + 5 + shown.frame_t,
                      fy2 = 421 + shown.frame_t;
                if (c.meets(fx1 - 1, fy1 - 1, fx2 + 1, fy1 + 1) || c.meets(fx1 - 1, fy2 - 1, fx2 + 1, fy2 + 1) ||
                    c.meets(fx1 - 1, fy1 - 1, fx1 + 1, fy2 + 1) || c.meets(fx2 - 1, fy1 - 1, fx2 + 1, fy2 + 1))
                    shown.frame_t = -1;
            }
        }

        bool music_due = m.count == 1 && !model_.music_started;
        if (music_due) model_.music_started = true;
        if (music != music_due) problem(music ? "music started" : "music not started");
        // Every pass rests 2 ms and flips once; the last also stops every sample.
        std::vector<std::string> want_tail = {"rest 0.002000", "flip"};
        bool ending = passes == end_pass_ || m.count > 102;
        if (ending) {
            want_tail.push_back("stop samples");
            // The music is a stream of its own, stopped with the samples.
            if (model_.music_started) want_tail.push_back("stop music");
        }
        if (tail != want_tail) {
            std::string got;
            for (const std::string& s : tail) got += " [" + s + "]";
            problem("ends in" + got);
        }

        // What changed since the picture this buffer held is drawn again; the
        // fade changes all of it; a pass that changes nothing draws nothing.
        const FinaleModel& held = past_[1];
        bool known = passes > 2;
        if ((!known || held.alpha != m.alpha) && !whole) problem("not drawn whole");
        if (known && !whole) {
            if (held.count != m.count && !drew[COUNTER]) problem("the counter's step not drawn");
            if (held.shift != m.shift && !std::isnan(banner_in_sight(m.shift)) && !drew[BANNER])
                problem("the banner's step not drawn");
            if (frame_shown(held) != frame_shown(m) && frame_shown(m) >= 0 && !drew[GROWING_FRAME])
                problem("the growing frame's step not drawn");
            bool same = held.count == m.count && held.shift == m.shift && frame_shown(held) == frame_shown(m);
            if (same && !painted_clips.empty()) problem("drawn though its buffer holds its picture");
        }
        whole_passes += whole;

        PassView view = shown;
        view.music = music;
        views.push_back(view);
        bool banner_right = std::isnan(view.banner_x) ? std::isnan(banner_in_sight(m.shift))
                                                      : view.banner_x == banner_in_sight(m.shift);
        if (view.count != m.count || view.alpha != m.alpha || !banner_right || view.frame_t != frame_shown(m))
            problem("shows count " + std::to_string(view.count) + ", alpha " + std::to_string(view.alpha) +
                    ", banner at " + std::to_string(view.banner_x) + ", frame " + std::to_string(view.frame_t) +
                    "; should be " + std::to_string(m.count) + ", " + std::to_string(m.alpha) + ", " +
                    std::to_string(banner_in_sight(m.shift)) + ", " + std::to_string(frame_shown(m)));
        if (!problems.empty() && mismatches.size() < 5) {
            std::string message = "pass " + std::to_string(passes) + ":";
            for (const std::string& p : problems) message += "\n    " + p;
            mismatches.push_back(message);
        }
        past_[1] = past_[0];
        past_[0] = m;
        pass_.clear();
    }

    int end_pass_;
    size_t reads_ = 0;
    bool in_result_ = false, closing_ = false, in_loop_ = false;
    std::vector<Event> pass_;
    FinaleModel model_;
    FinaleModel past_[2];  // the model after the pass before, and the one before that
    PassView shown_[2];    // what each of the display's two buffers holds
};

// After the run of levels has started over (solved_count 0): `key` (if
// any) in the result screen, ESC in play.
Input after_the_run(int key = 0) {
    return [=](const Run& r, Held& held) {
        if (r.polling != Kind::keyboard || r.frame == QUIT || solved_count != 0) return;
        if (!r.in("show_result")) held.press(ALLEGRO_KEY_ESCAPE);
        else if (key) held.press(key);
    };
}

Input on_finale_pass(int key, std::function<bool(int)> pass_holds) {
    return [=](const Run& r, Held& held) {
        if (r.polling == Kind::keyboard && r.in("show_result") && pass_holds(result_pass(r))) held.press(key);
    };
}

std::span<const Event> after_closing(const Run& run) {
    auto all = run.during("show_result");
    auto closing = run.during("show_finale");
    if (closing.empty()) return {};
    return {closing.end() + 1, all.end()};
}

}  // namespace

// Nothing held: the counter runs one step per 870 passes and the run ends by
// itself in the pass that takes it past 102; the music starts at count 1
// though the cues are off.
RECORDED_TEST(Finale, CounterRunsToTheEndByItself) {
    write_forty_levels("0.002 2 1 40 39");
    FinaleWatch watch;
    Run run = play({.input = together({hold(ALLEGRO_KEY_RIGHT, 0, 0), after_the_run(ALLEGRO_KEY_ENTER)}),
                    .keep = [&](const Event& e) { return watch.keep(e); }});
    ASSERT_GT(watch.heading, 0);
    EXPECT_EQ(watch.passes, 89'610);
    for (const std::string& m : watch.mismatches) ADD_FAILURE() << m;
    ASSERT_EQ(watch.views.size(), 89'610u);
    // Drawn whole: the first two passes, the fade's 510 steps in the pass of
    // each and the next, and both buffers every 2 s (1,000 passes' rests).
    EXPECT_LE(watch.whole_passes, 2 + 510 * 2 + 2 * 90) << "passes drawn whole";

    // What the design's numbers give at chosen passes.
    const struct {
        int pass, count, alpha;
        float banner_x;
        int frame_t;  // -1: no growing frame
        float thickness;
    } anchors[] = {
        {1, 0, 0, 1300, -1, 0},         {31, 0, 0, 1300, -1, 0},        {32, 0, 1, 1300, -1, 0},
        {208, 0, 5, 1300, -1, 0},       {869, 0, 21, 1300, -1, 0},      {870, 1, 21, 1300, -1, 0},
        {1739, 1, 43, 1300, -1, 0},     {1740, 2, 43, 1300, 0, 10},     {1750, 2, 43, 1300, 1, 10},
        {3479, 3, 87, 1300, 86, -7},    {3480, 4, 87, 1299, 0, 10},     {10'208, 11, 255, -1, -2, 0},
        {31'160, 35, 255, -500, -2, 0}, {31'175, 35, 255, 1300, -2, 0}, {74'820, 86, 255, 264, 0, 10},
        {85'008, 97, 0, -1, -2, 0},     {86'999, 99, 0, 1274, 86, -7},  {87'000, 100, 0, 1274, -1, 0},
        {89'609, 102, 0, 1104, -1, 0},  {89'610, 103, 0, 1104, -1, 0},
    };
    for (auto a : anchors) {
        SCOPED_TRACE("pass " + std::to_string(a.pass));
        const PassView& view = watch.views[a.pass - 1];
        EXPECT_EQ(view.count, a.count);
        EXPECT_EQ(view.alpha, a.alpha);
        if (a.banner_x >= 1024) {
            EXPECT_TRUE(std::isnan(view.banner_x)) << "the banner is not in sight";
        } else if (a.banner_x != -1) {
            EXPECT_EQ(view.banner_x, a.banner_x);
        }
        if (a.frame_t != -2) {
            EXPECT_EQ(view.frame_t, a.frame_t);
        }
        if (a.frame_t >= 0) {
            EXPECT_EQ(view.frame_thickness, a.thickness);
        }
        EXPECT_EQ(view.music, a.pass == 870);
    }

    // The music once, the chime not at all; then every sample stopped and the closing screen.
    std::vector<Event> samples = only(run.during("show_result"), Kind::sample);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].sound, Sound::music);
    EXPECT_TRUE(watch.captured_before_closing);
    EXPECT_EQ(run.calls("show_finale"), 1);
    // Then ENTER leads on to level 1.
    auto rest = after_closing(run);
    EXPECT_EQ(count_calls(rest, "load_level"), 1);
    EXPECT_EQ(current_level, 1);
}

// ENTER or PAD_ENTER ends the run in the pass that reads it: the pass is
// shown, every sample stopped, the closing screen; an ENTER still held then
// leads on to level 1 in the next pass. ESC returns at once, with no closing
// screen, or after it with nothing loaded.
RECORDED_TEST(Finale, EnterPadEnterAndEscape) {
    struct Case {
        const char* what;
        int key;
        std::function<bool(int)> holds;
        int end_pass;         // 0: no end of the run
        size_t passes_after;  // passes of the loop after the closing screen
        std::vector<std::string> saves;
        Input also = {};
        bool leaves = true;                  // the last pass after the closing screen leads on to level 1
        std::set<size_t> drawn_after = {0};  // passes after it that draw (the first, or a key held)
    };
    const Case cases[] = {
        {"ENTER from pass 3 on",
         ALLEGRO_KEY_ENTER,
         [](int p) { return p >= 3; },
         3,
         1,
         {"0.002 2 0 40 39", "0.002 2 0 41 40", "0.002 2 0 1 0"}},
        {"PAD_ENTER on pass 3, again from pass 10",
         ALLEGRO_KEY_PAD_ENTER,
         [](int p) { return p == 3 || p >= 10; },
         3,
         7,
         {"0.002 2 0 40 39", "0.002 2 0 41 40", "0.002 2 0 1 0"}},
        // ESC quits with the progress the closing screen would leave: a new run next time.
        {"ESC from pass 3",
         ALLEGRO_KEY_ESCAPE,
         [](int p) { return p >= 3; },
         0,
         0,
         {"0.002 2 0 40 39", "0.002 2 0 41 40", "0.002 2 0 1 0"}},
        {"ENTER on pass 3, ESC from pass 6",
         ALLEGRO_KEY_ENTER,
         [](int p) { return p == 3; },
         3,
         3,
         {"0.002 2 0 40 39", "0.002 2 0 41 40", "0.002 2 0 1 0"},
         on_finale_pass(ALLEGRO_KEY_ESCAPE, [](int p) { return p >= 6; }),
         false,
         {0, 2}},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            write_forty_levels("0.002 2 0 40 39");
            FinaleWatch watch(c.end_pass);
            Run run = play({.input = together({hold(ALLEGRO_KEY_RIGHT, 0, 0), on_finale_pass(c.key, c.holds), c.also,
                                               after_the_run()}),
                            .keep = [&](const Event& e) { return watch.keep(e); }});
            EXPECT_EQ(watch.passes, 3);
            for (const std::string& m : watch.mismatches) ADD_FAILURE() << m;

            // The panel of the last level.
            ResultScreen screen = result_screen(run);
            std::vector<std::string> lines;
            for (const Event& e : only(screen.entry, Kind::text))
                if (e.font == Font::f22) lines.push_back(std::string(e.text) + " " + rgba_text(e.colour));
            EXPECT_EQ(lines, (std::vector<std::string>{"All 40 levels solved 200,200,111,255",
                                                       "Pushes: 1 120,180,180,255", "ENTER: the end 222,222,222,255"}));
            auto samples = only(run.during("show_result"), Kind::sample);
            ASSERT_EQ(samples.size(), 1u) << "the chime, and no music before count 1";
            EXPECT_EQ(samples[0].sound, Sound::result);

            std::vector<std::string> expected;
            for (const std::string& plain : c.saves) expected.push_back(stored_progress(plain));
            EXPECT_EQ(run.saves(), expected);

            if (c.end_pass == 0) {
                EXPECT_EQ(run.calls("show_finale"), 0);
                EXPECT_EQ(count(run.during("show_result"), Kind::stop_samples), 0);
                EXPECT_EQ(run.frames_played, 50);
                return;
            }
            EXPECT_TRUE(watch.captured_before_closing);
            ASSERT_EQ(run.calls("show_finale"), 1);
            // After the closing screen: the closing picture alone until ENTER.
            auto rest = after_closing(run);
            std::vector<std::span<const Event>> passes;
            size_t begin = 0;
            for (size_t i = 1; i <= rest.size(); i++)
                if (i == rest.size() || rest[i].kind == Kind::keyboard) {
                    passes.push_back(rest.subspan(begin, i - begin));
                    begin = i;
                }
            ASSERT_EQ(passes.size(), c.passes_after);
            // The closing picture is drawn once; the passes after it that hold
            // nothing only rest, 10 ms each, until a key.
            for (size_t p = 0; p + (c.leaves ? 1 : 0) < passes.size(); p++) {
                std::vector<std::string> got;
                for (const Event& e : passes[p])
                    if (e.kind != Kind::keyboard) got.push_back(sig(e));
                if (c.drawn_after.count(p))
                    EXPECT_EQ(
                        got, (std::vector<std::string>{sig(picture(Pic::spare_buffer, 0, 0)), "rest 0.002000", "flip"}))
                        << "pass " << p << " after the closing screen";
                else
                    EXPECT_EQ(got, (std::vector<std::string>{"rest 0.010000"}))
                        << "pass " << p << " after the closing screen";
            }
            if (!c.leaves) {
                // ESC there returns at once too: nothing faded or loaded, the game quits.
                EXPECT_EQ(count_calls(rest, "fade_out"), 0);
                EXPECT_EQ(count_calls(rest, "load_level"), 0);
                EXPECT_EQ(run.frames_played, 50);
                return;
            }
            std::vector<std::string_view> calls;
            for (const Event& e : passes.back())
                if (e.kind == Kind::enter) calls.push_back(e.text);
            EXPECT_EQ(calls, (std::vector<std::string_view>{"fade_out", "load_level", "fade_in_board"}));
            std::string level = "(none)";
            for (const Event& e : run.frame_events(50))
                if (e.kind == Kind::text && e.x == 645) level = std::string(e.text);
            EXPECT_EQ(level, "1");
            EXPECT_EQ(run.frames_played, 51);
        });
    }
}
