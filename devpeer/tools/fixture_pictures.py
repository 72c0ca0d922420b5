"""What the picture scripts beside it share: the app's own image maker (assets/tools/make_images.py) as `mi`,
the folder the development backend serves files from, and the writing of one picture.

Pictures the app asks for under ".jpg" names are written as PNG data all the same: the engine's image loader
reads a file by its content.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "assets", "tools"))
import make_images as mi  # noqa: E402,F401

FIXTURES = os.path.normpath(os.path.join(HERE, "..", "fixtures"))
FILES = os.path.join(FIXTURES, "files")


def write(path, w, h, draw, scale=1):
    """Draws a w x h picture (at `scale` pixels a unit) with `draw(canvas)` and writes it to `path`."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    canvas = mi.Canvas(w, h, scale)
    draw(canvas)
    with open(path, "wb") as out:
        out.write(canvas.png())
    print("wrote", os.path.relpath(path, FILES))
