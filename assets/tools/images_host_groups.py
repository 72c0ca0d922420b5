# The hosting screen's permission groups and friends section: the group buttons, the sheet's close and select
# buttons, the friends search button, the "invited" mark and the card pieces of the friend rows.
# Run by make_images.py with its helpers in scope.

HOST_GREEN = rgb("#5fc818")   # the HOST bar and a marked friend (95, 200, 24)
HOST_RED = rgb("#d02e2e")     # the hosted toolbar and delete buttons (208, 46, 46)
HOST_GREY = rgb("#9d9d9d")


def darker(colour, by=0.8):
    return tuple(v * by for v in colour[:3]) + (colour[3],)


def round_button(fill, mark):
    """A 24 x 24 disc in `fill` with a white mark drawn over it."""
    def draw(c):
        c.fill(circle(12, 12, 11), fill)
        mark(c)
    return draw


def plus_mark(c):
    c.fill(capsule(12, 6.5, 12, 17.5, 1.5), WHITE)
    c.fill(capsule(6.5, 12, 17.5, 12, 1.5), WHITE)


def cross_mark(c):
    c.fill(capsule(8, 8, 16, 16, 1.5), WHITE)
    c.fill(capsule(16, 8, 8, 16, 1.5), WHITE)


def pencil_mark(c):
    c.fill(capsule(8, 16, 15.5, 8.5, 2), WHITE)
    c.fill(polygon([(6, 18), (6.5, 14.5), (9.5, 17.5)]), WHITE)


def close_mark(colour, w):
    """The sheet's close cross, white on the bar colour."""
    def draw(c):
        c.fill(capsule(6, 6, 18, 18, w), colour)
        c.fill(capsule(18, 6, 6, 18, w), colour)
    return draw


def pill_button(text, fill):
    """A 60 x 24 pill with its word in blocky letters."""
    def draw(c):
        c.fill(rounded_box(0.5, 0.5, 59.5, 23.5, 11.5), fill)
        dot = 2
        blocky_text(c, text, round((60 - text_width(text, dot)) / 2), 5, dot, WHITE)
    return draw


def magnifier(colour):
    def draw(c):
        c.fill(subtract(circle(12.5, 12.5, 7), circle(12.5, 12.5, 4.8)), colour)
        c.fill(capsule(17.5, 17.5, 23, 23, 1.8), colour)
    return draw


def invited_mark(fill):
    """A marked friend: the green square of the invite toggle with a white tick."""
    def draw(c):
        c.fill(box(0, 0, 54, 54), fill)
        c.fill(capsule(17, 28, 24, 35, 2.5), WHITE)
        c.fill(capsule(24, 35, 38, 19, 2.5), WHITE)
    return draw


def friends_card(kind):
    """A friend row's piece of the white card of its page: 1 first, 2 middle, 3 last, 4 a page of one."""
    top, bottom = (6 if kind in (1, 4) else 0), (6 if kind in (3, 4) else 0)
    return lambda c: c.fill(corner_box(0, 0, 13, 13, top, top, bottom, bottom), WHITE)


IMAGES += [
    ("hostNewServer-addGroupBtn.png", 24, 24, round_button(BRAND, plus_mark)),
    ("hostNewServer-addGroupBtn-over.png", 24, 24, round_button(darker(BRAND, 0.6), plus_mark)),
    ("hostNewServer-editGroupBtn.png", 24, 24, round_button(BRAND, pencil_mark)),
    ("hostNewServer-editGroupBtn-over.png", 24, 24, round_button(darker(BRAND, 0.6), pencil_mark)),
    ("hostNewServer-deleteGroupBtn.png", 24, 24, round_button(HOST_RED, cross_mark)),
    ("hostNewServer-deleteGroupBtn-over.png", 24, 24, round_button(darker(HOST_RED), cross_mark)),
    ("permissions-selectAll.png", 60, 24, pill_button("ALL", HOST_GREEN)),
    ("permissions-selectAll-over.png", 60, 24, pill_button("ALL", darker(HOST_GREEN))),
    ("permissions-deselectAll.png", 60, 24, pill_button("NONE", HOST_GREY)),
    ("permissions-deselectAll-over.png", 60, 24, pill_button("NONE", darker(HOST_GREY))),
    ("close.png", 24, 24, close_mark(WHITE, 1.6)),
    ("close-over.png", 24, 24, close_mark((1, 1, 1, 0.5), 1.6)),
    ("inviteFriends-search.png", 24, 24, magnifier(BRAND)),
    ("inviteFriends-search-over.png", 24, 24, magnifier(darker(BRAND, 0.5))),
    ("invitedFriend.png", 54, 54, invited_mark(HOST_GREEN)),
    ("invitedFriend-over.png", 54, 54, invited_mark(darker(HOST_GREEN))),
]
for _kind in (1, 2, 3, 4):
    IMAGES += nine_slices("hostNewServer-friendsBg-%d-slice" % _kind, 6, 6, friends_card(_kind), True)


def friend_avatar_mask(kind):
    """White where a friend row's avatar shows, black beyond the card's rounded left corners (1 first row,
    3 last row, 4 a page of one); the invite toggle takes the same mask mirrored."""
    top, bottom = (6 if kind in (1, 4) else 0), (6 if kind in (3, 4) else 0)

    def draw(c):
        c.fill(lambda x, y: -1, (0.0, 0.0, 0.0, 1.0))
        c.fill(corner_box(0, 0, 54, 54, top, 0, bottom, 0), WHITE)
    return draw


for _kind in (1, 3, 4):
    IMAGES.append(("mask-hostNewServer-friendAvatar-%d.png" % _kind, 54, 54, friend_avatar_mask(_kind)))
