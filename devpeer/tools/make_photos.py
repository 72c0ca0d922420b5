#!/usr/bin/env python3
"""Draws the pictures of the simulated photo album (fixtures/photos/): what the album and the camera offer when
the app asks for a picture (the own profile's banner, avatar and artwork, the submission form). scripts/run.sh
points the setting `photoDir` here.

Run from the repository root: python3 devpeer/tools/make_photos.py
"""
import os

from fixture_pictures import FIXTURES, mi, write

PHOTOS = os.path.join(FIXTURES, "photos")


def landscape(w, h, sky, hills, ground):
    def draw(c):
        c.fill(lambda x, y: -1, mi.vertical(mi.rgb(sky), (1, 1, 1, 1), 0, h))
        c.fill(mi.circle(w * 0.8, h * 0.22, h * 0.09), mi.rgb("#fff3b0"))
        c.fill(mi.intersect(mi.circle(w * 0.25, h * 1.3, h * 0.7), mi.box(0, 0, w, h)), mi.rgb(hills))
        c.fill(mi.intersect(mi.circle(w * 0.75, h * 1.4, h * 0.75), mi.box(0, 0, w, h)), mi.rgb(hills))
        c.fill(mi.box(0, h * 0.82, w, h), mi.rgb(ground))
        for i in range(5):
            mi.cube(c, w * (0.12 + 0.18 * i), h * 0.78, h * 0.07)
    return draw


def portrait(w, h, back, face, shirt):
    def draw(c):
        c.fill(lambda x, y: -1, mi.rgb(back))
        c.fill(mi.rounded_box(w * 0.3, h * 0.18, w * 0.7, h * 0.48, w * 0.04), mi.rgb(face))
        c.fill(mi.box(w * 0.38, h * 0.3, w * 0.45, h * 0.34), mi.rgb("#2b2b2b"))
        c.fill(mi.box(w * 0.55, h * 0.3, w * 0.62, h * 0.34), mi.rgb("#2b2b2b"))
        c.fill(mi.rounded_box(w * 0.18, h * 0.52, w * 0.82, h * 1.05, w * 0.08), mi.rgb(shirt))
    return draw


def main():
    write(os.path.join(PHOTOS, "meadow.png"), 900, 600, landscape(900, 600, "#7cc6f5", "#5fbf4a", "#8a5a2a"))
    write(os.path.join(PHOTOS, "dusk.png"), 800, 800, landscape(800, 800, "#f5a07c", "#6a4a8a", "#3a2a4a"))
    write(os.path.join(PHOTOS, "friend.png"), 600, 900, portrait(600, 900, "#d8e8f0", "#e8b88a", "#3a7bd5"))


if __name__ == "__main__":
    main()
