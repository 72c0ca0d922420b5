#!/usr/bin/env python3
"""Draws the app's images and writes them as PNGs at 1x, @2x and @3x.

Everything is drawn from shapes described by signed distance functions: a pixel's coverage is how far its
centre lies inside the shape (clamped to one pixel), which gives smooth edges without supersampling. Only the
Python standard library is used.

Adding an image: write a function `draw_NAME(c)` that draws on a Canvas in 1x units (the canvas scales them),
add one entry to IMAGES (file name, 1x width, 1x height, function), in this file or in an images_<area>.py
beside it, run `python3 assets/tools/make_images.py`
from the repository root, and commit the PNGs it writes.
"""
import glob
import math
import multiprocessing
import os
import struct
import sys
import zlib
from array import array

OUT_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SCALES = [(1, ""), (2, "@2x"), (3, "@3x")]


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


# ---- signed distances, in 1x units (negative inside) ----

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded_box(x0, y0, x1, y1, r):
    cx, cy, hw, hh = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = clamp((px * vx + py * vy) / (vx * vx + vy * vy))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def vertical(top, bottom, y0, y1):
    """A colour function: `top` at y0 fading to `bottom` at y1."""
    def f(x, y):
        t = clamp((y - y0) / (y1 - y0))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(4))
    return f


class Canvas:
    """RGBA pixels (straight alpha, 0..1) of a w x h image drawn at `scale` pixels per 1x unit.

    `origin` (in 1x units) is where the canvas's top-left corner lies in the drawing's coordinates: a slice
    piece is the part of one larger drawing that starts at its origin, so neighbouring pieces join exactly."""

    def __init__(self, w, h, scale, origin=(0, 0)):
        self.scale = scale
        self.w, self.h = w * scale, h * scale
        self.ox, self.oy = origin
        self.px = array("d", [0.0]) * (self.w * self.h * 4)

    def fill(self, sdf, colour, bbox=None, blur=None):
        """Paints the shape `sdf` with a colour (r, g, b, a) or a function (x, y) -> colour, over what is there.
        `bbox` (x0, y0, x1, y1 in 1x units) limits the pixels visited. `blur` (1x units) softens the edge over
        that width, for shadows and glows; without it the edge is one pixel wide."""
        s, ox, oy = self.scale, self.ox, self.oy
        x0, y0, x1, y1 = bbox if bbox else (ox, oy, ox + self.w / s, oy + self.h / s)
        px0, py0 = max(0, int((x0 - ox) * s) - 2), max(0, int((y0 - oy) * s) - 2)
        px1 = min(self.w, int(math.ceil((x1 - ox) * s)) + 2)
        py1 = min(self.h, int(math.ceil((y1 - oy) * s)) + 2)
        edge = 1 / (blur * s) if blur else 1.0
        p = self.px
        for py in range(py0, py1):
            y = (py + 0.5) / s + oy
            row = py * self.w
            for px in range(px0, px1):
                x = (px + 0.5) / s + ox
                cover = clamp(0.5 - sdf(x, y) * s * edge)
                if cover <= 0:
                    continue
                r, g, b, a = colour(x, y) if callable(colour) else colour
                a *= cover
                i = (row + px) * 4
                da = p[i + 3]
                out_a = a + da * (1 - a)
                if out_a <= 0:
                    continue
                p[i] = (r * a + p[i] * da * (1 - a)) / out_a
                p[i + 1] = (g * a + p[i + 1] * da * (1 - a)) / out_a
                p[i + 2] = (b * a + p[i + 2] * da * (1 - a)) / out_a
                p[i + 3] = out_a

    def png(self):
        raw = bytearray()
        p = self.px
        for y in range(self.h):
            raw.append(0)
            base = y * self.w * 4
            raw += bytes(int(clamp(v) * 255 + 0.5) for v in p[base:base + self.w * 4])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


# ---- the images ----

def rgb(hex_colour, a=1.0):
    v = int(hex_colour.lstrip("#"), 16)
    return ((v >> 16 & 255) / 255, (v >> 8 & 255) / 255, (v & 255) / 255, a)


def draw_demo_logo(c):
    """A rounded tile with a stylised block on it: the demo scene's picture."""
    c.fill(rounded_box(2, 2, 94, 94, 18), vertical(rgb("#5fbf4a"), rgb("#2f7a2a"), 2, 94))
    c.fill(lambda x, y: (abs(x - 48) / 30 + abs(y - 34) / 15 - 1) * 13, rgb("#f2f2e6"))
    c.fill(lambda x, y: max(-(x - 18), x - 48, (y - 34) - (x - 18) / 2 - 30, -((y - 34) - (x - 18) / 2)),
           rgb("#c8c8b8"))
    c.fill(lambda x, y: max(-(x - 48), x - 78, (y - 49) + (x - 48) / 2 - 30, -((y - 49) + (x - 48) / 2)),
           rgb("#a8a898"))


def spinner_sheet(c, rgb_, progressive=False):
    """Twelve 25 x 25 frames in one row. Turning: one spoke brightest per frame, the trail fading behind it,
    clockwise. Progressive: frame n shows the first n spokes from the top, clockwise, for drawing progress."""
    for frame in range(12):
        cx, cy = frame * 25 + 12.5, 12.5
        for spoke in range(12):
            if progressive:
                if spoke > frame:
                    continue
                alpha = 1.0
            else:
                alpha = 1.0 - (frame - spoke) % 12 / 12 * 0.85
            ang = (spoke / 12) * 2 * math.pi - math.pi / 2
            ax, ay = cx + math.cos(ang) * 5.5, cy + math.sin(ang) * 5.5
            bx, by = cx + math.cos(ang) * 10, cy + math.sin(ang) * 10
            c.fill(capsule(ax, ay, bx, by, 1.3), rgb_[:3] + (rgb_[3] * alpha,),
                   bbox=(min(ax, bx) - 2, min(ay, by) - 2, max(ax, bx) + 2, max(ay, by) + 2))


