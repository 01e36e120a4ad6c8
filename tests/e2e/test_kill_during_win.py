"""A win's saves, ended at every one of their file calls in turn: the progress
file must always hold either the bytes from before the win or those after it,
and once both saves are done, those after it.

The real game wins level 1 of a two-level file by one push (Right), with the
library crash_points.c preloaded:
- a count run lists the win's file calls (the opens, writes, syncs, closes
  and renames of the progress file and its temporary file, and the syncs of
  their folder) and checks the file holds the win afterwards;
- a kill run forks the game at the first of those calls, once per point, and
  kills each copy with SIGKILL just before its Nth call (the last copy just
  after the last call): every point of the sequence is ended once;
- a term run does the same with SIGTERM sent twice (a stop asked for, then
  asked again): the game acts on the second one only after the save under way,
  so a stop during the save that counts the win never loses it.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pylib"))
from pelmak.checks import Results  # noqa: E402
from pelmak.files import decode_progress, encode_progress  # noqa: E402
from pelmak.game import Game, Timeout  # noqa: E402

BEFORE = "0 4 0 1 1"   # speed 4: no rest between frames, the shortest walk
AFTER = "0 4 0 2 2"
OLD, NEW = encode_progress(BEFORE), encode_progress(AFTER)
# Level 1 is won by one push to the right; level 2 is there so that the win
# leads to a next level, not to the closing screen.
ROOM = "#####\n#@$.#\n#####"
SOLUTION = "Right"
RUN_SECONDS = 300          # a start and a win, on a very busy machine
SETTLED_CPU_SECONDS = 0.5  # the game's own time spent past its last file call


def library():
    build = os.environ.get("PELMAK_BUILD") or os.path.join(os.path.dirname(__file__), "..", "..", "build")
    return os.path.join(build, "libcrash_points.so")


def main_thread_cpu(pid):
    """Processor seconds the game's main thread has used: it makes the saves
    and then draws the result screen, so its time moves on only once the saves
    are behind it, however busy the machine."""
    with open("/proc/%d/task/%d/stat" % (pid, pid)) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def log_lines(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.split() for line in f.read().splitlines() if line.strip()]


class Run:
    """One game with the library in the given mode; called, it returns the
    log's lines, the progress file's bytes at the end and the exit code."""

    def __init__(self, mode, points=0):
        self.mode, self.points = mode, points

    def __call__(self):
        env = {"LD_PRELOAD": library(), "PELMAK_CRASH_MODE": self.mode, "PELMAK_CRASH_POINTS": str(self.points),
               # Nothing here looks at the picture: the software renderer may
               # skip textures and blending, most of a run's work without a
               # graphics card. The game runs the same code either way.
               "LP_PERF": "no_tex,no_blend,no_mipmap,no_linear"}

        def prepare(folder):
            game.extra_env["PELMAK_CRASH_FOLDER"] = os.path.join(folder, "media")
            game.extra_env["PELMAK_CRASH_LOG"] = os.path.join(folder, "crash.log")

        game = Game(levels=[ROOM, ROOM], progress=BEFORE, prepare=prepare, env=env, start_timeout=RUN_SECONDS)
        with game:
            log = game.extra_env["PELMAK_CRASH_LOG"]
            deadline = time.time() + RUN_SECONDS
            # Pressed again and again until the win: a press made before the
            # play screen reads keys is lost.
            while not log_lines(log) and game.running():
                if time.time() > deadline:
                    raise Timeout("%s run: no win within %d s" % (self.mode, RUN_SECONDS))
                try:
                    game.key(SOLUTION, 0.3)
                except RuntimeError:
                    pass  # the game ended while the key was down
            if self.mode == "count":
                # Over once the main thread has gone on drawing past its last call.
                seen, mark = len(log_lines(log)), main_thread_cpu(game.process.pid)
                while main_thread_cpu(game.process.pid) - mark < SETTLED_CPU_SECONDS and game.running():
                    if time.time() > deadline:
                        raise Timeout("count run: the game never went on past its saves")
                    time.sleep(0.05)
                    if len(log_lines(log)) != seen:
                        seen, mark = len(log_lines(log)), main_thread_cpu(game.process.pid)
                game.process.kill()
            code = game.wait_exit(max(1.0, deadline - time.time()))
            return log_lines(log), game.read_file("media/dane.txt"), code


def shown(data):
    if data is None:
        return "none"
    if data == OLD:
        return "old"
    if data == NEW:
        return "new"
    return repr(decode_progress(data))


def from_hex(text):
    return None if text == "none" else b"" if text == "empty" else bytes.fromhex(text)


def points_of(lines, calls):
    """(point number, where, status, file bytes, temporary bytes) per point."""
    out = []
    for line in lines:
        if line[0] != "point":
            continue
        number = int(line[1])
        fields = dict(item.split("=", 1) for item in line[4:])
        where = ("before " + calls[number - 1]) if number <= len(calls) else ("after " + calls[-1] if calls else "?")
        out.append((number, where, fields["status"], from_hex(fields["file"]), from_hex(fields["new"])))
    return out


def last_save_starts(calls):
    """Index of the first call of the win's last save: saves end with the sync
    of their folder, so the last save starts after the one before it."""
    ends = [i for i, call in enumerate(calls) if call == "fsync(folder)"]
    return ends[-2] + 1 if len(ends) >= 2 else 0


def main():
    results = Results()
    counted, after_count, code = Run("count")()
    calls = [line[2] for line in counted if line[0] == "call"]
    print("the win's file calls: %s" % ", ".join(calls))
    results.check("the count run saw the win's saves", calls, counted)
    results.check("after both saves the file holds the win (%s)" % AFTER, after_count == NEW, shown(after_count))
    if not calls:
        results.finish()

    outcomes = {}

    def ended(mode):
        def scenario(_results):
            outcomes[mode] = Run(mode, len(calls))()
        return scenario

    results.run_together([("kill run", ended("kill")), ("term run", ended("term"))])
    last_save = last_save_starts(calls)

    for mode, signal_number in (("kill", 9), ("term", 15)):
        if mode not in outcomes:
            continue
        lines, _, _ = outcomes[mode]
        points = points_of(lines, calls)
        results.check("%s run: every point ran (%d calls, %d points)" % (mode, len(calls), len(points)),
                      [p[0] for p in points] == list(range(1, len(calls) + 2)) and ["done"] in lines,
                      lines[-3:])
        for number, where, status, data, temporary in points:
            name = "%s run, point %d (%s)" % (mode, number, where)
            results.check("%s: the game ended by signal %d" % (name, signal_number),
                          status == "killed:%d" % signal_number, status)
            if mode == "kill":
                ok = data in (OLD, NEW) and (number <= len(calls) or data == NEW)
                want = "old or new" if number <= len(calls) else "new"
            else:
                # A stop asked for twice during the win's last save waits for it.
                ok = data == NEW if number > last_save else data in (OLD, NEW)
                want = "new" if number > last_save else "old or new"
            results.check("%s: the file holds %s" % (name, want), ok,
                          "file %s, temporary %s" % (shown(data), shown(temporary)))
    results.finish()


if __name__ == "__main__":
    main()
