# The running-server page: the avatar mask of the player tiles, the artwork stand-ins, the red bottom bar, the
# how-to card with its three pictures and its button.
# Run by make_images.py with its helpers in scope. The two artwork stand-ins carry the ".jpg" names the page asks
# for; their data is PNG, which the image loader tells by its content.

JS_RED = rgb("#d02e2e")          # the bottom bar (208, 46, 46), as the hosted toolbar
JS_RED_DARK = rgb("#a52222")
JS_CARD = rgb("#414d5b")         # the how-to card (65, 77, 91)
JS_BAND = rgb("#333d47")         # the band behind its pictures (51, 61, 71)
JS_GREEN = rgb("#5fc818")
JS_GREEN_DARK = rgb("#4a9e12")
JS_GRASS = rgb("#63b545")
JS_DIRT = rgb("#8a5a33")
JS_SKY = rgb("#9fd3f0")


def js_avatar_mask(c):
    """The tile avatar's round mask at twice its size (the tiles show it at mask scale 0.5), inside the ring of
    the tile's frame."""
    c.fill(box(0, 0, 90, 90), (0.0, 0.0, 0.0, 1.0))
    c.fill(circle(45, 45, 40), WHITE)


def js_artwork(greyed):
    """A world seen from the side: sky, a grass band over dirt, blocks; the disabled one washed grey."""
    def draw(c):
        sky, grass, dirt = (rgb("#c9ced4"), rgb("#a9afb6"), rgb("#8f959c")) if greyed else (JS_SKY, JS_GRASS, JS_DIRT)
        c.fill(box(0, 0, 375, 186), sky)
        c.fill(box(0, 120, 375, 134), grass)
        c.fill(box(0, 134, 375, 186), dirt)
        for x, h in ((40, 2), (72, 1), (250, 3), (282, 2), (314, 1)):
            for k in range(h):
                c.fill(box(x, 120 - 16 * (k + 1), x + 16, 120 - 16 * k), grass if k == h - 1 else dirt)
        if greyed:
            # a slashed circle: artwork switched off
            c.fill(subtract(circle(187, 70, 30), circle(187, 70, 24)), rgb("#7d838a"))
            c.fill(capsule(166, 49, 208, 91, 3), rgb("#7d838a"))
        else:
            # a question mark: the artwork could not be had
            c.fill(subtract(circle(187, 58, 18), circle(187, 58, 11)), WHITE)
            c.fill(box(169, 58, 187, 78), sky)
            c.fill(box(183, 70, 191, 88), WHITE)
            c.fill(box(183, 94, 191, 102), WHITE)
    return draw


def js_bar(colour):
    """The bottom bar, 50 high, square."""
    return lambda c: c.fill(box(0, 0, 13, 50), colour)


def js_card_corner(c):
    """The how-to card's rounded corners of radius 6 (four-slice: the builder fills the rest)."""
    c.fill(rounded_box(0, 0, 13, 13, 6), JS_CARD)


def js_got_it(colour):
    """The GOT IT button, 44 high, rounded."""
    return lambda c: c.fill(rounded_box(0, 0, 13, 44, 5), colour)


def js_phone(c, screen):
    c.fill(rounded_box(2, 4, 42, 86, 6), rgb("#1c2126"))
    c.fill(box(5, 12, 39, 76), screen)
    c.fill(circle(22, 81, 2.5), rgb("#4a525b"))


def js_howto_exit(c):
    """1) a phone whose app slides away."""
    js_phone(c, rgb("#36404d"))
    c.fill(rounded_box(10, 26, 34, 50, 4), JS_GREEN)
    c.fill(polygon([(16, 58), (28, 58), (22, 66)]), WHITE)


def js_howto_open(c):
    """2) a phone showing a block: the game opening."""
    js_phone(c, JS_SKY)
    c.fill(box(14, 36, 30, 44), JS_GRASS)
    c.fill(box(14, 44, 30, 56), JS_DIRT)


def js_howto_enter(c):
    """3) a phone showing a world with a player in it."""
    js_phone(c, JS_SKY)
    c.fill(box(5, 56, 39, 62), JS_GRASS)
    c.fill(box(5, 62, 39, 76), JS_DIRT)
    c.fill(box(19, 40, 25, 46), rgb("#e0b48a"))
    c.fill(box(18, 46, 26, 56), rgb("#3b7dd8"))


IMAGES += [
    ("mask-joinedserveravatars.png", 90, 90, js_avatar_mask),
    ("disabledArtwork.jpg", 375, 186, js_artwork(True)),
    ("missingArtwork.jpg", 375, 186, js_artwork(False)),
    ("host-howto-img1.png", 44, 90, js_howto_exit),
    ("host-howto-img2.png", 44, 90, js_howto_open),
    ("host-howto-img3.png", 44, 90, js_howto_enter),
]
IMAGES += three_slices("hostnewserver-cancel-slice", 6, 50, js_bar(JS_RED_DARK))
IMAGES += three_slices("hostnewserver-cancel-over-slice", 6, 50, js_bar(JS_RED))
IMAGES += nine_slices("host-howtoguidebg-slice", 6, 6, js_card_corner, True)
IMAGES += three_slices("host-gotit-slice", 6, 44, js_got_it(JS_GREEN))
IMAGES += three_slices("host-gotit-over-slice", 6, 44, js_got_it(JS_GREEN_DARK))