def draw_spinner(c):
    """The demo's grey spinner."""
    spinner_sheet(c, (0.55, 0.55, 0.58, 1.0))


def draw_avatar_placeholder(c):
    """A grey head and shoulders on a light disc, for users without a picture."""
    disc = circle(50, 50, 49)
    c.fill(disc, rgb("#d9dde3"))
    c.fill(circle(50, 40, 18), rgb("#9aa3ad"))
    c.fill(intersect(disc, circle(50, 98, 34)), rgb("#9aa3ad"))


def draw_avatar_mask(c):
    """White where an avatar shows, black elsewhere: a disc."""
    c.fill(rounded_box(0, 0, 100, 100, 0), (0, 0, 0, 1))
    c.fill(circle(50, 50, 48), (1, 1, 1, 1))


def button(c, top, bottom, border):
    c.fill(rounded_box(1, 1, 159, 43, 9), rgb(border))
    c.fill(rounded_box(2.5, 2.5, 157.5, 41.5, 7.5), vertical(rgb(top), rgb(bottom), 2.5, 41.5))


def draw_button(c):
    """A generic button face, 160 x 44."""
    button(c, "#4aa3ff", "#1f6fd1", "#1a5aa8")


def draw_button_pressed(c):
    """The same button while held down: darker, lit from below."""
    button(c, "#1a5cb0", "#2f7fe0", "#143f78")


# ---- the app's toolkit ----

GREY_ROW = (244 / 255, 244 / 255, 244 / 255, 1.0)     # an action sheet row at rest (its fill colour)
GREY_PRESSED = (217 / 255, 217 / 255, 217 / 255, 1.0)  # held down
WHITE = (1.0, 1.0, 1.0, 1.0)
BRAND = rgb("#36404d")                                 # the app's bar colour (54, 64, 77)


def box(x0, y0, x1, y1):
    return lambda x, y: max(x0 - x, x - x1, y0 - y, y - y1)


def corner_box(x0, y0, x1, y1, tl, tr, bl, br):
    """A box whose four corners each have their own radius (0 is square). Each quarter of the box takes the
    distance of its own corner; where two quarters meet both give the same straight edge."""
    shapes = {r: rounded_box(x0, y0, x1, y1, r) if r else box(x0, y0, x1, y1) for r in (tl, tr, bl, br)}
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return lambda x, y: shapes[(tl if x < cx else tr) if y < cy else (bl if x < cx else br)](x, y)


def polygon(points):
    """A convex polygon (corners in clockwise screen order): the largest distance outside any edge."""
    edges = []
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        ex, ey = bx - ax, by - ay
        n = math.hypot(ex, ey)
        edges.append((ax, ay, ey / n, -ex / n))  # outward normal for clockwise corners with y down
    return lambda x, y: max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges)


def draw_activity_white(c):
    """The light spinner, for dark backgrounds."""
    spinner_sheet(c, (1.0, 1.0, 1.0, 1.0))


def draw_activity_black(c):
    """The dark spinner, for light backgrounds (most screens)."""
    spinner_sheet(c, (0.25, 0.25, 0.27, 1.0))


def draw_activity_white_progressive(c):
    """Pull-to-refresh progress, light: frame n has n spokes."""
    spinner_sheet(c, (1.0, 1.0, 1.0, 1.0), progressive=True)


def draw_activity_black_progressive(c):
    """Pull-to-refresh progress, dark."""
    spinner_sheet(c, (0.25, 0.25, 0.27, 1.0), progressive=True)


def draw_password_lock(c):
    """A small padlock, 10 x 12, beside the name of a room that needs a password."""
    c.fill(subtract(capsule(5, 4, 5, 6, 3.5), capsule(5, 4, 5, 6, 2.1)), BRAND, bbox=(0, 0, 10, 7))
    body = rounded_box(0.5, 5, 9.5, 11.8, 1.6)
    hole = lambda x, y: min(circle(5, 7.8, 1.1)(x, y), box(4.55, 7.8, 5.45, 10)(x, y))
    c.fill(subtract(body, hole), BRAND)


# Blocky letters, 5 dots wide and 7 high ("#" is a dot).
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    " ": ["....."] * 7,
}


def text_width(text, dot):
    """Width of a blocky text: 5 dots per letter and 1 between letters."""
    return (len(text) * 6 - 1) * dot


def blocky_text(c, text, x0, y0, dot, colour):
    """Writes `text` in blocky letters with its top-left corner at (x0, y0); whole-unit positions and dot
    sizes keep every dot on whole pixels at every scale, so neighbouring dots join without seams."""
    for i, ch in enumerate(text):
        for row, line in enumerate(GLYPHS[ch]):
            for col, mark in enumerate(line):
                if mark != "#":
                    continue
                x, y = x0 + (i * 6 + col) * dot, y0 + row * dot
                c.fill(box(x, y, x + dot, y + dot), colour, bbox=(x, y, x + dot, y + dot))


