#!/usr/bin/env python3
"""Draws the pictures that the development backend serves for the guide's strips and the submission form.

Icons go to fixtures/files/companion/<appid>.png (120 x 120, what the guide's strips ask the resizing proxy
for); the promotion that opens the submission form goes to fixtures/files/promoimages/submitserver.png. (The
development user's server artwork, which the form can take, is make_artworks.py's.) Drawn with the app's own image maker.

Run from the repository root: python3 devpeer/tools/make_extras_pictures.py
"""
import os

from fixture_pictures import FILES, mi, write

# appid: (background, block, accent)
ICONS = {
    "brindlewick": ("#6a4fc8", "#f5b700", "#ffffff"),
    "skinforge": ("#2f6fb5", "#f0c8a0", "#303030"),
    "mapvault": ("#3d8f0c", "#8a5a2a", "#5fc818"),
    "blockrunner": ("#d05a3a", "#ffffff", "#303030"),
    "cavequest": ("#36404d", "#9a9a9a", "#f5b700"),
}


def draw_icon(background, block, accent):
    def draw(c):
        c.fill(mi.rounded_box(0, 0, 120, 120, 26), mi.rgb(background))
        mi.cube(c, 60, 62, 34)
        c.fill(mi.circle(92, 28, 10), mi.rgb(accent))
        c.fill(mi.rounded_box(20, 96, 100, 104, 4), mi.rgb(block))
    return draw


def draw_promo(c):
    c.fill(lambda x, y: -1, mi.vertical(mi.rgb("#36404d"), mi.rgb("#1f252d"), 0, 160))
    for i, x in enumerate(range(40, 320, 70)):
        mi.cube(c, x, 112 - (i % 2) * 14, 26)
    mi.blocky_text(c, "SUBMIT", 20, 20, 4, mi.WHITE)
    mi.blocky_text(c, "TO ZONDREL", 20, 56, 2, mi.rgb("#5fc818"))


def main():
    for appid, colours in ICONS.items():
        write(os.path.join(FILES, "companion", appid + ".png"), 120, 120, draw_icon(*colours))
    write(os.path.join(FILES, "promoimages", "submitserver.png"), 320, 160, draw_promo)


if __name__ == "__main__":
    main()
