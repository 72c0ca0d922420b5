#!/usr/bin/env python3
"""Draws the app's images and writes them as PNGs at 1x, @2x and @3x.

Everything is drawn from shapes described by signed distance functions: a pixel's coverage is how far its
centre lies inside the shape (clamped to one pixel), which gives smooth edges without supersampling. Only the
Python standard library is used.

Adding an image: write a function `draw_NAME(c)` that draws on a Canvas in 1x units (the canvas scales them),
add one entry to IMAGES (file name, 1x width, 1x height, function), run `python3 assets/tools/make_images.py`
from the repository root, and commit the PNGs it writes.
"""
import math
import os
import struct
import sys
import zlib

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
    """RGBA pixels (straight alpha, 0..1) of a w x h image drawn at `scale` pixels per 1x unit."""

    def __init__(self, w, h, scale):
        self.scale = scale
        self.w, self.h = w * scale, h * scale
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.w * self.h)]

    def fill(self, sdf, colour, bbox=None):
        """Paints the shape `sdf` with a colour (r, g, b, a) or a function (x, y) -> colour, over what is there.
        `bbox` (x0, y0, x1, y1 in 1x units) limits the pixels visited."""
        s = self.scale
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w / s, self.h / s)
        px0, py0 = max(0, int(x0 * s) - 2), max(0, int(y0 * s) - 2)
        px1, py1 = min(self.w, int(math.ceil(x1 * s)) + 2), min(self.h, int(math.ceil(y1 * s)) + 2)
        for py in range(py0, py1):
            y = (py + 0.5) / s
            row = py * self.w
            for px in range(px0, px1):
                x = (px + 0.5) / s
                cover = clamp(0.5 - sdf(x, y) * s)
                if cover <= 0:
                    continue
                r, g, b, a = colour(x, y) if callable(colour) else colour
                a *= cover
                d = self.px[row + px]
                out_a = a + d[3] * (1 - a)
                if out_a <= 0:
                    continue
                for i, c in enumerate((r, g, b)):
                    d[i] = (c * a + d[i] * d[3] * (1 - a)) / out_a
                d[3] = out_a

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                raw += bytes(int(clamp(v) * 255 + 0.5) for v in (r, g, b, a))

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


def draw_spinner(c):
    """Twelve 25 x 25 frames of a spinner, one spoke brighter per frame, turning clockwise."""
    for frame in range(12):
        cx, cy = frame * 25 + 12.5, 12.5
        for spoke in range(12):
            ang = (spoke / 12) * 2 * math.pi - math.pi / 2
            age = (frame - spoke) % 12
            alpha = 1.0 - age / 12 * 0.85
            ax, ay = cx + math.cos(ang) * 5.5, cy + math.sin(ang) * 5.5
            bx, by = cx + math.cos(ang) * 10, cy + math.sin(ang) * 10
            c.fill(capsule(ax, ay, bx, by, 1.3), (0.55, 0.55, 0.58, alpha),
                   bbox=(min(ax, bx) - 2, min(ay, by) - 2, max(ax, bx) + 2, max(ay, by) + 2))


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


IMAGES = [
    ("demo_logo.png", 96, 96, draw_demo_logo),
    ("spinner.png", 300, 25, draw_spinner),
    ("avatar_placeholder.png", 100, 100, draw_avatar_placeholder),
    ("avatar_mask.png", 100, 100, draw_avatar_mask),
    ("button.png", 160, 44, draw_button),
    ("button_pressed.png", 160, 44, draw_button_pressed),
]


def main(names):
    for name, w, h, draw in IMAGES:
        if names and name not in names:
            continue
        stem, ext = os.path.splitext(name)
        for scale, suffix in SCALES:
            c = Canvas(w, h, scale)
            draw(c)
            path = os.path.join(OUT_DIR, stem + suffix + ext)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(c.png())
            print("wrote", os.path.relpath(path, OUT_DIR), c.w, "x", c.h)


if __name__ == "__main__":
    main(sys.argv[1:])