def cube(c, cx, cy, s):
    """An isometric block centred on (cx, cy), s from the centre to each corner: a light top and two shaded
    sides over a dark outline that also closes the seams between the faces."""
    k = s * math.cos(math.pi / 6)
    top, left, right, bottom = (cx, cy - s), (cx - k, cy - s / 2), (cx + k, cy - s / 2), (cx, cy + s)
    low_left, low_right, mid = (cx - k, cy + s / 2), (cx + k, cy + s / 2), (cx, cy)
    bbox = (cx - k - 2, cy - s - 2, cx + k + 2, cy + s + 2)
    c.fill(lambda x, y: polygon([top, right, low_right, bottom, low_left, left])(x, y) - 1.5, rgb("#0e2414"),
           bbox=bbox)
    c.fill(polygon([top, right, mid, left]), vertical(rgb("#8fdc5e"), rgb("#5fb83e"), cy - s, cy), bbox=bbox)
    c.fill(polygon([left, mid, bottom, low_left]), vertical(rgb("#4f9a35"), rgb("#3a7a27"), cy - s / 2, cy + s),
           bbox=bbox)
    c.fill(polygon([mid, right, low_right, bottom]), vertical(rgb("#336e25"), rgb("#24531b"), cy - s / 2, cy + s),
           bbox=bbox)
    # a band of grass hanging over the top of each side
    m, n, t = s / (2 * k), math.hypot(1, s / (2 * k)), s * 0.26
    c.fill(intersect(polygon([left, mid, bottom, low_left]), lambda x, y: ((y - cy) - (x - cx) * m - t) / n),
           rgb("#63b545"), bbox=bbox)
    c.fill(intersect(polygon([mid, right, low_right, bottom]), lambda x, y: ((y - cy) + (x - cx) * m - t) / n),
           rgb("#478f31"), bbox=bbox)


def splash(c, w, h):
    """The launch picture: the block mark and the app's name on a dark green to near-black gradient."""
    c.fill(lambda x, y: -1, vertical(rgb("#1d4a28"), rgb("#070d09"), 0, h))
    cx, cy = w / 2, math.floor(h * 0.42)
    c.fill(circle(cx, cy, 40), rgb("#5fbf4a", 0.22), blur=90, bbox=(cx - 150, cy - 150, cx + 150, cy + 150))
    cube(c, cx, cy, 44)
    dot = 5
    tx, ty = math.floor((w - text_width("ZONDREL", dot)) / 2), cy + 76
    blocky_text(c, "ZONDREL", tx, ty + 3, dot, rgb("#0b1f10"))  # the letters' dark underside
    blocky_text(c, "ZONDREL", tx, ty, dot, rgb("#eaf6e2"))
    sub = "FOR MINECRAFT"
    blocky_text(c, sub, math.floor((w - text_width(sub, 2)) / 2), ty + 7 * dot + 16, 2, rgb("#9ccf86", 0.8))


def splash_drawing(w, h):
    return lambda c: splash(c, w, h)


def draw_imported_username(c):
    """The banner that says the user's name was brought over: a dark card against the screen's right edge with
    a green tick and the words in white."""
    c.fill(corner_box(0, 0, 312, 48, 10, 0, 10, 0), BRAND)
    words = "USERNAME IMPORTED"
    x0 = math.floor((312 - (26 + 12 + text_width(words, 2))) / 2)  # the tick and the words centred together
    cx = x0 + 13
    c.fill(circle(cx, 24, 13), rgb("#4cd964"))
    short, long_ = capsule(cx - 6.5, 24.5, cx - 2, 29, 1.8), capsule(cx - 2, 29, cx + 6.5, 19.5, 1.8)
    c.fill(lambda x, y: min(short(x, y), long_(x, y)), WHITE, bbox=(cx - 10, 16, cx + 10, 33))
    blocky_text(c, words, x0 + 38, 17, 2, WHITE)


def draw_switch_fill_green(c):
    """The track of a switch that is on."""
    c.fill(rounded_box(0.5, 0.5, 50.5, 30.5, 15), rgb("#4cd964"))


def draw_switch_border_green(c):
    c.fill(subtract(rounded_box(0.5, 0.5, 50.5, 30.5, 15), rounded_box(1.5, 1.5, 49.5, 29.5, 14)), rgb("#43c35a"))


def draw_switch_fill_gray(c):
    """The track of a switch that is off: a grey rim round the white inner fill."""
    c.fill(rounded_box(0.5, 0.5, 50.5, 30.5, 15), rgb("#e5e5ea"))


def draw_switch_fill_white(c):
    c.fill(rounded_box(2, 2, 49, 29, 13.5), WHITE)


def draw_switch_border_gray(c):
    c.fill(subtract(rounded_box(0.5, 0.5, 50.5, 30.5, 15), rounded_box(1.5, 1.5, 49.5, 29.5, 14)), rgb("#d6d6db"))


def knob(c, rim):
    c.fill(circle(15.5, 17, 13.5), (0, 0, 0, 0.22), blur=2.5)
    c.fill(circle(15.5, 15.5, 13.5), rgb(rim))
    c.fill(circle(15.5, 15.5, 13), WHITE)


def draw_switch_knob_green(c):
    knob(c, "#43c35a")


def draw_switch_knob_gray(c):
    knob(c, "#d6d6db")


# ---- sliced images: one drawing cut into pieces (see the engine's makeImageFromSlices) ----

def three_slices(prefix, w, h, draw):
    """Pieces 1 (left end), 2 (right end) and 3 (the middle, stretched) of a drawing 2w + 1 wide and h high."""
    return [(prefix + "1.png", w, h, draw, (0, 0)), (prefix + "2.png", w, h, draw, (w + 1, 0)),
            (prefix + "3.png", 1, h, draw, (w, 0))]


