# Pictures of the instant-server rows, the home page and the instant-server list. Run by make_images.py with
# its helpers in scope.


def instant_heart(x, y, cx, cy, s):
    """A heart of size s centred on (cx, cy): two discs over a point."""
    u, v = (x - cx) / s, (y - cy) / s
    lobes = min(circle(-0.22, -0.12, 0.26)(u, v), circle(0.22, -0.12, 0.26)(u, v))
    point = polygon([(-0.46, -0.02), (0.46, -0.02), (0, 0.44)])(u, v)
    return min(lobes, point) * s


def instant_heart_outline(colour):
    def draw(c):
        outer = lambda x, y: instant_heart(x, y, 10, 10.5, 18)
        inner = lambda x, y: instant_heart(x, y, 10, 10.5, 12.5)
        c.fill(subtract(outer, inner), colour)
    return draw


def instant_heart_filled(colour):
    def draw(c):
        c.fill(lambda x, y: instant_heart(x, y, 10, 10.5, 18), colour)
    return draw


def draw_serverlist_ios(c):
    """A rounded phone with a home button."""
    c.fill(subtract(rounded_box(3.5, 0.5, 10.5, 13.5, 1.5), box(4.7, 2, 9.3, 10.5)), rgb("#606a75"))
    c.fill(circle(7, 12, 0.7), WHITE)


def draw_serverlist_android(c):
    """A small robot head with its two feelers."""
    colour = rgb("#7cb342")
    c.fill(lambda x, y: max(circle(7, 8, 5)(x, y), y - 7.5), colour)
    c.fill(box(2, 8.5, 12, 12.5), colour)
    c.fill(capsule(4, 2, 5, 3.6, 0.5), colour)
    c.fill(capsule(10, 2, 9, 3.6, 0.5), colour)
    c.fill(circle(5, 5.8, 0.7), WHITE)
    c.fill(circle(9, 5.8, 0.7), WHITE)


def draw_serverlist_wifi(c):
    """Three arcs over a dot."""
    colour = rgb("#606a75")
    for r in (4.5, 8.5, 12.5):
        ring = subtract(circle(7, 13, r), circle(7, 13, r - 1.8))
        c.fill(lambda x, y, ring=ring: max(ring(x, y), polygon([(7, 13), (-6, 0), (20, 0)])(x, y)), colour)
    c.fill(circle(7, 12, 1.4), colour)


def draw_serverlist_3g(c):
    """Four rising bars."""
    colour = rgb("#606a75")
    for i in range(4):
        x = 1 + i * 3.2
        c.fill(box(x, 12.5 - (i + 1) * 2.8, x + 2.2, 12.5), colour)


def draw_missing_artwork_small(c):
    """A grey card with a small picture frame: an artwork that could not be fetched."""
    c.fill(box(0, 0, 113, 64), rgb("#e4e6e9"))
    c.fill(subtract(rounded_box(42, 17, 71, 47, 2), box(45, 20, 68, 44)), rgb("#b9bec4"))
    c.fill(polygon([(45, 44), (53, 31), (60, 40), (63, 36), (68, 44)]), rgb("#b9bec4"))
    c.fill(circle(62, 26, 2.5), rgb("#b9bec4"))


def draw_missing_whatshot(c):
    """A category tile without its picture: stacked blocks on a light ground."""
    c.fill(box(0, 0, 113, 64), rgb("#dfe5ea"))
    cube(c, 48, 36, 11)
    cube(c, 66, 36, 11)
    cube(c, 57, 21, 11)


def draw_toolbar_stars(c):
    """Faint stars scattered over the toolbar."""
    stars = [(8, 12, 1.2), (22, 40, 0.8), (35, 18, 1.5), (50, 50, 1.0), (64, 10, 0.9), (78, 34, 1.4),
             (92, 54, 0.8), (104, 20, 1.1), (118, 44, 1.3), (126, 8, 0.7), (14, 56, 0.9), (58, 30, 0.6)]
    for x, y, r in stars:
        c.fill(circle(x, y, r), (1, 1, 1, 0.55))


def draw_toolbar_logo(c):
    """The app's word mark: a block and ZONDREL in blocky letters."""
    cube(c, 16, 20, 13)
    blocky_text(c, "ZONDREL", 36, 13, 2, WHITE)


def draw_profile_indicator_online(c):
    c.fill(circle(4.5, 4.5, 4.5), rgb("#2dd525"))


def instant_sections(label_w, w, left, face, ink):
    """One half of the All / Friends switch: a rounded end on the outer side, the label in blocky letters."""
    def draw(c):
        r = 4
        if left:
            shape = lambda x, y: max(rounded_box(0.5, 0.5, w + r, 28.5, r)(x, y), x - w)
        else:
            shape = lambda x, y: max(rounded_box(-r, 0.5, w - 0.5, 28.5, r)(x, y), -x)
        c.fill(shape, face)
        c.fill(subtract(shape, lambda x, y: shape(x, y) + 1), WHITE)
        text = "ALL" if left else "FRIENDS"
        blocky_text(c, text, int((w - text_width(text, 1)) / 2), 11, 1,
                    ink)
    return draw


_BAR = rgb("#36404d")
IMAGES += [
    ("heart.png", 20, 20, instant_heart_outline(rgb("#b0b0b0"))),
    ("heart-colored.png", 20, 20, instant_heart_filled(rgb("#e8384f"))),
    ("serverlist-ios.png", 14, 14, draw_serverlist_ios),
    ("serverlist-android.png", 14, 14, draw_serverlist_android),
    ("serverlist-wifi.png", 14, 14, draw_serverlist_wifi),
    ("serverlist-3g.png", 14, 14, draw_serverlist_3g),
    ("missingArtwork-small.png", 113, 64, draw_missing_artwork_small),
    ("missingWhatsHotImage.png", 113, 64, draw_missing_whatshot),
    ("toolbar-stars.png", 131, 64, draw_toolbar_stars),
    ("toolbar-logo.png", 176, 40, draw_toolbar_logo),
    ("profileIndicator-online.png", 9, 9, draw_profile_indicator_online),
    ("instantSections-all.png", 44, 29, instant_sections(3, 44, True, (0, 0, 0, 0), WHITE)),
    ("instantSections-all-over.png", 44, 29, instant_sections(3, 44, True, (1, 1, 1, 0.3), WHITE)),
    ("instantSections-all-pressed.png", 44, 29, instant_sections(3, 44, True, WHITE, _BAR)),
    ("instantSections-friends.png", 72, 29, instant_sections(7, 72, False, (0, 0, 0, 0), WHITE)),
    ("instantSections-friends-over.png", 72, 29, instant_sections(7, 72, False, (1, 1, 1, 0.3), WHITE)),
    ("instantSections-friends-pressed.png", 72, 29, instant_sections(7, 72, False, WHITE, _BAR)),
]
