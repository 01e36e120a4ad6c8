"""The bad-input catalogue: one row per damaged input, what the game must do
with it, and a check that it did.

Every row runs the real game in a folder of its own. A row either plays on
(the game is quit with ESC and must end with exit code 0, having saved the
progress it should) or is fatal (exit code 1 with exactly one line on stderr
that names the file, and the progress file that was there left as it was).
Rows kept elsewhere, with their checks: damaged progress texts field by field
in tests/logic/test_progress.cpp, damaged level records cell by cell in
tests/logic/test_level_loader.cpp, a second start-up with the texts gone
and FIFOs among the level pictures in tests/display/test_start_up.cpp, FIFOs and folders as data
files, header lines without a line end, texts lines cut at their limit and
saves through links, over read-only files and FIFOs in
tests/logic/test_data_files.cpp, each stop signal in
tests/logic/test_stop_requests.cpp, and the readers on arbitrary bytes in
tests/fuzz/.

One row kills the game between writing the new progress file and renaming
it over the old one (strace stops the process at its rename, so the game runs
its own code unchanged) and checks that the old file is whole.

Stops from outside (signals, the close button, a lost display) come after a
win and a change of speed that only the running game knows of: a stop that
acts as ESC saves the new speed, one that kills the game cannot. A win's saves
ended at each of their file calls are tests/e2e/test_kill_during_win.py.

Rows wait on what the game shows or writes, never for a fixed time that a busy
machine could outlast, and all run side by side.
"""
import io
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pylib"))
from pelmak.checks import Results  # noqa: E402
from pelmak.files import (decode_progress, encode_progress, grid_from_picture, level_file, level_record,  # noqa: E402
                          PREAMBLE, PREAMBLE_BYTES, RECORD_BYTES)
from pelmak.game import Game as HarnessGame, game_binary, Timeout  # noqa: E402
from pelmak.xserver import start_xvfb, stop_xvfb  # noqa: E402

ROOM = """
---------
---------
---------
--#######
--#@ $ .#
--#######
"""

SAVED = "0.003 3 1 1 4"           # progress the fatal rows must leave alone
NOBODY = 65534


# --- damaged inputs -------------------------------------------------------------

def truncated_level_file():
    # Level 2 stops in its fifth row, just after the target: every cell after
    # it repeats that last number, a target, so the level is not solved.
    whole = level_file([ROOM, ROOM])
    body = whole.index(b"\n", PREAMBLE_BYTES + RECORD_BYTES) + 1
    cut = body + 42 * 4 + len("0 0 4 6 2 5 2 3")
    assert whole[cut - 1:cut] == b"3"
    return whole[:cut]


def garbage_level_file():
    return bytes(random.Random(8).randrange(256) for _ in range(3000))


def huge_numbers_level_file():
    # Outside cells hold numbers beyond any int, both signs, and one far below
    # any tile: they must not wrap into walls, boxes or a player start, and
    # must draw without overflow or delay.
    grid = grid_from_picture(ROOM)
    for cells, value in ((((0, 0), (15, 20)), "99999999999999999999"),
                         (((1, 1), (14, 19)), "-99999999999999999999"), (((13, 18),), "-100000000")):
        for r, c in cells:
            grid[r][c] = value
    return PREAMBLE + level_record(grid, "huge numbers")


def texts_with_directives(folder):
    path = os.path.join(folder, "media", "tekstyOrvo.txt")
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    # Status line (a number), its two labels, the info panel's count line (a number).
    lines[43] = b"Level %s %n %d %"
    lines[44] = b"%n%n%n%s%s%s"
    lines[45] = b"100% %"
    lines[15] = b"%s levels %n %"
    with open(path, "wb") as f:
        f.write(b"\n".join(lines))


def remove(relative):
    def prepare(folder):
        os.remove(os.path.join(folder, relative))
    return prepare


def read_only_folder(folder):
    # Root writes through permissions, so the game then runs as nobody.
    for path in (os.path.join(folder, "media", name) for name in os.listdir(os.path.join(folder, "media"))):
        os.chmod(path, 0o444 if os.path.isfile(path) else 0o555)
    os.chmod(os.path.join(folder, "media"), 0o555)
    os.chmod(folder, 0o555)


