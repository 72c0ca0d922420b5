#!/usr/bin/env python3
"""Draws the server artworks that the development backend serves under fixtures/files/artworks/<userid>/, for
the two players of the development sign-in (the first and the second instance): the running-server page of a
room they host shows it.

Like the avatars, the pictures are drawn with the app's own image maker and written as PNG data under the
".jpg" names the app asks for.

Run from the repository root: python3 devpeer/tools/make_artworks.py
"""
import os

from fixture_pictures import FILES, mi, write

W, H = 750, 372  # twice the page's artwork size

# userid: (sky, sun, hills, ground)
ARTWORKS = {
    1001: ("#8fd0f5", "#ffe27a", "#5fbf4a", "#8a5a33"),
    1003: ("#f5b08f", "#fff1b0", "#3fa7c8", "#5a4a7a"),
}


def draw_artwork(sky, sun, hills, ground):
    def draw(c):
        c.fill(lambda x, y: -1, mi.rgb(sky))
        c.fill(mi.circle(600, 90, 48), mi.rgb(sun))
        c.fill(mi.intersect(mi.circle(180, 420, 220), mi.box(0, 0, W, H)), mi.rgb(hills))
        c.fill(mi.intersect(mi.circle(560, 460, 260), mi.box(0, 0, W, H)), mi.rgb(hills))
        c.fill(mi.box(0, 300, W, H), mi.rgb(ground))
        for x in range(0, W, 32):
            c.fill(mi.box(x, 300, x + 16, 312), mi.rgb(hills))
    return draw


def main():
    for userid, colours in ARTWORKS.items():
        write(os.path.join(FILES, "artworks", str(userid), "%d.jpg" % userid), W, H, draw_artwork(*colours))


if __name__ == "__main__":
    main()
