#!/usr/bin/python3
"""The Debian package, built and checked the way a distribution and a player get it.

packaging/make-deb runs dpkg-buildpackage on a copy of the sources in
build/package-first-build (always the same folder, so ccache may reuse objects
an earlier run compiled there); a second build of the same sources in a temp folder of another
name, started later, with no cache, runs beside it and must give byte-identical
.deb files (diffoscope shows what differs when not), and blhc finds the distribution's hardening
flags in both logs; the autopkgtest's player half plays the unpacked package.  lintian (pedantic, with
info tags) must report nothing on the packages and the source package beyond
the overrides in debian/, each with a line of reason; desktop-file-validate and
appstreamcli validate --pedantic must pass; the version file rules the
package, its changelog and its metainfo; the licence is named the same way in
LICENSE, debian/copyright and the metainfo.  Then the package is unpacked with
dpkg-deb -x: its launcher's choices (language, the player's own files, a
folder that cannot be made) are checked with the game replaced by a script
that reports what it was given, and the real game is started by the launcher
under Xvfb with a fresh HOME and LANG=de_DE.UTF-8 beside the build's game on a
German texts file: the same picture, ESC writes the progress into the
player's folder and nothing into the installed tree, and a second start
resumes from it.  Prints 'N passed, M failed' last; exits 1 on any failure.
"""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pylib"))
import pelmak.game  # noqa: E402
from pelmak.checks import Results  # noqa: E402
from pelmak.files import decode_progress  # noqa: E402
from pelmak.game import Game  # noqa: E402

SOURCE = pelmak.game.source_dir()
BUILD = os.environ.get("PELMAK_BUILD") or os.path.join(SOURCE, "build")
VERSION = open(os.path.join(SOURCE, "VERSION")).read().strip()
LAUNCHER = "usr/games/pelmak-orvo"
ENGINE = "usr/lib/games/pelmak-orvo/pelmak"
SHARED = "usr/share/games/pelmak-orvo/media"
APP_ID = "io.github.pelmakorvo.PelmakOrvo"
DESKTOP = "usr/share/applications/%s.desktop" % APP_ID
LANGUAGES = ("en", "pl", "de", "fr", "es", "it", "pt", "cs", "nl")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
LOCALE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "XDG_DATA_HOME")


def run(args, timeout=600, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout, **kw)


def make_deb(out, work, env=None, source=False):
    args = [os.path.join(SOURCE, "packaging", "make-deb")] + (["--source"] if source else []) + [out, work]
    environment = {k: v for k, v in os.environ.items() if not k.startswith("CCACHE_")}
    environment.update(env or {})
    # Only a hang ends a build: two side by side on a busy machine took over
    # ten minutes each (make test's own limit is 25).
    return run(args, timeout=1400, env=environment)


# The first build always lies in the same folder, so ccache can hand back the
# objects an earlier run compiled there, unchanged: no base_dir, which would
# compile with rewritten paths and so other bytes than a plain build makes.
FIRST_BUILD = os.path.join(BUILD, "package-first-build")


def build_package(results):
    env = {"CCACHE_DISABLE": "1"}
    if os.path.isdir("/usr/lib/ccache"):
        env = {"PATH": "/usr/lib/ccache:" + os.environ["PATH"], "CCACHE_BASEDIR": "", "CCACHE_HASHDIR": "1"}
    shutil.rmtree(FIRST_BUILD, ignore_errors=True)
    made = make_deb(os.path.join(FIRST_BUILD, "out"), os.path.join(FIRST_BUILD, "work"), env)
    results.check("make-deb builds the package with dpkg-buildpackage", made.returncode == 0, made.stderr[-1500:])
    deb = made.stdout.strip().splitlines()[-1] if made.returncode == 0 else ""
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    results.check("package named pelmak-orvo_%s_%s.deb" % (VERSION, arch),
                  os.path.basename(deb) == "pelmak-orvo_%s_%s.deb" % (VERSION, arch) and os.path.isfile(deb), deb)
    return deb if os.path.isfile(deb) else None


# The package's targets: blhc judges only the compiles the log shows, so
# each must show at least one, with the distribution's flags.
PACKAGE_TARGETS = ("pelmak_game", "pelmak", "pelmak_levels_core", "pelmak-levels")


