// The closing screen after the finale: the wall wipe, the growing picture
// and its shadow, the closing texts, the list of pushes per level, and the
// progress (and walking pause) set back; with the run of wins that leads there.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "level/board.h"
#include "level/progress.h"
#include "recorded_checks.h"
#include "recorder.h"
#include "result_fixtures.h"
#include "screen_passes.h"
#include "screens/result.h"

using namespace recorded;

namespace {

// Levels 31 to 40 won in one run, each with its own push count; the counts
// of 104 and 23 take the spare box up and back 51 and 10 times.
const std::map<int, int> CHAIN_PUSHES = {{31, 0}, {32, 1},  {33, 2},  {34, 3},   {35, 4},
                                         {36, 5}, {37, 11}, {38, 12}, {39, 104}, {40, 23}};
const std::map<int, int> CHAIN_SPARE = {{39, 51}, {40, 10}};

Run chain_run() {
    std::map<int, std::string> texts = RESULT_TEXTS;
    texts.insert({{3, "The end"}, {4, "Thank you"}, {5, "ENTER: again"}, {46, "Pushes"}});
    write_texts(texts);
    std::vector<std::string> levels(30, corridor_level(1));
    for (auto [level, pushes] : CHAIN_PUSHES) {
        auto spare = CHAIN_SPARE.find(level);
        levels.push_back(corridor_level(pushes - 2 * (spare == CHAIN_SPARE.end() ? 0 : spare->second)));
    }
    write_file("media/mapy30.txt", level_file(levels));
    write_file("media/dane.txt", stored_progress("0.002 2 0 31 30"));
    return play({.input = win_levels(CHAIN_SPARE)});
}

bool whole_spare_onto_back(const Event& e) {
    return e.kind == Kind::picture && e.picture == Pic::spare_buffer && e.target == Pic::back_buffer && e.x == 0 &&
           e.y == 0 && e.w == 1024 && e.h == 768 && e.colour == WHITE;
}

// The end of a frame of the wipe or the growing picture.
void expect_frame_end(std::span<const Event> frame) {
    ASSERT_GE(frame.size(), 4u);
    auto end = frame.last(4);
    EXPECT_EQ(end[0].kind, Kind::target);
    EXPECT_EQ(end[0].picture, Pic::back_buffer);
    EXPECT_TRUE(whole_spare_onto_back(end[1])) << describe(end[1]);
    ASSERT_EQ(end[2].kind, Kind::rest);
    EXPECT_NEAR(end[2].seconds, 0.003, 1e-6);
    EXPECT_EQ(end[3].kind, Kind::flip);
}

// The drawing of a frame into the spare buffer, without its end.
std::vector<Event> into_spare(std::span<const Event> frame) {
    std::vector<Event> drawn;
    for (const Event& e : frame)
        if (e.kind != Kind::target && e.kind != Kind::rest && e.kind != Kind::flip && e.target == Pic::spare_buffer)
            drawn.push_back(e);
    return drawn;
}

std::vector<std::string> list_rows(std::span<const Event> closing, float x) {
    std::vector<std::string> rows;
    for (const Event& e : only(closing, Kind::text))
        if (e.x == x && e.font == Font::f18 && e.flags == ALLEGRO_ALIGN_RIGHT) rows.push_back(std::string(e.text));
    return rows;
}

std::string speed_shown(std::span<const Event> frame) {
    std::string speed = "(none)";
    for (const Event& e : frame)
        if (e.kind == Kind::text && e.y == 21 && e.x < 400) speed = std::string(e.text);
    return speed;
}

}  // namespace

