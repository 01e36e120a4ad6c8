"""The top-bar buttons, the menu, the level selection, the setting keys and
full screen through F12, played through the pointer and the keyboard of a
private X server. What each key, row and button does the recorded runs check
(tests/recorded/): here the real program gets them through X."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pylib"))
from pelmak.checks import Results  # noqa: E402
from pelmak.files import decode_progress  # noqa: E402
from pelmak.game import close, Game  # noqa: E402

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
LEVEL_BUTTON_2 = (566, 194)           # in the level selection


def crop(image, box):
    return image.crop(box)


def same(a, b):
    return a.tobytes() == b.tobytes()


def mean_level(image):
    pixels = list(image.resize((64, 48)).getdata())
    return sum(sum(p[:3]) for p in pixels) / (3 * len(pixels))


def switch_display_mode(game, geometry=None):
    """F12 held until the switch shows (the window takes `geometry`, or the
    screen goes dark as the board fades in again from black): the fade lasts
    about a second, long after the key is up, so one press is one change.
    Returns the settled picture."""
    lit = mean_level(whole_screen(game))
    game.keydown("F12")
    try:
        if geometry:
            game.wait_until(lambda: game.geometry() == geometry, 60, 0.05, "the window to take %s" % (geometry,))
        else:
            game.wait_until(lambda: mean_level(whole_screen(game).resize((64, 48))) < 0.5 * lit, 60, 0.05,
                            "the board to fade in again")
    finally:
        game.keyup("F12")
    return game.wait_still()


def hold_until_exit(game, key):
    """A key held until the game ends (it is read only between its fades)."""
    game.keydown(key)
    try:
        return game.wait_exit()
    finally:
        game.keyup(key)


def whole_screen(game):
    """The whole screen, whatever the window: the full screen fills it."""
    from PIL import ImageGrab
    return ImageGrab.grab(xdisplay=game.display).convert("RGB")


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

        # F12 twice: the window fills this 1024 x 768 screen and comes back,
        # the same window with the same board.
        before = game.wait_still()
        window = game.window
        switch_display_mode(game)
        results.check("F12 fills the screen", game.geometry() == (0, 0, 1024, 768), game.geometry())
        results.check("the full screen shows the same board", same(game.screenshot(), before))
        back = switch_display_mode(game)
        results.check("F12 again gives the same window", game.find_window() == window, game.window_properties())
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


def full_screen_on_a_large_screen(results):
    """A 2560 x 1440 screen: F12 scales the game's 1024 x 768 picture to the
    full height (1.875 times, 1920 pixels wide) with black bars of 320 pixels
    at the sides, and the pointer still hits the buttons."""
    scale, left = 1.875, 320

    def on_screen(x, y):
        return round(left + (x + 0.5) * scale), round((y + 0.5) * scale)

    with Game(levels=LEVELS, progress=PROGRESS, screen=(2560, 1440)) as game:
        before = game.wait_for_play()
        switch_display_mode(game, (0, 0, 2560, 1440))
        results.check("F12 fills the large screen", game.geometry() == (0, 0, 2560, 1440), game.geometry())
        shot = whole_screen(game)
        bars = [shot.getpixel((x, y)) for x in (0, 150, 319, 2240, 2400, 2559) for y in (0, 700, 1439)]
        results.check("black bars at the sides", all(close(p, (0, 0, 0), 2) for p in bars), bars)
        # The picture scaled: each sampled pixel of the window's picture at
        # its place on the screen.
        samples = [(x, y) for x in (40, 300, 512, 700, 1000) for y in (10, 200, 400, 600, 760)]
        off = [(x, y) for x, y in samples if not close(shot.getpixel(on_screen(x, y)), before.getpixel((x, y)), 20)]
        results.check("the picture is the window's, scaled", len(off) <= 2, off)

        # The menu button, the levels row and a level button, clicked on the screen.
        def click_game(x, y):
            game.xdotool("mousemove", "--sync", *on_screen(x, y))
            time.sleep(0.3)
            game.mouse_down()
            time.sleep(0.6)
            game.mouse_up()
            game.xdotool("mousemove", "--sync", 2500, 1400)

        click_game(*BUTTON_MENU)
        results.check("the menu button hits", game.becomes(
            lambda: close(whole_screen(game).getpixel(on_screen(*ITEM_AREA_PIXEL)), (0, 20, 0), 6)))
        click_game(*MENU_ITEM["levels"])
        results.check("the levels row hits", game.becomes(
            lambda: close(whole_screen(game).getpixel(on_screen(20, 100)), (0, 0, 0), 2)))
        click_game(LEVEL_BUTTON_2[0], LEVEL_BUTTON_2[1])
        results.check("the level button hits: the selection ends", game.becomes(
            lambda: not close(whole_screen(game).getpixel(on_screen(20, 100)), (0, 0, 0), 2), 60))
        game.wait_still()
        switch_display_mode(game, (0, 0, 1024, 768))
        results.check("F12 again gives the window of 1024 x 768", game.geometry()[2:] == (1024, 768),
                      game.geometry())
        results.check("with level 2 on it, not level 3 as before", board_differs(game, before))
        results.check("the game goes on", game.running())
        code = hold_until_exit(game, "Escape")
        results.check("and ends with exit code 0", code == 0, (code, game.stderr_text()[-300:]))


if __name__ == "__main__":
    results = Results()
    results.run_together([("play screen", play_screen),
                          ("full screen on a large screen", full_screen_on_a_large_screen)])
    results.finish()