def blhc(results, log, which):
    checked = run(["blhc", log])
    print("blhc on the %s build's log:" % which, checked.returncode, checked.stdout[-3000:] + checked.stderr, flush=True)
    compiles = [line for line in open(log, errors="replace") if " -c " in line and "-ffile-prefix-map=" in line]
    unseen = [t for t in PACKAGE_TARGETS if not any("CMakeFiles/%s.dir/" % t in line for line in compiles)]
    results.check("blhc: the %s build's %d compiles (each target's) and links carry the hardening flags"
                  % (which, len(compiles)),
                  checked.returncode == 0 and not checked.stdout.strip() and not unseen,
                  (checked.returncode, checked.stdout[-1500:], "no compile seen for", unseen))


def start_second_build(scratch):
    """A second build in a folder of another name and depth, started later,
    compiled from scratch while the first builds and the checks run: a thread
    whose `made` holds make-deb's result once joined."""
    import threading
    second = os.path.join(scratch, "another", "folder", "for-the-second-build")

    def build():
        time.sleep(1.5)
        thread.made = make_deb(os.path.join(second, "out"), os.path.join(second, "w"), {"CCACHE_DISABLE": "1"})
    thread = threading.Thread(target=build)
    thread.made = None
    thread.start()
    return thread


def check_reproducible(results, deb, second):
    """Every .deb of the second build must match the first build's byte for byte."""
    second.join()
    made = second.made
    results.check("the second build succeeds", made is not None and made.returncode == 0,
                  made and made.stderr[-1500:])
    if made is None or made.returncode != 0:
        return
    out = os.path.dirname(made.stdout.strip().splitlines()[-1])
    first_debs = sorted(f for f in os.listdir(os.path.dirname(deb)) if f.endswith(".deb"))
    second_debs = sorted(f for f in os.listdir(out) if f.endswith(".deb"))
    results.check("both builds make the same packages", first_debs == second_debs, (first_debs, second_debs))
    for name in first_debs:
        a, b = os.path.join(os.path.dirname(deb), name), os.path.join(out, name)
        same = os.path.isfile(b) and open(a, "rb").read() == open(b, "rb").read()
        detail = ""
        if not same and os.path.isfile(b):
            diff = run(["diffoscope", "--text", "-", "--max-text-report-size", "20000", a, b])
            detail = diff.stdout[-6000:] + diff.stderr[-500:]
            print(detail, flush=True)
        results.check("%s is byte-identical in the two builds" % name, same, "see diffoscope above")
    blhc(results, os.path.join(os.path.dirname(deb), os.path.basename(deb)[:-4] + ".build"), "first")
    blhc(results, os.path.join(out, os.path.basename(deb)[:-4] + ".build"), "second")


