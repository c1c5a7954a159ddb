"""Big display lettering for titles and numbers: the bold font filled with a top-to-bottom colour
blend, a light rim and a dark outline around it, a soft drop shadow below and a shine across the
upper half, so a word reads as a shiny sticker on any background.

Drawn straight onto a Canvas (lib/draw.py), in the same final-pixel coordinates.
"""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from lib.draw import INK, SUPERSAMPLE, WHITE, font, rgba
from lib.output import GeneratorError


def text_width(text, size):
    """How wide `text` comes out at `size` final pixels without its outline (0 without the font)."""
    face = font(size)
    if face is None:
        return 0
    x0, _, x1, _ = face.getbbox(text)
    return (x1 - x0) / SUPERSAMPLE


def fitted_size(text, size, max_width, outline_width=0):
    """The largest size up to `size` at which `text`, its outline included, fits in `max_width`."""
    while size > 8 and text_width(text, size) + 2 * outline_width > max_width:
        size -= 1
    return size


def _mask(canvas, face, text, cx, cy, stroke=0):
    mask = Image.new("L", canvas.big.size, 0)
    ImageDraw.Draw(mask).text((canvas.s(cx), canvas.s(cy)), text, font=face, fill=255, anchor="mm",
                              stroke_width=canvas.s(stroke), stroke_fill=255)
    return mask


def _blend(top, bottom, height, y0, y1):
    """A one-column image `height` tall running from `top` at row y0 to `bottom` at row y1."""
    column = Image.new("RGBA", (1, height))
    span = max(1, y1 - y0)
    for y in range(height):
        t = min(1.0, max(0.0, (y - y0) / span))
        column.putpixel((0, y), tuple(int(round(a + (b - a) * t)) for a, b in zip(rgba(top), rgba(bottom))))
    return column


def _paint(canvas, colour_image, mask):
    """Lays `colour_image` over the canvas where `mask` is set (its own alpha times the mask's)."""
    layer = colour_image.copy()
    layer.putalpha(ImageChops.multiply(layer.getchannel("A"), mask))
    canvas.big.alpha_composite(layer)


def lettering(canvas, text, cx, cy, size, top, bottom, outline=INK, outline_width=5.0, rim=WHITE,
              rim_width=2.0, shadow=0.45, shine=True):
    """`text` centred on (cx, cy) at `size` pixels, filled from `top` (upper edge of the letters) to
    `bottom` (lower edge). `rim` is the light ring just inside the outline (None for none); `shadow`
    is the drop shadow's strength (0 for none)."""
    face = font(size)
    if face is None:
        canvas.label(text, cx, cy, size, fill=top, outline=outline, outline_width=outline_width)
        return
    fill = _mask(canvas, face, text, cx, cy)
    ring = _mask(canvas, face, text, cx, cy, rim_width) if rim is not None else fill
    edge = _mask(canvas, face, text, cx, cy, rim_width + outline_width if rim is not None else outline_width)
    width, height = canvas.big.size

    if shadow > 0:
        offset = canvas.s(outline_width * 0.6 + 1)
        dropped = Image.new("L", edge.size, 0)
        dropped.paste(edge.crop((0, 0, width, height - offset)), (0, offset))
        soft = dropped.filter(ImageFilter.GaussianBlur(canvas.s(1.5)))
        shade = Image.new("RGBA", (width, height), rgba(outline)[:3] + (int(255 * shadow),))
        _paint(canvas, shade, soft)
    _paint(canvas, Image.new("RGBA", (width, height), rgba(outline)), edge)
    if rim is not None:
        _paint(canvas, Image.new("RGBA", (width, height), rgba(rim)), ring)

    box = fill.getbbox()
    if box is None:
        return
    y0, y1 = box[1], box[3]
    colours = _blend(top, bottom, height, y0, y1).resize((width, height), Image.NEAREST)
    _paint(canvas, colours, fill)
    if shine:
        # A glossy band over the upper part of each letter.
        band = Image.new("L", (width, height), 0)
        ImageDraw.Draw(band).rectangle([0, y0, width, y0 + int((y1 - y0) * 0.42)], fill=255)
        gloss = ImageChops.multiply(fill, band)
        _paint(canvas, Image.new("RGBA", (width, height), (255, 255, 255, 80)), gloss)


class WordLayout:
    """Where each letter of the word sits when the word is drawn at `size`: the letters are separate
    sprites, so each is drawn on its own canvas of one common height, centred the same way, and the
    sprites share a baseline by sharing a height above it."""

    MARGIN = 16  # room for the outline, the rim and the drop shadow around each letter

    def __init__(self, word, size):
        self.word = word
        self.size = size
        face = font(size)
        if face is None:
            raise GeneratorError("the splash logo needs fonts-dejavu-core (DejaVuSans-Bold.ttf)")
        self.face = face
        self.total = face.getlength(word) / SUPERSAMPLE
        self.height = int(math.ceil(size * 1.25 + 2 * self.MARGIN))
        ascent, descent = face.getmetrics()
        # "mm" puts the middle of the font's full height on the canvas's middle row.
        self.centre_above_baseline = (ascent - descent) / SUPERSAMPLE / 2

    def advance(self, i):
        return self.face.getlength(self.word[i]) / SUPERSAMPLE

    def centre_x(self, i):
        """The middle of letter i, from the middle of the word."""
        left = self.face.getlength(self.word[:i]) / SUPERSAMPLE
        right = self.face.getlength(self.word[:i + 1]) / SUPERSAMPLE
        return -self.total / 2 + (left + right) / 2

    def letter_width(self, i):
        return int(math.ceil(self.advance(i) + 2 * self.MARGIN))

    def word_width(self):
        return int(math.ceil(self.total + 2 * self.MARGIN))

    def top_of(self, i):
        """How far above the baseline letter i reaches."""
        _, top, _, _ = self.face.getbbox(self.word[i], anchor="ls")
        return -top / SUPERSAMPLE
