"""Runs the real game under a private Xvfb and drives it like a player.

    with Game(levels=[ROOM]) as game:
        game.wait_for_play()
        game.key("Right", 0.6)
        image = game.screenshot()

Every Game gets its own X server (a free display found by Xvfb itself), its own
working folder holding a copy of media/, and is torn down on the way out even
when the test fails. Set PELMAK_KEEP=1 to keep the folder for a look.

Timeouts are generous: on a loaded two-core machine a start takes a minute.

Keys: the game polls the keyboard state once per frame and a move lasts 50
frames, so a key is held for a known time instead of tapped. There is no window
manager: the server's initial focus follows the pointer, and the harness also
sets the focus on the game's window explicitly before every key, so presses
made through XTEST reach the game whatever the pointer does.
"""
import ctypes
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time

from pelmak.files import LEVEL_FILE, PROGRESS_FILE, encode_progress, level_file
from pelmak.xserver import environment_for, start_xvfb, stop_xvfb

WINDOW_TITLE = "Pelmak Orvo v1.3"
SCREEN = (1024, 768)


# --- small helpers ----------------------------------------------------------

BOARD_OFFSET = (13, 20)
TILE = 50


def cell_corner(column, row):
    """Display pixel of a cell's top-left corner."""
    return TILE * column - BOARD_OFFSET[0], TILE * row - BOARD_OFFSET[1]


def cell_centre(column, row):
    x, y = cell_corner(column, row)
    return x + TILE // 2, y + TILE // 2


def patch_mean(image, x, y, half=4):
    """Mean RGB of the (2 half + 1)^2 pixels around (x, y)."""
    pixels = [image.getpixel((x + dx, y + dy))[:3] for dy in range(-half, half + 1) for dx in range(-half, half + 1)]
    return tuple(sum(p[i] for p in pixels) / len(pixels) for i in range(3))


def close(a, b, tolerance=14):
    return all(abs(float(x) - float(y)) <= tolerance for x, y in zip(a[:3], b[:3]))


