"""kill -9 around a win, over and over: the progress file must always hold
either the values from before the win or those after it, and once the win has
surely been counted, those after it.

Each run starts the real game on a level file whose level 1 is won by one push
(its stored solution: Right), with a progress file at level 1 and the fastest
walking speed, holds Right, and kills the game with SIGKILL at a random moment.
A third of the runs are killed anywhere from the start to a few seconds past
the win, a third within 30 ms of the win's first write to the progress folder
(inside the two saves, where a torn or lost file would show), a third within a
few seconds after it. On a busy machine the saves may mostly be over before
a kill aimed at them lands; then further runs, each killed the moment the
first write is seen, follow until enough kills fell inside the saves (or a
cap, or too little time is left). Several games run at once, each worker with an X server
of its own that its games use one after the other.

Nothing is read from the screen: the folder is watched with inotify, which
tells the moment of the win's first write, and how many of the saves had been
renamed into place when the kill came.

The loop keeps to a time budget: past it the games running are killed, no run
starts, and the test fails saying how far it got, well before ctest's limit.
"""
import ctypes
import ctypes.util
import os
import random
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import (Results, decode_progress, encode_progress, game_binary, level_file,  # noqa: E402
                     private_display, source_dir)

RUNS = int(os.environ.get("PELMAK_KILL_RUNS", "200"))
WORKERS = int(os.environ.get("PELMAK_KILL_WORKERS", "5"))
# Well under the 600 s ctest gives this test: a machine too busy for the loop
# fails it with a message instead of running into that limit.
BUDGET_SECONDS = float(os.environ.get("PELMAK_KILL_BUDGET", "570"))
RUN_LIMIT_SECONDS = 90         # a run that has not won by then has hung
NEAR_SAVES_SECONDS = 0.03      # the kills aimed into the saves
AFTER_WIN_SECONDS = 1.75       # how far past the win the other kills reach
INSIDE_SAVES_WANTED = RUNS // 20  # kills that must fall inside the saves
EXTRA_RUNS = RUNS // 4         # at most this many further runs to get them
EXTRA_TIME_SECONDS = 60        # no further run starts with less of the budget left
COUNTED_MARGIN = 0.75          # a win whose first write came this long before the kill is surely saved
BEFORE = "0 4 0 1 1"           # speed 4: no rest between frames, the shortest walk
AFTER = "0 4 0 2 2"
# Level 1 is won by one push to the right; level 2 is there so that the win
# leads to a next level, not to the closing screen.
ROOM = "#####\n#@$.#\n#####"
SOLUTION = "Right"

PROGRESS = "dane.txt"
WATCHED = (PROGRESS.encode(), (PROGRESS + ".new").encode())
IN_MODIFY, IN_ATTRIB, IN_CLOSE_WRITE, IN_MOVED_FROM, IN_MOVED_TO, IN_CREATE, IN_DELETE = (
    0x2, 0x4, 0x8, 0x40, 0x80, 0x100, 0x200)
WRITES = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)


class Watch:
    """Writes to the progress file and its temporary file, by inotify."""

    def __init__(self, folder):
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(self.fd, folder.encode(), WRITES) < 0:
            raise OSError(ctypes.get_errno(), "inotify")
        self.first = None       # when the first write was seen
        self.renamed = 0        # saves renamed into place
        self.last_rename = None

    def read(self, timeout):
        """Waits up to timeout for events; notes them."""
        ready, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not ready:
            return
        try:
            data = os.read(self.fd, 65536)
        except BlockingIOError:
            return
        now = time.time()
        at = 0
        while at + 16 <= len(data):
            _, mask, _, length = struct.unpack_from("iIII", data, at)
            name = data[at + 16:at + 16 + length].rstrip(b"\0")
            at += 16 + length
            if name in WATCHED:
                if self.first is None:
                    self.first = now
                if mask & IN_MOVED_TO and name == WATCHED[0]:
                    self.renamed += 1
                    self.last_rename = now

    def close(self):
        os.close(self.fd)


