"""kill -9 around a win, over and over: the progress file must always hold
either the values from before the win or those after it, and once the win has
been counted (its save seen a moment earlier) the values after it.

Each run starts the real game on the shipped levels with a progress file at
level 1, solves level 1 by its stored solution (levels/solutions.txt) and
kills the game with SIGKILL at a random moment: two thirds of the runs anywhere
from the start to a few seconds past the win, a third within a few seconds
after the win's save was seen. Several games run at once, each worker with an X
server of its own that its games use one after the other.

A run is driven by the picture: a calibration run first keeps the still
picture before each move; every later run holds a key until the picture
leaves that move's picture, and presses the next key once the next one shows.
"""
import os
import random
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import Game, Results, decode_progress, encode_progress, private_display, source_dir  # noqa: E402

RUNS = int(os.environ.get("PELMAK_KILL_RUNS", "200"))
WORKERS = 4
# About six minutes on an otherwise idle two-core machine; past this no new
# run starts, so that a machine too busy for the loop fails it clearly
# instead of running into ctest's time limit.
BUDGET_SECONDS = 840
AFTER_WIN_SECONDS = 3.0       # how far past the win the kills reach
COUNTED_MARGIN = 0.5          # a save seen this long before the kill has surely finished both saves
BEFORE = "0.003 1 0 1 1"      # speed 1: the longest rests, the least work for a busy machine
AFTER = "0.003 1 0 2 2"
KEYS = {"u": "Up", "d": "Down", "l": "Left", "r": "Right"}


def level_one_solution():
    with open(os.path.join(source_dir(), "levels", "solutions.txt")) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 2 and fields[0].lstrip("0") == "1":
                return [KEYS[letter.lower()] for letter in fields[1]]
    raise RuntimeError("levels/solutions.txt has no solution for level 1")


class SharedDisplayGame(Game):
    """A game on an X server that outlives it (the worker's)."""

    def __init__(self, display, **kwargs):
        super().__init__(**kwargs)
        self.shared_display = display

    def _start_xvfb(self):
        self.display = self.shared_display
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("XAUTHORITY", None)

    def launch(self):
        """Starts the game without waiting for its window."""
        self._make_folder()
        self._start_xvfb()
        self._start_game()


class KillNow(Exception):
    pass


class Run:
    """One game from its start to its kill."""

    def __init__(self, game, kill_at, after_win):
        self.game = game
        self.kill_at = kill_at          # a moment fixed in advance, or None
        self.after_win = after_win      # (low, high) seconds after the win's save, or None
        self.progress = os.path.join(game.folder, "media", "dane.txt")
        self.inode = os.stat(self.progress).st_ino
        self.win_seen = None

    def tick(self):
        now = time.time()
        if self.win_seen is None and os.stat(self.progress).st_ino != self.inode:
            self.win_seen = now
            if self.after_win:
                self.kill_at = now + random.uniform(*self.after_win)
        if self.kill_at is not None and now >= self.kill_at:
            raise KillNow()
        if self.game.process.poll() is not None:
            raise RuntimeError("the game ended by itself: %s" % self.game.stderr_text()[-300:])

    def grab(self):
        from PIL import ImageGrab
        self.tick()
        return ImageGrab.grab(xdisplay=self.game.display).crop((0, 0, 1024, 768)).tobytes()

    def wait(self, condition, timeout, interval=0.02):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if condition():
                return True
            time.sleep(interval)
            self.tick()
        return False

    def xdotool(self, *args):
        self.tick()
        subprocess.run(["xdotool", *args], env=self.game.env, capture_output=True, timeout=30)

    def move(self, key, before):
        """Holds the key until the picture leaves `before` (the move has
        started), then lets go: the game starts one move per held key."""
        self.xdotool("keydown", key)
        try:
            return self.wait(lambda: self.grab() != before, 60)
        finally:
            subprocess.run(["xdotool", "keyup", key], env=self.game.env, capture_output=True, timeout=30)

    def play(self, pictures, moves):
        """Plays the moves, each from the still picture the calibration saw
        before it: the picture is drawn the same in every run, so seeing it
        again means the game stands idle there, however slow the machine."""
        # Looked at seldom while the title and the build-up run: a screenshot
        # costs the busy machine more than the moment it could save.
        if not self.wait(lambda: self.grab() == pictures[0], 180, 0.25):
            return
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Pelmak Orvo"],
                                env=self.game.env, capture_output=True, text=True).stdout.split()
        if window:
            self.xdotool("windowfocus", "--sync", window[-1])
        for index, key in enumerate(moves):
            if not self.move(key, pictures[index]):
                return
            if index + 1 < len(moves) and not self.wait(lambda: self.grab() == pictures[index + 1], 60):
                return

    def wait_still(self, quiet, timeout=60):
        """The picture once it has not changed for `quiet` seconds."""
        last = self.grab()
        since = time.time()
        deadline = since + timeout
        while time.time() < deadline:
            time.sleep(0.05)
            shot = self.grab()
            if shot != last:
                last, since = shot, time.time()
            elif time.time() - since >= quiet:
                return shot
        raise RuntimeError("the picture did not stand still")

    def drive(self, pictures, moves, give_up):
        try:
            self.play(pictures, moves)
            self.wait(lambda: False, max(0.0, give_up - time.time()))
        except KillNow:
            pass
        killed_at = time.time()
        self.game.process.send_signal(signal.SIGKILL)
        self.game.process.wait(30)
        return killed_at