def check_contents(results, deb, root):
    fields = run(["dpkg-deb", "-f", deb]).stdout
    results.check("control: version from VERSION, section games",
                  "Version: %s\n" % VERSION in fields and "Section: games\n" in fields, fields)
    depends = re.search(r"^Depends: (.*)$", fields, re.M)
    depends = depends.group(1) if depends else ""
    for library in ("liballegro5.2", "liballegro-image5.2", "liballegro-ttf5.2",
                    "liballegro-audio5.2", "liballegro-acodec5.2"):
        results.check("depends on %s" % library, re.search(r"(^|, )%s( |,|$)" % re.escape(library), depends),
                      depends)

    expected = [LAUNCHER, "usr/games/pelmak-levels", ENGINE, SHARED + "/mapy30.txt", SHARED + "/gr333.png",
                SHARED + "/pala.ttf", DESKTOP,
                "usr/share/man/man6/pelmak-orvo.6.gz", "usr/share/man/man6/pelmak-levels.6.gz",
                "usr/share/doc/pelmak-orvo/copyright", "usr/share/doc/pelmak-orvo/changelog.gz"]
    expected += ["%s/lang/%s.txt" % (SHARED, code) for code in LANGUAGES]
    expected += ["usr/share/icons/hicolor/%dx%d/apps/pelmak-orvo.png" % (s, s) for s in ICON_SIZES]
    missing = [p for p in expected if not os.path.isfile(os.path.join(root, p))]
    results.check("package holds the game, toolkit, media, texts, icons, manuals and docs", not missing, missing)
    from PIL import Image
    crowded = []
    for size in ICON_SIZES:
        path = os.path.join(root, "usr/share/icons/hicolor/%dx%d/apps/pelmak-orvo.png" % (size, size))
        if os.path.isfile(path):
            margin = size // 16 if size >= 48 else 1
            box = Image.open(path).convert("RGBA").split()[3].getbbox()
            if not box or min(box[0], box[1], size - box[2], size - box[3]) < margin:
                crowded.append((size, box))
    results.check("icons keep a clear margin (a sixteenth of the size from 48 px up)", not crowded, crowded)
    for program in (LAUNCHER, "usr/games/pelmak-levels", ENGINE):
        results.check("%s is executable" % program, os.access(os.path.join(root, program), os.X_OK))
    shipped = set(os.listdir(os.path.join(root, SHARED)))
    results.check("no progress or chosen texts file shipped",
                  not shipped & {"dane.txt", "tekstyOrvo.txt"}, sorted(shipped))

    with gzip.open(os.path.join(root, "usr/share/doc/pelmak-orvo/changelog.gz"), "rt") as f:
        top = f.readline()
    results.check("changelog's newest entry is version %s" % VERSION,
                  top.startswith("pelmak-orvo (%s) " % VERSION), top)
    metainfo = os.path.join(root, "usr/share/metainfo", APP_ID + ".metainfo.xml")
    text = open(metainfo).read() if os.path.isfile(metainfo) else ""
    results.check("metainfo %s.metainfo.xml names its id and the desktop entry" % APP_ID,
                  "<id>%s</id>" % APP_ID in text
                  and '<launchable type="desktop-id">%s.desktop</launchable>' % APP_ID in text,
                  os.listdir(os.path.dirname(metainfo)) if os.path.isdir(os.path.dirname(metainfo)) else None)
    results.check("metainfo release is version %s" % VERSION, '<release version="%s"' % VERSION in text)

    copyright = open(os.path.join(root, "usr/share/doc/pelmak-orvo/copyright")).read()
    paragraphs = [p for p in copyright.split("\n\n") if p.strip()]
    fonts = [p for p in paragraphs if p.startswith("Files:") and "media/pala.ttf" in p]
    licence = re.search(r"^License: (\S+)$", fonts[0], re.M).group(1) if fonts else None
    results.check("copyright is in the machine-readable format",
                  paragraphs[0].startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"))
    results.check("copyright names the fonts' licence with its text",
                  licence and any(p.startswith("License: %s\n" % licence) and "GUST Font License" in p
                                  for p in paragraphs), licence)


TAG_LINE = re.compile(r"^[EWIPXCOMN]: ", re.M)


def check_overrides(results):
    """Every lintian override says why, on the comment line above it."""
    unexplained = []
    for name in ("pelmak-orvo.lintian-overrides", "source/lintian-overrides"):
        path = os.path.join(SOURCE, "debian", name)
        lines = open(path).read().splitlines() if os.path.isfile(path) else []
        for above, line in zip([""] + lines, lines):
            if line.strip() and not line.startswith("#") and not above.startswith("#"):
                unexplained.append(line)
    results.check("each lintian override has a line of reason above it", not unexplained, unexplained)


def check_lintian(results, deb, scratch):
    source = make_deb(os.path.join(scratch, "source"), os.path.join(scratch, "source", "work"), source=True)
    results.check("make-deb --source makes the source package", source.returncode == 0, source.stderr[-1500:])
    folder = os.path.dirname(deb)
    packages = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".deb"))
    dsc = source.stdout.strip().splitlines()[-1:] if source.returncode == 0 else []
    lint = run(["lintian", "--pedantic", "--display-info", "--tag-display-limit", "0"] + packages + dsc)
    print("lintian --pedantic --display-info:", lint.returncode, lint.stdout + lint.stderr, flush=True)
    results.check("lintian ran on %d packages and the source" % len(packages),
                  lint.returncode == 0 and len(packages) >= 1 and dsc
                  and not re.search(r"error|skipping", lint.stderr, re.I), (lint.returncode, lint.stderr))
    results.check("lintian (pedantic, info): nothing beyond the justified overrides",
                  not TAG_LINE.search(lint.stdout), TAG_LINE.findall(lint.stdout) and lint.stdout[-3000:])


