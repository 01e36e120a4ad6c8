// The board as every play frame draws it: the level's picture, a tile for every
// cell at its place, the boxes, then the top bar and its shadow across the screen.
#include "recorded_checks.h"
#include "recorder.h"

using namespace recorded;

RECORDED_TEST(Board, EveryFrameDrawsPictureCellsBarAndShadow) {
    Run run = play({.input = quit_at(1)});
    std::vector<Event> drawn;
    for (const Event& e : only(run.frame_events(1), Kind::picture))
        if (e.target == Pic::back_buffer) drawn.push_back(e);
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_EQ(drawn.front().picture, Pic::background);
    EXPECT_EQ(drawn.front().x, 0);
    EXPECT_EQ(drawn.front().y, 0);

    // The bar and its shadow follow the cells, before the figures and the status bar.
    auto bar = std::find_if(drawn.begin(), drawn.end(),
                            [](const Event& e) { return e.picture == Pic::tile_atlas && e.sx == 0 && e.sy == 160; });
    ASSERT_NE(bar, drawn.end());
    ASSERT_NE(bar + 1, drawn.end());
    const struct {
        const char* what;
        const Event& e;
        float sx, sy, sw, sh, x, y, w, h;
        Rgba tint;
    } strips[] = {
        {"top bar", *bar, 0, 160, 10, 36, 0, 13, 1024, 36, WHITE},
        {"shadow", *(bar + 1), 180, 80, 10, 10, 0, 49, 1024, 10, rgba(1, 1, 1, 66)},
    };
    for (const auto& s : strips) {
        SCOPED_TRACE(std::string(s.what) + ": " + describe(s.e));
        EXPECT_EQ(s.e.picture, Pic::tile_atlas);
        EXPECT_EQ(s.e.sx, s.sx);
        EXPECT_EQ(s.e.sy, s.sy);
        EXPECT_EQ(s.e.sw, s.sw);
        EXPECT_EQ(s.e.sh, s.sh);
        EXPECT_EQ(s.e.x, s.x);
        EXPECT_EQ(s.e.y, s.y);
        EXPECT_EQ(s.e.w, s.w);
        EXPECT_EQ(s.e.h, s.h);
        EXPECT_EQ(s.e.colour, s.tint);
    }
    // Between the picture and the bar: cells of the level at their places (a
    // wholly transparent tile may be left out), the box on its cell.
    const auto level = grid_from_picture(default_level(1));
    int boxes = 0;
    for (auto it = drawn.begin() + 1; it != bar; ++it) {
        SCOPED_TRACE(describe(*it));
        ASSERT_EQ(it->picture, Pic::tile_atlas);
        int column = static_cast<int>(it->x + 13) / 50, row = static_cast<int>(it->y + 20) / 50;
        ASSERT_TRUE(column >= 0 && column < 21 && row >= 0 && row < 16);
        EXPECT_EQ(it->x, 50 * column - 13);
        EXPECT_EQ(it->y, 50 * row - 20);
        EXPECT_EQ(it->sw, 50);
        EXPECT_EQ(it->sh, 50);
        int code = level[row][column];
        bool box_here = code == 5 || code == 7;
        if (it->sx == 50 && it->sy == 50 && box_here) boxes++;
    }
    EXPECT_EQ(boxes, 1);
}
