#!/usr/bin/python3
"""Makes the desktop icons pelmak-orvo-<size>.png at the hicolor theme's
sizes.  /usr/bin/python3 tools/art/make_icons.py OUTDIR   (deterministic)"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import canvas                           # noqa: E402
import icons                            # noqa: E402


def main():
    if len(sys.argv) != 2:
        sys.stderr.write('usage: make_icons.py OUTDIR\n')
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for s in icons.SIZES:
        canvas.to_image(icons.icon(s)).save(os.path.join(out, 'pelmak-orvo-%d.png' % s),
                                            optimize=False, compress_level=9)
    return 0


if __name__ == '__main__':
    sys.exit(main())