RECORDED_TEST(ClosingScreen, WallWipeGrowingPictureTextsAndList) {
    Run run = chain_run();
    ASSERT_EQ(run.calls("show_finale"), 1);
    auto closing = run.during("show_finale");
    auto frames = cut_at_flips(closing);
    ASSERT_EQ(frames.size(), 336u + 110u + 1u);

    // It starts from the captured frame.
    auto first = into_spare(frames[0]);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0].picture, Pic::screen_buffer);
    EXPECT_EQ(first[0].x, 0);
    EXPECT_EQ(first[0].y, 0);
    EXPECT_EQ(first[0].w, 1024);

    // The wipe: one wall tile a frame, row by row, left to right.
    for (int k = 0; k < 336; k++) {
        int column = k % 21, row = k / 21;
        SCOPED_TRACE("wipe frame " + std::to_string(k));
        auto drawn = into_spare(frames[k]);
        if (k == 0) drawn.erase(drawn.begin());
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_TRUE(is_tile(drawn[0], CELL_WALL, column, row)) << describe(drawn[0]);
        expect_frame_end(frames[k]);
    }

    // The growing picture, its shadow 20 pixels right and down at a fifth
    // of black, the side panel darkening frame by frame.
    float scale = 0;
    for (int i = 0; i < 110; i++) {
        scale += 0.01f;
        SCOPED_TRACE("growing frame " + std::to_string(i));
        auto frame = frames[336 + i];
        auto drawn = into_spare(frame);
        ASSERT_EQ(drawn.size(), 5u);
        for (int p = 0; p < 2; p++) {
            const Event& e = drawn[p];
            SCOPED_TRACE(describe(e));
            EXPECT_EQ(e.kind, Kind::picture);
            EXPECT_EQ(e.picture, Pic::tile_atlas);
            EXPECT_EQ(e.sx, 0);
            EXPECT_EQ(e.sy, 244);
            EXPECT_EQ(e.sw, 700);
            EXPECT_EQ(e.sh, 500);
            EXPECT_FLOAT_EQ(e.scale_x, scale);
            EXPECT_FLOAT_EQ(e.scale_y, scale);
            EXPECT_EQ(e.angle, 0);
            EXPECT_EQ(e.cx, 0);
            EXPECT_EQ(e.cy, 0);
        }
        EXPECT_EQ(drawn[0].x, 240 - i);
        EXPECT_EQ(drawn[0].y, 220 - i);
        EXPECT_EQ(drawn[0].colour, rgba(0, 0, 0, 51));
        EXPECT_EQ(drawn[1].x, 220 - i);
        EXPECT_EQ(drawn[1].y, 200 - i);
        EXPECT_EQ(drawn[1].colour, WHITE);

        const Event& fill = drawn[2];
        EXPECT_EQ(fill.kind, Kind::filled_rectangle);
        EXPECT_EQ(fill.colour, rgba(0, 0, 0, 2));
        const Event& texture = drawn[3];
        EXPECT_EQ(texture.kind, Kind::picture);
        EXPECT_EQ(texture.picture, Pic::tile_atlas);
        EXPECT_EQ(texture.sx, 400);
        EXPECT_EQ(texture.sy, 0);
        EXPECT_EQ(texture.sw, 24);
        EXPECT_EQ(texture.sh, 10);
        EXPECT_EQ(texture.w, 100);
        EXPECT_EQ(texture.h, 724);
        const Event& outline = drawn[4];
        EXPECT_EQ(outline.kind, Kind::rectangle);
        EXPECT_EQ(outline.colour, rgba(0, 0, 0, i));
        EXPECT_EQ(outline.thickness, 2);
        for (const Event* e : {&fill, &texture, &outline}) {
            EXPECT_EQ(e->x, 885);
            EXPECT_EQ(e->y, 20);
        }
        for (const Event* e : {&fill, &outline}) {
            EXPECT_EQ(e->x2, 985);
            EXPECT_EQ(e->y2, 744);
        }
        expect_frame_end(frame);
        if (::testing::Test::HasFailure()) return;
    }
    // The last picture: x 111 to 881 and y 91 to 641, 4 pixels short of the panel.
    const Event last = into_spare(frames[445])[1];
    EXPECT_NEAR(last.x + last.w, 881, 1e-3);
    EXPECT_NEAR(last.y + last.h, 641, 1e-3);

    // The texts over it, then the list: 40 rows, right-aligned.
    auto shown = frames[446];
    std::vector<Event> texts = only(shown, Kind::text);
    ASSERT_EQ(texts.size(), 4u + 80u);
    const struct {
        const char* text;
        Font font;
        Rgba colour;
        float x, y;
        int align;
    } fixed[] = {
        {"The end", Font::bold_26, rgb(0, 0, 0), 200, 500, ALLEGRO_ALIGN_LEFT},
        {"Thank you", Font::f18, rgb(0, 0, 0), 590, 500, ALLEGRO_ALIGN_LEFT},
        {"ENTER: again", Font::f18, rgb(0, 0, 0), 590, 525, ALLEGRO_ALIGN_LEFT},
        {"Pushes", Font::f18, rgb(222, 222, 222), 930, 30, ALLEGRO_ALIGN_CENTRE},
    };
    for (int t = 0; t < 4; t++) {
        SCOPED_TRACE(fixed[t].text);
        EXPECT_EQ(texts[t].text, fixed[t].text);
        EXPECT_EQ(texts[t].font, fixed[t].font);
        EXPECT_EQ(texts[t].colour, fixed[t].colour);
        EXPECT_EQ(texts[t].x, fixed[t].x);
        EXPECT_EQ(texts[t].y, fixed[t].y);
        EXPECT_EQ(texts[t].flags, fixed[t].align);
        EXPECT_EQ(texts[t].target, Pic::spare_buffer);
    }
    for (int level = 1; level <= 40; level++) {
        SCOPED_TRACE("row " + std::to_string(level));
        const Event& number = texts[4 + 2 * (level - 1)];
        const Event& pushes = texts[5 + 2 * (level - 1)];
        EXPECT_EQ(number.text, std::to_string(level) + " - ");
        EXPECT_EQ(number.x, 935);
        auto count = CHAIN_PUSHES.find(level);
        EXPECT_EQ(pushes.text, std::to_string(count == CHAIN_PUSHES.end() ? 0 : count->second));
        EXPECT_EQ(pushes.x, 970);
        for (const Event* e : {&number, &pushes}) {
            EXPECT_EQ(e->y, 58 + 17 * (level - 1));
            EXPECT_EQ(e->font, Font::f18);
            EXPECT_EQ(e->colour, rgb(122, 166, 122));
            EXPECT_EQ(e->flags, ALLEGRO_ALIGN_RIGHT);
        }
    }
    // Shown with no rest, then kept in the screen buffer too.
    EXPECT_EQ(count(shown, Kind::rest), 0);
    EXPECT_TRUE(whole_spare_onto_back(shown[shown.size() - 2])) << describe(shown[shown.size() - 2]);
    std::span<const Event> after(frames[446].end(), closing.end());
    std::vector<Event> kept = only(after, Kind::picture);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].picture, Pic::spare_buffer);
    EXPECT_EQ(kept[0].target, Pic::screen_buffer);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().kind, Kind::target);
    EXPECT_EQ(after.back().picture, Pic::back_buffer);
}

