"""The real program through the end of the level file: a win, its result
panel, the next level, which has no background picture (the pictures end at
level 40), the last win with its finale, the closing screen, and play starting
over at level 1; then ESC and the progress it saved.

The recorded runs (tests/recorded/) check what these screens draw, pass by
pass: this run proves the real program gets through them on a real display.

Set PELMAK_SHOTS to a folder to keep the screenshots the checks were made on.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pylib"))
from pelmak.checks import Results  # noqa: E402
from pelmak.files import decode_progress  # noqa: E402
from pelmak.game import BOARD_OFFSET, cell_centre, close, Game, media_patch_colour, patch_mean, TILE, Timeout  # noqa: E402

# One push right solves it; holding RIGHT longer only walks into the wall.
LEVEL_ONE = """
---------
--#####
--#@$.#
--#####
"""
TARGET_TILE, OUTSIDE_TILE = 3, 0
OPEN_CELL = (17, 12)  # outside the room, where the picture of levels 31 to 40 is bright

PANEL_YELLOW = (200, 200, 111)
PANEL_TEAL = (120, 180, 180)
WHITE = (222, 222, 222)
LIST_GREEN = (122, 166, 122)

SHOTS = os.environ.get("PELMAK_SHOTS")


def keep(image, name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        image.save(os.path.join(SHOTS, name + ".png"))
    return image


def count_near(image, box, colour, tolerance=24):
    """Pixels of the box within tolerance of colour."""
    return sum(1 for p in image.crop(box).getdata() if all(abs(p[i] - colour[i]) <= tolerance for i in range(3)))


def panel_heading(image):
    return count_near(image, (380, 268, 644, 318), PANEL_YELLOW, 12)


def cell_is(image, media, column, row, tile, level):
    x, y = cell_centre(column, row)
    return close(patch_mean(image, x, y), media_patch_colour(media, tile, x, y, level=level))


def tile_on_black(media, tile, x, y, half=4):
    """What a cell drawn from atlas tile `tile` looks like around display pixel
    (x, y) on a level without a picture: the tile over black."""
    from PIL import Image
    atlas = Image.open(os.path.join(media, "gr333.png")).convert("RGBA")
    corner_x = (x + BOARD_OFFSET[0]) // TILE * TILE - BOARD_OFFSET[0]
    corner_y = (y + BOARD_OFFSET[1]) // TILE * TILE - BOARD_OFFSET[1]
    total, count = [0.0, 0.0, 0.0], 0
    for dy in range(-half, half + 1):
        for dx in range(-half, half + 1):
            r, g, b, a = atlas.getpixel(((tile % 4) * TILE + x + dx - corner_x, (tile // 4) * TILE + y + dy - corner_y))
            if (r, g, b) == (255, 0, 255):
                a = 0
            for i, top in enumerate((r, g, b)):
                total[i] += top * a / 255
            count += 1
    return tuple(t / count for t in total)


def ink_mask(image, box):
    """Set of (x, y) in the box, relative to the ink's own top-right corner,
    whose colour is that of the closing list's text."""
    left, top, right, bottom = box
    points = [(x, y) for y in range(top, bottom) for x in range(left, right)
              if all(abs(image.getpixel((x, y))[i] - LIST_GREEN[i]) <= 40 for i in range(3))]
    if not points:
        return frozenset()
    top_ink = min(y for _, y in points)
    right_ink = max(x for x, _ in points)
    return frozenset((right_ink - x, y - top_ink) for x, y in points)


def likeness(a, b):
    return len(a & b) / max(1, len(a | b))


def closing_list_shown(image):
    return count_near(image, (880, 58, 980, 740), LIST_GREEN, 30) > 400


def win(game, what):
    """RIGHT held until the result panel slides in; returns it once the slide-in is over."""
    game.keydown("Right")
    try:
        game.wait_until(lambda: panel_heading(game.screenshot()) > 150, timeout=180, what=what)
    finally:
        game.keyup("Right")
    # Inside the frame, which pulses: still once the slide-in is over.
    game.wait_still(60, gap=1.0, box=(400, 256, 624, 410))
    return game.screenshot()


def press_until_closing(game, attempts=4):
    """ENTER until the closing screen shows. A still picture can also be a
    build-up or a fade, which read no keys, so a press may go unseen; each try
    waits long enough for the closing screen to finish drawing, and a press
    while it draws is ignored, so no second press can skip past it."""
    for attempt in range(attempts):
        game.key("Return", 0.3)
        try:
            return game.wait_until(lambda: (lambda s: closing_list_shown(s) and s)(game.screenshot()),
                                   timeout=90, what="the closing screen")
        except Timeout:
            if attempt == attempts - 1:
                raise


