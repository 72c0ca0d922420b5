# The invitation list's pictures: the mark-all button, the avatar ring and mask, the pill's rounded bar and the
# white platform and connection marks drawn inside it. Run by make_images.py with its shapes and helpers in
# scope.

# Letters the button needs beyond the shared blocky font (the same shapes the social screens add).
for _letter, _rows in {
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
}.items():
    GLYPHS.setdefault(_letter, _rows)

INVITES_GREEN = rgb("#5fc818")
INVITES_BAR = rgb("#36404d", 0.85)


def invites_check_all(pressed):
    """A green pill with two ticks and MARK ALL AS VIEWED in white; darker while pressed."""
    def draw(c):
        g = INVITES_GREEN
        face = (g[0] * 0.8, g[1] * 0.8, g[2] * 0.8, 1.0) if pressed else g
        c.fill(rounded_box(0.5, 0.5, 190.5, 25.5, 12.5), face)
        text = "MARK ALL AS VIEWED"
        width = text_width(text, 1)
        x0 = int((191 - width - 22) / 2) + 22
        for dx in (0, 6):
            c.fill(capsule(x0 - 21 + dx, 13, x0 - 18 + dx, 16, 1.1), WHITE)
            c.fill(capsule(x0 - 18 + dx, 16, x0 - 12 + dx, 9.5, 1.1), WHITE)
        blocky_text(c, text, x0, 10, 1, WHITE)
    return draw


def invites_avatar_border(c):
    """A light ring around the avatar."""
    c.fill(subtract(circle(24, 24, 23.5), circle(24, 24, 22)), rgb("#d0d4da"))


def invites_avatar_mask(c):
    """White disc on black at twice the shown size (the list shows it at half scale)."""
    c.fill(box(0, 0, 92, 92), (0.0, 0.0, 0.0, 1.0))
    c.fill(circle(46, 46, 45), WHITE)


def invites_pill(c):
    """The pill's dark bar, 17 high with ends of 2."""
    c.fill(rounded_box(0, 0, 5, 17, 2), INVITES_BAR)


def invites_mark_ios(c):
    """A phone outline with its home button, white."""
    c.fill(subtract(rounded_box(5, 1.5, 13, 16.5, 1.8), box(6.4, 3.4, 11.6, 13.2)), WHITE)
    c.fill(circle(9, 15, 0.8), WHITE)


def invites_mark_android(c):
    """A robot head with its feelers, white."""
    c.fill(lambda x, y: max(circle(9, 10.5, 6)(x, y), 9.8 - y), WHITE)
    c.fill(box(3, 11, 15, 15.5), WHITE)
    c.fill(capsule(5.5, 3, 6.6, 5, 0.6), WHITE)
    c.fill(capsule(12.5, 3, 11.4, 5, 0.6), WHITE)
    c.fill(circle(6.7, 8, 0.8), INVITES_BAR)
    c.fill(circle(11.3, 8, 0.8), INVITES_BAR)


def invites_mark_wifi(c):
    """Three arcs over a dot, white."""
    for r in (5.5, 10, 14.5):
        ring = subtract(circle(9, 16, r), circle(9, 16, r - 2))
        c.fill(lambda x, y, ring=ring: max(ring(x, y), polygon([(9, 16), (-8, -1), (26, -1)])(x, y)), WHITE)
    c.fill(circle(9, 15, 1.6), WHITE)


def invites_mark_3g(c):
    """Four rising bars, white."""
    for i in range(4):
        x = 2 + i * 3.8
        c.fill(box(x, 15.5 - (i + 1) * 3.2, x + 2.6, 15.5), WHITE)


IMAGES += [
    ("invites-checkAllAsViewed.png", 191, 26, invites_check_all(False)),
    ("invites-checkAllAsViewed-over.png", 191, 26, invites_check_all(True)),
    ("invitesAvatarBorder.png", 48, 48, invites_avatar_border),
    ("mask-invitesAvatars.png", 92, 92, invites_avatar_mask),
    ("serverlist-ios-white.png", 18, 18, invites_mark_ios),
    ("serverlist-android-white.png", 18, 18, invites_mark_android),
    ("serverlist-wifi-white.png", 18, 18, invites_mark_wifi),
    ("serverlist-3g-white.png", 18, 18, invites_mark_3g),
]
IMAGES += three_slices("invitations-roundedBg-slice", 2, 17, invites_pill)