// The run of wins that leads there: each result screen's level line and push
// line (slot 10 for counts ending in 2, 3 or 4, but not 12 to 14), and the two
// saves of each win.
RECORDED_TEST(ClosingScreen, TheRunOfWinsBeforeIt) {
    Run run = chain_run();
    ASSERT_EQ(run.calls("show_result"), 10);
    std::vector<std::string> saves;
    int n = 0;
    for (auto [level, pushes] : CHAIN_PUSHES) {
        SCOPED_TRACE("level " + std::to_string(level));
        ResultScreen screen = result_screen(run, n++);
        std::vector<std::string> lines;
        for (const Event& e : only(screen.entry, Kind::text))
            if (e.font == Font::f22 && e.y < 385) lines.push_back(std::string(e.text));
        int digit = pushes % 10, teen = pushes % 100 >= 12 && pushes % 100 <= 14;
        std::string push_line =
            (digit >= 2 && digit <= 4 && !teen ? "Pushes (few): " : "Pushes: ") + std::to_string(pushes);
        std::string level_line = level < 40 ? "Level " + std::to_string(level) + " solved" : "All 40 levels solved";
        EXPECT_EQ(lines, (std::vector<std::string>{level_line, push_line}));
        auto plain = [](int unlocked, int solved) {
            return stored_progress("0.002 2 0 " + std::to_string(unlocked) + " " + std::to_string(solved));
        };
        saves.push_back(plain(level, level - 1));
        saves.push_back(plain(level + 1, level));
    }
    saves.push_back(stored_progress("0.002 2 0 1 0"));
    EXPECT_EQ(run.saves(), saves);
}

RECORDED_TEST(ClosingScreen, FortyRowsWhateverTheLevelFile) {
    write_texts(RESULT_TEXTS);
    write_file("media/mapy30.txt", level_file({corridor_level(1), corridor_level(2)}));
    Run run = play({.input = win_levels()});
    ASSERT_EQ(run.calls("show_result"), 2);
    std::string level_line;
    for (const Event& e : only(result_screen(run, 1).entry, Kind::text))
        if (e.y == 310) level_line = std::string(e.text);
    EXPECT_EQ(level_line, "All 2 levels solved");
    auto closing = run.during("show_finale");
    std::vector<std::string> numbers, counts(40, "0");
    for (int level = 1; level <= 40; level++) numbers.push_back(std::to_string(level) + " - ");
    counts[0] = "1", counts[1] = "2";
    EXPECT_EQ(list_rows(closing, 935), numbers);
    EXPECT_EQ(list_rows(closing, 970), counts);
}

// The closing screen sets the walking pause back to 0.002 s, whatever the
// speed setting, and the speed shown with it to 2, the setting of that pause.
RECORDED_TEST(ClosingScreen, WalkingPauseSetBack) {
    struct Case {
        const char* stored;
        const char* speed;
        const char* saved;
    } cases[] = {
        {"0 4 0 40 39", " 2", "0.002 2 0 1 0"},
        {"0.003 1 1 40 39", " 2", "0.002 2 1 1 0"},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.stored);
            write_file("media/mapy30.txt", level_file(std::vector(40, corridor_level(1))));
            write_file("media/dane.txt", stored_progress(c.stored));
            Run run = play({.input = win_levels()});
            ASSERT_EQ(run.calls("show_finale"), 1);
            EXPECT_EQ(step_delay, 0.002f);
            ASSERT_EQ(run.frames_played, 51);
            auto frame = run.frame_events(50);
            auto rests = only(frame, Kind::rest);
            ASSERT_EQ(rests.size(), 1u);
            EXPECT_NEAR(rests[0].seconds, 0.002, 1e-6);
            EXPECT_EQ(speed_shown(frame), c.speed);
            ASSERT_FALSE(run.saves().empty());
            EXPECT_EQ(run.saves().back(), stored_progress(c.saved));
        });
    }
}