def nine_slices(prefix, w, h, draw, corners_only=False):
    """Corner pieces 1 (top left), 2 (top right), 3 (bottom left), 4 (bottom right); then the top, left, bottom
    and right edges 5 to 8 and the centre 9, each one unit across where it stretches, of a drawing 2w + 1 by
    2h + 1. Four-slice sets have only the corners; the builder fills the rest with a colour."""
    pieces = [("1", w, h, (0, 0)), ("2", w, h, (w + 1, 0)), ("3", w, h, (0, h + 1)), ("4", w, h, (w + 1, h + 1))]
    if not corners_only:
        pieces += [("5", 1, h, (w, 0)), ("6", w, 1, (0, h)), ("7", 1, h, (w, h + 1)), ("8", w, 1, (w + 1, h)),
                   ("9", 1, 1, (w, h))]
    return [(prefix + n + ".png", pw, ph, draw, origin) for n, pw, ph, origin in pieces]


def badge(c):
    """A red count pill, 22 high, with room for the text in its stretched middle."""
    c.fill(rounded_box(0, 0, 21, 22, 10), rgb("#ff3b30"))


def action_sheet_row(kind, colour):
    """Row kinds of the action sheet: 1 the top of a block, 2 the middle, 3 the bottom, 4 a block of one row;
    rounded corners of 13 where the block ends."""
    top, bottom = (13 if kind in (1, 4) else 0), (13 if kind in (3, 4) else 0)
    return lambda c: c.fill(corner_box(0, 0, 27, 27, top, top, bottom, bottom), colour)


def card(c):
    """The white card of the password and join windows, corners of radius 4."""
    c.fill(rounded_box(0, 0, 9, 9, 4), WHITE)


def card_button(colour):
    """The button along a card's bottom edge, 48 high: square on top under the card's line, rounded below."""
    return lambda c: c.fill(corner_box(0, 0, 9, 48, 0, 0, 4, 4), colour)


IMAGES = [
    ("demo_logo.png", 96, 96, draw_demo_logo),
    ("spinner.png", 300, 25, draw_spinner),
    ("avatar_placeholder.png", 100, 100, draw_avatar_placeholder),
    ("avatar_mask.png", 100, 100, draw_avatar_mask),
    ("button.png", 160, 44, draw_button),
    ("button_pressed.png", 160, 44, draw_button_pressed),
    ("activity_white.png", 300, 25, draw_activity_white),
    ("activity_black.png", 300, 25, draw_activity_black),
    ("activity_white_progressive.png", 300, 25, draw_activity_white_progressive),
    ("activity_black_progressive.png", 300, 25, draw_activity_black_progressive),
    ("password-lock.png", 10, 12, draw_password_lock),
    ("importedUsername.png", 312, 48, draw_imported_username),
    ("Default.png", 320, 480, splash_drawing(320, 480)),
    ("Default-568h.png", 320, 568, splash_drawing(320, 568)),
    ("Default-667h.png", 375, 667, splash_drawing(375, 667)),
    ("Default-736h.png", 414, 736, splash_drawing(414, 736)),
    ("switch/switch-fill-green.png", 51, 31, draw_switch_fill_green),
    ("switch/switch-border-green.png", 51, 31, draw_switch_border_green),
    ("switch/switch-knob-green.png", 31, 32, draw_switch_knob_green),
    ("switch/switch-fill-gray.png", 51, 31, draw_switch_fill_gray),
    ("switch/switch-fill-white.png", 51, 31, draw_switch_fill_white),
    ("switch/switch-border-gray.png", 51, 31, draw_switch_border_gray),
    ("switch/switch-knob-gray.png", 31, 32, draw_switch_knob_gray),
]
IMAGES += three_slices("notificationsbadge-slice", 10, 22, badge)
for kind in (1, 2, 3, 4):
    IMAGES += nine_slices("actionsheet/actionsheet-%d-slice" % kind, 13, 13, action_sheet_row(kind, GREY_ROW), True)
    IMAGES += nine_slices("actionsheet/actionsheet-%d-over-slice" % kind, 13, 13, action_sheet_row(kind, GREY_PRESSED),
                          True)
IMAGES += nine_slices("choosepassword-bg-slice", 4, 4, card)
IMAGES += three_slices("choosepassword-cancel-slice", 4, 48, card_button(WHITE))
IMAGES += three_slices("choosepassword-cancel-over-slice", 4, 48, card_button(GREY_PRESSED))


# ---- tab bar icons (24 x 24): grey at rest, the bar colour on the active tab, white on the host tab ----

TAB_GREY = rgb("#9d9d9d")  # the resting label colour (157, 157, 157)


def tab_home(colour):
    def draw(c):
        roof = polygon([(12, 2.5), (22.5, 11.5), (1.5, 11.5)])
        body = box(4.5, 10, 19.5, 21.5)
        door = box(10, 14.5, 14, 21.6)
        c.fill(lambda x, y: min(roof(x, y), body(x, y)), colour)
        c.fill(door, (1.0, 1.0, 1.0, 1.0) if colour != WHITE else BRAND)
    return draw


def tab_servers(colour):
    def draw(c):
        for top in (2.5, 9.5, 16.5):
            c.fill(subtract(rounded_box(2.5, top, 21.5, top + 5.5, 1.5), circle(6.5, top + 2.75, 1.2)), colour)
    return draw


def tab_pocketmine(colour):
    def draw(c):
        top = polygon([(12, 2), (21.5, 7), (12, 12), (2.5, 7)])
        left = polygon([(2.5, 8.5), (11.2, 13.3), (11.2, 22.5), (2.5, 17.7)])
        right = polygon([(12.8, 13.3), (21.5, 8.5), (21.5, 17.7), (12.8, 22.5)])
        c.fill(top, colour)
        c.fill(left, colour[:3] + (colour[3] * 0.8,))
        c.fill(right, colour[:3] + (colour[3] * 0.6,))
    return draw


