// The finale after the last level of the file: every pass of the counter's
// run (the pulse, the ticks, the counter, the pictures' fade, the banner, the
// growing frame, the music at count 1), its end by ENTER, PAD_ENTER or by
// itself after count 102, ESC, and the saves around it.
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

// What one pass shows.
struct PassView {
    int count = -1;
    int alpha = -1;
    float banner_x = NAN;
    int frame_t = -1;  // the growing frame's alpha, -1 when not drawn
    float frame_thickness = 0;
    float frame_x1 = 0;
    bool music = false;
};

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
    std::vector<PassView> views;   // views[p - 1] for pass p
    std::vector<std::string> mismatches;
    bool captured_before_closing = false;

private:
    void finish_pass() {
        if (!in_loop_) return;
        in_loop_ = false;
        model_.step();
        int x1 = 462 - heading / 2, x2 = 562 + heading / 2;
        const FinaleModel& m = model_;
        std::vector<Event> expected;
        expected.push_back(picture(Pic::spare_buffer, 0, 0));
        if (m.count == 1 && !model_.music_started) {
            Event music{Kind::sample};
            music.sound = Sound::music, music.gain = 0.7f, music.pan = 0, music.speed = 1.0f;
            music.mode = ALLEGRO_PLAYMODE_ONCE;
            expected.push_back(music);
            model_.music_started = true;
        }
        expected.push_back(rectangle(x1, 250, x2, 416, rgb(0, 200, 50), 4));
        Rgba fade = rgba(m.alpha, m.alpha, m.alpha, m.alpha);
        expected.push_back(picture(Pic::background, 0, 0, fade));
        expected.push_back(picture(Pic::result_picture, 200, 150, fade));
        Event counter{Kind::text};
        counter.font = Font::bold_26, counter.colour = rgb(222, 222, 222), counter.x = 300, counter.y = 100;
        counter.flags = ALLEGRO_ALIGN_CENTRE;
        std::string counter_text = std::to_string(m.count) + " / 100";
        counter.text = counter_text;
        expected.push_back(counter);
        expected.push_back(picture(Pic::banner, 1300 - m.shift, 668));
        if (m.count >= 2 && m.count <= 99) {
            int t = m.ticks;
            expected.push_back(rectangle(x1 - 5 - t, 245 - t, x2 + 5 + t, 421 + t, rgba(55, 55, 55, t), 10 - t / 5));
        }
        expected.push_back(picture(Pic::result_buffer, 0, 0));
        Event rest{Kind::rest};
        rest.seconds = 0.002;
        expected.push_back(rest);
        expected.push_back(Event{Kind::flip});
        bool ending = passes == end_pass_ || m.count > 102;
        if (ending) {
            expected.push_back(Event{Kind::stop_samples});
            // The music is a stream of its own, stopped with the samples.
            if (model_.music_started) {
                Event music_stop{Kind::stop_samples};
                music_stop.sound = Sound::music;
                expected.push_back(music_stop);
            }
        }

        std::vector<std::string> want, got;
        for (const Event& e : expected) want.push_back(sig(e));
        PassView view;
        for (const Event& e : pass_) {
            if (e.kind == Kind::target || e.kind == Kind::enter || e.kind == Kind::leave || e.kind == Kind::save)
                continue;
            // The frame taken for the closing screen, while the back buffer still holds it.
            if (e.kind == Kind::picture && e.picture == Pic::back_buffer && e.target == Pic::screen_buffer) {
                captured_before_closing = ending;
                continue;
            }
            got.push_back(sig(e));
            if (e.kind == Kind::text && e.font == Font::bold_26) view.count = std::atoi(std::string(e.text).c_str());
            if (e.kind == Kind::picture && e.picture == Pic::background) view.alpha = e.colour.a;
            if (e.kind == Kind::picture && e.picture == Pic::banner) view.banner_x = e.x;
            if (e.kind == Kind::rectangle && e.colour.r == 55)
                view.frame_t = e.colour.a, view.frame_thickness = e.thickness, view.frame_x1 = e.x;
            if (e.kind == Kind::sample && e.sound == Sound::music) view.music = true;
        }
        views.push_back(view);
        if (got != want && mismatches.size() < 5) {
            std::string message = "pass " + std::to_string(passes) + ":\n  expected:";
            for (const std::string& s : want) message += "\n    " + s;
            message += "\n  got:";
            for (const std::string& s : got) message += "\n    " + s;
            mismatches.push_back(message);
        }
        pass_.clear();
    }

    int end_pass_;
    size_t reads_ = 0;
    bool in_result_ = false, closing_ = false, in_loop_ = false;
    std::vector<Event> pass_;
    FinaleModel model_;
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
        if (r.polling == Kind::keyboard && r.in("show_result") && pass_holds(result_pass(r)))
            held.press(key);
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

    // What the design's numbers give at chosen passes.
    const struct {
        int pass, count, alpha;
        float banner_x;
        int frame_t;  // -1: no growing frame
        float thickness;
    } anchors[] = {
        {1, 0, 0, 1300, -1, 0},         {31, 0, 0, 1300, -1, 0},         {32, 0, 1, 1300, -1, 0},
        {208, 0, 5, 1300, -1, 0},        {869, 0, 21, 1300, -1, 0},      {870, 1, 21, 1300, -1, 0},
        {1739, 1, 43, 1300, -1, 0},      {1740, 2, 43, 1300, 0, 10},     {1750, 2, 43, 1300, 1, 10},
        {3479, 3, 87, 1300, 86, -7},     {3480, 4, 87, 1299, 0, 10},     {10'208, 11, 255, -1, -2, 0},
        {31'160, 35, 255, -500, -2, 0},  {31'175, 35, 255, 1300, -2, 0}, {74'820, 86, 255, 264, 0, 10},
        {85'008, 97, 0, -1, -2, 0},      {86'999, 99, 0, 1274, 86, -7},  {87'000, 100, 0, 1274, -1, 0},
        {89'609, 102, 0, 1104, -1, 0},   {89'610, 103, 0, 1104, -1, 0},
    };
    for (auto a : anchors) {
        SCOPED_TRACE("pass " + std::to_string(a.pass));
        const PassView& view = watch.views[a.pass - 1];
        EXPECT_EQ(view.count, a.count);
        EXPECT_EQ(view.alpha, a.alpha);
        if (a.banner_x != -1) {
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
        int end_pass;               // 0: no end of the run
        size_t passes_after;        // passes of the loop after the closing screen
        std::vector<std::string> saves;
        Input also = {};
        bool leaves = true;         // the last pass after the closing screen leads on to level 1
        std::set<size_t> drawn_after = {0};  // passes after it that draw (the first, or a key held)
    };
    const Case cases[] = {
        {"ENTER from pass 3 on", ALLEGRO_KEY_ENTER, [](int p) { return p >= 3; }, 3, 1,
         {"0.002 2 0 40 39", "0.002 2 0 41 40", "0.002 2 0 1 0"}},
        {"PAD_ENTER on pass 3, again from pass 10", ALLEGRO_KEY_PAD_ENTER, [](int p) { return p == 3 || p >= 10; }, 3,
         7, {"0.002 2 0 40 39", "0.002 2 0 41 40", "0.002 2 0 1 0"}},
        // ESC quits with the progress the closing screen would leave: a new run next time.
        {"ESC from pass 3", ALLEGRO_KEY_ESCAPE, [](int p) { return p >= 3; }, 0, 0,
         {"0.002 2 0 40 39", "0.002 2 0 41 40", "0.002 2 0 1 0"}},
        {"ENTER on pass 3, ESC from pass 6", ALLEGRO_KEY_ENTER, [](int p) { return p == 3; }, 3, 3,
         {"0.002 2 0 40 39", "0.002 2 0 41 40", "0.002 2 0 1 0"},
         on_finale_pass(ALLEGRO_KEY_ESCAPE, [](int p) { return p >= 6; }), false, {0, 2}},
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
            EXPECT_EQ(lines, (std::vector<std::string>{"All 40 levels solved 200,200,111,255", "Pushes: 1 120,180,180,255",
                                                       "ENTER: the end 222,222,222,255"}));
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
                    EXPECT_EQ(got, (std::vector<std::string>{sig(picture(Pic::spare_buffer, 0, 0)), "rest 0.002000",
                                                             "flip"}))
                        << "pass " << p << " after the closing screen";
                else
                    EXPECT_EQ(got, (std::vector<std::string>{"rest 0.010000"})) << "pass " << p << " after the closing screen";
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