// The run of levels also ends at the edges of the level file: after a last
// level beyond the fortieth, which has no background picture, and on a level
// beyond the file, an empty board solved in the first frame. Either way the
// closing screen follows ENTER and play starts over at level 1.
RECORDED_TEST(ClosingScreen, ReachedFromTheEdgesOfTheLevelFile) {
    // ENTER on every pass of the result screen; in play nothing, until the
    // run has started over, then ESC.
    Input enter_only = [](const Run& r, Held& held) {
        if (r.polling != Kind::keyboard || r.frame == QUIT) return;
        if (r.in("show_result")) held.press(ALLEGRO_KEY_ENTER);
        else if (solved_count == 0) held.press(ALLEGRO_KEY_ESCAPE);
    };
    struct Case {
        const char* what;
        int levels;
        const char* stored;
        Input input;
        std::vector<std::string> level_lines;  // of each result screen, "" for none
        std::vector<std::string> saves;
        bool panel_stays;      // the last result screen's loop draws its panel
        bool without_picture;  // the level won last has no background picture
    };
    const Case cases[] = {
        {"level 41, the last, without a picture",
         41,
         "0.002 2 0 40 40",
         win_levels(),
         {"Level 40 solved", "All 41 levels solved"},
         {"0.002 2 0 40 40", "0.002 2 0 41 41", "0.002 2 0 41 41", "0.002 2 0 42 42", "0.002 2 0 1 0"},
         true,
         true},
        {"level 5 of a two-level file",
         2,
         "0.002 2 0 5 5",
         enter_only,
         {""},
         {"0.002 2 0 5 5", "0.002 2 0 6 6", "0.002 2 0 1 0"},
         false,
         false},
    };
    for (const Case& c : cases) {
        in_fresh_process([&c] {
            SCOPED_TRACE(c.what);
            write_texts(RESULT_TEXTS);
            write_file("media/mapy30.txt", level_file(std::vector(c.levels, corridor_level(1))));
            write_file("media/dane.txt", stored_progress(c.stored));
            Run run = play({.input = c.input});
            EXPECT_TRUE(run.finished);
            ASSERT_EQ(run.calls("show_result"), static_cast<int>(c.level_lines.size()));
            for (size_t n = 0; n < c.level_lines.size(); n++) {
                std::string line;
                for (const Event& e : only(result_screen(run, static_cast<int>(n)).entry, Kind::text))
                    if (e.y == 310) line = std::string(e.text);
                EXPECT_EQ(line, c.level_lines[n]) << "result screen " << n;
            }
            ResultScreen last = result_screen(run, static_cast<int>(c.level_lines.size()) - 1);
            ASSERT_FALSE(last.passes.empty());
            // The board of the level won last: on its picture, or on black without one.
            auto frame = run.frame_events(last.all.front().frame);
            std::span<const Event> won(frame.data(), last.all.data());
            bool on_picture = !events_of(won, Kind::picture, Pic::background).empty();
            bool on_black = false;
            for (const Event& e : only(won, Kind::clear))
                on_black |= e.target == Pic::back_buffer && e.colour == rgb(0, 0, 0);
            EXPECT_EQ(on_picture, !c.without_picture);
            EXPECT_EQ(on_black, c.without_picture);
            EXPECT_EQ(events_of(last.passes[0], Kind::picture, Pic::result_buffer).size(), c.panel_stays ? 1u : 0u);
            ASSERT_EQ(run.calls("show_finale"), 1);
            // Up to the closing screen: without a picture the finale fades in only its own.
            std::span<const Event> up_to_closing(last.all.data(), run.during("show_finale").data());
            EXPECT_TRUE(events_of(up_to_closing, Kind::picture, Pic::background).empty());
            // Nothing is drawn from a picture that is not there: the real program would crash.
            for (const Event& e : only(run.events, Kind::picture)) ASSERT_NE(e.picture, Pic::none) << describe(e);
            EXPECT_EQ(current_level, 1);
            std::vector<std::string> expected;
            for (const std::string& plain : c.saves) expected.push_back(stored_progress(plain));
            EXPECT_EQ(run.saves(), expected);
        });
    }
}
