#!/usr/bin/env python3
"""Draws the avatar pictures that the development backend serves under fixtures/files/avatars/<userid>/.

The pictures are drawn with the app's own image maker (assets/tools/make_images.py). They are written as PNG
data under the ".jpg" names the app asks for; the engine's image loader reads a file by its content, so the
app shows them as it would the backend's JPEGs.

Run from the repository root: python3 devpeer/tools/make_avatars.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "assets", "tools"))
import make_images as mi  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "fixtures", "files", "avatars"))
SIZE = 192

# userid: (background, shirt, skin) -- the own user of the development sign-in and the users of the fixtures.
AVATARS = {
    1001: ("#5fbf4a", "#2f6fb5", "#f0c8a0"),
    1002: ("#e0a030", "#8a3fb0", "#c89070"),
    1003: ("#3fa7c8", "#c84040", "#f5d5b5"),
    1004: ("#c85a8a", "#3a7a3a", "#e8b890"),
    1005: ("#7a6ad0", "#d08a20", "#a87050"),
    1006: ("#d05a3a", "#2a5a8a", "#f0d0b0"),
    1007: ("#4ab0a0", "#6a3a2a", "#d8a880"),
    1008: ("#b0b040", "#3a3a7a", "#f5c8a8"),
    1009: ("#6a8a9a", "#a03a6a", "#c08860"),
    1010: ("#e07060", "#2a6a5a", "#ecc4a0"),
}


def draw_avatar(background, shirt, skin):
    def draw(c):
        c.fill(lambda x, y: -1, mi.rgb(background))
        c.fill(mi.intersect(mi.circle(96, 200, 80), mi.box(0, 0, SIZE, SIZE)), mi.rgb(shirt))
        c.fill(mi.rounded_box(58, 36, 134, 112, 10), mi.rgb(skin))
        c.fill(mi.box(74, 66, 86, 78), mi.rgb("#303030"))
        c.fill(mi.box(106, 66, 118, 78), mi.rgb("#303030"))
        c.fill(mi.box(84, 92, 108, 98), mi.rgb("#8a4a3a"))
    return draw


def main():
    for userid, colours in AVATARS.items():
        folder = os.path.join(OUT, str(userid))
        os.makedirs(folder, exist_ok=True)
        canvas = mi.Canvas(SIZE, SIZE, 1)
        draw_avatar(*colours)(canvas)
        path = os.path.join(folder, "%d.jpg" % userid)
        with open(path, "wb") as f:
            f.write(canvas.png())
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
