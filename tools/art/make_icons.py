#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes the desktop icons pelmak-orvo-<size>.png at the hicolor theme's
sizes, and with MEDIADIR the window's own icon, icon.png, that the game
sets on its window.
    /usr/bin/python3 tools/art/make_icons.py OUTDIR [MEDIADIR]   (deterministic)"""
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import canvas                           # noqa: E402
import icons                            # noqa: E402

WINDOW_ICON_SIZE = 64
# From 48 px up the crate and the hand fill their square; a sixteenth of it
# stays clear on every side so docks and menus show the icon with air round
# it, as their other icons have.
MARGIN_FROM = 48


def icon_image(s):
    if s < MARGIN_FROM:
        return canvas.to_image(icons.icon(s))
    margin = s // 16
    # Drawn smaller, but as the design for its own size, not the small one.
    drawn = canvas.to_image(icons.crate_and_hand(s - 2 * margin))
    left, top, right, bottom = drawn.getbbox()
    out = Image.new('RGBA', (s, s), (0, 0, 0, 0))
    # The drawing's own box, centred: the floor line no longer sits on the edge.
    out.paste(drawn.crop((left, top, right, bottom)),
              ((s - (right - left)) // 2, (s - (bottom - top)) // 2))
    return out


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write('usage: make_icons.py OUTDIR [MEDIADIR]\n')
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for s in icons.SIZES:
        icon_image(s).save(os.path.join(out, 'pelmak-orvo-%d.png' % s), optimize=False, compress_level=9)
    if len(sys.argv) == 3:
        icon_image(WINDOW_ICON_SIZE).save(os.path.join(sys.argv[2], 'icon.png'), optimize=False, compress_level=9)
    return 0


if __name__ == '__main__':
    sys.exit(main())
