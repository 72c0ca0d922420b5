# The chat's pictures: the round avatar mask and ring of the message rows, and the sessions list's compose
# button and delete cross (the return chevron is images_extras.py's). Run by make_images.py with its helpers.


def chat_avatar_mask(c):
    """White disc on black at twice the avatar's 40 units (the rows show it at mask scale 0.5)."""
    c.fill(box(0, 0, 80, 80), (0.0, 0.0, 0.0, 1.0))
    c.fill(circle(40, 40, 39), (1.0, 1.0, 1.0, 1.0))


def chat_avatar_border(c):
    """A white ring with a faint grey edge, 44 across, framing the 40-unit avatar."""
    c.fill(subtract(circle(22, 22, 21.8), circle(22, 22, 19.8)), (0.86, 0.86, 0.86, 1.0))
    c.fill(subtract(circle(22, 22, 21.0), circle(22, 22, 20.0)), (1.0, 1.0, 1.0, 1.0))


def compose_button(alpha):
    """A square sheet with a pencil across its corner, white on the toolbar."""
    def draw(c):
        white = (1.0, 1.0, 1.0, alpha)
        c.fill(subtract(rounded_box(7, 10, 26, 29, 3), rounded_box(9, 12, 24, 27, 1.5)), white)
        c.fill(box(18, 6, 30, 18), (0.0, 0.0, 0.0, 0.0))
        c.fill(capsule(16, 20, 28, 8, 1.8), white)
    return draw


def delete_cross(c):
    """A white cross for the red delete button of a list row."""
    c.fill(capsule(2, 2, 12, 12, 1.3), (1.0, 1.0, 1.0, 1.0))
    c.fill(capsule(12, 2, 2, 12, 1.3), (1.0, 1.0, 1.0, 1.0))


IMAGES += [
    ("mask-chatAvatar.png", 80, 80, chat_avatar_mask),
    ("chat-avatarBorder.png", 44, 44, chat_avatar_border),
    ("composeNewMessageBtn.png", 36, 36, compose_button(1.0)),
    ("composeNewMessageBtn-over.png", 36, 36, compose_button(0.5)),
    ("hostnewserver-deletecross.png", 14, 14, delete_cross),
]