def media_broken(name, content):
    def prepare(folder):
        path = os.path.join(folder, "media", name)
        data = content(open(path, "rb").read()) if callable(content) else content
        with open(path, "wb") as f:
            f.write(data)
    return prepare


def no_media_folder(folder):
    shutil.rmtree(os.path.join(folder, "media"))


def small_sprite_sheet(_data):
    from PIL import Image
    out = io.BytesIO()
    Image.new("RGB", (350, 372), (90, 90, 90)).save(out, "PNG")
    return out.getvalue()


def fifo_at(relative):
    def prepare(folder):
        path = os.path.join(folder, relative)
        if os.path.exists(path):
            os.remove(path)
        os.mkfifo(path)
    return prepare


def long_texts_line(folder):
    # The speed label, drawn in every frame: 20 MB of a two-byte character.
    path = os.path.join(folder, "media", "tekstyOrvo.txt")
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    lines[44] = "\u0142".encode("utf-8") * 10_000_000
    with open(path, "wb") as f:
        f.write(b"\n".join(lines))


def sparse_zero_level_file(folder):
    # 3 GB of zero bytes without a line end, taking no room on the disk.
    path = os.path.join(folder, "media", "mapy30.txt")
    os.remove(path)
    subprocess.run(["truncate", "-s", "3G", path], check=True)


# --- running the game --------------------------------------------------------------

# Rows that never look at the screen let the software renderer skip textures
# and blending, most of a start's work on a machine without a graphics card
# (the game runs the same code either way). Rows that wait for the play
# screen see it answer the pointer, and need the pictures.
FAST_RENDERING = {"LP_PERF": "no_tex,no_blend,no_mipmap,no_linear"}


def Game(env=None, unseen=False, **args):
    return HarnessGame(env=dict(FAST_RENDERING if unseen else {}, **(env or {})), start_timeout=300, **args)


def as_nobody():
    return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] if os.geteuid() == 0 else []


def quit_with_escape(game, timeout=300):
    """ESC is read only by the play screen and the result screen, so it is
    pressed until the game has ended: held a few seconds each time, so a busy
    game polls it, then let go, since the result screen acts on a new press;
    the exit code, or None."""
    deadline = time.time() + timeout
    while game.running() and time.time() < deadline:
        try:
            game.keydown("Escape")
        except Exception:
            pass  # the window may be gone already
        try:
            return game.process.wait(3)
        except Exception:
            pass
        finally:
            try:
                game.keyup("Escape")
            except Exception:
                pass
        time.sleep(0.3)
    return None if game.running() else game.process.returncode


def push_right(game, won=None, timeout=300):
    """Holds RIGHT until the win: one step, then two pushes put the box on the
    target. The title and the build-up read no keys, so the key may go down
    before play starts and the row need not watch the screen. The win is seen
    by its save (or, when it cannot save, by what it prints): a new file in
    place, told by its inode number and time together, as the second save's
    file may get the old file's inode number back."""
    progress = os.path.join(game.folder, "media", "dane.txt")

    def stamp():
        info = os.stat(progress)
        return info.st_ino, info.st_mtime_ns
    before = stamp()

    def saved_anew():
        return stamp() != before
    won = won or saved_anew
    game.keydown("Right")
    try:
        deadline = time.time() + timeout
        while not won() and time.time() < deadline and game.running():
            time.sleep(0.2)
    finally:
        game.keyup("Right")


def show_info_panel(game):
    """Holds I until the panel shows."""
    game.wait_for_play(timeout=300)
    before_raw = game.raw()
    game.keydown("i")
    try:
        game.wait_until(lambda: game.raw() != before_raw, 300, 0.2, "the info panel")
    finally:
        game.keyup("i")


def stored_progress(folder):
    path = os.path.join(folder, "media", "dane.txt")
    return decode_progress(open(path, "rb").read()) if os.path.exists(path) else None


def stderr_lines(text):
    return [line for line in text.splitlines() if line.strip()]


# --- the catalogue -------------------------------------------------------------------
#
# Rows that play on: name, Game arguments, extra setup, action while playing,
# and the progress text that must be stored once the game has been quit
# (a function of the text for rows where the play itself changes it).