def tab_chat(colour):
    def draw(c):
        bubble = rounded_box(2, 3, 22, 17, 4)
        tail = polygon([(6, 15), (12, 16), (5, 22)])
        c.fill(lambda x, y: min(bubble(x, y), tail(x, y)), colour)
        for cx in (7.5, 12, 16.5):
            c.fill(circle(cx, 10, 1.5), BRAND if colour == WHITE else WHITE)
    return draw


def draw_tab_host(c):
    """The centre tab while not hosting: a plus in a ring."""
    c.fill(subtract(circle(12, 12, 10.5), circle(12, 12, 8.6)), WHITE)
    c.fill(lambda x, y: min(box(11, 6.5, 13, 17.5)(x, y), box(6.5, 11, 17.5, 13)(x, y)), WHITE)


def draw_tab_hosted(c):
    """The centre tab while hosting: a dot sending out waves."""
    c.fill(circle(12, 14, 2.6), WHITE)
    for r in (6.5, 10.5):
        ring = subtract(circle(12, 14, r), circle(12, 14, r - 1.8))
        c.fill(intersect(ring, polygon([(12, 14), (1, 1), (23, 1)])), WHITE)


IMAGES += [
    ("tabbar/home.png", 24, 24, tab_home(TAB_GREY)),
    ("tabbar/home-selected.png", 24, 24, tab_home(BRAND)),
    ("tabbar/instantservers.png", 24, 24, tab_servers(TAB_GREY)),
    ("tabbar/instantservers-selected.png", 24, 24, tab_servers(BRAND)),
    ("tabbar/pocketmine.png", 24, 24, tab_pocketmine(TAB_GREY)),
    ("tabbar/pocketmine-selected.png", 24, 24, tab_pocketmine(BRAND)),
    ("tabbar/chat.png", 24, 24, tab_chat(TAB_GREY)),
    ("tabbar/chat-selected.png", 24, 24, tab_chat(BRAND)),
    ("tabbar/host.png", 24, 24, draw_tab_host),
    ("tabbar/hosted.png", 24, 24, draw_tab_hosted),
]

# ---- side menus: the left menu's backdrop, avatar pieces, section icons and platform marks; corner buttons ----

def draw_left_menu_bg(c):
    """A faint light falling from the top over the menu's backdrop colour."""
    c.fill(lambda x, y: -1, vertical((1.0, 1.0, 1.0, 0.07), (1.0, 1.0, 1.0, 0.0), 0, 300), bbox=(0, 0, 320, 300))


def draw_left_menu_avatar_bg(c):
    """The disc behind the own avatar (tinted by the code)."""
    c.fill(circle(49, 49, 49), WHITE)


def draw_left_menu_avatar_mask(c):
    """White disc on black, drawn at twice the avatar's size (the code scales the mask by 0.5)."""
    c.fill(lambda x, y: -1, (0.0, 0.0, 0.0, 1.0))
    c.fill(circle(96, 96, 95), WHITE)


def person(c, cx, top, size, colour, clip=None):
    """A head and shoulders `size` high, its head's top at `top`."""
    head = circle(cx, top + size * 0.3, size * 0.22)
    body = circle(cx, top + size * 1.05, size * 0.5)
    c.fill(head, colour)
    c.fill(intersect(body, clip) if clip else body, colour)


def missing_avatar(size):
    def draw(c):
        c.fill(lambda x, y: -1, rgb("#d9dde3"))
        person(c, size / 2, size * 0.16, size * 0.9, rgb("#9aa3ad"), box(0, 0, size, size))
    return draw


def icon_home(c):
    c.fill(lambda x, y: min(polygon([(12.5, 3), (23, 12), (2, 12)])(x, y), box(5, 11, 20, 22)(x, y)), WHITE)
    c.fill(box(10.5, 15, 14.5, 22.2), (0.0, 0.0, 0.0, 0.0))


def icon_recently_played(c):
    c.fill(subtract(circle(12.5, 12.5, 10.5), circle(12.5, 12.5, 8.7)), WHITE)
    c.fill(capsule(12.5, 12.5, 12.5, 6.5, 1), WHITE)
    c.fill(capsule(12.5, 12.5, 16.5, 14.5, 1), WHITE)


def icon_favorited(c):
    heart = lambda x, y: min(circle(8.5, 9.5, 5)(x, y), circle(16.5, 9.5, 5)(x, y),
                             polygon([(3.8, 11.2), (21.2, 11.2), (12.5, 21.5)])(x, y))
    c.fill(heart, WHITE)


def icon_information(c):
    c.fill(subtract(circle(12.5, 12.5, 10.5), circle(12.5, 12.5, 8.7)), WHITE)
    c.fill(circle(12.5, 7.8, 1.4), WHITE)
    c.fill(capsule(12.5, 11, 12.5, 17.5, 1.1), WHITE)


def icon_kill_some_time(c):
    """A game pad."""
    c.fill(subtract(rounded_box(2, 7, 23, 19, 5), lambda x, y: min(
        box(6, 11.9, 10.5, 13.9)(x, y), box(7.25, 10.7, 9.25, 15.2)(x, y),
        circle(16.5, 11.5, 1.2)(x, y), circle(18.8, 14.5, 1.2)(x, y))), WHITE)


def icon_contact_us(c):
    """An envelope."""
    c.fill(subtract(rounded_box(2, 5.5, 23, 19.5, 2), rounded_box(3.6, 7.1, 21.4, 17.9, 1)), WHITE)
    c.fill(capsule(3.5, 7.5, 12.5, 13.5, 0.8), WHITE)
    c.fill(capsule(21.5, 7.5, 12.5, 13.5, 0.8), WHITE)