def check_validators(results, deb, root):
    desktop = run(["desktop-file-validate", os.path.join(root, DESKTOP)])
    print("desktop-file-validate:", desktop.returncode, desktop.stdout + desktop.stderr, flush=True)
    results.check("desktop-file-validate passes", desktop.returncode == 0 and not desktop.stdout.strip(),
                  desktop.stdout)
    entry = open(os.path.join(root, DESKTOP)).read()
    results.check("desktop entry: Game;LogicGame; and the launcher, which opens a collection",
                  "\nCategories=Game;LogicGame;\n" in entry and "\nExec=pelmak-orvo %f\n" in entry
                  and "\nMimeType=text/x-xsb;\n" in entry)
    mime = os.path.join(root, "usr/share/mime/packages/pelmak-orvo-levels.xml")
    results.check("the collections' file type is registered with globs *.xsb and *.sok",
                  os.path.isfile(mime) and '<mime-type type="text/x-xsb">' in open(mime).read()
                  and 'pattern="*.xsb"' in open(mime).read() and 'pattern="*.sok"' in open(mime).read())
    metainfo = os.path.join(root, "usr/share/metainfo", APP_ID + ".metainfo.xml")
    pedantic = run(["appstreamcli", "validate", "--pedantic", "--no-net", "--explain", metainfo])
    print("appstreamcli validate --pedantic:", pedantic.returncode, pedantic.stdout + pedantic.stderr, flush=True)
    # The id's last part names the application in CamelCase, as reverse-DNS
    # ids do; the pedantic check's wish for lower case is the one note allowed.
    notes = [line for line in re.findall(r"^[EWIP]: .*$", pedantic.stdout, re.M)
             if not line.startswith("P: %s:3: cid-contains-uppercase-letter " % APP_ID)]
    results.check("appstreamcli validate --pedantic: no issue beyond the id's capitals",
                  pedantic.returncode == 0 and not notes, pedantic.stdout)
    tree = run(["appstreamcli", "validate-tree", "--pedantic", "--no-net", root])
    print("appstreamcli validate-tree:", tree.returncode, tree.stdout + tree.stderr, flush=True)
    results.check("appstreamcli validate-tree passes", tree.returncode == 0, tree.stdout)

    text = open(metainfo).read()
    languages = set(re.findall(r'<summary xml:lang="(\w+)">', text))
    paragraphs = {code: len(re.findall(r'<p xml:lang="%s">' % code, text)) for code in LANGUAGES if code != "en"}
    results.check("metainfo translated: summary and every paragraph in each of the game's languages",
                  languages == set(LANGUAGES) - {"en"}
                  and set(paragraphs.values()) == {len(re.findall(r"<p>", text))}, (sorted(languages), paragraphs))
    results.check("no screenshot address until the project is published", "<screenshot" not in text)


# Debian's licence names and the SPDX expressions AppStream uses for them.
SPDX = {"Expat": "MIT", "GUST-Font-License": "LPPL-1.3c+"}


def check_licence(results, root):
    copyright = open(os.path.join(SOURCE, "debian", "copyright")).read()
    paragraphs = [p for p in copyright.split("\n\n") if p.startswith("Files:")]
    named = [re.search(r"^License: (\S+)$", p, re.M).group(1) for p in paragraphs]
    results.check("debian/copyright: every file under Expat, the fonts under the GUST Font License",
                  paragraphs and paragraphs[0].startswith("Files: *\n") and named[0] == "Expat"
                  and any("media/pala.ttf" in p and "media/palab.ttf" in p and n == "GUST-Font-License"
                          for p, n in zip(paragraphs, named)), list(zip(paragraphs, named)))
    text = open(os.path.join(root, "usr/share/metainfo", APP_ID + ".metainfo.xml")).read()
    stated = re.search(r"<project_license>(.*)</project_license>", text)
    stated = stated.group(1).split(" AND ") if stated else []
    results.check("metainfo project_license names the licences of debian/copyright",
                  sorted(stated) == sorted(SPDX.get(n, n) for n in set(named)), (stated, named))
    licence = open(os.path.join(SOURCE, "LICENSE")).read()
    results.check("LICENSE: MIT for the project, the fonts' licence named",
                  licence.startswith("MIT License\n") and "Permission is hereby granted" in licence
                  and "GUST Font License" in licence and "media/pala.ttf" in licence)


