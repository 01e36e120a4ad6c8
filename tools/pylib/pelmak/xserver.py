"""An X server of one's own: Xvfb picks a free display itself (-displayfd),
so servers started side by side never share one. The one starter of the
project: the game under test, the display and recorded tests (through
tools/with-xvfb), the screenshots and the bench all start theirs here.
"""
import os
import select
import subprocess
import time

# A busy machine starts a server slowly.
START_SECONDS = 120


def start_xvfb(screen=(1024, 768), log=None):
    """Starts Xvfb with a screen of screen[0] x screen[1] (or a string such as
    "2560x1440x24") and returns (process, display name such as ":3").
    log: a file object for the server's messages (thrown away when None)."""
    size = screen if isinstance(screen, str) else "%dx%dx24" % tuple(screen)
    read_end, write_end = os.pipe()
    server = None
    try:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size,
                                   "-nolisten", "tcp", "-noreset"],
                                  pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                  stderr=log if log is not None else subprocess.DEVNULL)
        os.close(write_end)
        write_end = None
        number = b""
        deadline = time.time() + START_SECONDS
        while not number.endswith(b"\n"):
            left = deadline - time.time()
            if left <= 0 or server.poll() is not None:
                raise RuntimeError("Xvfb did not start")
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                chunk = os.read(read_end, 64)
                if not chunk:
                    raise RuntimeError("Xvfb closed its display pipe")
                number += chunk
    except BaseException:
        if server is not None:
            stop_xvfb(server)
        raise
    finally:
        os.close(read_end)
        if write_end is not None:
            os.close(write_end)
    return server, ":" + number.decode().strip()


def stop_xvfb(server):
    if server.poll() is None:
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait(10)


def environment_for(display, base=None):
    """The environment of a program that should draw on display."""
    env = dict(os.environ if base is None else base, DISPLAY=display)
    env.pop("XAUTHORITY", None)
    return env
