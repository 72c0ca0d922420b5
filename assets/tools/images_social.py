# The social screens' pictures: the user lists' avatar ring and mask, the friend buttons of the lists and of
# the profile, and the profile's own buttons, ring, mask, offline dot and banner placeholder. The platform
# marks, the online dot and the artwork placeholders are drawn with the server lists' and the running-server
# page's pictures.
# Run by make_images.py with its shapes and helpers in scope. The ".jpg" placeholders are written as PNG data
# under the name the screens ask for; the image loader reads a file by its content.

# Letters the shared blocky font lacks.
GLYPHS.update({
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
})

SOCIAL_GREEN = rgb("#5fc818")
SOCIAL_BLUE = rgb("#2d8fe0")
SOCIAL_GREY = rgb("#9aa3ad")
SOCIAL_DARK = rgb("#36404d")


def social_mask(size):
    """A round mask drawn at twice its shown size (the screens show it at mask scale 0.5)."""
    def draw(c):
        c.fill(box(0, 0, size, size), (0.0, 0.0, 0.0, 1.0))
        c.fill(circle(size / 2, size / 2, size / 2 - 1), (1.0, 1.0, 1.0, 1.0))
    return draw


def social_ring(size, width, colour):
    def draw(c):
        r = size / 2
        c.fill(subtract(circle(r, r, r - 0.5), circle(r, r, r - 0.5 - width)), colour)
    return draw


def person_glyph(c, cx, cy, s, colour):
    c.fill(circle(cx, cy - s * 0.28, s * 0.2), colour)
    c.fill(intersect(circle(cx, cy + s * 0.5, s * 0.42), box(cx - s, cy - s, cx + s, cy + s * 0.42)), colour)


def small_friend_button(state, pressed):
    """The lists' 40 x 40 friend button: a round badge with a person and a mark for the relation."""
    def draw(c):
        fill = {"add": SOCIAL_BLUE, "friend": SOCIAL_GREEN, "request": rgb("#f0a030"), "empty": rgb("#d9dde3")}[state]
        if pressed:
            fill = (fill[0] * 0.75, fill[1] * 0.75, fill[2] * 0.75, 1.0)
        c.fill(circle(20, 20, 15), fill)
        if state == "empty":
            return
        white = (1.0, 1.0, 1.0, 1.0)
        person_glyph(c, 17, 20, 16, white)
        if state == "add":
            c.fill(capsule(26, 15, 26, 23, 1.2), white)
            c.fill(capsule(22, 19, 30, 19, 1.2), white)
        elif state == "friend":
            c.fill(capsule(22.5, 19.5, 25, 22, 1.2), white)
            c.fill(capsule(25, 22, 29.5, 16.5, 1.2), white)
        else:
            c.fill(subtract(circle(26, 19, 4), circle(26, 19, 2.8)), white)
            c.fill(capsule(26, 19, 26, 17, 0.6), white)
            c.fill(capsule(26, 19, 27.5, 19, 0.6), white)
    return draw


def big_friend_button(state, pressed):
    """The profile's 150 x 50 friend button: a pill with a person and the relation in blocky letters."""
    text = {"add": "ADD FRIEND", "request": "REQUESTED", "friend": "FRIENDS", "accept": "ACCEPT", "empty": ""}[state]
    fill = {"add": SOCIAL_BLUE, "request": rgb("#f0a030"), "friend": SOCIAL_GREEN, "accept": rgb("#8e5bd6"),
            "empty": rgb("#d9dde3")}[state]

    def draw(c):
        colour = (fill[0] * 0.75, fill[1] * 0.75, fill[2] * 0.75, 1.0) if pressed else fill
        c.fill(rounded_box(2, 4, 148, 46, 21), colour)
        if not text:
            return
        white = (1.0, 1.0, 1.0, 1.0)
        person_glyph(c, 26, 25, 20, white)
        dot = 1.6
        tw = text_width(text, dot)
        blocky_text(c, text, 42 + (100 - tw) / 2, 25 - 3.5 * dot, dot, white)
    return draw


