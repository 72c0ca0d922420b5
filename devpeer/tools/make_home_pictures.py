#!/usr/bin/env python3
"""Draws the pictures that the development backend serves for the home page: the category tiles of the
"MODDED SERVERS" grid (fixtures/files/whatshotbtns/<category>.png), one per category of fixtures/getAppInfo.json,
at twice the tile's size.

Drawn with the app's own image maker (assets/tools/make_images.py).

Run from the repository root: python3 devpeer/tools/make_home_pictures.py
"""
import json
import os

from fixture_pictures import FILES, FIXTURES, mi, write

# The letters the category names need beyond the image maker's own.
mi.GLYPHS.update({
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
})

COLOURS = ["#3f8f3a", "#c0782c", "#7a3fb0", "#b83a3a", "#2f6fb5", "#2a9a9a"]


def tile(name, colour):
    label = "".join(ch for ch in name.upper() if ch in mi.GLYPHS)

    def draw(c):
        c.fill(lambda x, y: -1, mi.vertical(mi.rgb(colour), mi.rgb("#202830"), 0, 64))
        mi.cube(c, 20, 32, 11)
        dot = 1
        width = mi.text_width(label, dot)
        x0 = max(36, int((113 + 36 - width) / 2) - 10)
        mi.blocky_text(c, label, x0, 28, dot, mi.WHITE)
    return draw


def main():
    with open(os.path.join(FIXTURES, "getAppInfo.json")) as f:
        categories = json.load(f)["whatsHotCategories"]
    for i, name in enumerate(categories):
        plain = "".join(ch for ch in name.lower() if ch.isascii() and ch.isalnum())
        write(os.path.join(FILES, "whatshotbtns", plain + ".png"), 113, 64, tile(name, COLOURS[i % len(COLOURS)]), 2)


if __name__ == "__main__":
    main()
