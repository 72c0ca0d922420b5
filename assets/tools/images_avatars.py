# The preset pixel-avatar faces, avatars/<name>.png: each face's 8 x 8 cells from the preset table in
# social/avatar/brindlewickavatarmodule.cpp, so the pictures always match the codes. Run by make_images.py.
import re as _re

_AVATAR_SIDE = 160  # 1x size; drawn at up to 40 content pixels a cell


def _avatar_presets():
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "social", "avatar",
                       "brindlewickavatarmodule.cpp")
    with open(src) as f:
        text = f.read()
    out = []
    for name, first, second in _re.findall(r'\{"(\w+)",\s*"([0-9A-F#]+)"\s*"([0-9A-F#]+)"\}', text):
        out.append((name, (first + second).split("#")[:64]))
    return out


def _pixel_face(cells):
    def draw(c):
        side = c.w
        p = c.px
        for py in range(side):
            row = py * side
            for px in range(side):
                piece = cells[(py * 8 // side) * 8 + px * 8 // side]
                i = (row + px) * 4
                p[i] = int(piece[0:2], 16) / 255
                p[i + 1] = int(piece[2:4], 16) / 255
                p[i + 2] = int(piece[4:6], 16) / 255
                p[i + 3] = 1.0
    return draw


IMAGES += [("avatars/%s.png" % name, _AVATAR_SIDE, _AVATAR_SIDE, _pixel_face(cells))
           for name, cells in _avatar_presets()]
