"""The top-bar buttons, the menu, the level selection, the setting keys and
full screen through F12, played through the pointer and the keyboard of a
private X server. What each key, row and button does the recorded runs check
(tests/recorded/): here the real program gets them through X."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, Results, close, decode_progress  # noqa: E402

LEVEL_1 = "-\n" * 8 + """\
--------##########
--------#@ $    .#
--------#        #
--------##########
"""
LEVEL_2 = "-\n" * 5 + """\
-----#####
-----#@$.#
-----#####
"""
# The box can be pushed twice to the right and then sticks; the target lies
# out of its way, so the level is never solved here.
LEVEL_3 = "-\n" * 3 + """\
--#######
--#@$  ##
--#    .#
--#######
"""
LEVELS = [LEVEL_1, LEVEL_2, LEVEL_3, LEVEL_2, LEVEL_1]
PROGRESS = "0.002 2 0 3 3"    # levels 1 and 2 solved, level 3 unlocked

BUTTON_RESTART = (857, 29)
BUTTON_MENU = (945, 29)
RESTART_BOX = (811, 19, 901, 44)
MENU_ITEM = {"levels": (512, 311), "resume": (512, 346), "new game": (512, 381), "quit": (512, 416)}
ITEM_AREA_PIXEL = (370, 298)          # inside the item area, left of the highlight bar
SOUND_ICON = (483, 15, 533, 45)


def crop(image, box):
    return image.crop(box)


def same(a, b):
    return a.tobytes() == b.tobytes()


def mean_level(image):
    pixels = list(image.getdata())
    return sum(sum(p[:3]) for p in pixels) / (3 * len(pixels))


def switch_display_mode(game):
    """F12 held until the game has made its new window, so one press is one
    change; returns the settled picture."""
    window = game.window
    game.keydown("F12")
    try:
        game.wait_new_window(window)
    finally:
        game.keyup("F12")
    return game.wait_still()


def menu_shown(game):
    return close(game.pixel(*ITEM_AREA_PIXEL), (0, 20, 0), 6)


def board_differs(game, reference):
    shot = game.screenshot()
    return not same(crop(shot, (0, 60, 1024, 768)), crop(reference, (0, 60, 1024, 768)))


def play_screen(results):
    with Game(levels=LEVELS, progress=PROGRESS) as game:
        start = game.wait_for_play()

        # The highlight under the pointer.
        game.mouse_move(*BUTTON_RESTART)
        results.check("restart button lights up under the pointer",
                      game.becomes(lambda: not same(crop(game.screenshot(), RESTART_BOX), crop(start, RESTART_BOX))))
        game.park_pointer()
        game.wait_until(lambda: same(crop(game.screenshot(), RESTART_BOX), crop(start, RESTART_BOX)), 30,
                        what="the highlight to go")

        # The menu button opens the menu; ENTER goes back to the same board.
        game.click(*BUTTON_MENU)
        game.park_pointer()
        results.check("menu button opens the menu", game.becomes(lambda: menu_shown(game)))
        game.key("Return", 0.3)
        game.wait_until(lambda: not menu_shown(game), 30, what="the menu to close")
        resumed = game.wait_still()
        results.check("ENTER returns to the same board", same(resumed, start))

        # M darkens the sound icon; S steps the speed (both saved at the end).
        icon = crop(resumed, SOUND_ICON)
        game.key("m", 0.3)
        game.wait_until(lambda: not same(crop(game.screenshot(), SOUND_ICON), icon), 30, what="the icon to change")
        dark = crop(game.wait_still(), SOUND_ICON)
        results.check("M darkens the sound icon", mean_level(dark) < 0.8 * mean_level(icon),
                      (mean_level(dark), mean_level(icon)))
        game.key("s", 0.3)

        # F12 twice: full screen, then a window of 1024 x 768 with the same board.
        before = game.wait_still()
        switch_display_mode(game)
        results.check("F12 turns the display full screen", game.full_screen(), game.window_properties())
        results.check("the full screen shows the same board", same(game.screenshot(), before))
        back = switch_display_mode(game)
        results.check("F12 again gives a window", not game.full_screen(), game.window_properties())
        results.check("the window is 1024 x 768", game.geometry()[2:] == (1024, 768), game.geometry())
        results.check("the window shows the same board and background", same(back, before))

        # The menu's first row opens the level selection; ESC there ends the
        # game with the settings saved.
        open_menu(game)
        game.click(*MENU_ITEM["levels"])
        game.park_pointer()
        results.check("the levels row opens the level selection", game.becomes(lambda: selection_shown(game)))
        game.key("Escape", 0.3)
        code = game.wait_exit()
        results.check("ESC in the level selection ends the game with exit code 0", code == 0,
                      (code, game.stderr_text()[-300:]))
        saved = decode_progress(game.read_file("media/dane.txt")).split()
        results.check("speed 3 and sound off are saved", saved[1:3] == ["3", "1"], saved)
        results.check("the snapshot file is gone", not os.path.exists(os.path.join(game.folder, "ekran.png")))


def open_menu(game):
    game.click(*BUTTON_MENU)
    game.park_pointer()
    game.wait_until(lambda: menu_shown(game), 30, what="the menu")


def selection_shown(game):
    return close(game.pixel(20, 100), (0, 0, 0), 2)


def mode_change_without_full_screen_or_snapshot(results):
    """A screen with no 1024 x 768 mode, and a snapshot file that cannot be
    written (a folder stands in its place): the game plays on in a window
    with its background."""
    def block_snapshot(folder):
        os.mkdir(os.path.join(folder, "ekran.png"))

    with Game(levels=LEVELS, progress=PROGRESS, screen=(1280, 1024), prepare=block_snapshot) as game:
        before = game.wait_for_play()
        after = switch_display_mode(game)
        results.check("without the mode the game stays in a window", not game.full_screen(),
                      game.window_properties())
        results.check("the background is carried across in memory", same(after, before))
        results.check("the game goes on", game.running())
        game.key("Right", 0.4)
        game.wait_until(lambda: board_differs(game, before), 30, what="a move after the change")
        game.key("Escape", 0.3)
        code = game.wait_exit()
        results.check("and ends with exit code 0", code == 0, (code, game.stderr_text()[-300:]))


if __name__ == "__main__":
    results = Results()
    results.run_together([("play screen", play_screen),
                          ("mode change fallbacks", mode_change_without_full_screen_or_snapshot)])
    results.finish()
