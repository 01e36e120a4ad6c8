#!/usr/bin/python3
"""Makes the desktop icons pelmak-orvo-<size>.png at the hicolor theme's
sizes, and with MEDIADIR the window's own icon, icon.png, that the game
sets on its window.
    /usr/bin/python3 tools/art/make_icons.py OUTDIR [MEDIADIR]   (deterministic)"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import canvas                           # noqa: E402
import icons                            # noqa: E402

WINDOW_ICON_SIZE = 64


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write('usage: make_icons.py OUTDIR [MEDIADIR]\n')
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for s in icons.SIZES:
        canvas.to_image(icons.icon(s)).save(os.path.join(out, 'pelmak-orvo-%d.png' % s),
                                            optimize=False, compress_level=9)
    if len(sys.argv) == 3:
        canvas.to_image(icons.icon(WINDOW_ICON_SIZE)).save(os.path.join(sys.argv[2], 'icon.png'),
                                                           optimize=False, compress_level=9)
    return 0


if __name__ == '__main__':
    sys.exit(main())
