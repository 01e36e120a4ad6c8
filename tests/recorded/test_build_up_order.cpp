// The build-up's steps within a cell, in the order the player sees and hears
// them: the tiles into the screen buffer, the rest, the tick, then the buffer
// shown and flipped; a skipped cell is only shown and flipped.
#include <string>

#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

namespace {

std::string step(const Event& e) {
    switch (e.kind) {
        case Kind::target:
            return e.picture == Pic::screen_buffer ? "onto screen buffer"
                   : e.picture == Pic::back_buffer ? "onto back buffer"
                                                   : "onto other";
        case Kind::picture:
            return e.picture == Pic::tile_atlas ? "tile" : e.picture == Pic::screen_buffer ? "show" : "other picture";
        case Kind::rest: return "rest";
        case Kind::sample: return "tick";
        case Kind::flip: return "flip";
        default: return "";
    }
}

}  // namespace

RECORDED_TEST(BuildUp, StepsOfACellInOrder) {
    Run run = play({.input = quit_at(0)});
    auto build = run.during("build_up_level");
    auto cells_events = build.subspan(up_to_flip(build, 45).size());
    const auto level = grid_from_picture(default_level(1));
    std::vector<std::string> cell;
    int k = 0, drawn_cells = 0;
    for (const Event& e : cells_events) {
        std::string s = step(e);
        if (s.empty()) continue;
        cell.push_back(s);
        if (e.kind != Kind::flip) continue;
        ASSERT_LT(k, 336);
        int column = k % 21, row = k / 21;
        int code = level[row][column];
        bool drawn = code > 1;
        bool box = code == 5 || code == 7;
        std::vector<std::string> expected = {"onto screen buffer"};
        if (drawn) {
            expected.push_back("tile");
            if (box) expected.push_back("tile");
            expected.push_back("rest");
            expected.push_back("tick");
            drawn_cells++;
        }
        for (const char* s2 : {"onto back buffer", "show", "flip"}) expected.push_back(s2);
        EXPECT_EQ(cell, expected) << "cell " << column << "," << row;
        cell.clear();
        k++;
    }
    EXPECT_EQ(k, 336);
    EXPECT_GT(drawn_cells, 0);
}
