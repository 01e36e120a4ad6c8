"""One copy of the game per player folder: two copies would each save the
progress they know at their quit and undo the other's wins.

A second start in the folder of a running game says so in one line and exits
1 before it opens a window, leaving the progress as it was; so does a start
there through another path to the same folder (a link). A start in a folder
of its own runs beside it. Once the first copy is killed (SIGKILL: it
runs no code of its own on the way out) the folder is free again: the next
start plays, wins and saves.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pylib"))
from pelmak.checks import Results  # noqa: E402
from pelmak.files import decode_progress  # noqa: E402
from pelmak.game import Game, game_binary  # noqa: E402

ROOM = "-\n" * 6 + """\
------#####
------#@$.#
------#####
"""
PROGRESS = "0.002 2 0 1 1"


def refused(results, what, folder, env, progress_before, game):
    second = subprocess.Popen([game_binary()], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
    try:
        _, err = second.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        # Still running a minute on: it was let in beside the first copy.
        second.kill()
        _, err = second.communicate()
    lines = [line for line in err.decode("utf-8", "replace").splitlines() if line.strip()]
    results.check("%s: exit code 1" % what, second.returncode == 1, (second.returncode, lines))
    results.check("%s: one line saying the game already runs there" % what,
                  len(lines) == 1 and lines[0].startswith("pelmak: ") and "already running" in lines[0]
                  and os.path.realpath(folder) in lines[0], lines)
    results.check("%s: the first copy plays on" % what, game.running())
    after = game.read_file("media/dane.txt")
    results.check("%s: the progress left as it was" % what, after == progress_before, decode_progress(after))


def main():
    results = Results()
    with Game(levels=[ROOM, ROOM], progress=PROGRESS) as game:
        game.wait_for_play()
        before = game.read_file("media/dane.txt")
        listing = sorted(os.listdir(os.path.join(game.folder, "media")))

        refused(results, "a second start in the same folder", game.folder, game.env, before, game)
        results.check("a second start in the same folder: nothing written into media/",
                      sorted(os.listdir(os.path.join(game.folder, "media"))) == listing)

        linked = tempfile.mkdtemp(prefix="pelmak-linked-")
        own = tempfile.mkdtemp(prefix="pelmak-own-")
        other = None
        try:
            os.symlink(game.folder, os.path.join(linked, "player"))
            refused(results, "a start through a link to the same folder", os.path.join(linked, "player"), game.env,
                    before, game)

            # A folder of its own is another player's: it starts beside the first.
            shutil.copytree(os.path.join(game.folder, "media"), os.path.join(own, "media"))
            other = subprocess.Popen([game_binary()], cwd=own, env=game.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            time.sleep(8)
            results.check("a start in a folder of its own runs beside the first", other.poll() is None,
                          other.poll())
        finally:
            if other and other.poll() is None:
                other.kill()
                other.wait(10)
            shutil.rmtree(linked, ignore_errors=True)
            shutil.rmtree(own, ignore_errors=True)

        # The first copy killed outright: the kernel drops its lock.
        game.process.kill()
        game.process.wait(10)
        game.process = subprocess.Popen([game_binary()], cwd=game.folder, env=game.env,
                                        stdout=game._stdout, stderr=game._stderr)
        game.wait_window()
        game.wait_for_play()
        game.key("Right", 1.2)
        time.sleep(4)
        game.key("Escape", 0.6)
        code = game.wait_exit(120)
        progress = decode_progress(game.read_file("media/dane.txt"))
        err = game.stderr_text()
        results.check("after a kill the next start plays and quits with exit code 0", code == 0, (code, err[-400:]))
        results.check("after a kill the next start saves its win", progress == "0.002 2 0 2 2", progress)
        results.check("after a kill nothing on stderr", "already running" not in err, err[-400:])
    results.finish()


if __name__ == "__main__":
    main()
