"""Pillow drawing helpers for the game's images: a supersampled canvas (smooth edges without any
randomness), the label font, outlined shapes and labels, stars, and saving a PNG into the output.

Coordinates are in the final image's pixels, y down; the canvas scales them to its working size.
"""

import io
import math
from pathlib import Path

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from lib.output import GeneratorError

# Shapes are drawn this many times larger and shrunk with an area average: anti-aliased edges that are
# the same on every run (Pillow's own polygon fill has none).
SUPERSAMPLE = 4

# Debian's fonts-dejavu-core; without it the labels fall back to Pillow's small built-in bitmap font.
FONT_DIR = Path("/usr/share/fonts/truetype/dejavu")
BOLD_FONT = FONT_DIR / "DejaVuSans-Bold.ttf"

# The outline every button, hand and frame shares: dark enough to read on any background.
INK = (34, 30, 74, 255)
WHITE = (255, 255, 255, 255)


def font(size):
    """The bold label font at `size` final pixels (already scaled for the canvas); None without it."""
    if BOLD_FONT.exists():
        return ImageFont.truetype(str(BOLD_FONT), size * SUPERSAMPLE)
    return None


def rgba(colour):
    return tuple(colour) if len(colour) == 4 else tuple(colour) + (255,)


class Canvas:
    """A transparent RGBA image being drawn at SUPERSAMPLE times its final size."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.big = Image.new("RGBA", (width * SUPERSAMPLE, height * SUPERSAMPLE), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.big)

    @staticmethod
    def s(value):
        return int(round(value * SUPERSAMPLE))

    def box(self, x0, y0, x1, y1):
        return [self.s(x0), self.s(y0), self.s(x1), self.s(y1)]

    def points(self, pts):
        return [(self.s(x), self.s(y)) for x, y in pts]

    def _fill(self, shape, colour, *args, **kwargs):
        """Runs the ImageDraw call `shape` with `colour`. Opaque colours and full transparency (a cut)
        replace the pixels; a see-through colour is laid over what is there, as a shine should be."""
        colour = rgba(colour)
        if 0 < colour[3] < 255:
            layer = Image.new("RGBA", self.big.size, (0, 0, 0, 0))
            getattr(ImageDraw.Draw(layer), shape)(*args, fill=colour, **kwargs)
            self.big.alpha_composite(layer)
        else:
            getattr(self.draw, shape)(*args, fill=colour, **kwargs)

    def circle(self, cx, cy, r, fill):
        self._fill("ellipse", fill, self.box(cx - r, cy - r, cx + r, cy + r))

    def ellipse(self, x0, y0, x1, y1, fill):
        self._fill("ellipse", fill, self.box(x0, y0, x1, y1))

    def rounded(self, x0, y0, x1, y1, radius, fill):
        self._fill("rounded_rectangle", fill, self.box(x0, y0, x1, y1), radius=self.s(radius))

    def rect(self, x0, y0, x1, y1, fill):
        self._fill("rectangle", fill, self.box(x0, y0, x1, y1))

    def polygon(self, pts, fill):
        self._fill("polygon", fill, self.points(pts))

    def line(self, pts, fill, width):
        # Round joints and ends: the icons' strokes look drawn with a felt pen.
        w = self.s(width)
        scaled = self.points(pts)
        self.draw.line(scaled, fill=rgba(fill), width=w, joint="curve")
        for x, y in (scaled[0], scaled[-1]):
            self.draw.ellipse([x - w / 2, y - w / 2, x + w / 2, y + w / 2], fill=rgba(fill))

    def arc(self, cx, cy, r, start, end, fill, width):
        """An arc of the circle (cx, cy, r) from `start` to `end` degrees (clockwise, 0 = right)."""
        self.draw.arc(self.box(cx - r, cy - r, cx + r, cy + r), start, end, fill=rgba(fill),
                      width=self.s(width))
        for angle in (start, end):  # round caps
            a = math.radians(angle)
            ex, ey = cx + (r - width / 2) * math.cos(a), cy + (r - width / 2) * math.sin(a)
            self.circle(ex, ey, width / 2, fill)

    def label(self, text, cx, cy, size, fill=WHITE, outline=INK, outline_width=2.5):
        """`text` centred on (cx, cy), with an outline so it reads on any colour."""
        face = font(size)
        if face is None:
            self._bitmap_label(text, cx, cy, size, fill, outline)
            return
        self.draw.text((self.s(cx), self.s(cy)), text, font=face, fill=rgba(fill), anchor="mm",
                       stroke_width=self.s(outline_width), stroke_fill=rgba(outline))

    def _bitmap_label(self, text, cx, cy, size, fill, outline):
        # Pillow's built-in font has one small size and no outline: draw it once, grow an outline
        # around it, and scale both up to about the asked height (blocky, but readable).
        face = ImageFont.load_default()
        x0, y0, x1, y1 = face.getbbox(text)
        mask = Image.new("L", (x1 - x0 + 4, y1 - y0 + 4), 0)
        ImageDraw.Draw(mask).text((2 - x0, 2 - y0), text, font=face, fill=255)
        step = max(SUPERSAMPLE, round(SUPERSAMPLE * size / (0.7 * (y1 - y0))))  # capitals fill ~70 %
        big = (mask.width * step, mask.height * step)
        left = self.s(cx) - big[0] // 2
        top = self.s(cy) - big[1] // 2
        for colour, shape in ((outline, mask.filter(ImageFilter.MaxFilter(3))), (fill, mask)):
            layer = Image.new("RGBA", big, rgba(colour))
            layer.putalpha(shape.resize(big, Image.NEAREST))
            self.big.alpha_composite(layer, (left, top))

    def image(self):
        return self.big.resize((self.width, self.height), Image.BOX)


def outlined(canvas, shapes, fill, outline=INK, width=4):
    """Draws a figure made of overlapping shapes with one outline around the whole of it: every shape
    grown by `width` in the outline colour first, then all of them in the fill colour.

    Each shape is ("circle", cx, cy, r), ("rounded", x0, y0, x1, y1, radius) or ("polygon", points)."""
    for colour, grow in ((outline, width), (fill, 0)):
        for shape in shapes:
            kind, args = shape[0], shape[1:]
            if kind == "circle":
                cx, cy, r = args
                canvas.circle(cx, cy, r + grow, colour)
            elif kind == "rounded":
                x0, y0, x1, y1, radius = args
                canvas.rounded(x0 - grow, y0 - grow, x1 + grow, y1 + grow, radius + grow, colour)
            elif kind == "polygon":
                pts = args[0]
                canvas.polygon(pts, colour)
                if grow:
                    canvas.line(pts + [pts[0]], colour, 2 * grow)
            else:
                raise GeneratorError(f"unknown shape kind: {kind}")


def star_points(cx, cy, outer, inner, points=5, turn=-90.0):
    """The corners of a star centred on (cx, cy), its first tip pointing `turn` degrees (-90 = up)."""
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def save_png(out, rel, image):
    """Writes `image` as the PNG asset `rel`: no metadata, fixed compression, so the bytes depend on
    the pixels only."""
    data = io.BytesIO()
    image.save(data, format="PNG", optimize=False, compress_level=9)
    out.write_bytes(rel, data.getvalue())