def draw_stats_android(c):
    """A small robot head over a body: the Android platform's mark."""
    c.fill(intersect(circle(10.5, 9.5, 7), box(3.5, 2, 17.5, 9)), WHITE)
    c.fill(capsule(6, 3, 4.5, 0.8, 0.6), WHITE)
    c.fill(capsule(15, 3, 16.5, 0.8, 0.6), WHITE)
    c.fill(circle(7.8, 6.3, 0.9), (0.0, 0.0, 0.0, 0.0))
    c.fill(rounded_box(3.5, 10, 17.5, 21, 2), WHITE)
    c.fill(capsule(1.3, 11.5, 1.3, 17, 1.2), WHITE)
    c.fill(capsule(19.7, 11.5, 19.7, 17, 1.2), WHITE)
    c.fill(capsule(7.5, 20, 7.5, 23, 1.2), WHITE)
    c.fill(capsule(13.5, 20, 13.5, 23, 1.2), WHITE)


def draw_stats_ios(c):
    """A phone with its home button: the iOS platform's mark."""
    c.fill(subtract(rounded_box(2, 0.5, 17, 21.5, 3), box(3.8, 3, 15.2, 17)), WHITE)
    c.fill(circle(9.5, 19.2, 1.2), BRAND)


def corner_profile(alpha):
    def draw(c):
        ring = subtract(circle(18, 18, 15), circle(18, 18, 13.4))
        c.fill(ring, (1.0, 1.0, 1.0, alpha))
        person(c, 18, 9, 19, (1.0, 1.0, 1.0, alpha), circle(18, 18, 13.4))
    return draw


def corner_social(alpha):
    def draw(c):
        colour = (1.0, 1.0, 1.0, alpha)
        person(c, 22.5, 8.5, 15, colour[:3] + (alpha * 0.7,), box(0, 0, 36, 27))
        person(c, 14, 9.5, 18, colour, box(0, 0, 36, 28.5))
    return draw


IMAGES += [
    ("leftMenuBg.png", 320, 568, draw_left_menu_bg),
    ("leftMenuAvatarBg.png", 98, 98, draw_left_menu_avatar_bg),
    ("mask-leftMenuAvatar.png", 192, 192, draw_left_menu_avatar_mask),
    ("missingAvatar.png", 96, 96, missing_avatar(96)),
    ("missingAvatar-small.png", 50, 50, missing_avatar(50)),
    ("leftMenuIcons-home.png", 25, 25, icon_home),
    ("leftMenuIcons-recentlyPlayed.png", 25, 25, icon_recently_played),
    ("leftMenuIcons-favorited.png", 25, 25, icon_favorited),
    ("leftMenuIcons-information.png", 25, 25, icon_information),
    ("leftMenuIcons-killsometime.png", 25, 25, icon_kill_some_time),
    ("leftMenuIcons-contactus.png", 25, 25, icon_contact_us),
    ("leftMenuStatsIcon-android.png", 21, 24, draw_stats_android),
    ("leftMenuStatsIcon-iOS.png", 19, 22, draw_stats_ios),
    ("profilebtn.png", 36, 36, corner_profile(1.0)),
    ("profilebtn-over.png", 36, 36, corner_profile(0.5)),
    ("socialbtn.png", 36, 36, corner_social(1.0)),
    ("socialbtn-over.png", 36, 36, corner_social(0.5)),
]


# ---- right menu: backdrop, search field, avatar ring and mask, status dots, PM strip, bottom bar buttons ----

def draw_right_menu_bg(c):
    """A faint light wash from the top over the menu's dark band; the band shows through."""
    c.fill(box(-1, -1, 376, 668), vertical((1.0, 1.0, 1.0, 0.07), (1.0, 1.0, 1.0, 0.0), 60, 400))


def draw_right_menu_logo(c):
    """The drawing shown when the list is pulled down: three blocks and two bars."""
    for i, cx in enumerate((45, 75, 105)):
        c.fill(rounded_box(cx - 12, 14 + (i % 2) * 6, cx + 12, 38 + (i % 2) * 6, 4), (1.0, 1.0, 1.0, 0.85 - 0.2 * i))
    c.fill(rounded_box(30, 50, 120, 54, 2), (1.0, 1.0, 1.0, 0.6))
    c.fill(rounded_box(50, 58, 100, 61, 1.5), (1.0, 1.0, 1.0, 0.4))


def search_field(c):
    """The search field's pill: white at a fifth on the dark band."""
    c.fill(rounded_box(0, 0, 21, 28, 8), (1.0, 1.0, 1.0, 0.2))


def draw_search_magnifyer(c):
    c.fill(subtract(circle(8, 6, 5), circle(8, 6, 3.6)), WHITE)
    c.fill(capsule(4.3, 9.7, 1.5, 12.5, 1.1), WHITE)


def clear_cross(alpha):
    def draw(c):
        c.fill(circle(12.5, 12.5, 7), (1.0, 1.0, 1.0, alpha))
        cross = lambda x, y: min(capsule(10, 10, 15, 15, 0.9)(x, y), capsule(15, 10, 10, 15, 0.9)(x, y))
        c.fill(cross, BRAND)
    return draw


def draw_right_menu_avatar_border(c):
    """A ring around the avatar; the menu tints it."""
    c.fill(subtract(circle(20, 20, 20), circle(20, 20, 18.2)), WHITE)


def draw_mask_right_menu_avatar(c):
    """The avatar's round mask, drawn at twice its size (the menu shows it at mask scale 0.5)."""
    c.fill(box(0, 0, 76, 76), (0.0, 0.0, 0.0, 1.0))
    c.fill(circle(38, 38, 36), WHITE)


def status_dot(colour):
    def draw(c):
        c.fill(circle(5.5, 5.5, 5.5), (1.0, 1.0, 1.0, 0.9))
        c.fill(circle(5.5, 5.5, 4.2), colour)
    return draw


