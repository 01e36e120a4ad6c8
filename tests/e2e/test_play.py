"""The real program from its start to its quit: the title, the window, the
board drawn from its tiles, a push and its undo through X's keyboard, then
ESC, the exit code and the files it leaves.

What a move or a fade draws, frame by frame, the recorded runs check
(tests/recorded/): this run proves the real program does it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pylib"))
from pelmak.checks import Results  # noqa: E402
from pelmak.files import decode_progress  # noqa: E402
from pelmak.game import cell_centre, close, Game, media_patch_colour, patch_mean, WINDOW_TITLE  # noqa: E402

# The crate at column 6 can move one cell right and no further, so however long
# a slow machine lets the key stay down, exactly one push happens. The pocket at
# the bottom keeps the level unsolved. The top bar covers the first rows.
ROOM = """
---------------------
---------------------
---------------------
--######
--#. @$ #
--######
--#$.#
--####
"""


def title_pixels(image):
    # Teal text and rule on black, at any stage of the fade-in.
    data = image.crop((380, 340, 720, 400)).getdata()
    return sum(1 for r, g, b in data if g > 50 and g > r + 30 and b > r + 30)


def scenario(results):
    with Game(levels=[ROOM]) as game:
        shot = game.wait_until(lambda: (lambda s: title_pixels(s) > 150 and s)(game.screenshot()),
                               timeout=30, interval=0, what="the title")
        results.check("the title shows first", title_pixels(shot) > 150)
        results.check("window titled %r" % WINDOW_TITLE,
                      game.xdotool("getwindowname", game.window).strip() == WINDOW_TITLE)
        results.check("window is 1024 x 768", game.geometry()[2:] == (1024, 768), game.geometry())

        before = game.wait_for_play()
        # Cells against what the media say they should look like there.
        for name, (column, row), tile in (("wall", (2, 3), 4), ("outside", (14, 10), 0), ("target", (3, 4), 3)):
            x, y = cell_centre(column, row)
            expected = media_patch_colour(game.media, tile, x, y)
            seen = patch_mean(before, x, y)
            results.check("%s cell drawn from its tile" % name, close(seen, expected), (seen, expected))
        crate = patch_mean(before, *cell_centre(6, 4))
        player = patch_mean(before, *cell_centre(5, 4))
        floor = patch_mean(before, *cell_centre(7, 4))
        results.check("crate and floor look different", not close(crate, floor, 20), (crate, floor))

        game.key("Right", 1.0)
        after = game.wait_still(gap=0.5)
        results.check("the crate landed one cell on", close(patch_mean(after, *cell_centre(7, 4)), crate),
                      patch_mean(after, *cell_centre(7, 4)))
        results.check("the player stands where the crate was", close(patch_mean(after, *cell_centre(6, 4)), player),
                      patch_mean(after, *cell_centre(6, 4)))

        game.key("BackSpace", 0.5)
        undone = game.wait_still(gap=0.5)
        results.check("undo puts the crate back", close(patch_mean(undone, *cell_centre(6, 4)), crate),
                      patch_mean(undone, *cell_centre(6, 4)))
        results.check("undo frees the cell", close(patch_mean(undone, *cell_centre(7, 4)), floor),
                      patch_mean(undone, *cell_centre(7, 4)))

        game.key("Escape", 0.3)
        code = game.wait_exit(60)
        results.check("ESC ends the game with exit code 0", code == 0, (code, game.stderr_text()[-300:]))
        # A first run saves the defaults: pause 0.002, speed 2, sound on, level 1 open, one level counted.
        saved = decode_progress(game.read_file("media/dane.txt"))
        results.check("progress saved as plain defaults", saved == "0.002 2 0 1 1", saved)
        left = [name for name in ("ekran.png", "xh.txt", "media/dane.txt.new")
                if os.path.exists(os.path.join(game.folder, name))]
        results.check("no snapshot, transfer or temporary file left", not left, left)


if __name__ == "__main__":
    results = Results()
    results.run("start, play and quit", scenario)
    results.finish()