def round_button(kind, pressed):
    """The profile's 33 x 33 buttons beside the avatar: white discs with a dark glyph."""
    def draw(c):
        c.fill(circle(16.5, 16.5, 16), rgb("#d0d4da"))
        c.fill(circle(16.5, 16.5, 15), rgb("#e6e8eb") if pressed else (1.0, 1.0, 1.0, 1.0))
        ink = SOCIAL_DARK
        if kind == "notifications":
            c.fill(intersect(circle(16.5, 17, 7), box(0, 0, 33, 20)), ink)
            c.fill(box(9.5, 17, 23.5, 21), ink)
            c.fill(circle(16.5, 23, 2), ink)
        elif kind == "settings":
            c.fill(subtract(circle(16.5, 16.5, 7), circle(16.5, 16.5, 3)), ink)
            for i in range(8):
                a = i * math.pi / 4
                x, y = 16.5 + math.cos(a) * 8, 16.5 + math.sin(a) * 8
                c.fill(circle(x, y, 1.8), ink)
        elif kind == "pm":
            c.fill(rounded_box(8, 10, 25, 21, 3), ink)
            c.fill(polygon([(11, 20), (16, 20), (11, 25)]), ink)
        else:
            for x in (10.5, 16.5, 22.5):
                c.fill(circle(x, 16.5, 2), ink)
    return draw


def host_now_button(pressed):
    def draw(c):
        colour = (0.30, 0.62, 0.08, 1.0) if pressed else SOCIAL_GREEN
        c.fill(rounded_box(2, 4, 198, 46, 21), colour)
        dot = 1.8
        tw = text_width("HOST SERVER NOW", dot)
        blocky_text(c, "HOST SERVER NOW", (200 - tw) / 2, 25 - 3.5 * dot, dot, (1.0, 1.0, 1.0, 1.0))
    return draw


def profile_dot(colour):
    def draw(c):
        c.fill(circle(4.5, 4.5, 4.5), colour)
    return draw


def placeholder(w, h, top, bottom, label):
    def draw(c):
        c.fill(lambda x, y: -1, vertical(top, bottom, 0, h))
        if label:
            dot = 2
            tw = text_width(label, dot)
            blocky_text(c, label, (w - tw) / 2, (h - 7 * dot) / 2, dot, (1.0, 1.0, 1.0, 0.8))
    return draw


def avatar_ring_bg(c):
    c.fill(circle(55, 55, 55), (1.0, 1.0, 1.0, 1.0))
    c.fill(subtract(circle(55, 55, 54), circle(55, 55, 51)), rgb("#d9dde3"))


IMAGES += [
    ("mask-chat-usersList.png", 64, 64, social_mask(64)),
    ("chat-usersList-avatarBorder.png", 34, 34, social_ring(34, 1.5, rgb("#d0d4da"))),
    ("addFriend-small.png", 40, 40, small_friend_button("add", False)),
    ("addFriend-small-over.png", 40, 40, small_friend_button("add", True)),
    ("addFriend-isFriend-small.png", 40, 40, small_friend_button("friend", False)),
    ("addFriend-isFriend-small-over.png", 40, 40, small_friend_button("friend", True)),
    ("addFriend-request-small.png", 40, 40, small_friend_button("request", False)),
    ("addFriend-request-small-over.png", 40, 40, small_friend_button("request", True)),
    ("addFriend-small-empty.png", 40, 40, small_friend_button("empty", False)),
    ("addfriend.png", 150, 50, big_friend_button("add", False)),
    ("addfriend-over.png", 150, 50, big_friend_button("add", True)),
    ("addfriend-request.png", 150, 50, big_friend_button("request", False)),
    ("addfriend-request-over.png", 150, 50, big_friend_button("request", True)),
    ("addedfriend.png", 150, 50, big_friend_button("friend", False)),
    ("addedfriend-over.png", 150, 50, big_friend_button("friend", True)),
    ("addfriend-accept.png", 150, 50, big_friend_button("accept", False)),
    ("addfriend-accept-over.png", 150, 50, big_friend_button("accept", True)),
    ("addfriend-empty.png", 150, 50, big_friend_button("empty", False)),
    ("notificationsBtn.png", 33, 33, round_button("notifications", False)),
    ("notificationsBtn-over.png", 33, 33, round_button("notifications", True)),
    ("settingsBtn.png", 33, 33, round_button("settings", False)),
    ("settingsBtn-over.png", 33, 33, round_button("settings", True)),
    ("pmBtn.png", 33, 33, round_button("pm", False)),
    ("pmBtn-over.png", 33, 33, round_button("pm", True)),
    ("moreBtn.png", 33, 33, round_button("more", False)),
    ("moreBtn-over.png", 33, 33, round_button("more", True)),
    ("hostservernow.png", 200, 50, host_now_button(False)),
    ("hostservernow-over.png", 200, 50, host_now_button(True)),
    ("profileIndicator-offline.png", 9, 9, profile_dot(rgb("#be3737"))),
    ("mask-profileAvatar.png", 200, 200, social_mask(200)),
    ("profileAvatarBg.png", 110, 110, avatar_ring_bg),
    ("missingProfilePicture.jpg", 320, 85, placeholder(320, 85, rgb("#5b6b7d"), rgb("#36404d"), "")),
]
