#!/usr/bin/env python3
"""Draws the profile banners and server artworks that the development backend serves under
fixtures/files/profilepictures/<userid>/ and fixtures/files/artworks/<userid>/.

Like make_avatars.py beside it, the pictures are drawn with the app's own image maker and written as PNG data
under the ".jpg" names the app asks for.

Run from the repository root: python3 devpeer/tools/make_profile_images.py
"""
import os

from fixture_pictures import FILES, mi
from fixture_pictures import write as write_picture

# userid: (sky top, sky bottom, hills, blocks) -- the own user and a few users of the fixtures.
USERS = {
    1001: ("#3a7bd5", "#9fd4ff", "#4f9a3a", "#8a5a2b"),
    1002: ("#f28c38", "#ffd59a", "#6a8f2f", "#5a4030"),
    1003: ("#2c3e70", "#6a7fc0", "#3a6a4a", "#9a9a9a"),
    1004: ("#7b3fa0", "#e0a0d0", "#4a7a3a", "#c09060"),
    1005: ("#1f6f6f", "#8fd8c8", "#5a8a2a", "#707070"),
}


def scene(w, h, colours):
    top, bottom, hills, blocks = colours

    def draw(c):
        c.fill(lambda x, y: -1, mi.vertical(mi.rgb(top), mi.rgb(bottom), 0, h))
        c.fill(mi.circle(w * 0.8, h * 0.25, h * 0.12), (1.0, 0.95, 0.7, 1.0))
        c.fill(mi.circle(w * 0.25, h * 1.35, h * 0.8), mi.rgb(hills))
        c.fill(mi.circle(w * 0.75, h * 1.5, h * 0.85), mi.rgb(hills))
        step = h / 8
        for i in range(6):
            x = w * 0.12 + i * step
            c.fill(mi.box(x, h - step * (1 + i % 3), x + step, h), mi.rgb(blocks))
    return draw


def write(folder, userid, w, h, colours):
    write_picture(os.path.join(FILES, folder, str(userid), "%d.jpg" % userid), w, h, scene(w, h, colours))


def main():
    for userid, colours in USERS.items():
        write("profilepictures", userid, 640, 170, colours)
        # The two players of the development sign-in have server artworks of their own (make_artworks.py).
        if userid not in (1001, 1003):
            write("artworks", userid, 375, 186, colours)


if __name__ == "__main__":
    main()
