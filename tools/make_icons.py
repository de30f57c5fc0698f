#!/usr/bin/env python3
"""Draws the HUD's icons into one picture: assets/images/ui/hud_icons.png and its sprite list.

    python3 tools/make_icons.py            # rewrites the picture and the list
    python3 tools/make_icons.py --check    # exits 1 if either would change

The flags are round badges, one a city of assets/levels/cities.json, named after the file stem of
the city's "flag" ("kyoto_flag"), and a plain one ("blank_flag"); "settings" is a gear; "panel" a
rounded panel for sliced images.
Shapes are plain geometry sampled four times a pixel, so edges are smooth at the sizes the HUD
draws them. The check compares pixels, not compressed bytes.
"""
import json
import math
import os
import sys

from asset_files import ASSETS, write_or_check

CELL = 128      # a slot of the picture
MARGIN = 2      # transparent rim inside each slot, so neighbours never bleed into a sampled edge
COLUMNS = 4
PICTURE = "images/ui/hud_icons.png"
SAMPLES = ((-0.25, -0.125), (0.125, -0.25), (0.25, 0.125), (-0.125, 0.25))  # rotated grid

RED = (0.80, 0.10, 0.16)
WHITE = (1.0, 1.0, 1.0)
BLACK = (0.08, 0.08, 0.08)
BLUE = (0.05, 0.16, 0.48)
GREEN = (0.0, 0.55, 0.28)
YELLOW = (1.0, 0.84, 0.0)
GOLD = (0.78, 0.62, 0.20)
RIM = (0.1, 0.12, 0.16)  # the badges' thin dark edge


def stripes(colors, t):
    """The colour of band t (0..1) of equal bands."""
    return colors[min(len(colors) - 1, int(t * len(colors)))]


def star(x, y, cx, cy, r, points=5, inner=0.45):
    """Whether (x, y) lies in a star of `points` points, radius r, one point up."""
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    if d > r:
        return False
    if d < r * inner * 0.8:
        return True
    a = math.atan2(dx, -dy) % (2 * math.pi / points)
    half = math.pi / points
    # Distance to the edge between a point (r, angle 0) and the notch (r * inner, angle half).
    t = abs(a - half) / half  # 0 at the notch, 1 at a point
    edge = r * inner + (r - r * inner) * t
    return d <= edge


def japan(x, y):
    return RED if x * x + y * y < 0.36 * 0.36 else WHITE


def egypt(x, y):
    if abs(y) < 0.34 and x * x + y * y < 0.16 * 0.16:
        return GOLD
    return stripes((RED, WHITE, BLACK), (y + 1) / 2)


def union(x, y, scale=1.0):
    """The crosses of the British flag over blue, in a box of half-size `scale`."""
    x, y = x / scale, y / scale
    d1, d2 = abs(x - y) / math.sqrt(2), abs(x + y) / math.sqrt(2)
    if abs(x) < 0.12 or abs(y) < 0.12:
        return RED
    if abs(x) < 0.22 or abs(y) < 0.22:
        return WHITE
    if min(d1, d2) < 0.06:
        return RED
    if min(d1, d2) < 0.16:
        return WHITE
    return BLUE


def uk(x, y):
    return union(x, y)


def australia(x, y):
    if star(x, y, -0.42, 0.45, 0.22, 7):
        return WHITE
    for cx, cy, r in ((0.45, -0.62, 0.11), (0.20, 0.05, 0.10), (0.68, -0.12, 0.10), (0.45, 0.55, 0.11)):
        if star(x, y, cx, cy, r, 7):
            return WHITE
    if x < 0 and y < 0:
        return union(x + 0.5, y + 0.5, 0.5)
    return BLUE


def russia(x, y):
    return stripes((WHITE, BLUE, RED), (y + 1) / 2)


def brazil(x, y):
    if x * x + y * y < 0.34 * 0.34:
        # The band across the globe.
        return WHITE if abs(y + 0.25 * x - 0.02) < 0.05 else BLUE
    if abs(x) / 0.86 + abs(y) / 0.62 < 1:
        return YELLOW
    return GREEN


def italy(x, y):
    return stripes((GREEN, WHITE, RED), (x + 1) / 2)