def draw_right_menu_pm_arrow(c):
    """A chevron pointing left, towards where the row is being pulled."""
    c.fill(capsule(13, 3, 4, 14.5, 1.8), (1.0, 1.0, 1.0, 0.8))
    c.fill(capsule(4, 14.5, 13, 26, 1.8), (1.0, 1.0, 1.0, 0.8))


def speech_bubble(c, x0, y0, x1, y1, colour, dots):
    bubble = rounded_box(x0, y0, x1, y1, (y1 - y0) * 0.35)
    tail = polygon([(x0 + (x1 - x0) * 0.25, y1 - 2), (x0 + (x1 - x0) * 0.45, y1 - 1), (x0 + 2, y1 + (y1 - y0) * 0.3)])
    c.fill(lambda x, y: min(bubble(x, y), tail(x, y)), colour)
    cy = (y0 + y1) / 2
    for k in (-1, 0, 1):
        c.fill(circle((x0 + x1) / 2 + k * (x1 - x0) * 0.2, cy, (y1 - y0) * 0.08), dots)


def draw_right_menu_pm(c):
    """The private-message mark uncovered by a swipe: a green disc with a bubble."""
    c.fill(circle(21, 21, 21), rgb("#4cd964"))
    speech_bubble(c, 10, 12, 32, 27, WHITE, rgb("#4cd964"))


def pm_menu_button(alpha):
    def draw(c):
        speech_bubble(c, 6, 9, 34, 28, (1.0, 1.0, 1.0, alpha), BRAND)
    return draw


def settings_button(alpha):
    """A cog."""
    def draw(c):
        teeth = []
        for i in range(8):
            a = i * math.pi / 4
            teeth.append(capsule(20 + 9 * math.cos(a), 20 + 9 * math.sin(a), 20 + 12.5 * math.cos(a),
                                 20 + 12.5 * math.sin(a), 2.2))
        ring = subtract(circle(20, 20, 10.5), circle(20, 20, 4.5))
        c.fill(lambda x, y: min([ring(x, y)] + [t(x, y) for t in teeth]) if circle(20, 20, 4.5)(x, y) > 0 else 1,
               (1.0, 1.0, 1.0, alpha))
    return draw


def draw_socialbtn_newpm(c):
    """The corner button's unread mark: a small red bubble."""
    speech_bubble(c, 1, 1, 18, 12, rgb("#ff3b30"), WHITE)


IMAGES += [
    ("rightMenuBg.png", 375, 667, draw_right_menu_bg),
    ("rightMenuLogo.png", 150, 68, draw_right_menu_logo),
    ("search-magnifyer.png", 14, 14, draw_search_magnifyer),
    ("search-clearCross.png", 25, 25, clear_cross(0.55)),
    ("search-clearCross-over.png", 25, 25, clear_cross(0.9)),
    ("rightMenuAvatarBorder.png", 40, 40, draw_right_menu_avatar_border),
    ("mask-rightMenuAvatar.png", 76, 76, draw_mask_right_menu_avatar),
    ("rightMenuOnlineIndicator.png", 11, 11, status_dot(rgb("#4cd964"))),
    ("rightMenuOfflineIndicator.png", 11, 11, status_dot(rgb("#9aa3ad"))),
    ("rightMenuPMArrow.png", 17, 29, draw_right_menu_pm_arrow),
    ("rightMenu-pm.png", 42, 42, draw_right_menu_pm),
    ("pmMenuBtn.png", 40, 40, pm_menu_button(1.0)),
    ("pmMenuBtn-over.png", 40, 40, pm_menu_button(0.5)),
    ("settingsBtnWhiteBig.png", 40, 40, settings_button(1.0)),
    ("settingsBtnWhiteBig-over.png", 40, 40, settings_button(0.5)),
    ("socialbtn-newpm.png", 19, 16, draw_socialbtn_newpm),
]
IMAGES += three_slices("menu-searchfield-slice", 10, 28, search_field)

# ---- the image carousel ----

def draw_missing_image(c):
    """A carousel picture that could not be had: a pale frame with a hill and a sun, greyed out."""
    c.fill(rounded_box(0, 0, 320, 160, 0), rgb("#e4e6e9"))
    c.fill(subtract(rounded_box(128, 48, 192, 112, 6), rounded_box(132, 52, 188, 108, 3)), rgb("#b5bac1"))
    c.fill(intersect(rounded_box(132, 52, 188, 108, 3), circle(150, 128, 30)), rgb("#c5cad0"))
    c.fill(intersect(rounded_box(132, 52, 188, 108, 3), circle(178, 124, 24)), rgb("#b5bac1"))
    c.fill(circle(172, 68, 6), rgb("#c5cad0"))


IMAGES += [("missingimage.png", 320, 160, draw_missing_image)]




# ---- the drop-down banner of a push notice ----

def draw_alert_bottom_stripe(c):
    """The edge along the banner's bottom, 7 high: a row of grass-green blocks over a darker line, meant to be
    drawn without smoothing."""
    c.fill(box(0, 0, 320, 7), rgb("#2f6b2a"))
    for i in range(0, 320, 8):
        c.fill(box(i, 0, i + 4, 4), rgb("#63b545"))
        c.fill(box(i + 4, 0, i + 8, 3), rgb("#4f9a35"))
    c.fill(box(0, 6, 320, 7), rgb("#0e2414"))


def draw_notice_news(c):
    """A page with a headline and lines of text."""
    c.fill(subtract(rounded_box(5, 5, 25, 25, 2), rounded_box(7, 7, 23, 23, 1)), WHITE)
    c.fill(box(9, 9, 21, 13), WHITE)
    for y in (15, 18, 21):
        c.fill(box(9, y, 21, y + 1.2), WHITE)