# --- the launcher's choices, with the game replaced by a reporting script ---

REPORTER = """#!/bin/sh
echo "cwd=$(pwd)"
echo "texts=$(readlink media/tekstyOrvo.txt || echo FILE)"
"""


def launch(root, env, home=None):
    environment = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
    environment.update(HOME=home or tempfile.mkdtemp(prefix="pelmak-home-"), **env)
    done = run([os.path.join(root, LAUNCHER)], env=environment)
    report = dict(line.split("=", 1) for line in done.stdout.splitlines() if "=" in line)
    return done, report, environment["HOME"]


def language_of(report):
    texts = report.get("texts", "")
    return os.path.basename(texts)[:-4] if texts.endswith(".txt") else texts


LANGUAGE_CASES = [
    ({"LANG": "de_DE.UTF-8"}, "de"),
    ({"LANG": "fr_CA.UTF-8"}, "fr"),
    ({"LANG": "pt_BR.UTF-8"}, "pt"),
    ({"LANG": "cs_CZ.UTF-8@euro"}, "cs"),
    ({"LANG": "ja_JP.UTF-8"}, "en"),
    ({}, "en"),
    ({"LANG": "de_DE.UTF-8", "LC_MESSAGES": "es_ES.UTF-8"}, "es"),
    ({"LANG": "de_DE.UTF-8", "LC_MESSAGES": "es_ES.UTF-8", "LC_ALL": "it_IT.UTF-8"}, "it"),
    ({"LANG": "de_DE.UTF-8", "LC_ALL": "it_IT.UTF-8", "LANGUAGE": "nl_NL:fr"}, "nl"),
    ({"LANG": "de_DE.UTF-8", "LANGUAGE": "sv:fr"}, "fr"),          # first shipped entry of the list
    ({"LANG": "de_DE.UTF-8", "LANGUAGE": "sv"}, "de"),             # none shipped: the locale
    ({"LANG": "C", "LANGUAGE": "de"}, "en"),                       # the C locale ignores LANGUAGE
    ({"LC_ALL": "C", "LANG": "de_DE.UTF-8"}, "en"),
    ({"LANG": "pl_PL.UTF-8"}, "pl"),
]


