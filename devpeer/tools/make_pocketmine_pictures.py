#!/usr/bin/env python3
"""Draws the pictures that the development backend serves for the PocketMine directory and the promotions:
server banners (fixtures/files/categorizedPMServers/<id>.jpg), screenshots
(.../categorizedPMServers/serverimgs/<id>/<n>.jpg), country flags (fixtures/files/flags/<code>.png) and
promotion pictures (fixtures/files/promoimages/<name>).

Drawn with the app's own image maker (assets/tools/make_images.py) and written as PNG data, also under the
".jpg" names the app asks for; the engine's image loader reads a file by its content.

Run from the repository root: python3 devpeer/tools/make_pocketmine_pictures.py
"""
import os

from fixture_pictures import FILES, mi, write

# id: (sky, ground, pictures) of the servers in fixtures/getPocketMineServers.json that have a banner.
SERVERS = {
    101: ("#7ec8f0", "#5a9a3a", 3),
    102: ("#f0b070", "#8a6a4a", 2),
    104: ("#303a60", "#4a4a70", 1),
}

# Flags as three stripes, across or down.
FLAGS = {
    "de": ("across", ["#000000", "#dd0000", "#ffce00"]),
    "us": ("stars", ["#b22234", "#ffffff", "#3c3b6e"]),
    "fr": ("down", ["#0055a4", "#ffffff", "#ef4135"]),
    "nl": ("across", ["#ae1c28", "#ffffff", "#21468b"]),
}

PROMOS = {
    "welcome.png": ("#2f6fb5", "#5fbf4a"),
    "pocketmine.png": ("#8a3fb0", "#e0a030"),
    "host.png": ("#c84040", "#303030"),
}


def landscape(w, h, sky, ground, seed):
    def draw(c):
        c.fill(lambda x, y: -1, mi.rgb(sky))
        c.fill(mi.circle(w * (0.2 + 0.15 * seed), h * 0.3, h * 0.12), (1, 1, 0.85, 1))
        c.fill(mi.box(0, h * 0.62, w, h), mi.rgb(ground))
        block = h * 0.14
        for i in range(int(w / block) + 1):
            if (i + seed) % 3 == 0:
                c.fill(mi.box(i * block, h * 0.62 - block, (i + 1) * block, h * 0.62), mi.rgb(ground))
    return draw


def flag(direction, colours):
    def draw(c):
        for i, colour in enumerate(colours):
            if direction == "stars":
                for stripe in range(6):
                    c.fill(mi.box(0, stripe * 2, 20, stripe * 2 + 1), mi.rgb(colours[0]))
                    c.fill(mi.box(0, stripe * 2 + 1, 20, stripe * 2 + 2), mi.rgb(colours[1]))
                c.fill(mi.box(0, 0, 9, 6), mi.rgb(colours[2]))
                break
            if direction == "across":
                c.fill(mi.box(0, i * 4, 20, (i + 1) * 4), mi.rgb(colour))
            else:
                c.fill(mi.box(i * 20 / 3, 0, (i + 1) * 20 / 3, 12), mi.rgb(colour))
    return draw


def main():
    for sid, (sky, ground, pictures) in SERVERS.items():
        write(os.path.join(FILES, "categorizedPMServers", "%d.jpg" % sid), 320, 60, landscape(320, 60, sky, ground, 0))
        for n in range(1, pictures + 1):
            write(os.path.join(FILES, "categorizedPMServers", "serverimgs", str(sid), "%d.jpg" % n), 320, 180,
                  landscape(320, 180, sky, ground, n))
    for code, (direction, colours) in FLAGS.items():
        write(os.path.join(FILES, "flags", code + ".png"), 20, 12, flag(direction, colours), 2)
    for name, (sky, ground) in PROMOS.items():
        write(os.path.join(FILES, "promoimages", name), 320, 160, landscape(320, 160, sky, ground, 1), 2)


if __name__ == "__main__":
    main()
