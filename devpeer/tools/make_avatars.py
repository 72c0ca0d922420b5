#!/usr/bin/env python3
"""Draws the avatar pictures that the development backend serves under fixtures/files/avatars/<userid>/.

The pictures are drawn with the app's own image maker (assets/tools/make_images.py, through
fixture_pictures.py). They are written as PNG data under the ".jpg" names the app asks for; the engine's image
loader reads a file by its content, so the app shows them as it would the backend's JPEGs.

Run from the repository root: python3 devpeer/tools/make_avatars.py
"""
import os

from fixture_pictures import FILES, mi, write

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
        write(os.path.join(FILES, "avatars", str(userid), "%d.jpg" % userid), SIZE, SIZE, draw_avatar(*colours))


if __name__ == "__main__":
    main()
