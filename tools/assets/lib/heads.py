"""The shop assistant's and the princess's cartoon heads, drawn once in head units (y down, around the
middle of the face) through a `Pen`, for the shop's figures and the speech popups' portraits; the mouth is
left out, since the lips are sprites of their own that sit on MOUTH_AT."""

import math

from PIL import ImageChops

from lib.colour import GOLD
from lib.draw import INK, WHITE, Canvas, outlined


SKIN = (255, 216, 184)
SKIN_SHADE = (240, 184, 150)
CHEEK = (255, 120, 140, 90)
BOY_HAIR = (122, 74, 42)
BOY_HAIR_LIGHT = (160, 104, 60)
JACKET = (64, 120, 220)
GIRL_HAIR = (248, 196, 84)
GIRL_HAIR_DARK = (222, 156, 52)
LIPS_PINK = (232, 70, 120)
MOUTH = (150, 30, 60)
TONGUE = (255, 120, 140)


class Pen:
    """Draws on a Canvas through an offset and a scale: a figure drawn once in its own units, placed
    and sized wherever it is needed (the assistant full-size and in his portrait)."""

    def __init__(self, canvas, ox=0.0, oy=0.0, k=1.0):
        self.c, self.ox, self.oy, self.k = canvas, ox, oy, k

    def p(self, x, y):
        return (self.ox + x * self.k, self.oy + y * self.k)

    def pts(self, points):
        return [self.p(x, y) for x, y in points]

    def circle(self, x, y, r, fill):
        cx, cy = self.p(x, y)
        self.c.circle(cx, cy, r * self.k, fill)

    def ellipse(self, x0, y0, x1, y1, fill):
        self.c.ellipse(*self.p(x0, y0), *self.p(x1, y1), fill)

    def rounded(self, x0, y0, x1, y1, radius, fill):
        self.c.rounded(*self.p(x0, y0), *self.p(x1, y1), radius * self.k, fill)

    def polygon(self, points, fill):
        self.c.polygon(self.pts(points), fill)

    def line(self, points, fill, width):
        self.c.line(self.pts(points), fill, width * self.k)

    def arc(self, x, y, r, start, end, fill, width):
        cx, cy = self.p(x, y)
        self.c.arc(cx, cy, r * self.k, start, end, fill, width * self.k)

    def outlined(self, shapes, fill, width=4.0):
        placed = []
        for shape in shapes:
            kind, args = shape[0], shape[1:]
            if kind == "circle":
                x, y, r = args
                placed.append(("circle", *self.p(x, y), r * self.k))
            elif kind == "rounded":
                x0, y0, x1, y1, radius = args
                placed.append(("rounded", *self.p(x0, y0), *self.p(x1, y1), radius * self.k))
            else:
                placed.append(("polygon", self.pts(args[0])))
        outlined(self.c, placed, fill, width=width * self.k)


def ellipse_points(cx, cy, rx, ry, start=0.0, end=360.0, steps=24):
    """Points along an ellipse from `start` to `end` degrees (0 = right, clockwise on screen)."""
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def clip_to_circle(image, cx, cy, r):
    mask = Canvas(*image.size)
    mask.circle(cx, cy, r, WHITE)
    clipped = image.copy()
    clipped.putalpha(ImageChops.multiply(image.getchannel("A"), mask.image().getchannel("A")))
    return clipped


MOUTH_AT = (0.0, 38.0)


def eye(pen, x, y, lashes=False):
    pen.ellipse(x - 8, y - 11, x + 8, y + 11, INK)
    pen.circle(x + 2.5, y - 4.5, 3.6, WHITE)
    pen.circle(x - 3, y + 5, 1.6, WHITE)
    if lashes:
        side = 1 if x > 0 else -1
        for dx, dy in ((6, -9), (9, -4)):
            pen.line([(x + side * dx, y + dy), (x + side * (dx + 6), y + dy - 5)], INK, 2.6)


