"""A level collection played as a player plays it: the game installed with
packaging/install.sh, the launcher given a collection file written the ways
collections are written, --list, the first level of volume 2 won by a new
player, its progress in the volume's own folder, the game's own progress
untouched; and the launcher's folders and messages around it.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pylib"))
from pelmak.checks import Results  # noqa: E402
from pelmak.files import decode_progress, encode_progress  # noqa: E402
from pelmak.game import Game, source_dir  # noqa: E402

PANEL_YELLOW = (200, 200, 111)


def build_dir():
    return os.environ.get("PELMAK_BUILD") or os.path.join(source_dir(), "build")


def corridor(i):
    """A different one-box room for each i, in the run-length form."""
    length, extra = 2 + i % 13, i // 13
    rows = ["%d#" % (length + 4), "#@$%d-.#" % (length - 1)] + ["#%d-#" % (length + 2)] * extra
    return "|".join(rows + ["%d#" % (length + 4)])


def collection_text():
    """43 levels and 3 that cannot be played, in the shapes files take: a byte
    order mark, CRLF line ends, the collection's title, titles after their
    boards, comment blocks, run lengths, '-' floor, tabs, a level too large,
    one without a player, one with a box too many."""
    parts = ["\ufeffTitle: Test Set\r\nAuthor: the tests\r\n\r\n",
             "Comment:\r\nwalls in a comment are not a level\r\n#####\r\nComment-End:\r\n\r\n"]
    for i in range(40):
        parts.append(corridor(i) + "\r\nTitle: Corridor %d\r\n\r\n" % (i + 1))
    parts.append("#" * 21 + "\r\n#@$." + " " * 16 + "#\r\n" + "#" * 21 + "\r\nTitle: Too wide\r\n\r\n")
    parts.append("#####\r\n# $.#\r\n#####\r\nTitle: Nobody\r\n\r\n")
    # Volume 2, level 1: one push right wins it.
    parts.append("#####\r\n#@$.#\r\n#####\r\nTitle: One Push\r\n\r\n")
    parts.append("######\r\n#@$$.#\r\n######\r\nTitle: Box too many\r\n\r\n")
    parts.append("######\r\n#@\t$.#\r\n######\r\nTitle: Tabbed\r\n\r\n")
    parts.append("#######\r\n#@ $ .#\r\n#######\r\nTitle: Last\r\n")
    return "".join(parts).encode("utf-8")


def install(scratch):
    root = os.path.join(scratch, "root")
    subprocess.run([os.path.join(source_dir(), "packaging", "install.sh"), root, "/usr", build_dir()],
                   check=True, capture_output=True)
    return os.path.join(root, "usr")


def launch(prefix, args, home, engine=None, timeout=60):
    env = {k: v for k, v in os.environ.items() if k not in ("XDG_DATA_HOME",)}
    env["HOME"] = home
    return subprocess.run([os.path.join(prefix, "games", "pelmak-orvo")] + args, env=env, capture_output=True,
                          text=True, timeout=timeout)


class LauncherGame(Game):
    """The real game, started by the installed launcher with arguments."""

    def __init__(self, prefix, home, args, **kw):
        super().__init__(**kw)
        self.prefix, self.home, self.args = prefix, home, args

    def _make_folder(self):
        self.folder = tempfile.mkdtemp(prefix="pelmak-collection-")

    def _start_game(self):
        self._stdout = open(os.path.join(self.folder, "game.out"), "wb")
        self._stderr = open(os.path.join(self.folder, "game.err"), "wb")
        env = dict(self.env, HOME=self.home)
        env.pop("XDG_DATA_HOME", None)
        self.process = subprocess.Popen([os.path.join(self.prefix, "games", "pelmak-orvo")] + self.args,
                                        cwd=self.folder, env=env, stdout=self._stdout, stderr=self._stderr)


def count_near(image, box, colour, tolerance=12):
    return sum(1 for p in image.crop(box).getdata() if all(abs(p[i] - colour[i]) <= tolerance for i in range(3)))


def main():
    results = Results()
    scratch = tempfile.mkdtemp(prefix="pelmak-collections-")
    try:
        prefix = install(scratch)
        home = os.path.join(scratch, "home")
        player = os.path.join(home, ".local", "share", "pelmak-orvo")
        os.makedirs(os.path.join(player, "media"))
        own = encode_progress("0.001 3 0 7 7")
        with open(os.path.join(player, "media", "dane.txt"), "wb") as f:
            f.write(own)
        collection = os.path.join(scratch, "downloads", "Test Set.xsb")
        os.makedirs(os.path.dirname(collection))
        with open(collection, "wb") as f:
            f.write(collection_text())

        listed = launch(prefix, ["--list", collection], home)
        out = listed.stdout
        results.check("--list: 43 levels in 2 volumes, 3 skipped, exit 0",
                      listed.returncode == 0 and "43 levels to play in 2 volumes of up to 40, 3 skipped" in out,
                      (listed.returncode, out[:300], listed.stderr))
        results.check("--list: volume 2 opens with One Push, 5 x 3, level 43 of the file",
                      "volume 2:" in out and "   1   5 x 3   file level 43    One Push" in out, out[-900:])
        results.check("--list: each skipped level with its reason",
                      "skipped: level 41 (line" in out and "Too wide: it is 21 x 3, larger than the 19 x 13" in out
                      and "Nobody: no player" in out and "Box too many: 2 boxes but 1 targets" in out, out[-600:])

        with LauncherGame(prefix, home, ["--volume", "2", collection]) as game:
            game.wait_for_play()
            game.keydown("Right")
            try:
                game.wait_until(lambda: count_near(game.screenshot(), (380, 268, 644, 318), PANEL_YELLOW) > 150,
                                timeout=180, what="the result panel")
            finally:
                game.keyup("Right")
            game.wait_still(60, gap=1.0, box=(400, 256, 624, 410))
            game.key("Return", 0.3)
            time.sleep(3)
            game.wait_still(90, gap=1.0)
            game.key("Escape", 0.3)
            code = game.wait_exit(90)
            err = game.stderr_text()
            results.check("the game ends with exit code 0", code == 0, (code, err[-500:]))
            results.check("at start, one line on standard error for each level skipped",
                          err.count("skipped:") == 3 and "level 42 (line" in err and "no player" in err, err[-800:])

        volumes = os.path.join(player, "collections")
        folders = os.listdir(volumes) if os.path.isdir(volumes) else []
        results.check("one folder for the collection, named after its file", len(folders) == 1
                      and folders[0].startswith("Test_Set-"), folders)
        base = os.path.join(volumes, folders[0]) if folders else volumes
        progress = os.path.join(base, "volume-02", "media", "dane.txt")
        text = decode_progress(open(progress, "rb").read()) if os.path.exists(progress) else ""
        results.check("volume 2's progress holds the win: level 2 open", text.split()[3:] == ["2", "2"], text)
        results.check("volume 1 has no progress", not os.path.exists(os.path.join(base, "volume-01", "media",
                                                                                     "dane.txt")))
        with open(os.path.join(player, "media", "dane.txt"), "rb") as f:
            results.check("the game's own progress is untouched", f.read() == own)

        # Opened again with no volume: volume 1 still has unsolved levels; from
        # another path the same folders. The engine is replaced by a reporter.
        engine = os.path.join(prefix, "lib", "games", "pelmak-orvo", "pelmak")
        with open(engine, "w") as f:
            f.write("#!/bin/sh\necho \"cwd=$(pwd)\"\n")
        moved = os.path.join(scratch, "elsewhere.sok")
        shutil.copy(collection, moved)
        again = launch(prefix, [moved], home)
        results.check("the same collection from another path opens volume 1 of the same folder",
                      again.returncode == 0 and again.stdout.strip() == "cwd=" + os.path.join(base, "volume-01"),
                      (again.stdout, again.stderr))
        beyond = launch(prefix, ["--volume", "3", collection], home)
        results.check("a volume beyond the last: one line, exit 1",
                      beyond.returncode == 1 and beyond.stdout == "" and beyond.stderr.count("\n") == 1
                      and "has 2 volumes of up to 40 levels; there is no volume 3" in beyond.stderr,
                      (beyond.returncode, beyond.stderr))
        for args, line in [(["--version"], "pelmak-orvo "), (["--help"], "usage: pelmak-orvo")]:
            done = launch(prefix, args, home)
            results.check("%s on standard output, exit 0" % args[0],
                          done.returncode == 0 and done.stdout.startswith(line) and not done.stderr, done)
        bad = launch(prefix, ["--volume", "two", collection], home)
        results.check("a volume that is not a number: one line, exit 2",
                      bad.returncode == 2 and bad.stderr.count("\n") == 1 and "not \"two\"" in bad.stderr, bad)

        # Messages that name the cause and the fix.
        gone = os.path.join(prefix, "share", "games", "pelmak-orvo", "media", "gr333.png")
        os.rename(gone, gone + ".away")
        missing = launch(prefix, [], home)
        os.rename(gone + ".away", gone)
        results.check("an installed file removed: one line naming it, reinstall the package",
                      missing.returncode == 1 and missing.stderr.count("\n") == 1
                      and gone + " is missing; reinstall the package" in missing.stderr, missing.stderr)
        blocked = os.path.join(scratch, "blocked")
        os.makedirs(os.path.join(blocked, ".local", "share", "pelmak-orvo", "media"))
        open(os.path.join(blocked, ".local", "share", "pelmak-orvo", "media", "lang"), "w").close()
        done = launch(prefix, [], blocked)
        results.check("media/lang a file: one line naming it",
                      done.returncode == 1 and done.stderr.count("\n") == 1
                      and "media/lang is a file, not a folder; move it away" in done.stderr, done.stderr)
        dangling = os.path.join(scratch, "dangling")
        os.makedirs(os.path.join(dangling, ".local", "share", "pelmak-orvo"))
        os.symlink(os.path.join(scratch, "nowhere"), os.path.join(dangling, ".local", "share", "pelmak-orvo", "media"))
        done = launch(prefix, [], dangling)
        results.check("media/ a link to nothing: one line naming it",
                      done.returncode == 1 and done.stderr.count("\n") == 1
                      and "pelmak-orvo/media is a link to nothing; remove it or point it at a folder" in done.stderr,
                      done.stderr)
        done = launch(prefix, [], "-rf")
        results.check("HOME not a path from the root: one line", done.returncode == 1
                      and done.stderr.count("\n") == 1 and "HOME is \"-rf\"" in done.stderr, done.stderr)
        done = launch(prefix, [], "/" + "a" * 5000)
        results.check("a data path too long: one line with the length check",
                      done.returncode == 1 and done.stderr.count("\n") == 1
                      and "too long for the system's" in done.stderr and len(done.stderr) < 400, done.stderr[:400])
    finally:
        if not os.environ.get("PELMAK_KEEP"):
            shutil.rmtree(scratch, ignore_errors=True)
    results.finish()


if __name__ == "__main__":
    main()
