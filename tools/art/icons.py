"""The application icon: the game's own crate with the warehouse hand beside
it, drawn anew at every size rather than shrunk from one picture, so small
sizes keep crisp edges. The smallest sizes show the crate alone."""
import numpy as np

import tiles
from canvas import new, over, paint, shape, blur
from scenes import crate_prop

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def crate_only(s):
    c = new(s, s)
    k = (s - 2) / 50                 # a pixel of margin all round
    crate = crate_prop(k, glowing=False)
    n = crate.shape[0]
    at = (s - n) // 2
    return over(c, crate, at, at)


def crate_and_hand(s):
    c = new(s, s)
    u = s / 50                       # one unit of a 50 x 50 tile
    # a soft floor shadow under both, so the icon stands on light and dark panels
    floor = shape(s, s, lambda p: p.ellipse((3 * u, 40 * u, 49 * u, 49 * u)))
    paint(c, (0, 0, 0), blur(floor, max(1, round(u))), 0.35)
    crate = crate_prop(u * 0.64, glowing=True)
    n = crate.shape[0]
    cx, cy = round(s - n - 1.5 * u), round(s - n - 4.5 * u)
    over(c, crate, cx, cy)
    # the hand, side on and facing the crate, a little smaller than in play
    # scale, with its feet on the same floor line as the crate
    k = u * 0.86
    fig = tiles.figure(s, s, cx - 34 * k, cy + n - 47 * k, k, 'side')
    return over(c, fig, 0, 0)


def icon(s):
    return crate_only(s) if s < 48 else crate_and_hand(s)