FLAGS = {"Kyoto": japan, "Cairo": egypt, "London": uk, "Sydney": australia, "Moscow": russia,
         "Rio de Janeiro": brazil, "Rome": italy}


def badge(pattern):
    """A round flag with a white rim and a thin dark edge: (x, y) in -1..1, y down; RGBA or None."""
    def shade(x, y):
        d = math.hypot(x, y)
        if d > 1.0:
            return None
        if d > 0.94:
            return RIM + (0.9,)
        if d > 0.84:
            return (1, 1, 1, 1)
        r, g, b = pattern(x / 0.84, y / 0.84)
        return (r, g, b, 1)
    return shade


def gear(x, y):
    """A white gear of eight teeth with a hole."""
    d = math.hypot(x, y)
    if d < 0.26:
        return None
    a = math.atan2(y, x)
    teeth = 8
    phase = (a / (2 * math.pi) * teeth) % 1.0
    outer = 0.92 if abs(phase - 0.5) < 0.22 else 0.66
    return (1, 1, 1, 1) if d <= outer else None


def panel(x, y):
    """A white rounded square, corner radius 0.4 of the half-size: a nine-slice panel."""
    r = 0.4
    qx, qy = max(abs(x) - (1 - r), 0), max(abs(y) - (1 - r), 0)
    return (1, 1, 1, 1) if qx * qx + qy * qy <= r * r else None


def draw(shape, size, edge):
    """RGBA bytes of `shape` sampled over a size x size box. Pixels it leaves clear keep the colour
    `edge` (0..1 RGB) at alpha 0: filtering between a clear pixel and an edge pixel then fades the
    edge instead of darkening it towards black."""
    clear = bytes(round(c * 255) for c in edge) + b"\0"
    out = bytearray(clear * (size * size))
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for ox, oy in SAMPLES:
                x = (px + 0.5 + ox) / size * 2 - 1
                y = (py + 0.5 + oy) / size * 2 - 1
                c = shape(x, y)
                if c:
                    a = c[3]
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            i = (py * size + px) * 4
            a = acc[3] / len(SAMPLES)
            if a > 0:
                # Straight (not premultiplied) alpha, as the UI blends it.
                out[i:i + 4] = bytes((round(acc[0] / acc[3] * 255), round(acc[1] / acc[3] * 255),
                                      round(acc[2] / acc[3] * 255), round(a * 255)))
    return out


def icons():
    cities = json.load(open(os.path.join(ASSETS, "levels", "cities.json"), encoding="utf-8"))["dataCities"]
    shapes = []
    for city in cities:
        name = os.path.splitext(os.path.basename(city["flag"]))[0]
        pattern = FLAGS.get(city["city"])
        if pattern is None:
            sys.exit("make_icons: no flag drawn for the city %r: add one to FLAGS" % city["city"])
        shapes.append((name, badge(pattern), None, RIM))
    # A badge with no country yet: the next flag after the last city.
    shapes.append(("blank_flag", badge(lambda x, y: WHITE), None, RIM))
    shapes.append(("settings", gear, None, WHITE))
    inner = CELL - 2 * MARGIN
    border = round(inner * 0.2) + 2  # the corner's radius and a little of the straight edge
    shapes.append(("panel", panel, [border, border, border, border], WHITE))
    return shapes


def files():
    shapes = icons()
    rows = (len(shapes) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * CELL, rows * CELL
    pixels = bytearray(width * height * 4)
    sprites = {}
    inner = CELL - 2 * MARGIN
    for k, (name, shape, border, edge) in enumerate(shapes):
        x0, y0 = (k % COLUMNS) * CELL + MARGIN, (k // COLUMNS) * CELL + MARGIN
        cell = draw(shape, inner, edge)
        for row in range(inner):
            at = ((y0 + row) * width + x0) * 4
            pixels[at:at + inner * 4] = cell[row * inner * 4:(row + 1) * inner * 4]
        entry = {"rect": [x0, y0, inner, inner]}
        if border:
            entry["border"] = border
        sprites[name] = entry
    listing = {"picture": os.path.basename(PICTURE), "sprites": sprites}
    return {os.path.splitext(PICTURE)[0] + ".json": listing}, {PICTURE: (width, height, bytes(pixels))}


if __name__ == "__main__":
    json_files, images = files()
    sys.exit(write_or_check(__doc__.splitlines()[0], json_files, images))