class XTest:
    """One worker's keyboard on its X server, without a process per key."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.connection = self.x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise RuntimeError("cannot open the display %s" % display)
        # Without a window manager the keys go to the window under the
        # pointer: the game's window fills the screen.
        self.xtst.XTestFakeMotionEvent(self.connection, 0, 1000, 740, 0)
        self.x11.XFlush(self.connection)

    def key(self, name, down):
        code = self.x11.XKeysymToKeycode(self.connection, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.connection, code, 1 if down else 0, 0)
        self.x11.XFlush(self.connection)

    def close(self):
        self.x11.XCloseDisplay(self.connection)


def link_or_copy(source, target):
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


class Loop:
    """The runs, their outcomes and the time they may take, shared by the workers."""

    def __init__(self):
        self.lock = threading.Lock()
        self.queue = list(range(RUNS))
        self.extra = 0
        self.inside_saves = 0
        self.outcomes = []
        self.win_times = []
        self.save_times = []    # from the win's first write to its second rename
        self.began = time.time()
        self.deadline = self.began + BUDGET_SECONDS

    def next_run(self):
        with self.lock:
            # Past ten failed runs the loop has said all it can.
            failed = sum(1 for o in self.outcomes if o[0] == "error")
            if time.time() >= self.deadline or failed >= 10:
                return None
            if self.queue:
                return self.queue.pop(0)
            if (self.inside_saves < INSIDE_SAVES_WANTED and self.extra < EXTRA_RUNS
                    and time.time() < self.deadline - EXTRA_TIME_SECONDS):
                # aimed into the saves, killed at once (see one_run)
                self.extra += 1
                return 3 * (RUNS + self.extra) + 1
            return None

    def win_estimate(self):
        """How long a start and a win take here: the median so far."""
        with self.lock:
            return sorted(self.win_times)[len(self.win_times) // 2] if self.win_times else 10.0

    def record(self, outcome):
        with self.lock:
            self.outcomes.append(outcome)
            if outcome[1] is not None and outcome[2] in (0, 1):
                self.inside_saves += 1

    def record_win(self, seconds):
        with self.lock:
            self.win_times.append(seconds)

    def record_saves(self, seconds):
        with self.lock:
            self.save_times.append(seconds)


def one_run(number, display, keyboard, loop):
    """Starts a game, kills it; returns (kind, seconds from the win's first
    write to the kill or None, saves renamed by then, the file's text)."""
    kind = ("any moment", "into the saves", "after the win")[number % 3]
    folder = tempfile.mkdtemp(prefix="pelmak-kill-")
    watch = None
    process = None
    try:
        media = os.path.join(folder, "media")
        shutil.copytree(os.path.join(source_dir(), "media"), media, copy_function=link_or_copy)
        for name, data in (("mapy30.txt", level_file([ROOM, ROOM])), (PROGRESS, encode_progress(BEFORE))):
            if os.path.exists(os.path.join(media, name)):
                os.remove(os.path.join(media, name))
            with open(os.path.join(media, name), "wb") as f:
                f.write(data)
        watch = Watch(media)
        env = dict(os.environ, DISPLAY=display)
        env.pop("XAUTHORITY", None)
        # Nothing here looks at the picture: the software renderer may skip
        # textures and blending, which is most of a run's work on a machine
        # without a graphics card. The game runs the same code either way.
        env["LP_PERF"] = "no_tex,no_blend,no_mipmap,no_linear"
        started = time.time()
        process = subprocess.Popen([game_binary()], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        kill_at = started + random.uniform(0, loop.win_estimate() + AFTER_WIN_SECONDS) if number % 3 == 0 else None
        give_up = started + RUN_LIMIT_SECONDS
        next_press = started
        outcome = None
        while True:
            now = time.time()
            if kill_at is not None and now >= kill_at:
                break
            if now >= loop.deadline:
                outcome = ("over budget", None, None, None)
                break
            if now >= give_up:
                outcome = ("error", None, None, "no win within %d s" % RUN_LIMIT_SECONDS)
                break
            if process.poll() is not None:
                outcome = ("error", None, None, "the game ended by itself (exit %s)" % process.returncode)
                break
            if watch.first is None and now >= next_press:
                # Pressed again and again until the win: a press made before
                # the window could take keys is lost.
                keyboard.key(SOLUTION, False)
                keyboard.key(SOLUTION, True)
                next_press = now + 0.5
            soonest = min(t for t in (kill_at, loop.deadline, give_up, next_press if watch.first is None else None)
                          if t is not None)
            first_before = watch.first
            watch.read(soonest - now)
            if first_before is None and watch.first is not None:
                loop.record_win(watch.first - started)
                if kill_at is None:
                    reach = NEAR_SAVES_SECONDS if number % 3 == 1 else AFTER_WIN_SECONDS
                    if number >= RUNS:
                        reach = 0
                    kill_at = watch.first + random.uniform(0, reach)
        killed = time.time()
        process.send_signal(signal.SIGKILL)
        process.wait(30)
        # The events the kill came after are all in the queue by now.
        watch.read(0)
        if watch.renamed >= 2:
            loop.record_saves(watch.last_rename - watch.first)
        if outcome is None:
            data = open(os.path.join(media, PROGRESS), "rb").read()
            text = decode_progress(data) if data in (encode_progress(BEFORE), encode_progress(AFTER)) else data
            outcome = (kind, None if watch.first is None else killed - watch.first, watch.renamed, text)
        return outcome
    finally:
        keyboard.key(SOLUTION, False)
        if process and process.poll() is None:
            process.kill()
            process.wait(30)
        if watch:
            watch.close()
        shutil.rmtree(folder, ignore_errors=True)


def worker(display, loop):
    keyboard = XTest(display)
    try:
        while True:
            number = loop.next_run()
            if number is None:
                return
            try:
                outcome = one_run(number, display, keyboard, loop)
            except Exception as error:
                outcome = ("error", None, None, repr(error))
            loop.record(outcome)
    finally:
        keyboard.close()


def main():
    results = Results()
    loop = Loop()
    servers = [private_display() for _ in range(WORKERS)]
    try:
        threads = [threading.Thread(target=worker, args=(display, loop), daemon=True) for _, display in servers]
        for thread in threads:
            thread.start()
        for thread in threads:
            # A run ends itself at the budget; a thread still alive well past it is stuck.
            thread.join(max(1.0, loop.deadline + 60 - time.time()))
        stuck = sum(thread.is_alive() for thread in threads)
    finally:
        for xvfb, _ in servers:
            xvfb.terminate()
            xvfb.wait(10)
    took = time.time() - loop.began

    with loop.lock:
        outcomes = list(loop.outcomes)
        win_times = sorted(loop.win_times)
        save_times = sorted(loop.save_times)
    errors = [o for o in outcomes if o[0] in ("error", "over budget")]
    runs = [o for o in outcomes if o not in errors]
    odd = [o for o in runs if o[3] not in (BEFORE, AFTER)]
    counted = [o for o in runs if o[1] is not None and o[1] >= COUNTED_MARGIN]
    lost = [o for o in counted if o[3] != AFTER]
    by_saves = {label: sum(1 for o in runs if o[1] is not None and o[2] == renamed)
                for renamed, label in ((0, "with no save renamed into place yet"),
                                       (1, "with one"), (2, "with both"))}
    print("%d runs (%d of them further runs into the saves) in %.0f s with %d workers; the win's first write came %.1f-%.1f s after the start "
          "(median %.1f)" % (len(runs), loop.extra, took, WORKERS, win_times[0] if win_times else 0,
                             win_times[-1] if win_times else 0, win_times[len(win_times) // 2] if win_times else 0))
    print("kills: %d before the win's first write, %s; %d of them %.2f s or more after the first write"
          % (sum(1 for o in runs if o[1] is None), ", ".join("%d %s" % (n, label) for label, n in by_saves.items()),
             len(counted), COUNTED_MARGIN))
    if save_times:
        print("both saves of a win took %.1f ms at most (median %.1f ms, %d runs saw both)"
              % (1000 * save_times[-1], 1000 * save_times[len(save_times) // 2], len(save_times)))
    if any(o[0] == "over budget" for o in errors) or len(runs) + len(errors) < RUNS:
        print("THE LOOP RAN OUT OF TIME: %d of %d runs done in its budget of %.0f s; this machine is too busy or too "
              "slow for it" % (len(runs), RUNS, BUDGET_SECONDS))
    results.check("every run ran (%d runs, %d errors, %d over budget, %d workers stuck)"
                  % (len(runs), sum(o[0] == "error" for o in errors), sum(o[0] == "over budget" for o in errors),
                     stuck), len(runs) >= RUNS and not errors and not stuck, errors[:5])
    results.check("the progress file always holds the values from before or after the win", not odd, odd[:5])
    results.check("a win counted is never lost to a kill", not lost, lost[:5])
    results.check("the loop killed the game inside the saves and after a counted win often enough to mean "
                  "something", by_saves["with no save renamed into place yet"] + by_saves["with one"] >= INSIDE_SAVES_WANTED
                  and len(counted) >= RUNS // 10, (by_saves, len(counted)))
    results.finish()


if __name__ == "__main__":
    main()