def check_launcher(results, deb, scratch):
    root = os.path.join(scratch, "reporting-root")
    run(["dpkg-deb", "-x", deb, root])
    with open(os.path.join(root, ENGINE), "w") as f:
        f.write(REPORTER)
    shared = os.path.join(root, SHARED)

    for env, want in LANGUAGE_CASES:
        done, report, home = launch(root, env)
        results.check("launcher with %s picks %s" % (env or "no locale", want),
                      done.returncode == 0 and language_of(report) == want
                      and report.get("texts", "").startswith(shared + "/lang/"),
                      (done.returncode, report, done.stderr))
        shutil.rmtree(home, ignore_errors=True)

    # The folder, its links and what the player owns.
    home = tempfile.mkdtemp(prefix="pelmak-home-")
    folder = os.path.join(home, ".local", "share", "pelmak-orvo")
    done, report, _ = launch(root, {"LANG": "de_DE.UTF-8"}, home)
    results.check("game runs in ~/.local/share/pelmak-orvo", report.get("cwd") == folder, (report, done.stderr))
    media = os.path.join(folder, "media")
    wrong = [n for n in os.listdir(shared) if os.path.isfile(os.path.join(shared, n))
             and os.path.realpath(os.path.join(media, n)) != os.path.join(shared, n)]
    results.check("every shipped file is linked into the player's media/", not wrong, wrong)

    own_levels = b"the player's own levels\n"
    own_texts = (open(os.path.join(shared, "lang", "pl.txt"), "rb").read())
    os.remove(os.path.join(media, "mapy30.txt"))
    with open(os.path.join(media, "mapy30.txt"), "wb") as f:
        f.write(own_levels)
    os.remove(os.path.join(media, "tekstyOrvo.txt"))
    with open(os.path.join(media, "tekstyOrvo.txt"), "wb") as f:
        f.write(own_texts)
    os.symlink(os.path.join(shared, "gone.png"), os.path.join(media, "gone.png"))   # no longer shipped
    done, report, _ = launch(root, {"LANG": "fr_FR.UTF-8"}, home)
    results.check("a texts file of the player's own is kept",
                  report.get("texts") == "FILE"
                  and open(os.path.join(media, "tekstyOrvo.txt"), "rb").read() == own_texts, report)
    results.check("a level file of the player's own is kept",
                  open(os.path.join(media, "mapy30.txt"), "rb").read() == own_levels)
    results.check("a link to a file no longer shipped is removed", not os.path.lexists(os.path.join(media, "gone.png")))
    os.remove(os.path.join(media, "tekstyOrvo.txt"))
    done, report, _ = launch(root, {"LANG": "fr_FR.UTF-8"}, home)
    results.check("without it the desktop's language is linked again", language_of(report) == "fr", report)
    done, report, _ = launch(root, {"LANG": "it_IT.UTF-8"}, home)
    results.check("the language link follows the desktop's language", language_of(report) == "it", report)

    done, report, _ = launch(root, {"XDG_DATA_HOME": os.path.join(home, "data")}, home)
    results.check("XDG_DATA_HOME is used when absolute",
                  report.get("cwd") == os.path.join(home, "data", "pelmak-orvo"), report)
    done, report, _ = launch(root, {"XDG_DATA_HOME": "relative/data"}, home)
    results.check("a relative XDG_DATA_HOME is ignored", report.get("cwd") == folder, report)

    blocker = os.path.join(home, "blocker")
    open(blocker, "w").close()
    done, report, _ = launch(root, {"XDG_DATA_HOME": blocker}, home)
    lines = done.stderr.splitlines()
    results.check("a folder that cannot be made: one clear line, exit 1, no game",
                  done.returncode == 1 and not report and len(lines) == 1
                  and lines[0].startswith("pelmak-orvo: cannot make the folder for your progress, %s/pelmak-orvo"
                                          % blocker), (done.returncode, done.stdout, done.stderr))
    shutil.rmtree(home, ignore_errors=True)


# --- the real game, started by the installed launcher ---

class LauncherGame(Game):
    """The game as a player starts it: the launcher of an unpacked package,
    with HOME as the only folder of the player's."""

    def __init__(self, root, home, env, **kw):
        super().__init__(**kw)
        self.root, self.home, self.launch_env = root, home, env

    def _make_folder(self):
        self.folder = tempfile.mkdtemp(prefix="pelmak-launch-")

    def _start_game(self):
        self._stdout = open(os.path.join(self.folder, "game.out"), "wb")
        self._stderr = open(os.path.join(self.folder, "game.err"), "wb")
        env = {k: v for k, v in self.env.items() if k not in LOCALE_VARIABLES}
        env.update(HOME=self.home, **self.launch_env)
        self.process = subprocess.Popen([os.path.join(self.root, LAUNCHER)], cwd=self.folder, env=env,
                                        stdout=self._stdout, stderr=self._stderr)


def tree_state(root):
    state = {}
    for directory, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(directory, name)
            st = os.lstat(path)
            state[os.path.relpath(path, root)] = (st.st_mode, st.st_size, st.st_mtime_ns)
    return state


def differences(a, b):
    """Where two screenshots differ, or None."""
    from PIL import ImageChops
    return ImageChops.difference(a, b).getbbox()