def boy_head(pen):
    """The assistant: tidy brown hair with a quiff, friendly round eyes, rosy cheeks."""
    pen.outlined([("circle", -58, 6, 13), ("circle", 58, 6, 13)], SKIN)
    pen.circle(-58, 7, 6, SKIN_SHADE)
    pen.circle(58, 7, 6, SKIN_SHADE)
    pen.outlined([("polygon", ellipse_points(0, -14, 62, 60, 180, 360))], BOY_HAIR)
    pen.outlined([("polygon", ellipse_points(0, 4, 56, 58))], SKIN)
    # The quiff: a swept fringe over the brow, higher on the right.
    fringe = ellipse_points(0, -16, 60, 56, 175, 365, 20) + [(50, -38), (28, -44), (14, -30), (-6, -42),
                                                           (-30, -34), (-52, -16)]
    pen.outlined([("polygon", fringe)], BOY_HAIR, width=3.5)
    pen.polygon([(-36, -62), (-6, -74), (30, -70), (8, -62), (-20, -56)], BOY_HAIR_LIGHT)
    pen.line([(-34, -17), (-24, -21), (-13, -18)], BOY_HAIR, 4.5)
    pen.line([(13, -18), (24, -21), (34, -17)], BOY_HAIR, 4.5)
    eye(pen, -22, 2)
    eye(pen, 22, 2)
    pen.ellipse(-48, 16, -26, 30, CHEEK)
    pen.ellipse(26, 16, 48, 30, CHEEK)
    pen.arc(0, 18, 5, 20, 160, SKIN_SHADE, 3)


def girl_back_hair(pen):
    """The princess's long hair, behind her neck and shoulders."""
    back = ellipse_points(0, 14, 70, 78, 180, 360) + [(70, 84), (50, 94), (36, 70), (-36, 70), (-50, 94), (-70, 84)]
    pen.outlined([("polygon", back)], GIRL_HAIR)


def girl_head(pen):
    """The princess: golden hair with a fringe, a little gold tiara with a pink gem, long lashes."""
    pen.outlined([("polygon", ellipse_points(0, 4, 56, 58))], SKIN)
    fringe = ellipse_points(0, -10, 62, 60, 180, 360, 20) + [(58, 10), (44, -16), (24, -26), (4, -18),
                                                           (-16, -28), (-40, -18), (-58, 10)]
    pen.outlined([("polygon", fringe)], GIRL_HAIR, width=3.5)
    pen.line([(-30, -50), (-8, -62), (20, -60)], (255, 226, 140), 5)
    # Tiara.
    crown = [(-34, -58), (-26, -84), (-14, -66), (0, -92), (14, -66), (26, -84), (34, -58)]
    pen.outlined([("polygon", crown)], GOLD, width=3)
    pen.circle(0, -70, 6, (255, 90, 160))
    pen.circle(-1.5, -72, 2, WHITE)
    for x, y in ((-26, -84), (0, -92), (26, -84)):
        pen.circle(x, y, 3.5, (255, 240, 160))
    pen.line([(-34, -15), (-24, -19), (-14, -17)], GIRL_HAIR_DARK, 3.5)
    pen.line([(14, -17), (24, -19), (34, -15)], GIRL_HAIR_DARK, 3.5)
    eye(pen, -22, 4, lashes=True)
    eye(pen, 22, 4, lashes=True)
    pen.ellipse(-48, 18, -26, 32, CHEEK)
    pen.ellipse(26, 18, 48, 32, CHEEK)
    pen.arc(0, 20, 4, 20, 160, SKIN_SHADE, 2.6)


LIPS_SIZE = (48, 34)  # in head units


def lips(kind, shape, k):
    """One mouth pose, `shape` "closed" (a smile), "half" or "open", drawn at `k` times head units.
    Every pose of a speaker has the same image size and centre, so the sprite can switch in place."""
    w, h = LIPS_SIZE
    c = Canvas(int(math.ceil(w * k)), int(math.ceil(h * k)))
    pen = Pen(c, c.width / 2, c.height / 2, k)
    colour = LIPS_PINK if kind == "girl" else (214, 84, 92)
    if shape == "closed":
        pts = ellipse_points(0, -6, 14, 12, 20, 160, 12)
        pen.line(pts, INK, 5)
        pen.line(pts, colour, 2.2)
        return c.image()
    ry = 7 if shape == "half" else 12
    pen.outlined([("polygon", ellipse_points(0, 1, 13, ry))], MOUTH, width=3)
    pen.polygon(ellipse_points(0, 1 + ry * 0.45, 8, ry * 0.5), TONGUE)
    pen.polygon(ellipse_points(0, 1 - ry * 0.8, 9, 2.6), WHITE)
    return c.image()
