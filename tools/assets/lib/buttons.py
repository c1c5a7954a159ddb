"""Drawing in the 100-unit space the round buttons are designed in, at any pixel size: `Grid`
(moved and grown about an icon's middle, for the menu buttons) and `Scaled` (plain scaling, for the panels'
bigger buttons), the candy `round_button` with a word under its icon, and the icons more than one
button shows."""

from lib.colour import shade
from lib.draw import INK, WHITE, Canvas, outlined


# The house icon's roof and door.
ROOF_RED = (226, 58, 64)
DOOR_BROWN = (170, 96, 48)


class Grid:
    """Draws the icons, which are drawn on a 100-unit button (the level-up panel uses them as they
    are), onto a canvas of another size: each point is moved from `centre` to the middle of the
    button, grown by `grow`, and the whole 100 units shrunk to the canvas."""

    def __init__(self, canvas, size, centre=(50, 50), grow=1.0):
        self.c, self.k, self.centre, self.grow = canvas, size / 100, centre, grow

    def _xy(self, x, y):
        return ((50 + (x - self.centre[0]) * self.grow) * self.k, (50 + (y - self.centre[1]) * self.grow) * self.k)

    def _len(self, v):
        return v * self.grow * self.k

    def circle(self, cx, cy, r, fill):
        self.c.circle(*self._xy(cx, cy), self._len(r), fill)

    def ellipse(self, x0, y0, x1, y1, fill):
        self.c.ellipse(*self._xy(x0, y0), *self._xy(x1, y1), fill)

    def rounded(self, x0, y0, x1, y1, radius, fill):
        self.c.rounded(*self._xy(x0, y0), *self._xy(x1, y1), self._len(radius), fill)

    def rect(self, x0, y0, x1, y1, fill):
        self.c.rect(*self._xy(x0, y0), *self._xy(x1, y1), fill)

    def polygon(self, pts, fill):
        self.c.polygon([self._xy(x, y) for x, y in pts], fill)

    def line(self, pts, fill, width):
        self.c.line([self._xy(x, y) for x, y in pts], fill, self._len(width))

    def arc(self, cx, cy, r, start, end, fill, width):
        self.c.arc(*self._xy(cx, cy), self._len(r), start, end, fill, self._len(width))


def house_icon(c):
    outlined(c, [("rounded", 59, 20, 67, 38, 1), ("rounded", 31, 38, 69, 64, 3)], WHITE, width=3)
    outlined(c, [("polygon", [(50, 16), (23, 41), (77, 41)])], ROOF_RED, width=3)
    outlined(c, [("rounded", 44, 48, 56, 64, 3)], DOOR_BROWN, width=2)


def arrow_icon(c):
    outlined(c, [("polygon", [(22, 35), (46, 35), (46, 20), (76, 42), (46, 64), (46, 49), (22, 49)])], WHITE,
             width=3)


class Scaled:
    """Draws on a Canvas with every coordinate and width multiplied by `k`: the shared 100-pixel
    button art, drawn again at another size without blurring."""

    def __init__(self, canvas, k):
        self.c = canvas
        self.k = k

    def _p(self, pts):
        return [(x * self.k, y * self.k) for x, y in pts]

    def circle(self, cx, cy, r, fill):
        self.c.circle(cx * self.k, cy * self.k, r * self.k, fill)

    def ellipse(self, x0, y0, x1, y1, fill):
        self.c.ellipse(x0 * self.k, y0 * self.k, x1 * self.k, y1 * self.k, fill)

    def rounded(self, x0, y0, x1, y1, radius, fill):
        self.c.rounded(x0 * self.k, y0 * self.k, x1 * self.k, y1 * self.k, radius * self.k, fill)

    def polygon(self, pts, fill):
        self.c.polygon(self._p(pts), fill)

    def line(self, pts, fill, width):
        self.c.line(self._p(pts), fill, width * self.k)

    def arc(self, cx, cy, r, start, end, fill, width):
        self.c.arc(cx * self.k, cy * self.k, r * self.k, start, end, fill, width * self.k)

    def label(self, text, cx, cy, size, **kwargs):
        if "outline_width" in kwargs:
            kwargs["outline_width"] *= self.k
        self.c.label(text, cx * self.k, cy * self.k, int(round(size * self.k)), **kwargs)


def round_button(size, fill, label, icon, label_y, label_size):
    """The game's candy button (dark rim, pressable lower edge, shine, `label` under the icon), drawn on
    the 100-unit grid at `size` pixels; `icon(d)` paints on that grid."""
    c = Canvas(size, size)
    d = Scaled(c, size / 100)
    d.circle(50, 50, 48, INK)
    d.circle(50, 50, 44, shade(fill, 0.72))
    d.circle(50, 48, 42, fill)
    d.ellipse(24, 12, 76, 34, (255, 255, 255, 80))
    d.label(label, 50, label_y, label_size)
    icon(d)
    return c.image()