PLAYS = [
    ("truncated level file", dict(level_text=truncated_level_file(), progress="0.002 2 0 2 2"),
     None, None, "0.002 2 0 2 2"),
    ("numbers too large for an int in a level", dict(level_text=huge_numbers_level_file(), progress="0.002 2 0 1 1"),
     None, None, "0.002 2 0 1 1"),
    ("unlocked level 0", dict(levels=[ROOM], progress="0.001 3 1 0 5"), None, None, "0.001 3 1 1 5"),
    ("unlocked level 60", dict(levels=[ROOM], progress="0.001 3 1 60 5"), None, None, "0.001 3 1 1 5"),
    ("empty progress file", dict(levels=[ROOM], progress_bytes=b""), None, None,
     # Nothing was saved, so nothing can be lost: play starts at level 1.
     lambda text: text.split()[3] == "1"),
    # No number to a stream read: the pause is 0 and nothing after it is read,
    # so the rest keep their start values (0, and 1 for the unlocked level).
    ("NaN as the pause", dict(levels=[ROOM], progress="nan 3 0 1 5"), None, None, "0 0 0 1 0"),
    # The default pause replaces it, and the speed shown follows the pause.
    ("a pause of 1000 seconds", dict(levels=[ROOM], progress="1000 3 0 1 5"), None, None, "0.002 2 0 1 5"),
    ("texts with %s, %n and a lone %", dict(levels=[ROOM], progress="0.002 2 0 1 1", prepare=texts_with_directives),
     None, show_info_panel, "0.002 2 0 1 1"),
    ("missing background picture", dict(levels=[ROOM], progress="0.002 2 0 1 1", prepare=remove("media/mar1.jpg")),
     None, None, "0.002 2 0 1 1"),
    ("a FIFO as the progress file", dict(levels=[ROOM], progress="0.002 2 0 1 1",
                                         prepare=fifo_at("media/dane.txt")),
     # Read as missing: the defaults, saved into a plain file at the quit.
     None, None, "0.002 2 0 1 1"),
    ("a FIFO at the progress file's temporary name",
     dict(levels=[ROOM], progress="0.003 1 0 1 4", prepare=fifo_at("media/dane.txt.new")),
     None, None, "0.003 1 0 1 4"),
    ("a FIFO as the texts file", dict(levels=[ROOM], progress="0.003 1 0 1 4",
                                      prepare=fifo_at("media/tekstyOrvo.txt")),
     None, None, "0.003 1 0 1 4"),
    ("a 20 MB texts line in a drawn slot", dict(levels=[ROOM], progress="0.003 1 0 1 4", prepare=long_texts_line),
     None, show_info_panel, "0.003 1 0 1 4"),
    ("a solved count at the top of int, then a win",
     dict(levels=[ROOM, ROOM], progress="0.002 2 0 1 2147483647"),
     None, push_right, "0.002 2 0 2 2147483647"),
    ("no sound device", dict(levels=[ROOM, ROOM], progress="0.002 2 0 1 1"),
     # The pushes sound nothing; the win opens level 2, which the quit saves.
     "no-sound", push_right, "0.002 2 0 2 2"),
]


def no_sound_environment(folder):
    # ALSA with a configuration that names no device, and no sound server.
    config = os.path.join(folder, "no-alsa.conf")
    with open(config, "w") as f:
        f.write("# no devices\n")
    return {"ALSA_CONFIG_PATH": config, "PULSE_SERVER": "unix:/nonexistent", "HOME": folder,
            "AUDIODEV": "/nonexistent"}


def run_plays_row(results, name, game_args, setup, action, expected):
    scratch = tempfile.mkdtemp(prefix="pelmak-env-")
    try:
        env = no_sound_environment(scratch) if setup == "no-sound" else {}
        with Game(env=env, unseen=action in (None, push_right), **game_args) as game:
            if action:
                action(game)
            code = quit_with_escape(game)
            err = game.stderr_text()
            text = stored_progress(game.folder)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    results.check("%s: plays and quits with exit code 0" % name, code == 0, (code, err[-400:]))
    results.check("%s: prints nothing" % name, not stderr_lines(err), err[-400:])
    ok = text is not None and (expected(text) if callable(expected) else text == expected)
    results.check("%s: progress saved as %s" % (name, "expected" if callable(expected) else repr(expected)),
                  ok, repr(text))


