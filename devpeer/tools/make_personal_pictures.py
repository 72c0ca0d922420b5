#!/usr/bin/env python3
"""Draws the server artwork that the development backend serves for the instant servers of the recently played
and favourite lists (fixtures/getPersonalServersList.json): fixtures/files/artworks/<userid>/<userid>.jpg.

Drawn with the app's own image maker (assets/tools/make_images.py) and written as PNG data under the ".jpg"
name the app asks for; the engine's image loader reads a file by its content.

Run from the repository root: python3 devpeer/tools/make_personal_pictures.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "assets", "tools"))
import make_images as mi  # noqa: E402

FILES = os.path.normpath(os.path.join(HERE, "..", "fixtures", "files"))

# userid: (sky, ground, tower) of the hosts with artwork in the personal lists' fixture.
ARTWORKS = {
    9001: ("#86c5e8", "#4f8f3a", "#8a8a8a"),
}

W, H = 226, 128


def artwork(sky, ground, tower):
    def draw(c):
        c.fill(lambda x, y: -1, mi.rgb(sky))
        c.fill(mi.circle(W * 0.78, H * 0.26, H * 0.11), (1, 1, 0.85, 1))
        c.fill(mi.box(0, H * 0.68, W, H), mi.rgb(ground))
        # A blocky tower with battlements on the hill.
        c.fill(mi.box(W * 0.30, H * 0.30, W * 0.46, H * 0.68), mi.rgb(tower))
        for i in range(3):
            left = W * 0.30 + i * W * 0.06
            c.fill(mi.box(left, H * 0.22, left + W * 0.04, H * 0.30), mi.rgb(tower))
        c.fill(mi.box(W * 0.36, H * 0.52, W * 0.40, H * 0.68), mi.rgb("#4a3a2a"))
    return draw


def main():
    for userid, colours in ARTWORKS.items():
        path = os.path.join(FILES, "artworks", str(userid), "%d.jpg" % userid)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        canvas = mi.Canvas(W, H, 1)
        artwork(*colours)(canvas)
        with open(path, "wb") as out:
            out.write(canvas.png())
        print("wrote", os.path.relpath(path, FILES))


if __name__ == "__main__":
    main()