def scenario(results):
    # Forty-one levels, play at level 40: level 41, the last, has no picture.
    with Game(levels=[LEVEL_ONE] * 41, progress="0.002 2 0 40 40") as game:
        media = os.path.join(game.folder, "media")  # the copy the game reads
        level_40 = keep(game.wait_for_play(), "level_40")
        # An outside cell shows the picture where it is bright.
        results.check("level 40 on its picture", cell_is(level_40, media, *OPEN_CELL, OUTSIDE_TILE, 40))

        panel = keep(win(game, "the result panel of level 40"), "result_panel")
        results.check("panel heading in yellow", panel_heading(panel) > 150, panel_heading(panel))
        results.check("level line in teal", count_near(panel, (380, 310, 644, 336), PANEL_TEAL, 16) > 40)
        results.check("push line in teal", count_near(panel, (380, 340, 644, 366), PANEL_TEAL, 16) > 40)
        results.check("prompt in white", count_near(panel, (340, 385, 684, 410), WHITE, 16) > 40)
        results.check("the top band is darkened",
                      sum(patch_mean(panel, 250, 30)) < sum(patch_mean(level_40, 250, 30)) * 0.8)

        # ENTER: level 41 builds in, on black.
        game.key("Return", 0.3)
        x, y = cell_centre(*OPEN_CELL)
        outside_on_black = tile_on_black(media, OUTSIDE_TILE, x, y)
        game.wait_until(lambda: (lambda s: cell_is(s, media, 5, 2, TARGET_TILE, 1)
                                 and close(patch_mean(s, x, y), outside_on_black))(game.screenshot()),
                        timeout=120, what="level 41")
        level_41 = keep(game.wait_still(60, gap=1.0), "level_41")
        results.check("level 41 stands on black, the panel gone",
                      close(patch_mean(level_41, x, y), outside_on_black) and panel_heading(level_41) < 20,
                      (patch_mean(level_41, x, y), outside_on_black))

        # Level 41 is the last: the finale plays around the panel.
        game.keydown("Right")
        try:
            finale = game.wait_until(
                lambda: (lambda s: count_near(s, (380, 310, 644, 336), PANEL_YELLOW, 16) > 40
                         and count_near(s, (250, 100, 350, 132), WHITE, 16) > 20 and s)(game.screenshot()),
                timeout=240, what="the finale")
        finally:
            game.keyup("Right")
        keep(finale, "finale")
        results.check("finale: last-level line in yellow",
                      count_near(finale, (380, 310, 644, 336), PANEL_YELLOW, 16) > 40)
        results.check("finale: the counter in white", count_near(finale, (250, 100, 350, 132), WHITE, 16) > 20)
        results.check("finale: closing prompt", count_near(finale, (340, 385, 684, 410), WHITE, 16) > 40)

        # ENTER ends the run: the wall wipe, the growing picture, the list.
        press_until_closing(game)
        closing = keep(game.wait_still(60, gap=1.0), "closing")

        def row_box(level, left=950, right=975):
            top = 58 + 17 * (level - 1)
            return (left, top, right, top + 17)
        results.check("closing list: 40 rows", all(ink_mask(closing, row_box(n, 880)) for n in range(1, 41)))
        # Counts are told apart by their glyphs: the row number "1 - " shows
        # the digit in the same font and colour. Levels 1 to 39 were not
        # played in this run; level 40 took one push.
        one, zero = ink_mask(closing, row_box(1, 880, 925)), ink_mask(closing, row_box(39))
        count_40 = ink_mask(closing, row_box(40))
        results.check("closing list: level 40 took 1 push", likeness(count_40, one) > likeness(count_40, zero),
                      (likeness(count_40, one), likeness(count_40, zero)))
        results.check("closing list: unplayed levels show 0", likeness(ink_mask(closing, row_box(3)), zero) > 0.9)

        # The next ENTER starts again at level 1.
        game.key("Return", 0.3)
        again = game.wait_until(
            lambda: (lambda s: cell_is(s, media, 5, 2, TARGET_TILE, 1)
                     and cell_is(s, media, 8, 2, OUTSIDE_TILE, 1) and s)(game.screenshot()),
            timeout=120, what="level 1 again")
        keep(again, "level_one_again")
        results.check("level 1 again, the closing list gone", not closing_list_shown(again))

        game.key("Escape", 0.3)
        code = game.wait_exit(60)
        results.check("ESC ends the game", code == 0, (code, game.stderr_text()[-300:]))
        progress = decode_progress(game.read_file("media/dane.txt")).split()
        # Pause, speed, sound, unlocked level, solved count: the run starts over.
        results.check("progress saved at level 1 with nothing solved", progress == ["0.002", "2", "0", "1", "0"],
                      progress)
        results.check("no snapshot file written", not os.path.exists(os.path.join(game.folder, "ekran.png")))


if __name__ == "__main__":
    results = Results()
    results.run("result screen, finale and closing screen", scenario)
    results.finish()