def read_only_row(results):
    name = "read-only working folder"
    before = encode_progress("0.002 2 0 1 1")
    with Game(levels=[ROOM, ROOM], progress_bytes=before, prepare=read_only_folder, command=as_nobody(),
              unseen=True) as game:
        # The win saves before the result screen and once it is counted, the quit saves again.
        push_right(game, won=lambda: stderr_lines(game.stderr_text()))
        code = quit_with_escape(game)
        err = game.stderr_text()
        after = game.read_file("media/dane.txt")
        leftovers = sorted(set(os.listdir(game.folder)) - {"media", "game.out", "game.err", "xvfb.log"})
    lines = stderr_lines(err)
    results.check("%s: plays and quits with exit code 0" % name, code == 0, (code, err[-400:]))
    results.check("%s: the old progress file is untouched" % name, after == before, decode_progress(after))
    # Two for the saves at the win, one for the save at the quit.
    results.check("%s: each of the three failed saves says so in one line naming the file" % name,
                  len(lines) == 3 and all("media/dane.txt" in line for line in lines), lines)
    results.check("%s: nothing written" % name, not leftovers, leftovers)


MENU_BUTTON = (945, 29)


def until_changed(game, action, what, patience=20.0, timeout=300.0):
    """Does `action` (a click, a key held a moment) until the picture changes:
    again only when nothing changed for `patience` seconds, as when a busy game
    polled nothing while the key was down. Then lets the new picture settle."""
    deadline = time.time() + timeout
    before = game.raw()
    while True:
        action()
        if game.becomes(lambda: game.raw() != before, patience, 0.2):
            break
        if time.time() > deadline:
            raise Timeout("%s: the picture did not change within %.0f s" % (what, timeout))
    try:
        game.wait_still(30.0, gap=0.5)
    except Timeout:
        pass  # a screen that keeps moving is settled enough


def open_menu(game):
    def click():
        game.click(*MENU_BUTTON)
        game.park_pointer()
    until_changed(game, click, "the menu")


def open_selection(game):
    """From the menu: W opens the level selection."""
    until_changed(game, lambda: game.key("w", 0.3), "the level selection")


def win_and_change_speed(game):
    """Solves level 1 of [ROOM, ROOM], goes on into level 2 and presses S:
    the speed becomes 3 (a pause of 0.001) in the running game only."""
    push_right(game)
    # Held until level 2 plays: the result screen reads it after its slide-in.
    game.keydown("Return")
    try:
        game.wait_for_play(timeout=300)
    finally:
        game.keyup("Return")
    # The new speed shows in the status bar from the next frame.
    until_changed(game, lambda: game.key("s", 0.3), "the speed shown")