def calibrate(display, moves, tries=3):
    """A first run to the win, slowly: the still picture before each move (the
    runs after it play by them) and how long a start and a solve take here.
    A run whose last move brings no win lost a move on a busy machine, and
    is made again."""
    for _ in range(tries):
        game = SharedDisplayGame(display, progress=BEFORE)
        try:
            game.launch()
            started = time.time()
            game.wait_window()
            game.wait_for_play(timeout=180)
            run = Run(game, None, (AFTER_WIN_SECONDS, AFTER_WIN_SECONDS))
            game.focus()
            pictures = [run.wait_still(1.5)]
            for index, key in enumerate(moves):
                run.move(key, pictures[-1])
                if index + 1 < len(moves):
                    pictures.append(run.wait_still(1.5))
            try:
                run.wait(lambda: False, 30)
            except KillNow:
                pass
            killed = time.time()
            game.process.send_signal(signal.SIGKILL)
            game.process.wait(30)
            text = decode_progress(game.read_file("media/dane.txt"))
            if run.win_seen:
                return pictures, run.win_seen - started, ("calibration", run.win_seen, killed, text)
        finally:
            game.close()
    raise RuntimeError("the calibration run never reached the win")


def worker(display, pictures, moves, win_after, queue, outcomes, lock, deadline):
    while True:
        with lock:
            if not queue:
                return
            number = queue.pop()
        if time.time() > deadline:
            with lock:
                outcomes.append(("over budget", None, None, None))
            continue
        after_win = number % 3 == 0
        game = SharedDisplayGame(display, progress=BEFORE)
        try:
            game.launch()
            started = time.time()
            game.xdotool("mousemove", *Game.PARK, check=False)
            if after_win:
                run = Run(game, None, (0.0, AFTER_WIN_SECONDS))
            else:
                run = Run(game, started + random.uniform(0, win_after + AFTER_WIN_SECONDS), None)
            killed = run.drive(pictures, moves, started + 2 * win_after + 60)
            data = game.read_file("media/dane.txt")
            text = decode_progress(data) if data in (encode_progress(BEFORE), encode_progress(AFTER)) else data
            outcome = ("after the win" if after_win else "any moment", run.win_seen, killed, text)
        except Exception as error:
            outcome = ("error", None, None, repr(error))
        finally:
            game.close()
        with lock:
            outcomes.append(outcome)


def main():
    results = Results()
    moves = level_one_solution()
    began = time.time()
    servers = [private_display() for _ in range(WORKERS)]
    try:
        pictures, win_after, first = calibrate(servers[0][1], moves)
        outcomes = [first]
        queue = list(range(RUNS - 1))
        lock = threading.Lock()
        deadline = began + BUDGET_SECONDS
        threads = [threading.Thread(target=worker, args=(display, pictures, moves, win_after, queue, outcomes, lock,
                                                          deadline)) for _, display in servers]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    finally:
        for xvfb, _ in servers:
            xvfb.terminate()
            xvfb.wait(10)
    took = time.time() - began

    errors = [o for o in outcomes if o[0] in ("error", "over budget")]
    runs = [o for o in outcomes if o not in errors]
    odd = [o for o in runs if o[3] not in (BEFORE, AFTER)]
    lost = [o for o in runs if o[1] is not None and o[2] - o[1] >= COUNTED_MARGIN and o[3] != AFTER]
    kept = [o for o in runs if o[1] is not None and o[2] - o[1] >= COUNTED_MARGIN and o[3] == AFTER]
    before_win = [o for o in runs if o[1] is None]
    missed = [o for o in runs if o[0] == "after the win" and o[1] is None]
    print("%d runs meant to be killed after the win never got there (a move lost on a busy machine)" % len(missed))
    print("%d runs in %.0f s (a start and a solve take %.1f s here): %d killed before the win's save was seen, "
          "%d after it, %d of them within %.1f s of it" % (len(runs), took, win_after, len(before_win),
                                                         len(runs) - len(before_win),
                                                         len(runs) - len(before_win) - len(kept) - len(lost),
                                                         COUNTED_MARGIN))
    results.check("every run ran (%d runs, %d errors or over budget)" % (len(runs), len(errors)),
                  len(runs) >= RUNS and not errors, errors[:5])
    results.check("the progress file always holds the values from before or after the win", not odd, odd[:5])
    results.check("a win counted is never lost to a kill", not lost, lost[:5])
    results.check("the loop killed the game after a counted win often enough to mean something",
                  len(kept) >= RUNS // 10, len(kept))
    results.finish()


if __name__ == "__main__":
    main()
