// The finale's music: started once, from the result screen's first pass at
// count 1, with the same settings whatever the sound setting; stopped at the
// end of the run.
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

#include "recorder.h"

using namespace recorded;

namespace {

bool is_music(const Event& e, Kind kind) { return e.kind == kind && e.sound == Sound::music; }

bool is_counter(const Event& e) {
    return e.kind == Kind::text && e.text.size() > 6 && e.text.substr(e.text.size() - 6) == " / 100";
}

// The last of two levels solved by one push right; ENTER once the music has
// started (or, without it, once the counter shows 2); ESC in the frame after
// the push's 50.
Run finale_run(int sound_off, bool sound_device) {
    write_file("media/mapy30.txt", level_file({default_level(1), default_level(1)}));
    write_file("media/dane.txt", stored_progress("0.002 2 " + std::to_string(sound_off) + " 2 1"));
    bool go_on = false;
    return play({
        .input = together({hold(ALLEGRO_KEY_RIGHT, 0, 0), quit_at(50),
                           [&go_on](const Run& r, Held& held) {
                               if (r.polling == Kind::keyboard && r.in("show_result") && go_on)
                                   held.press(ALLEGRO_KEY_ENTER);
                           }}),
        .keep =
            [&go_on](const Event& e) {
                if (is_music(e, Kind::sample) || (is_counter(e) && e.text == "2 / 100")) go_on = true;
                return e.kind == Kind::sample || e.kind == Kind::stop_samples || is_counter(e) ||
                       e.kind == Kind::enter || e.kind == Kind::leave;
            },
        .sound_device = sound_device,
    });
}

}  // namespace

RECORDED_TEST(FinaleMusic, StartsOnceAtCountOneWhateverTheSoundSettingAndStopsAtTheEndOfTheRun) {
    for (int sound_off : {0, 1, 2}) {
        in_fresh_process([sound_off] {
            SCOPED_TRACE("sound setting " + std::to_string(sound_off));
            Run run = finale_run(sound_off, true);
            ASSERT_EQ(run.calls("show_finale"), 1);
            const std::vector<Event>& events = run.events;
            std::vector<size_t> starts, stops;
            for (size_t i = 0; i < events.size(); i++) {
                if (is_music(events[i], Kind::sample)) starts.push_back(i);
                if (is_music(events[i], Kind::stop_samples)) stops.push_back(i);
            }
            ASSERT_EQ(starts.size(), 1u);
            const Event& music = events[starts[0]];
            EXPECT_EQ(music.text, "media/Lumavale.ogg");
            EXPECT_FLOAT_EQ(music.gain, 0.7f);
            EXPECT_FLOAT_EQ(music.pan, 0.0f);
            EXPECT_FLOAT_EQ(music.speed, 1.0f);
            EXPECT_EQ(music.mode, ALLEGRO_PLAYMODE_ONCE);

            // In the pass that first shows 1 / 100, before its counter is drawn.
            std::string_view before, after;
            for (size_t i = starts[0]; i-- > 0 && before.empty();)
                if (is_counter(events[i])) before = events[i].text;
            for (size_t i = starts[0] + 1; i < events.size() && after.empty(); i++)
                if (is_counter(events[i])) after = events[i].text;
            EXPECT_EQ(std::string(before), "0 / 100");
            EXPECT_EQ(std::string(after), "1 / 100");

            // Stopped once, with every sample, at the end of the run: before the closing screen.
            ASSERT_EQ(stops.size(), 1u);
            EXPECT_GT(stops[0], starts[0]);
            ASSERT_GT(stops[0], 0u);
            EXPECT_EQ(events[stops[0] - 1].kind, Kind::stop_samples);
            EXPECT_EQ(events[stops[0] - 1].sound, Sound::none);
            auto finale = std::find_if(events.begin(), events.end(),
                                       [](const Event& e) { return e.kind == Kind::enter && e.text == "show_finale"; });
            EXPECT_LT(stops[0], static_cast<size_t>(finale - events.begin()));
        });
    }
}

RECORDED_TEST(FinaleMusic, NothingPlaysWithoutASoundDevice) {
    Run run = finale_run(0, false);
    EXPECT_EQ(run.calls("show_finale"), 1);
    EXPECT_EQ(count(run.events, Kind::sample), 0);
    EXPECT_EQ(count(run.events, Kind::stop_samples), 0);
}
