"""The pictures of the snake game, the guide, its companion-app strips and the server submission form.

Run by make_images.py, which puts its helpers in scope (rounded_box, circle, capsule, polygon, box, subtract,
intersect, blocky_text, text_width, three_slices, rgb, WHITE, BRAND, GLYPHS)."""

GLYPHS.setdefault("V", ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."])
GLYPHS.setdefault("G", [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."])
GLYPHS.setdefault("B", ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."])

GOLD = rgb("#f5b700")
SKY = rgb("#1da1f2")
LIGHT_GREY = rgb("#d8d8d8")
MID_GREY = rgb("#9a9a9a")
FIELD_BORDER = rgb("#c8ccd1")


# ---- the snake game's leaderboard button: a podium with a star over it, white on the toolbar ----

def highscore_button(alpha):
    def draw(c):
        white = (1.0, 1.0, 1.0, alpha)
        c.fill(box(6, 22, 14, 30), white)
        c.fill(box(14, 16, 22, 30), white)
        c.fill(box(22, 25, 30, 30), white)
        star = star_points(18, 9, 6, 2.6)
        for tri in star_triangles(18, 9, star):
            c.fill(polygon(tri), white)
    return draw


def star_points(cx, cy, outer, inner):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star_triangles(cx, cy, pts):
    """A five-pointed star as convex pieces: each spike, and the inner pentagon."""
    tris = []
    for i in range(0, 10, 2):
        tris.append([pts[i - 1], pts[i], pts[(i + 1) % 10]])
    tris.append([pts[1], pts[3], pts[5], pts[7], pts[9]])
    return tris


def draw_brindlewick_star(c):
    pts = star_points(5.5, 5.8, 5.4, 2.3)
    for tri in star_triangles(5.5, 5.8, pts):
        c.fill(polygon(tri), GOLD)


# ---- the guide's toolbar buttons ----

def other_apps_button(alpha):
    """Four rounded tiles, white on the toolbar."""
    def draw(c):
        white = (1.0, 1.0, 1.0, alpha)
        for x, y in ((15, 10), (26, 10), (15, 21), (26, 21)):
            c.fill(rounded_box(x, y, x + 9, y + 9, 2.2), white)
    return draw


def return_button(alpha):
    """A chevron pointing down: the screen goes back down the way it came."""
    def draw(c):
        white = (1.0, 1.0, 1.0, alpha)
        c.fill(capsule(12, 16, 20, 24, 1.6), white)
        c.fill(capsule(20, 24, 28, 16, 1.6), white)
    return draw


# ---- the guide's contact buttons ----

def email_icon(colour):
    def draw(c):
        c.fill(rounded_box(0, 0, 40, 40, 9), colour)
        c.fill(subtract(rounded_box(8, 12, 32, 28, 2), rounded_box(9.5, 13.5, 30.5, 26.5, 1)), WHITE)
        c.fill(capsule(9.5, 14, 20, 21.5, 1.1), WHITE)
        c.fill(capsule(20, 21.5, 30.5, 14, 1.1), WHITE)
    return draw


def social_icon(colour):
    """A speech bubble with three dots."""
    def draw(c):
        c.fill(rounded_box(0, 0, 40, 40, 9), colour)
        c.fill(rounded_box(8, 10, 32, 26, 7), WHITE)
        c.fill(polygon([(13, 24), (19, 24), (12, 31)]), WHITE)
        for x in (14, 20, 26):
            c.fill(circle(x, 18, 1.8), colour)
    return draw


# ---- the guide's pictures ----

def draw_hosting_password(c):
    """A password field with hidden characters and a padlock, as the hosting screen shows it."""
    c.fill(rounded_box(1, 3, 362, 42, 6), FIELD_BORDER)
    c.fill(rounded_box(2, 4, 361, 41, 5), WHITE)
    # the padlock
    c.fill(subtract(capsule(24, 15, 24, 19, 6), capsule(24, 15, 24, 19, 3.8)), BRAND, bbox=(14, 5, 34, 22))
    c.fill(rounded_box(15, 19, 33, 33, 2.5), BRAND)
    for i in range(8):
        c.fill(circle(56 + i * 16, 22.5, 4), BRAND)
    c.fill(rounded_box(282, 11, 352, 34, 4), rgb("#5fc818"))
    blocky_text(c, "ON", 305, 19, 1, WHITE)


def draw_contact_logo(c):
    """The banner over the About section: the maker's name on the bar colour."""
    c.fill(box(0, 0, 320, 60), BRAND)
    dot = 3
    text = "TARVOLIN"
    blocky_text(c, text, (320 - text_width(text, dot)) // 2, 9, dot, WHITE)
    small = "APPS FOR MINECRAFT"
    blocky_text(c, small, (320 - text_width(small, 1)) // 2, 43, 1, LIGHT_GREY)


def draw_tarvolin_logo(c):
    """The maker's logo in the contact section: a green block beside the name."""
    c.fill(rounded_box(0, 0, 261, 94, 12), WHITE)
    c.fill(rounded_box(16, 22, 66, 72, 8), rgb("#5fc818"))
    c.fill(rounded_box(16, 22, 66, 38, 8), rgb("#3d8f0c"))
    blocky_text(c, "TARVOLIN", 78, 33, 3, BRAND)
    blocky_text(c, "APPS", 78, 62, 2, MID_GREY)


# ---- the companion-app strips ----

def draw_loading_frame(c):
    c.fill(subtract(rounded_box(0.5, 0.5, 59.5, 59.5, 13), rounded_box(1.5, 1.5, 58.5, 58.5, 12)), LIGHT_GREY)


def draw_missing_app(c):
    c.fill(rounded_box(0, 0, 60, 60, 13), LIGHT_GREY)
    ring = subtract(circle(30, 24, 9), circle(30, 24, 5.5))
    c.fill(intersect(ring, lambda x, y: min(y - 24, 30 - x)), WHITE, bbox=(20, 14, 40, 34))
    c.fill(capsule(32.5, 28, 30, 34, 1.8), WHITE)
    c.fill(circle(30, 42, 2.3), WHITE)


# ---- the submission form ----

def draw_artwork_overlay(c):
    """Where a PocketMine card puts its texts over the picture: a dark band at the top, the bar at the bottom."""
    top = vertical((0, 0, 0, 0.55), (0, 0, 0, 0), 0, 30)
    c.fill(box(0, 0, 320, 30), top)
    c.fill(box(0, 128, 320, 160), (1, 1, 1, 0.85))
    c.fill(rounded_box(8, 6, 150, 20, 3), (1, 1, 1, 0.35))
    c.fill(rounded_box(8, 136, 120, 152, 3), (0.2, 0.2, 0.2, 0.25))
    c.fill(rounded_box(250, 136, 312, 152, 3), (0.37, 0.78, 0.09, 0.6))


def field_background(c):
    """The white field of the form, 37 high, with a light rounded border."""
    c.fill(rounded_box(0, 0, 17, 37, 5), FIELD_BORDER)
    c.fill(rounded_box(1, 1, 16, 36, 4), WHITE)


IMAGES += [
    ("highscorebtn.png", 36, 36, highscore_button(1.0)),
    ("highscorebtn-over.png", 36, 36, highscore_button(0.5)),
    ("otherapps.png", 50, 40, other_apps_button(1.0)),
    ("otherapps-over.png", 50, 40, other_apps_button(0.5)),
    ("return.png", 40, 40, return_button(1.0)),
    ("return-over.png", 40, 40, return_button(0.5)),
    ("info-email.png", 40, 40, email_icon(rgb("#36404d"))),
    ("info-email-over.png", 40, 40, email_icon(rgb("#5d6977"))),
    ("info-twitter.png", 40, 40, social_icon(SKY)),
    ("info-twitter-over.png", 40, 40, social_icon(rgb("#7cc6f5"))),
    ("info-hosting-password.png", 363, 45, draw_hosting_password),
    ("contactUsLogo.png", 320, 60, draw_contact_logo),
    ("contactUsTarvolinLogo.png", 261, 94, draw_tarvolin_logo),
    ("app-loadingFrame.png", 60, 60, draw_loading_frame),
    ("missingAppImage.png", 60, 60, draw_missing_app),
    ("otherapps-brindlewick-star.png", 11, 11, draw_brindlewick_star),
    ("artworkExampleOverlay-large.png", 320, 160, draw_artwork_overlay),
]
IMAGES += three_slices("hostNewServer-generalBg-slice", 8, 37, field_background)