def check_game(results, deb, scratch):
    root = os.path.join(scratch, "root")
    run(["dpkg-deb", "-x", deb, root])
    home = os.path.join(scratch, "home")
    os.mkdir(home)
    before = tree_state(root)
    player = os.path.join(home, ".local", "share", "pelmak-orvo")
    german = {"LANG": "de_DE.UTF-8"}
    shots = {}

    def reference(results):
        # The build's own game on a copy of the media with the German texts.
        def german_texts(folder):
            shutil.copy(os.path.join(folder, "media", "lang", "de.txt"), os.path.join(folder, "media", "tekstyOrvo.txt"))
        with Game(prepare=german_texts) as game:
            shots["reference"] = game.wait_for_play()

    def first_start(results):
        with LauncherGame(root, home, german) as game:
            shots["first"] = game.wait_for_play()
            game.key("s", 0.3)
            game.key("m", 0.3)
            shots["changed"] = game.wait_still(30, gap=0.5)
            game.park_pointer()
            shots["changed"] = game.wait_still(30, gap=0.5)
            game.key("Escape", 0.3)
            code = game.wait_exit(60)
            results.check("first start: ESC ends the game with exit code 0", code == 0,
                          (code, game.stderr_text()[-500:]))

    results.run_together([("reference game in German", reference), ("first start", first_start)])
    if "first" in shots and "reference" in shots:
        box = differences(shots["first"], shots["reference"])
        results.check("the launcher starts the game with the German texts (same picture as the reference)",
                      box is None, "pictures differ in %s" % (box,))
    texts = os.path.join(player, "media", "tekstyOrvo.txt")
    results.check("the player's texts link points at the installed German texts",
                  os.path.realpath(texts) == os.path.join(root, SHARED, "lang", "de.txt"),
                  os.path.realpath(texts))

    progress = os.path.join(player, "media", "dane.txt")
    saved = open(progress, "rb").read() if os.path.isfile(progress) else b""
    results.check("ESC writes the progress into the player's folder as a file of its own",
                  os.path.isfile(progress) and not os.path.islink(progress) and saved,
                  os.listdir(os.path.dirname(progress)) if os.path.isdir(os.path.dirname(progress)) else None)
    print("saved progress:", repr(decode_progress(saved)), flush=True)
    after = tree_state(root)
    changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
    results.check("nothing written into the installed tree", not changed, changed)

    with LauncherGame(root, home, german) as game:
        shots["second"] = game.wait_for_play()
        game.key("Escape", 0.3)
        game.wait_exit(60)
    if "changed" in shots and "first" in shots:
        results.check("the keys changed the picture (speed and sound shown)",
                      differences(shots["changed"], shots["first"]) is not None)
        box = differences(shots["second"], shots["changed"])
        results.check("a second start resumes from the saved progress (speed and sound as left)",
                      box is None, "pictures differ in %s" % (box,))
    results.check("the second start leaves the installed tree alone too", tree_state(root) == before)


def check_autopkgtest(results, deb, scratch):
    """debian/tests/start-and-quit's player half, on the unpacked package with
    a fresh HOME (the autopkgtest itself runs it as a new account on the
    installed package)."""
    root = os.path.join(scratch, "autopkgtest-root")
    run(["dpkg-deb", "-x", deb, root])
    home = tempfile.mkdtemp(prefix="pelmak-autopkgtest-")
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
    env.update(HOME=home, PATH=os.path.join(root, "usr", "games") + ":" + os.environ["PATH"])
    done = run(["sh", os.path.join(SOURCE, "debian", "tests", "start-and-quit"), "--player"], env=env)
    print(done.stdout + done.stderr, flush=True)
    results.check("the autopkgtest starts the game, quits by ESC and finds exit 0 and a new player's progress",
                  done.returncode == 0 and "start-and-quit: ok" in done.stdout, done.stderr[-800:])
    shutil.rmtree(home, ignore_errors=True)


def main():
    results = Results()
    scratch = tempfile.mkdtemp(prefix="pelmak-package-")
    second = None
    try:
        second = start_second_build(scratch)
        deb = build_package(results)
        if deb:
            root = os.path.join(scratch, "contents")
            run(["dpkg-deb", "-x", deb, root])
            results.run("package contents", lambda r: check_contents(r, deb, root))
            results.run("validators", lambda r: check_validators(r, deb, root))
            results.run("licence", lambda r: check_licence(r, root))
            results.run("lintian overrides", check_overrides)
            results.run("launcher", lambda r: check_launcher(r, deb, scratch))
            results.run_together([("lintian", lambda r: check_lintian(r, deb, scratch)),
                                  ("installed game", lambda r: check_game(r, deb, scratch)),
                                  ("autopkgtest", lambda r: check_autopkgtest(r, deb, scratch))])
            results.run("second build", lambda r: check_reproducible(r, deb, second))
    finally:
        if second:
            second.join()
        if os.environ.get("PELMAK_KEEP"):
            print("kept", scratch, file=sys.stderr)
        else:
            shutil.rmtree(scratch, ignore_errors=True)
    results.finish()


if __name__ == "__main__":
    main()
