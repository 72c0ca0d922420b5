# The pictures of the notification list and the block and ban lists: the notice icons (a coloured disc with
# the white glyph of the drop-down banner's icon), the check-all button, the filter marks and the block and ban
# lists' search field. Run by make_images.py with its shapes and helpers in scope.

NOTICE_COLOURS = {
    "news": rgb("#f29c1f"),
    "invite": rgb("#5fc818"),
    "friendRequest": rgb("#2d8fe0"),
    "pm": rgb("#8e5bd6"),
    "default": rgb("#9aa3ad"),
}


class ScaledAbout:
    """A canvas seen through a scale about a point: a drawing made for the full canvas comes out smaller."""

    def __init__(self, c, s, cx, cy):
        self.c, self.s, self.cx, self.cy = c, s, cx, cy

    def fill(self, sdf, colour, bbox=None, blur=None):
        s, cx, cy = self.s, self.cx, self.cy
        shape = lambda x, y: sdf((x - cx) / s + cx, (y - cy) / s + cy) * s
        paint = (lambda x, y: colour((x - cx) / s + cx, (y - cy) / s + cy)) if callable(colour) else colour
        if bbox:
            x0, y0, x1, y1 = bbox
            bbox = (cx + (x0 - cx) * s, cy + (y0 - cy) * s, cx + (x1 - cx) * s, cy + (y1 - cy) * s)
        self.c.fill(shape, paint, bbox, blur * s if blur else None)


def notice_icon(kind, glyph):
    """The glyph drawn at 0.8 scale, centred, on a disc of the kind's colour."""
    def draw(c):
        c.fill(circle(15, 15, 15), NOTICE_COLOURS[kind])
        glyph(ScaledAbout(c, 0.8, 15, 15))
    return draw


def draw_notice_default(c):
    """A bell."""
    c.fill(intersect(circle(15, 15, 7), box(7, 7, 23, 16)), WHITE)
    c.fill(box(8, 14, 22, 20), WHITE)
    c.fill(rounded_box(6, 19, 24, 22, 1.5), WHITE)
    c.fill(circle(15, 24, 2.2), WHITE)


def check_all(pressed):
    """Two ticks over a line of the toolbar's colour, on the strip's grey: 'mark every notice read'."""
    def draw(c):
        c.fill(box(0, 0, 80, 40), rgb("#f6f6f6"))
        c.fill(box(0, 8, 1, 32), rgb("#e3e3e3"))
        colour = rgb("#5fc818", 0.5 if pressed else 1.0)
        for dx in (0, 9):
            c.fill(capsule(28 + dx, 20, 33 + dx, 25, 1.6), colour)
            c.fill(capsule(33 + dx, 25, 42 + dx, 14, 1.6), colour)
    return draw


def filter_mark(on):
    """A round mark: a green disc with a tick when on, a grey ring when off."""
    def draw(c):
        if on:
            c.fill(circle(10, 10, 9), rgb("#5fc818"))
            c.fill(capsule(5.8, 10.2, 8.8, 13.2, 1.2), WHITE)
            c.fill(capsule(8.8, 13.2, 14.4, 7.2, 1.2), WHITE)
        else:
            c.fill(subtract(circle(10, 10, 9), circle(10, 10, 7.6)), rgb("#b5bac1"))
    return draw


def semi_white_search(c):
    """The block and ban lists' search field: a white pill at four fifths on the bar's tint, 23 high."""
    c.fill(rounded_box(0, 0, 23, 23, 11.5), (1.0, 1.0, 1.0, 0.8))


IMAGES += [
    ("notificationIcons/news.png", 30, 30, notice_icon("news", draw_notice_news)),
    ("notificationIcons/invite.png", 30, 30, notice_icon("invite", draw_notice_invite)),
    ("notificationIcons/friendRequest.png", 30, 30, notice_icon("friendRequest", draw_notice_friend_request)),
    ("notificationIcons/pm.png", 30, 30, notice_icon("pm", draw_notice_pm)),
    ("notificationIcons/default.png", 30, 30, notice_icon("default", draw_notice_default)),
    ("checkallasviewed.png", 80, 40, check_all(False)),
    ("checkallasviewed-over.png", 80, 40, check_all(True)),
    ("notificationFilters-on.png", 20, 20, filter_mark(True)),
    ("notificationFilters-off.png", 20, 20, filter_mark(False)),
]
IMAGES += three_slices("searchbg-semiWhite-slice", 12, 23, semi_white_search)