def draw_notice_invite(c):
    """A block seen from above, with an arrow going into it."""
    c.fill(subtract(rounded_box(9, 6, 26, 24, 2), rounded_box(11, 8, 24, 22, 1)), WHITE)
    c.fill(box(3, 14, 15, 16), WHITE)
    c.fill(polygon([(13, 10), (19, 15), (13, 20)]), WHITE)


def draw_notice_friend_request(c):
    """A head and shoulders with a plus beside them."""
    c.fill(circle(12, 10, 5), WHITE)
    c.fill(intersect(circle(12, 26, 9), box(2, 16, 22, 26)), WHITE)
    c.fill(box(21, 13, 29, 15), WHITE)
    c.fill(box(24, 10, 26, 18), WHITE)


def draw_notice_pm(c):
    """A speech bubble with three dots."""
    c.fill(rounded_box(3, 6, 27, 21, 5), WHITE)
    c.fill(polygon([(8, 19), (14, 19), (8, 26)]), WHITE)
    for x in (10, 15, 20):
        c.fill(circle(x, 13.5, 1.6), rgb("#1c2533"))


IMAGES += [
    ("alert-bottomStripe.png", 320, 7, draw_alert_bottom_stripe),
    ("notificationIcons/news-white.png", 30, 30, draw_notice_news),
    ("notificationIcons/invite-white.png", 30, 30, draw_notice_invite),
    ("notificationIcons/friendRequest-white.png", 30, 30, draw_notice_friend_request),
    ("notificationIcons/pm-white.png", 30, 30, draw_notice_pm),
]


# ---- the toolbar's back button ----

def back_button(alpha):
    """A chevron pointing left, white on the toolbar; the pressed look is fainter."""
    def draw(c):
        c.fill(capsule(23, 12, 15, 20, 1.6), (1.0, 1.0, 1.0, alpha))
        c.fill(capsule(15, 20, 23, 28, 1.6), (1.0, 1.0, 1.0, alpha))
    return draw


IMAGES += [
    ("back.png", 40, 40, back_button(1.0)),
    ("back-over.png", 40, 40, back_button(0.5)),
]


# ---- the sub-menu under the list screens' toolbar ----

def sub_menu_search_field(c):
    """The search field's pill on the bar: white at a sixth, 23 high."""
    c.fill(rounded_box(0, 0, 7, 23, 3), (1.0, 1.0, 1.0, 0.17))


def sort_option_highlight(c):
    """The pill behind the chosen filter: white at a quarter, 19 high."""
    c.fill(rounded_box(0, 0, 21, 19, 9.5), (1.0, 1.0, 1.0, 0.25))


def draw_search_cross(c):
    """The cross that closes the search."""
    c.fill(capsule(3, 3, 11, 11, 1.1), WHITE)
    c.fill(capsule(11, 3, 3, 11, 1.1), WHITE)


IMAGES += [("search-cross.png", 14, 14, draw_search_cross)]
IMAGES += three_slices("searchbg-slice", 3, 23, sub_menu_search_field)
IMAGES += three_slices("sortOptionsSelectRect-slice", 10, 19, sort_option_highlight)


# ---- the crop screen's bar buttons ----

def upload_button(w, h, text, pressed):
    """A crop screen's bar button: a light outline with blocky white letters, filled when held down."""
    def draw(c):
        c.fill(rounded_box(0.5, 0.5, w - 0.5, h - 0.5, 5), rgb("#ffffff", 0.85))
        c.fill(rounded_box(1.5, 1.5, w - 1.5, h - 1.5, 4), rgb("#3a3a3a" if pressed else "#111111"))
        dot = 1.5
        tw = text_width(text, dot)
        blocky_text(c, text, (w - tw) / 2, (h - 7 * dot) / 2, dot, rgb("#ffffff", 0.6 if pressed else 1.0))
    return draw


IMAGES += [
    ("avatarUpload-cancel.png", 75, 30, upload_button(75, 30, "CANCEL", False)),
    ("avatarUpload-cancel-over.png", 75, 30, upload_button(75, 30, "CANCEL", True)),
    ("avatarUpload-set.png", 60, 30, upload_button(60, 30, "SET", False)),
    ("avatarUpload-set-over.png", 60, 30, upload_button(60, 30, "SET", True)),
]


# A screen's pictures may live in a file of their own beside this one, images_<area>.py: it is run here with
# this file's shapes and helpers in scope and adds its entries to IMAGES.
for _extra in sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "images_*.py"))):
    with open(_extra) as _f:
        exec(compile(_f.read(), _extra, "exec"), globals())


def render(job):
    index, scale, suffix = job
    entry = IMAGES[index]
    name, w, h, draw = entry[:4]
    c = Canvas(w, h, scale, entry[4] if len(entry) > 4 else (0, 0))
    draw(c)
    stem, ext = os.path.splitext(name)
    path = os.path.join(OUT_DIR, stem + suffix + ext)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(c.png())
    return "wrote %s %d x %d" % (os.path.relpath(path, OUT_DIR), c.w, c.h)


def main(names):
    unknown = set(names) - {e[0] for e in IMAGES}
    if unknown:
        sys.exit("no such image: " + ", ".join(sorted(unknown)))
    jobs = [(i, scale, suffix) for i, e in enumerate(IMAGES) if not names or e[0] in names for scale, suffix in SCALES]
    # the big pictures first, so the pool does not end waiting on one of them
    jobs.sort(key=lambda j: -IMAGES[j[0]][1] * IMAGES[j[0]][2] * j[1] * j[1])
    with multiprocessing.get_context("fork").Pool() as pool:
        for line in pool.imap_unordered(render, jobs):
            print(line)


if __name__ == "__main__":
    main(sys.argv[1:])
