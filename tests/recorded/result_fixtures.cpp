/*
 * Builds the shared inputs for the result-screen and closing-screen tests and cuts their recorded
 * events apart. It lays out corridor levels cell by cell, rewrites the texts file slot by slot,
 * and returns input scripts that the recorder calls on each poll. win_levels keeps its level and
 * spare-box count in one shared state, so every copy of the returned Input counts together.
 * result_screen splits one show_result call at its keyboard reads and flips.
 */
#include "result_fixtures.h"

#include <memory>
#include <sstream>

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "assets/assets.h"
#include "assets/ui_texts.h"
#include "core/moves.h"
#include "level/board.h"
#include "level/progress.h"

namespace recorded {

const std::map<int, std::string> RESULT_TEXTS = {
    {6, "Well done!"},        {7, "Level %d solved"},    {8, "All %d levels solved"}, {9, "Pushes: %d"},
    {10, "Pushes (few): %d"}, {11, "ENTER: next level"}, {12, "ENTER: the end"},
};

std::string corridor_level(int pushes) {
    std::vector<std::string> rows(16, std::string(21, '-'));
    auto put = [&rows](int column, int row, char code) { rows[row][column] = code; };
    // Example: pushes 3 puts the box at column 3, floor at 4 and 5, the target at 6 and this wall
    // at 7, so the box travels 3 cells; pushes 0 gives 5, with the wall at 3 shutting the figure
    // in.
    int end = pushes == 0 ? 5 : 4 + pushes;  // the corridor's right wall
    for (int column = 1; column <= end; column++) put(column, 7, '#'), put(column, 9, '#');
    put(1, 8, '#');
    put(2, 8, '@');
    if (pushes == 0) {
        put(3, 8, '#');
        put(4, 8, '*');
    } else {
        put(3, 8, '$');
        for (int column = 4; column < 3 + pushes; column++) put(column, 8, ' ');
        put(3 + pushes, 8, '.');
        // The spare box and its dead end above the figure.
        put(2, 7, '$');
        // The spare box replaces row 7's wall at column 2, and row 6 column 2 is the only floor
        // above it, closed by row 5, so UP moves it one cell and no further.
        put(1, 6, '#'), put(2, 6, ' '), put(3, 6, '#');
        put(1, 5, '#'), put(2, 5, '#'), put(3, 5, '#');
    }
    put(end, 8, '#');
    return picture_from_rows(rows);
}

void write_texts(const std::map<int, std::string>& slots) {
    std::istringstream in(read_file("media/tekstyOrvo.txt"));
    std::string text, line;
    // Exactly 50 lines are written: a shorter file is padded with empty lines, lines past the
    // fiftieth are dropped, and a slot found in the map replaces the file's line.
    for (int slot = 0; slot < 50; slot++) {
        if (!std::getline(in, line)) line.clear();
        auto replaced = slots.find(slot);
        text += (replaced != slots.end() ? replaced->second : line) + "\n";
    }
    write_file("media/tekstyOrvo.txt", text);
}

Input win_levels(std::map<int, int> spare_pushes, int enter_key) {
    struct State {
        int level = -1;
        int spare_done = 0;
    };
    // Shared so that copies of the returned std::function keep one count instead of each its own.
    auto state = std::make_shared<State>();
    return [=](const Run& r, Held& held) {
        if (r.polling != Kind::keyboard || r.frame == QUIT) return;
        if (r.in("show_result")) {
            held.press(enter_key);
            return;
        }
        // A solved count of 0 after wins means the run has started over at level 1, so the script
        // leaves.
        if (solved_count == 0) {
            held.press(ALLEGRO_KEY_ESCAPE);
            return;
        }
        // No key while a move is still under way.
        if (move_step != 0) return;
        if (current_level != state->level) state->level = current_level, state->spare_done = 0;
        auto wanted = spare_pushes.find(current_level);
        if (wanted != spare_pushes.end() && state->spare_done < wanted->second) {
            // A box at (2, 6) means UP has already pushed it, so BACKSPACE takes it back and one
            // pair is counted; with {39: 51} level 39 alternates UP and BACKSPACE 51 times before
            // any RIGHT.
            if (object_at(2, 6) == CELL_BOX) {
                held.press(ALLEGRO_KEY_BACKSPACE);
                state->spare_done++;
            } else {
                held.press(ALLEGRO_KEY_UP);
            }
            return;
        }
        held.press(ALLEGRO_KEY_RIGHT);
    };
}

Input in_play(int key, int from) {
    return [=](const Run& r, Held& held) {
        // polls_in_frame == 1 keeps to the play frame's own keyboard read and skips the passes of
        // a screen run inside that frame.
        if (r.polling == Kind::keyboard && r.frame >= from && r.frame != QUIT && r.polls_in_frame == 1) held.press(key);
    };
}

std::vector<std::span<const Event>> cut_at_flips(std::span<const Event> events) {
    std::vector<std::span<const Event>> cut;
    size_t begin = 0;
    for (size_t i = 0; i < events.size(); i++)
        if (events[i].kind == Kind::flip) {
            // Each chunk ends with its flip, included.
            cut.push_back(events.subspan(begin, i + 1 - begin));
            begin = i + 1;
        }
    return cut;
}

ResultScreen result_screen(const Run& run, int nth) {
    ResultScreen screen;
    screen.all = run.during("show_result", nth);
    auto all = screen.all;
    // The entry: everything before the first slide-in pass's keyboard read.
    size_t at = 0;
    while (at < all.size() && all[at].kind != Kind::keyboard) at++;
    screen.entry = all.first(at);
    // Each slide-in pass: its keyboard read, then two pictures, a rest and a flip.
    while (at < all.size() && screen.slide.size() < RESULT_SLIDE_PASSES) {
        // The keyboard read at `at` is left out; the pass runs from the event after it through its
        // flip.
        size_t begin = at + 1, end = begin;
        while (end < all.size() && all[end].kind != Kind::flip) end++;
        // With no flip left the slide-in stops early and the rest goes to the loop's passes.
        if (end == all.size()) break;
        screen.slide.push_back(all.subspan(begin, end + 1 - begin));
        at = end + 1;
    }
    size_t begin = at;
    // Each loop pass starts at a keyboard read and runs to the next one or to the end; `i > begin`
    // drops empty spans, so K x K y gives [K x] and [K y].
    for (size_t i = at + 1; i <= all.size(); i++)
        if (i == all.size() || all[i].kind == Kind::keyboard) {
            if (i > begin) screen.passes.push_back(all.subspan(begin, i - begin));
            begin = i;
        }
    return screen;
}

bool measure_heading(const Event& e, int& width) {
    if (e.kind == Kind::enter && e.text == "show_result")
        width = al_get_text_width(game_assets.font_bold_40, format_slot(6).c_str());
    // Always true, so every event is kept; the width is set only at show_result's entry.
    return true;
}

}  // namespace recorded