def media_patch_colour(media, tile, x, y, level=1, half=4):
    """What a board cell drawn from atlas tile `tile` should look like around
    display pixel (x, y): the tile (mask colour transparent) over the level's
    background picture."""
    from PIL import Image
    atlas = Image.open(os.path.join(media, "gr333.png")).convert("RGBA")
    background = Image.open(os.path.join(media, "mar%d.jpg" % ((level - 1) // 10 + 1))).convert("RGB")
    corner_x = (x + BOARD_OFFSET[0]) // TILE * TILE - BOARD_OFFSET[0]
    corner_y = (y + BOARD_OFFSET[1]) // TILE * TILE - BOARD_OFFSET[1]
    tile_x, tile_y = (tile % 4) * TILE, (tile // 4) * TILE
    total = [0.0, 0.0, 0.0]
    count = 0
    for dy in range(-half, half + 1):
        for dx in range(-half, half + 1):
            px, py = x + dx, y + dy
            r, g, b, a = atlas.getpixel((tile_x + px - corner_x, tile_y + py - corner_y))
            if (r, g, b) == (255, 0, 255):
                a = 0
            under = background.getpixel((px, py))
            for i, top in enumerate((r, g, b)):
                total[i] += (top * a + under[i] * (255 - a)) / 255
            count += 1
    return tuple(t / count for t in total)


def source_dir():
    return os.environ.get("PELMAK_SOURCE") or os.path.abspath(
        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))


def game_binary():
    binary = os.environ.get("PELMAK_BIN")
    if not binary:
        binary = os.path.join(os.environ.get("PELMAK_BUILD") or os.path.join(source_dir(), "build"), "pelmak")
    return binary


def close_to(colour, expected, tolerance=24):
    return all(abs(int(a) - int(b)) <= tolerance for a, b in zip(colour[:3], expected[:3]))



# --- the harness's own X connection ------------------------------------------

class _XWindowAttributes(ctypes.Structure):
    _c = ctypes
    _fields_ = [("x", _c.c_int), ("y", _c.c_int), ("width", _c.c_int), ("height", _c.c_int),
                ("border_width", _c.c_int), ("depth", _c.c_int), ("visual", _c.c_void_p), ("root", _c.c_ulong),
                ("class_", _c.c_int), ("bit_gravity", _c.c_int), ("win_gravity", _c.c_int),
                ("backing_store", _c.c_int), ("backing_planes", _c.c_ulong), ("backing_pixel", _c.c_ulong),
                ("save_under", _c.c_int), ("colormap", _c.c_ulong), ("map_installed", _c.c_int),
                ("map_state", _c.c_int), ("all_event_masks", _c.c_long), ("your_event_mask", _c.c_long),
                ("do_not_propagate_mask", _c.c_long), ("override_redirect", _c.c_int), ("screen", _c.c_void_p)]


_xlib = None


def _load_xlib():
    """libX11 and libXtst through ctypes, loaded once, with error handlers that
    never end the test process (a game's window may vanish under a look-up)."""
    global _xlib
    if _xlib is not None:
        return _xlib or None
    import ctypes
    import ctypes.util
    try:
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    except OSError:
        _xlib = False
        return None
    c = ctypes
    x11.XInitThreads()
    x11.XOpenDisplay.restype = c.c_void_p
    x11.XOpenDisplay.argtypes = [c.c_char_p]
    x11.XCloseDisplay.argtypes = [c.c_void_p]
    x11.XDefaultRootWindow.restype = c.c_ulong
    x11.XDefaultRootWindow.argtypes = [c.c_void_p]
    x11.XQueryTree.argtypes = [c.c_void_p, c.c_ulong, c.POINTER(c.c_ulong), c.POINTER(c.c_ulong),
                               c.POINTER(c.POINTER(c.c_ulong)), c.POINTER(c.c_uint)]
    x11.XFree.argtypes = [c.c_void_p]
    x11.XInternAtom.restype = c.c_ulong
    x11.XInternAtom.argtypes = [c.c_void_p, c.c_char_p, c.c_int]
    x11.XGetWindowProperty.argtypes = [c.c_void_p, c.c_ulong, c.c_ulong, c.c_long, c.c_long, c.c_int, c.c_ulong,
                                       c.POINTER(c.c_ulong), c.POINTER(c.c_int), c.POINTER(c.c_ulong),
                                       c.POINTER(c.c_ulong), c.POINTER(c.c_void_p)]
    x11.XGetWindowAttributes.argtypes = [c.c_void_p, c.c_ulong, c.POINTER(_XWindowAttributes)]
    x11.XTranslateCoordinates.argtypes = [c.c_void_p, c.c_ulong, c.c_ulong, c.c_int, c.c_int,
                                          c.POINTER(c.c_int), c.POINTER(c.c_int), c.POINTER(c.c_ulong)]
    x11.XSetInputFocus.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_ulong]
    x11.XStringToKeysym.restype = c.c_ulong
    x11.XStringToKeysym.argtypes = [c.c_char_p]
    x11.XKeysymToKeycode.restype = c.c_ubyte
    x11.XKeysymToKeycode.argtypes = [c.c_void_p, c.c_ulong]
    x11.XSync.argtypes = [c.c_void_p, c.c_int]
    x11.XGetImage.restype = c.c_void_p
    x11.XGetImage.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_int, c.c_uint, c.c_uint, c.c_ulong, c.c_int]
    x11.XDestroyImage.argtypes = [c.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [c.c_void_p, c.c_uint, c.c_int, c.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [c.c_void_p, c.c_uint, c.c_int, c.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [c.c_void_p, c.c_int, c.c_int, c.c_int, c.c_ulong]
    # An error on a window that has gone is only noted; a lost server is
    # survived where the library lets it (the harness avoids a dead server).
    error_handler = c.CFUNCTYPE(c.c_int, c.c_void_p, c.c_void_p)(lambda display, event: 0)
    x11.XSetErrorHandler.argtypes = [c.c_void_p]
    x11.XSetErrorHandler(error_handler)
    handlers = [error_handler]
    if hasattr(x11, "XSetIOErrorExitHandler"):
        exit_handler = c.CFUNCTYPE(None, c.c_void_p, c.c_void_p)(lambda display, data: None)
        x11.XSetIOErrorExitHandler.argtypes = [c.c_void_p, c.c_void_p, c.c_void_p]
        handlers.append(exit_handler)
    _xlib = (x11, xtst, handlers)
    return _xlib


class XConnection:
    """One connection to a game's X server, for the harness's key presses,
    pointer moves and window look-ups: no process per key."""

    def __init__(self, display, alive):
        self.loaded = _load_xlib()
        if not self.loaded:
            raise RuntimeError("libX11 or libXtst is missing")
        self.x11, self.xtst, handlers = self.loaded
        self.alive = alive
        self.connection = self.x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise RuntimeError("cannot open the display %s" % display)
        if len(handlers) > 1:
            self.x11.XSetIOErrorExitHandler(self.connection, handlers[1], None)
        self.root = self.x11.XDefaultRootWindow(self.connection)
        self.atoms = {}

    def _check(self):
        if not self.connection or not self.alive():
            raise RuntimeError("the X server is gone")

    def _atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.x11.XInternAtom(self.connection, name.encode(), 0)
        return self.atoms[name]

    def _children(self, window):
        import ctypes as c
        root, parent, children, count = c.c_ulong(), c.c_ulong(), c.POINTER(c.c_ulong)(), c.c_uint()
        if not self.x11.XQueryTree(self.connection, window, c.byref(root), c.byref(parent), c.byref(children),
                                   c.byref(count)):
            return []
        out = [children[i] for i in range(count.value)]
        if children:
            self.x11.XFree(children)
        return out

    def _name(self, window):
        import ctypes as c
        for prop in ("_NET_WM_NAME", "WM_NAME"):
            kind, fmt, count, after, data = c.c_ulong(), c.c_int(), c.c_ulong(), c.c_ulong(), c.c_void_p()
            if self.x11.XGetWindowProperty(self.connection, window, self._atom(prop), 0, 1024, 0, 0, c.byref(kind),
                                           c.byref(fmt), c.byref(count), c.byref(after), c.byref(data)) != 0:
                continue
            if data.value:
                text = c.string_at(data.value, count.value) if fmt.value == 8 else b""
                self.x11.XFree(data)
                if text:
                    return text.decode("utf-8", "replace")
        return None

    def visible_windows_named(self, title):
        """Viewable windows whose name is `title`, in stacking order."""
        import ctypes as c
        self._check()
        found = []
        pending = [self.root]
        while pending:
            for window in self._children(pending.pop(0)):
                attributes = _XWindowAttributes()
                if not self.x11.XGetWindowAttributes(self.connection, window, c.byref(attributes)):
                    continue
                if attributes.map_state == 2 and self._name(window) == title:
                    found.append(window)
                pending.append(window)
        return found

    def geometry(self, window):
        """(x, y, width, height) of the window on the screen."""
        import ctypes as c
        self._check()
        attributes = _XWindowAttributes()
        if not self.x11.XGetWindowAttributes(self.connection, window, c.byref(attributes)):
            raise RuntimeError("no window %s" % window)
        x, y, child = c.c_int(), c.c_int(), c.c_ulong()
        self.x11.XTranslateCoordinates(self.connection, window, self.root, 0, 0, c.byref(x), c.byref(y),
                                       c.byref(child))
        return x.value, y.value, attributes.width, attributes.height

    def focus(self, window):
        self._check()
        self.x11.XSetInputFocus(self.connection, window, 1, 0)  # RevertToPointerRoot, CurrentTime
        self.x11.XSync(self.connection, 0)

    def key(self, name, down):
        self._check()
        code = self.x11.XKeysymToKeycode(self.connection, self.x11.XStringToKeysym(name.encode()))
        if not code:
            raise ValueError("no key called %r" % name)
        self.xtst.XTestFakeKeyEvent(self.connection, code, 1 if down else 0, 0)
        self.x11.XSync(self.connection, 0)

    def motion(self, x, y):
        self._check()
        self.xtst.XTestFakeMotionEvent(self.connection, -1, x, y, 0)
        self.x11.XSync(self.connection, 0)

    def button(self, number, down):
        self._check()
        self.xtst.XTestFakeButtonEvent(self.connection, number, 1 if down else 0, 0)
        self.x11.XSync(self.connection, 0)

    def grab(self, x, y, width, height):
        """The raw pixels of a part of the screen: for telling whether the
        picture changed, at a fraction of a screenshot's cost."""
        import ctypes as c
        self._check()
        image = self.x11.XGetImage(self.connection, self.root, x, y, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        fields = (c.c_int * 13).from_address(image)
        rows, row_bytes = fields[1], fields[11]
        data = c.c_void_p.from_address(image + 16).value
        out = c.string_at(data, rows * row_bytes)
        self.x11.XDestroyImage(image)
        return out

    def close(self):
        # Only while the server lives: closing a dead connection is an I/O error.
        if self.connection and self.alive():
            self.x11.XCloseDisplay(self.connection)
        self.connection = None

class Timeout(AssertionError):
    pass


class Game:
    """The game in a private X server. Keyword arguments:
    levels       list of levels for media/mapy30.txt (see level_file)
    level_text   bytes or str to write as media/mapy30.txt as it stands
    progress     plain progress text, stored shifted as media/dane.txt
    progress_bytes  bytes written to media/dane.txt as they stand
    start_timeout   seconds to wait for the window
    screen       size of the X screen (the game's display stays 1024 x 768)
    prepare      called with the working folder before the game starts
    env          extra environment for the game alone (not for the X tools)
    command      words put before the game binary (setpriv, strace, ...)
    """

    def __init__(self, levels=None, level_text=None, progress=None, progress_bytes=None,
                 start_timeout=60.0, media=None, screen=SCREEN, prepare=None, env=None, command=None):
        self.levels = levels
        self.level_text = level_text
        self.progress = progress
        self.progress_bytes = progress_bytes
        self.start_timeout = start_timeout
        self.media = media or os.path.join(source_dir(), "media")
        self.screen = screen
        self.prepare = prepare
        self.folder = None
        self.display = None
        self.window = None
        self.process = None
        self.xvfb = None
        self._exit_code = None
        self._x = None
        self.extra_env = dict(env or {})
        self.command = list(command or [])

    # -- life cycle --

    def __enter__(self):
        try:
            self._make_folder()
            self._start_xvfb()
            self._start_game()
            self.wait_window()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _make_folder(self):
        self.folder = tempfile.mkdtemp(prefix="pelmak-e2e-")
        media = os.path.join(self.folder, "media")
        shutil.copytree(self.media, media)
        if self.levels is not None:
            self.level_text = level_file(self.levels)
        if self.level_text is not None:
            data = self.level_text.encode("latin-1") if isinstance(self.level_text, str) else self.level_text
            with open(os.path.join(self.folder, LEVEL_FILE), "wb") as f:
                f.write(data)
        if self.progress is not None:
            self.progress_bytes = encode_progress(self.progress)
        if self.progress_bytes is not None:
            with open(os.path.join(self.folder, PROGRESS_FILE), "wb") as f:
                f.write(self.progress_bytes)
        elif os.path.exists(os.path.join(self.folder, PROGRESS_FILE)):
            os.remove(os.path.join(self.folder, PROGRESS_FILE))
        if self.prepare:
            self.prepare(self.folder)

    def _start_xvfb(self):
        with open(os.path.join(self.folder, "xvfb.log"), "wb") as log:
            try:
                self.xvfb, self.display = start_xvfb(self.screen, log)
            except RuntimeError as error:
                raise RuntimeError("%s (see %s/xvfb.log)" % (error, self.folder))
        self.env = environment_for(self.display)

    def _start_game(self):
        self._stdout = open(os.path.join(self.folder, "game.out"), "wb")
        self._stderr = open(os.path.join(self.folder, "game.err"), "wb")
        self.process = subprocess.Popen(self.command + [game_binary()], cwd=self.folder, env=dict(self.env, **self.extra_env),
                                        stdout=self._stdout, stderr=self._stderr)

    def close(self):
        if self._x:
            self._x.close()
            self._x = False
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        if self.xvfb:
            stop_xvfb(self.xvfb)
        for f in (getattr(self, "_stdout", None), getattr(self, "_stderr", None)):
            if f:
                f.close()
        if self.folder and not os.environ.get("PELMAK_KEEP"):
            shutil.rmtree(self.folder, ignore_errors=True)
        elif self.folder:
            print("kept", self.folder, file=sys.stderr)

    # -- X tools --

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                                text=True, timeout=60)
        if check and result.returncode != 0:
            raise RuntimeError("xdotool %s: %s" % (" ".join(map(str, args)), result.stderr.strip()))
        return result.stdout

    def x(self):
        """The harness's own connection to this game's X server, or None when
        the X libraries cannot be loaded (then xdotool does the work)."""
        if self._x is None:
            try:
                self._x = XConnection(self.display, lambda: self.xvfb is not None and self.xvfb.poll() is None)
            except (RuntimeError, OSError, AttributeError):
                self._x = False
        return self._x or None

    def find_window(self):
        """The id of the game's visible window, or None."""
        if self.x():
            ids = self.x().visible_windows_named(WINDOW_TITLE)
            return str(ids[-1]) if ids else None
        out = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % WINDOW_TITLE.replace(".", r"\."),
                           check=False)
        ids = out.split()
        return ids[-1] if ids else None

    def wait_window(self, timeout=None):
        """Waits for a visible window with the game's title; returns its id."""
        timeout = timeout or self.start_timeout
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("the game ended before its window showed (exit %s): %s"
                                   % (self.process.returncode, self.stderr_text()))
            window = self.find_window()
            if window:
                self.window = window
                return window
            time.sleep(0.1)
        raise Timeout("no window titled %r within %.0f s" % (WINDOW_TITLE, timeout))

    def geometry(self):
        """(x, y, width, height) of the game's window on the screen."""
        self.window = self.find_window() or self.window
        self._box_of = None
        if self.x():
            return self.x().geometry(int(self.window))
        out = self.xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def window_properties(self):
        """The X properties of the game's window, as xprop prints them."""
        self.window = self.find_window() or self.window
        return subprocess.run(["xprop", "-id", str(self.window)], env=self.env, capture_output=True,
                              text=True, timeout=60).stdout

    def focus(self):
        self.window = self.find_window() or self.window
        self.xdotool("windowfocus", "--sync", self.window, check=False)

    # -- input --

    def keydown(self, name):
        self.focus()
        self.xdotool("keydown", name)

    def keyup(self, name):
        self.focus()
        self.xdotool("keyup", name)

    def key(self, name, hold_seconds=0.3):
        """Holds the key for hold_seconds: long enough for the game's polling
        to see it on a slow machine."""
        self.keydown(name)
        try:
            time.sleep(hold_seconds)
        finally:
            self.keyup(name)

    def mouse_move(self, x, y):
        """Moves the pointer to (x, y) in the game's display."""
        left, top, _, _ = self._window_box()
        if self.x():
            self.x().motion(left + x, top + y)
        else:
            self.xdotool("mousemove", "--sync", left + x, top + y)

    def mouse_down(self, button=1):
        if self.x():
            self.x().button(button, True)
        else:
            self.xdotool("mousedown", button)

    def mouse_up(self, button=1):
        if self.x():
            self.x().button(button, False)
        else:
            self.xdotool("mouseup", button)

    def click(self, x=None, y=None, hold_seconds=0.3, button=1, settle=0.3):
        """Rests the pointer on (x, y) first, then holds the button: the game's
        hit test lags one poll behind the pointer."""
        if x is not None:
            self.mouse_move(x, y)
            time.sleep(settle)
        self.mouse_down(button)
        try:
            time.sleep(hold_seconds)
        finally:
            self.mouse_up(button)

    # -- output --

    def screenshot(self):
        """The game's display area as a PIL RGB image (1024 x 768)."""
        from PIL import Image
        try:
            # Straight from the X server: several times faster than import.
            from PIL import ImageGrab
            image = ImageGrab.grab(xdisplay=self.display).convert("RGB")
        except Exception:
            data = subprocess.run(["import", "-window", "root", "png:-"], env=self.env,
                                  capture_output=True, timeout=60).stdout
            image = Image.open(io.BytesIO(data)).convert("RGB")
        try:
            left, top, width, height = self._window_box()
        except Exception:
            return image
        return image.crop((left, top, left + width, top + height))

    def _window_box(self):
        # Without a window manager a window never moves: one look per window.
        if getattr(self, "_box_of", None) != self.window:
            self._box = self.geometry()
            self._box_of = self.window
        return self._box

    def raw(self, box=None):
        """The pixels of the game's display (or a box of it, display
        coordinates) as bytes, only to compare with other looks."""
        left, top, width, height = self._window_box()
        x0, y0, x1, y1 = box or (0, 0, width, height)
        if self.x():
            data = self.x().grab(left + x0, top + y0, x1 - x0, y1 - y0)
            if data is not None:
                return data
        shot = self.screenshot()
        return (shot.crop(box) if box else shot).tobytes()

    def pixel(self, x, y, image=None):
        return (image or self.screenshot()).getpixel((x, y))

    def wait_until(self, predicate, timeout=10.0, interval=0.2, what="the condition"):
        """Calls predicate() until it returns a true value; returns that value."""
        deadline = time.time() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if self.process.poll() is not None and self._exit_code is None:
                self._exit_code = self.process.returncode
            if time.time() > deadline:
                raise Timeout("%s did not happen within %.1f s" % (what, timeout))
            time.sleep(interval)

    def becomes(self, predicate, timeout=30.0, interval=0.2):
        """True once predicate() holds, False if it does not within timeout."""
        try:
            return bool(self.wait_until(predicate, timeout, interval))
        except Timeout:
            return False

    def wait_still(self, timeout=60.0, gap=0.5, box=None):
        """Waits until two looks gap seconds apart are the same and not all
        black (the title, a build-up or a fade is over); returns a screenshot."""
        last = [self.raw(box)]

        def settled():
            time.sleep(gap)
            now = self.raw(box)
            same = now == last[0] and now.strip(b"\0") != b""
            last[0] = now
            return same
        self.wait_until(settled, timeout, 0, "a still picture")
        shot = self.screenshot()
        return shot.crop(box) if box else shot

    # Where the pointer rests when a test does not need it: over no button.
    PARK = (1000, 740)
    # The info button of the top bar and the area its highlight covers.
    INFO_BUTTON = (770, 29)
    INFO_HIGHLIGHT_BOX = (741, 19, 801, 44)

    def park_pointer(self):
        self.mouse_move(*self.PARK)

    def wait_for_play(self, timeout=180.0):
        """Waits out the title, the build-up and the fade-in: returns once the
        play screen's frame loop answers the pointer (the info button lights
        up under it while the picture around stays as it was), with the
        pointer parked again and the picture still. A busy machine only makes
        the look take longer: the game is given more time to answer each round."""
        deadline = time.time() + timeout
        box = self.INFO_HIGHLIGHT_BOX
        settle = 0.3

        def look(settle):
            time.sleep(settle)
            return self.raw(box)
        while True:
            self.park_pointer()
            away = look(settle)
            self.mouse_move(*self.INFO_BUTTON)
            over = look(settle)
            self.park_pointer()
            again = look(settle)
            if over != away and again == away:
                break
            if time.time() > deadline:
                raise Timeout("the play screen did not answer the pointer within %.0f s" % timeout)
            if over == away == again:
                # A still picture that did not answer: the title's hold, or a
                # game slower than the look.
                settle = min(2.0, settle * 1.5)
        return self.wait_still(max(30.0, deadline - time.time()), gap=0.5)

    def wait_exit(self, timeout=60.0):
        """The game's exit code once it has ended."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Timeout("the game did not end within %.0f s" % timeout)

    def running(self):
        return self.process.poll() is None

    def stderr_text(self):
        self._stderr.flush()
        with open(os.path.join(self.folder, "game.err"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def read_file(self, relative):
        with open(os.path.join(self.folder, relative), "rb") as f:
            return f.read()
