"""Processor time of the real game left alone on each of its screens.

The game runs under a private X server (the end-to-end harness's Game) and is
driven there as a player would: pointer and keys through XTEST. On each screen
the pointer is parked over no button and nothing is touched for SECONDS; the
figure is the process's processor time (every thread: utime + stime from
/proc) over the wall-clock time, in % of one core. Other processes on the
machine slow the game down but do not add to its own processor time.

    idle_cpu_pct_play           the play screen
    idle_cpu_pct_menu           the menu over it
    idle_cpu_pct_selection      the level selection
    idle_cpu_pct_result_pulse   the result panel of a level that was not the
                                last: its frame pulses, a step every pass
    idle_cpu_pct_result_wait    the closing picture after the run, waiting
                                for ENTER (the result screen's loop)
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pylib"))
from pelmak.game import Game  # noqa: E402

SECONDS = 10.0
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# One push right solves it.
ONE_PUSH = """
---------
--#####
--#@$.#
--#####
"""
MENU_BUTTON = (946, 29)
NOWHERE = (100, 720)  # over no button of any screen
CLOSING_LIST_PIXEL = (905, 400)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 of the whole line (utime, stime) are 12 and 13 here.
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def idle_pct(game, seconds=SECONDS):
    game.mouse_move(*NOWHERE)
    time.sleep(1.0)  # the pointer's last repaint and any leftover work
    wall, cpu = time.monotonic(), cpu_seconds(game.process.pid)
    time.sleep(seconds)
    took = time.monotonic() - wall
    if game.process.poll() is not None:
        raise RuntimeError("the game ended while idle: %s" % game.stderr_text())
    return 100.0 * (cpu_seconds(game.process.pid) - cpu) / took


def measure(emit):
    # Play, the menu over it, the level selection from the menu's W.
    with Game(levels=[ONE_PUSH, ONE_PUSH]) as game:
        game.wait_for_play()
        emit("idle_cpu_pct_play", idle_pct(game), "%")
        game.click(*MENU_BUTTON)
        game.wait_still(60)
        emit("idle_cpu_pct_menu", idle_pct(game), "%")
        game.key("w")
        game.wait_still(60)
        emit("idle_cpu_pct_selection", idle_pct(game), "%")
        # The first level's win: its panel pulses until ENTER.
        game.key("Escape")
    with Game(levels=[ONE_PUSH, ONE_PUSH]) as game:
        game.wait_for_play()
        game.key("Right", 1.0)
        time.sleep(4.0)  # the slide-in
        emit("idle_cpu_pct_result_pulse", idle_pct(game), "%")
    # The last level's win, ENTER in its finale, the closing screen: then
    # the result screen shows the closing picture and waits for ENTER.
    with Game(levels=[ONE_PUSH]) as game:
        game.wait_for_play()
        game.key("Right", 1.0)
        time.sleep(8.0)  # the slide-in, on a busy machine
        # A press can go unseen (as in the end-to-end tests): again until the
        # closing list's dark column stands where the finale shows the sky.
        for attempt in range(5):
            game.key("Return", 0.5)
            time.sleep(5.0)  # the wall wipe and the growing picture
            shot = game.wait_still(120, gap=2.0)
            if sum(shot.getpixel(CLOSING_LIST_PIXEL)[:3]) < 300:
                break
        else:
            raise RuntimeError("the closing screen did not come")
        emit("idle_cpu_pct_result_wait", idle_pct(game), "%")