def send_close_request(game):
    """What a window manager sends when the window's close button is pressed:
    a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW."""
    import ctypes
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class XEvent(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x.XOpenDisplay(game.display.encode())
    if not display:
        raise RuntimeError("cannot open %s" % game.display)
    window = int(game.find_window() or game.window)
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XFlush(display)
    x.XCloseDisplay(display)


def signal_game(number):
    return lambda game: os.kill(game.process.pid, number)


def in_menu(stop):
    def act(game):
        open_menu(game)
        stop(game)
    return act


def in_selection(stop):
    def act(game):
        open_menu(game)
        open_selection(game)
        stop(game)
    return act


def on_result_screen(stop):
    def act(game):
        push_right(game)
        # Into the result screen's slide-in; the stop acts there as ESC
        # whether the panel has settled or not.
        time.sleep(3.0)
        stop(game)
    return act


def after_speed_change(stop):
    def act(game):
        win_and_change_speed(game)
        stop(game)
    return act


# Stops from outside, each somewhere else: name, what to do, exit code, the
# words of the one stderr line (None: nothing printed), progress then saved.
# A stop that acts as ESC leaves through the quit sequence (exit 0) and saves
# what the game knows at that moment; a lost display saves and exits 1.
WON_AND_FASTER = "0.001 3 0 2 2"
STOPS = [
    ("SIGTERM on the play screen", after_speed_change(signal_game(signal.SIGTERM)), 0, None, WON_AND_FASTER),
    ("SIGINT on the result screen", on_result_screen(signal_game(signal.SIGINT)), 0, None, "0.002 2 0 2 2"),
    ("SIGHUP in the menu", lambda game: (win_and_change_speed(game), in_menu(signal_game(signal.SIGHUP))(game)),
     0, None, WON_AND_FASTER),
    ("the close button in the level selection", lambda game: (win_and_change_speed(game),
                                                              in_selection(send_close_request)(game)),
     0, None, WON_AND_FASTER),
    ("the close button on the play screen", after_speed_change(send_close_request), 0, None, WON_AND_FASTER),
    ("the X server stopped", after_speed_change(lambda game: game.xvfb.kill()), 1, "lost the display",
     WON_AND_FASTER),
    ("the window's client killed", after_speed_change(lambda game: game.xdotool("windowkill", game.window)),
     1, "lost the display", WON_AND_FASTER),
]


def run_stop_row(results, name, act, want_code, words, expected):
    with Game(levels=[ROOM, ROOM], progress="0.002 2 0 1 1") as game:
        act(game)
        try:
            code = game.wait_exit(300)
        except Exception:
            code = None
        err = game.stderr_text()
        text = stored_progress(game.folder)
    lines = stderr_lines(err)
    results.check("%s: the game ends with exit code %d" % (name, want_code), code == want_code, (code, err[-400:]))
    if words is None:
        results.check("%s: prints nothing" % name, not lines, lines)
    else:
        results.check("%s: one line saying %r" % (name, words),
                      len(lines) == 1 and lines[0].startswith("pelmak: ") and words in lines[0], lines)
    results.check("%s: progress saved as %r" % (name, expected), text == expected, repr(text))


def picked_at_the_top_of_int(results):
    """A solved level replayed from the selection with the solved count at the
    top of int: play goes back to the highest open level, nothing wraps, and
    the next start begins there."""
    name = "a level picked with the solved count at the top of int"
    with Game(levels=[ROOM, ROOM], progress="0.002 2 0 2 2147483647") as game:
        game.wait_for_play(timeout=300)
        open_menu(game)
        open_selection(game)
        game.click(520, 195)
        game.park_pointer()
        push_right(game)
        code = quit_with_escape(game)
        err = game.stderr_text()
        text = stored_progress(game.folder)
    results.check("%s: plays and quits with exit code 0" % name, code == 0, (code, err[-400:]))
    results.check("%s: the replay keeps the progress" % name, text == "0.002 2 0 2 2147483647", text)
    with Game(levels=[ROOM, ROOM], progress=text or "", unseen=True) as game:
        code = quit_with_escape(game)
        again = stored_progress(game.folder)
    results.check("%s: the next start is at level 2" % name,
                  code == 0 and again == "0.002 2 0 2 2147483647", (code, again))


def symlinked_progress(results):
    name = "a symlinked progress file"

    def keep_elsewhere(folder):
        os.mkdir(os.path.join(folder, "kept"))
        os.rename(os.path.join(folder, "media", "dane.txt"), os.path.join(folder, "kept", "dane.txt"))
        os.symlink("../kept/dane.txt", os.path.join(folder, "media", "dane.txt"))

    with Game(levels=[ROOM, ROOM], progress="0.002 2 0 1 1", prepare=keep_elsewhere, unseen=True) as game:
        push_right(game)
        code = quit_with_escape(game)
        err = game.stderr_text()
        link = os.path.join(game.folder, "media", "dane.txt")
        still_link = os.path.islink(link) and os.readlink(link) == "../kept/dane.txt"
        target = decode_progress(game.read_file("kept/dane.txt"))
    results.check("%s: plays and quits with exit code 0" % name, code == 0 and not stderr_lines(err),
                  (code, err[-400:]))
    results.check("%s: the link stays a link" % name, still_link)
    results.check("%s: the file it leads to holds the win" % name, target == "0.002 2 0 2 2", target)


def read_only_progress(results):
    name = "a read-only progress file"
    before = encode_progress("0.002 2 0 1 1")

    def freeze(folder):
        os.chmod(os.path.join(folder, "media", "dane.txt"), 0o444)

    with Game(levels=[ROOM, ROOM], progress_bytes=before, prepare=freeze, unseen=True) as game:
        push_right(game, won=lambda: stderr_lines(game.stderr_text()))
        code = quit_with_escape(game)
        err = game.stderr_text()
        after = game.read_file("media/dane.txt")
        mode = os.stat(os.path.join(game.folder, "media", "dane.txt")).st_mode & 0o777
    lines = stderr_lines(err)
    results.check("%s: plays and quits with exit code 0" % name, code == 0, (code, err[-400:]))
    results.check("%s: the file is left as it was" % name, after == before and mode == 0o444,
                  (decode_progress(after), oct(mode)))
    results.check("%s: each of the three saves fails in one line naming the file" % name,
                  len(lines) == 3 and all(line.startswith("pelmak: ") and "media/dane.txt" in line
                                          for line in lines), lines)


# Fatal rows: name, how to damage the folder, and how the one line begins
# after "pelmak: " (it goes on to name the working folder). A display is there
# unless the row takes it away.
FATAL = [
    ("missing media folder", no_media_folder, "cannot load media/tm.png"),
    ("corrupt PNG (half a sprite sheet)", media_broken("gr333.png", lambda data: data[:len(data) // 2]),
     "cannot decode media/gr333.png"),
    ("corrupt PNG (a text as the result picture)", media_broken("mil2.png", b"not a picture\n"),
     "cannot decode media/mil2.png"),
    ("corrupt Ogg (a page header, then noise)",
     media_broken("Lumavale.ogg", lambda data: data[:58] + bytes(random.Random(3).randrange(256) for _ in range(4000))),
     "cannot decode media/Lumavale.ogg"),
    ("corrupt Ogg (a text as the music)", media_broken("Lumavale.ogg", b"this is not a picture or a sound"),
     "cannot decode media/Lumavale.ogg"),
    ("missing sound sample", remove("media/s2.wav"), "cannot load media/s2.wav"),
    ("missing font", remove("media/pala.ttf"), "cannot load media/pala.ttf"),
    # The library's loaders would wait for a writer for ever.
    ("a FIFO as the sprite sheet", fifo_at("media/gr333.png"), "cannot load media/gr333.png"),
    ("a FIFO as a font", fifo_at("media/palab.ttf"), "cannot load media/palab.ttf"),
    ("a FIFO as a sound", fifo_at("media/s3.wav"), "cannot load media/s3.wav"),
    ("a FIFO as the music", fifo_at("media/Lumavale.ogg"), "cannot load media/Lumavale.ogg"),
    ("a sprite sheet too small", media_broken("gr333.png", small_sprite_sheet),
     "media/gr333.png is 350 x 372 pixels, smaller than the 700 x 744"),
    ("no display", None, "cannot open a 1024 x 768 display"),
    # A level file without a level would count its empty board as won at every start.
    ("missing level file", remove("media/mapy30.txt"), "cannot load media/mapy30.txt"),
    ("an empty level file", media_broken("mapy30.txt", b""), "media/mapy30.txt holds no level"),
    ("binary garbage as the level file", media_broken("mapy30.txt", garbage_level_file()),
     "media/mapy30.txt holds no level"),
    ("3 GB of zero bytes as the level file", sparse_zero_level_file, "media/mapy30.txt holds no level"),
]


def run_fatal_row(results, name, damage, begins):
    folder = tempfile.mkdtemp(prefix="pelmak-bad-")
    try:
        shutil.copytree(os.path.join(os.environ.get("PELMAK_SOURCE") or ".", "media"), os.path.join(folder, "media"))
        with open(os.path.join(folder, "media", "mapy30.txt"), "wb") as f:
            f.write(level_file([ROOM]))
        saved = encode_progress(SAVED)
        if damage is not no_media_folder:
            with open(os.path.join(folder, "media", "dane.txt"), "wb") as f:
                f.write(saved)
        if damage:
            damage(folder)
        before = sorted(os.listdir(folder))
        env = dict(os.environ, **FAST_RENDERING)
        env.pop("DISPLAY", None)
        env.pop("XAUTHORITY", None)
        xvfb = None
        try:
            if damage is not None:
                xvfb, env["DISPLAY"] = start_xvfb()
            run = subprocess.run([game_binary()], cwd=folder, env=env, capture_output=True, timeout=300)
        finally:
            if xvfb:
                stop_xvfb(xvfb)
        lines = stderr_lines(run.stderr.decode("utf-8", "replace"))
        results.check("%s: exit code 1" % name, run.returncode == 1, (run.returncode, lines))
        results.check("%s: one line, %r, naming the working folder" % (name, begins),
                      len(lines) == 1 and lines[0].startswith("pelmak: " + begins)
                      and "(working folder %s)" % os.path.realpath(folder) in lines[0], lines)
        if damage is not no_media_folder:
            with open(os.path.join(folder, "media", "dane.txt"), "rb") as f:
                results.check("%s: saved progress untouched" % name, f.read() == saved)
        results.check("%s: nothing written" % name, sorted(os.listdir(folder)) == before, sorted(os.listdir(folder)))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def interrupted_save(results):
    """The quit's save is stopped dead between writing media/dane.txt.new and
    renaming it: the old file must be whole. Then a complete save replaces it."""
    name = "killed in the middle of a save"
    # An unlocked level of 0 is saved as 1, and speed 4 as 3, the speed of the
    # pause in force, so the new file differs from the old.
    old = encode_progress("0.001 4 1 0 3")
    kill_at_rename = ["strace", "-f", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2",
                      "-e", "inject=rename,renameat,renameat2:signal=SIGKILL"]
    with Game(levels=[ROOM], progress_bytes=old, command=kill_at_rename, unseen=True) as game:
        code = quit_with_escape(game)
        after = game.read_file("media/dane.txt")
        temporary = os.path.join(game.folder, "media", "dane.txt.new")
        written = open(temporary, "rb").read() if os.path.exists(temporary) else None
    results.check("%s: the game was killed" % name, code not in (0, 1, None), code)
    results.check("%s: the new file was written in full beside the old" % name,
                  written is not None and decode_progress(written) == "0.001 3 1 1 3",
                  written and decode_progress(written))
    results.check("%s: the old file is whole" % name, after == old, decode_progress(after))

    with Game(levels=[ROOM], progress_bytes=old, unseen=True) as game:
        code = quit_with_escape(game)
        after = game.read_file("media/dane.txt")
        leftover = os.path.exists(os.path.join(game.folder, "media", "dane.txt.new"))
    results.check("%s: then a complete save replaces it" % name,
                  code == 0 and decode_progress(after) == "0.001 3 1 1 3" and not leftover,
                  (code, decode_progress(after), leftover))


class RowChecks:
    """The checks of one row, kept until the rows run side by side are done."""

    def __init__(self, name):
        self.name = name
        self.checks = []
        self.error = None

    def check(self, name, condition, detail=""):
        self.checks.append((name, bool(condition), detail))
        return bool(condition)


def run_row(name, function):
    row = RowChecks(name)
    began = time.time()
    try:
        function(row)
    except Exception:
        import traceback
        row.error = traceback.format_exc()
    row.seconds = time.time() - began
    return row


def report(results, row):
    for name, condition, detail in row.checks:
        results.check(name, condition, detail)
    if row.error:
        print(row.error)
        results.check(row.name + " (ran to the end)", False)
    print("      (%s: %.0f s)" % (row.name, row.seconds), flush=True)


if __name__ == "__main__":
    from concurrent.futures import ThreadPoolExecutor

    # Names given on the command line pick the rows whose name contains them.
    wanted = sys.argv[1:]

    def picked(name):
        return not wanted or any(word in name for word in wanted)

    # Every row has a folder, a display and an environment of its own, so all
    # run side by side, the longest first: most of a row is the game's own
    # rests, fades and build-up, and waiting on the game (four rows at a time
    # kept two thirds of one processor busy).
    rows = [(row[0], lambda r, row=row: run_stop_row(r, *row)) for row in STOPS]
    rows += [("a level picked with the solved count at the top of int", picked_at_the_top_of_int),
             ("killed in the middle of a save", interrupted_save),
             ("read-only working folder", read_only_row),
             ("a symlinked progress file", symlinked_progress),
             ("a read-only progress file", read_only_progress)]
    rows += [(row[0], lambda r, row=row: run_plays_row(r, *row)) for row in PLAYS]
    rows += [(row[0], lambda r, row=row: run_fatal_row(r, *row)) for row in FATAL]
    workers = int(os.environ.get("PELMAK_BAD_INPUT_WORKERS", "8"))

    results = Results()
    with ThreadPoolExecutor(max_workers=workers) as pool:
        done = [pool.submit(run_row, name, function) for name, function in rows if picked(name)]
        for future in done:
            report(results, future.result())
    results.finish()
