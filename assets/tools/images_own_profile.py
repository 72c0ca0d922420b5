# The own profile's nickname marks: a green tick when the typed name is free, a red cross when it is taken.
# Run by make_images.py with its shapes and helpers in scope.

NICK_GREEN = rgb("#2dd525")
NICK_RED = rgb("#ff3b30")


def nickname_free(c):
    """A tick of 17 x 13, two rounded strokes meeting low and left of the middle."""
    tick = capsule(2.2, 7.2, 6.4, 11.0, 1.6)
    c.fill(tick, NICK_GREEN)
    c.fill(capsule(6.4, 11.0, 14.8, 2.2, 1.6), NICK_GREEN)


def nickname_taken(c):
    """A round red badge of 13 x 13 holding a white cross."""
    c.fill(circle(6.5, 6.5, 6.3), NICK_RED)
    white = (1.0, 1.0, 1.0, 1.0)
    c.fill(capsule(4.2, 4.2, 8.8, 8.8, 0.9), white)
    c.fill(capsule(8.8, 4.2, 4.2, 8.8, 0.9), white)


IMAGES += [
    ("changeUsernameCheckMark.png", 17, 13, nickname_free),
    ("changeUsernameInUse.png", 13, 13, nickname_taken),
]
