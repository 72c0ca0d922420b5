# The pictures of the PocketMine cards, the directory and the promotion slide show. Run by make_images.py,
# which puts its helpers in scope.


def heart_shape(cx, cy, s):
    """A heart of width about 2s centred on (cx, cy): two discs over a point."""
    left = circle(cx - s * 0.48, cy - s * 0.2, s * 0.52)
    right = circle(cx + s * 0.48, cy - s * 0.2, s * 0.52)
    point = polygon([(cx - s * 0.98, cy - s * 0.02), (cx + s * 0.98, cy - s * 0.02), (cx, cy + s * 0.95)])
    return lambda x, y: min(left(x, y), right(x, y), point(x, y))


def heart_outline(colour):
    def draw(c):
        c.fill(subtract(heart_shape(14, 14.5, 9), heart_shape(14, 14.2, 6.6)), colour)
    return draw


def heart_filled(colour):
    def draw(c):
        c.fill(heart_shape(14, 14.5, 9), colour)
    return draw


# The one letter of "JOIN" that the shared blocky letters lack.
GLYPHS.setdefault("J", ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."])


def join_button(top, bottom):
    def draw(c):
        c.fill(rounded_box(4, 5, 86, 30, 4), vertical(top, bottom, 5, 30))
        blocky_text(c, "JOIN", 45 - text_width("JOIN", 2) / 2, 11.5, 2, WHITE)
    return draw


# Five banner placeholders, one colour each, with a row of blocks like a field of grass and dirt.
WIDE_COLOURS = ["#5f8f3a", "#3a6f8f", "#8f5a3a", "#6a4a8f", "#8f7a2a"]


def wide_placeholder(colour):
    def draw(c):
        c.fill(lambda x, y: -1, rgb(colour))
        for i in range(9):
            x0 = 8 + i * 34
            c.fill(box(x0, 30, x0 + 30, 52), rgb(colour, 0.0) if i % 2 else (1, 1, 1, 0.14))
        c.fill(box(0, 52, 320, 60), (0, 0, 0, 0.18))
    return draw


def draw_missing_flag(c):
    c.fill(box(0, 0, 20, 12), rgb("#c8c8c8"))
    c.fill(box(1, 1, 19, 11), rgb("#e4e4e4"))
    c.fill(box(8, 4, 12, 8), rgb("#b0b0b0"))


def draw_missing_small(c):
    c.fill(box(0, 0, 43, 24), rgb("#d8d8d8"))
    c.fill(polygon([(6, 20), (16, 9), (24, 17), (29, 12), (37, 20)]), rgb("#b4b4b4"))
    c.fill(circle(32, 7, 2.5), rgb("#b4b4b4"))


def dot(colour):
    return lambda c: c.fill(circle(3, 3, 3), colour)


IMAGES += [
    ("heart-big.png", 28, 28, heart_outline(rgb("#b0b0b0"))),
    ("heart-big-over.png", 28, 28, heart_outline(rgb("#808080"))),
    ("heart-big-white.png", 28, 28, heart_outline(WHITE)),
    ("heart-big-white-over.png", 28, 28, heart_outline(rgb("#d0d0d0"))),
    ("heart-big-colored.png", 28, 28, heart_filled(rgb("#e8384f"))),
    ("heart-big-colored-over.png", 28, 28, heart_filled(rgb("#b82a3e"))),
    ("pocketmine-join.png", 90, 35, join_button(rgb("#6ccf2c"), rgb("#4fa81c"))),
    ("pocketmine-join-over.png", 90, 35, join_button(rgb("#4fa81c"), rgb("#3d8a14"))),
    ("missingflag.png", 20, 12, draw_missing_flag),
    ("missingimage-small.png", 43, 24, draw_missing_small),
    ("dot-on.png", 6, 6, dot(WHITE)),
    ("dot-off.png", 6, 6, dot((1, 1, 1, 0.4))),
]
IMAGES += [("missingimagewide%d.png" % (k + 1), 320, 60, wide_placeholder(colour))
           for k, colour in enumerate(WIDE_COLOURS)]
