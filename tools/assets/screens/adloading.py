"""The "loading an advert" overlay that activity scenes put up when they open: a calm full-screen
backdrop, a card with the maker's logo and a floating "Loading..." line with sparkles around it, and a
candy loading bar in a frame near the bottom.

The overlay draws the backdrop twice: once as it is and once centred and turned a quarter turn. So the
backdrop is made only of things a quarter turn about its middle leaves unchanged (a radial glow,
sixteen soft rays, rings of twinkles), and the two copies join without a seam.
"""

import math

from PIL import Image, ImageChops

from lib import particles
from lib.colour import mix, shade
from lib.draw import INK, SUPERSAMPLE, WHITE, Canvas, font, outlined, save_png, star_points
from lib.lettering import fitted_size, lettering

SCREEN = (640, 960)

SKY_EDGE = (104, 124, 222)
SKY_MIDDLE = (190, 208, 255)

CARD_SIZE = (520, 420)
CARD_RIM = (246, 132, 192)
CARD_FACE = (255, 250, 242)
LOGO_SIZE = (260, 110)
TITLE_SIZE = (400, 80)
STRIP_SIZE = (540, 64)
BAR_SIZE = (500, 36)

PURPLE = (136, 92, 226)
PINK = (250, 96, 170)
SUN = (255, 206, 48)
BAR_GREEN = (86, 204, 82)
BAR_LIME = (168, 236, 96)


def backdrop():
    """The sky: lighter in the middle, soft rays all round, and two rings of twinkles. Computed for
    one quarter and mirrored, which keeps it exactly symmetric."""
    w, h = SCREEN
    cx, cy = w / 2, h / 2
    reach = math.hypot(cx, cy)
    quarter = Image.new("RGB", (w // 2, h // 2))
    pixels = quarter.load()
    for y in range(h // 2):
        dy = cy - (y + 0.5)
        for x in range(w // 2):
            dx = cx - (x + 0.5)
            d = math.hypot(dx, dy) / reach
            glow = max(0.0, 1.0 - d) ** 1.6
            colour = mix(SKY_EDGE, SKY_MIDDLE, glow)
            # Sixteen rays, faded in away from the middle so the card sits on a quiet spot.
            ray = 0.5 + 0.5 * math.cos(16 * math.atan2(dy, dx))
            strength = 0.10 * min(1.0, d * 2.5) * ray
            pixels[x, y] = mix(colour, (255, 255, 255), strength)
    sky = Image.new("RGB", SCREEN)
    sky.paste(quarter, (0, 0))
    sky.paste(quarter.transpose(Image.FLIP_LEFT_RIGHT), (w // 2, 0))
    lower = quarter.transpose(Image.FLIP_TOP_BOTTOM)
    sky.paste(lower, (0, h // 2))
    sky.paste(lower.transpose(Image.FLIP_LEFT_RIGHT), (w // 2, h // 2))
    sky = sky.convert("RGBA")

    # Twinkles on rings; their counts are multiples of four, starting on the axes, so the quarter
    # turn maps each ring onto itself.
    twinkles = Canvas(w, h)
    for radius, count, size in ((300, 16, 9), (420, 24, 7), (540, 32, 9)):
        for i in range(count):
            a = 2 * math.pi * (i + 0.5 * (radius == 420)) / count
            x, y = cx + radius * math.cos(a), cy + radius * math.sin(a)
            if -20 < x < w + 20 and -20 < y < h + 20:
                twinkles.polygon(star_points(x, y, size, size * 0.35, points=4, turn=0), WHITE)
                twinkles.circle(x, y, size * 0.3, WHITE)
    layer = twinkles.image()
    layer.putalpha(ImageChops.multiply(layer.getchannel("A"), Image.new("L", SCREEN, 120)))
    sky.alpha_composite(layer)
    return sky


def text_card():
    """The card the logo and the title sit on: a pink candy rim with pearls, a cream face and a row of
    three coloured dots under the title."""
    w, h = CARD_SIZE
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 46, INK)
    c.rounded(6, 10, w - 6, h - 6, 42, shade(CARD_RIM, 0.78))
    c.rounded(6, 6, w - 6, h - 10, 42, CARD_RIM)
    c.rounded(24, 14, w - 24, 40, 14, (255, 255, 255, 70))  # shine on the top of the rim
    c.rounded(21, 21, w - 21, h - 23, 28, INK)
    c.rounded(25, 25, w - 25, h - 27, 25, CARD_FACE)
    for x in range(60, w - 50, 40):
        c.circle(x, 13.5, 3.2, WHITE)
        c.circle(x, h - 14.5, 3.2, WHITE)
    for y in range(70, h - 60, 40):
        c.circle(13.5, y, 3.2, WHITE)
        c.circle(w - 13.5, y, 3.2, WHITE)
    # The title floats about its place (y 225 from the top here), so the dots keep clear below it.
    for i, colour in enumerate((PINK, SUN, (80, 180, 250))):
        outlined(c, [("circle", w / 2 + (i - 1) * 46, 338, 12)], colour, width=3)
        c.circle(w / 2 + (i - 1) * 46 - 4, 334, 3.5, (255, 255, 255, 160))
    return c.image()


def maker_logo():
    """The maker's wordmark, "Quindle": round friendly letters with a sun-yellow star for the dot of
    the i and an orange smile beneath."""
    w, h = LOGO_SIZE
    c = Canvas(w, h)
    word = "Qu\u0131ndle"  # a dotless i: the star is its dot
    size = fitted_size(word, 64, w - 24, outline_width=7)
    cx, cy = w / 2, 58
    c.arc(w / 2, -24, 120, 58, 122, INK, 10)
    c.arc(w / 2, -24, 120, 58, 122, (255, 150, 40), 4.5)
    lettering(c, word, cx, cy, size, (176, 120, 255), (112, 64, 214), outline_width=4.5, rim_width=2.0)
    stem = letter_top(word, 2, cx, cy, size)
    if stem is not None:
        dot_x, top = stem
        outlined(c, [("polygon", star_points(dot_x, top - 17, 14, 6))], SUN, width=3)
    return c.image()


def letter_top(word, index, cx, cy, size):
    """The middle and the top edge of letter `index` of `word` drawn centred on (cx, cy) at `size`."""
    face = font(size)
    if face is None:
        return None
    left = face.getlength(word[:index]) / SUPERSAMPLE
    right = face.getlength(word[:index + 1]) / SUPERSAMPLE
    x = cx - face.getlength(word) / SUPERSAMPLE / 2 + (left + right) / 2
    _, top, _, _ = face.getbbox(word[index], anchor="ls")
    # "mm" puts the middle of the font's full height on cy; measure from the baseline instead.
    ascent, descent = face.getmetrics()
    baseline = cy + (ascent - descent) / SUPERSAMPLE / 2
    return x, baseline + top / SUPERSAMPLE


def title_line():
    w, h = TITLE_SIZE
    c = Canvas(w, h)
    text = "Loading..."
    size = fitted_size(text, 58, w - 16, outline_width=7)
    lettering(c, text, w / 2, h / 2, size, (255, 140, 200), (236, 62, 150), outline_width=4.5)
    return c.image()


def bar_frame():
    """The frame the loading bar runs in. Its window is see-through: the bar under it shows there, and
    the frame hides the bar's ends and edges."""
    w, h = STRIP_SIZE
    c = Canvas(w, h)
    c.rounded(1, 1, w - 1, h - 1, 31, INK)
    c.rounded(5, 7, w - 5, h - 4, 27, shade(PURPLE, 0.75))
    c.rounded(5, 5, w - 5, h - 7, 27, PURPLE)
    c.rounded(26, 7, w - 26, 14, 4, (255, 255, 255, 90))
    # The window: an ink lip, then cut clear (drawn pixels replace, so a clear fill cuts).
    c.rounded(21, 14, w - 21, h - 14, 18, INK)
    c.rounded(24, 17, w - 24, h - 17, 15, (0, 0, 0, 0))
    for x in (12, w - 12):
        c.circle(x, h / 2, 3.5, (255, 255, 255, 200))
    return c.image()


def bar_fill():
    """Lime and green candy stripes with a gloss on top; the progress bar uncovers it left to right."""
    w, h = BAR_SIZE
    c = Canvas(w, h)
    c.rect(0, 0, w, h, BAR_GREEN)
    period = 28
    for x in range(-h, w + period, period):
        c.polygon([(x, h), (x + h, 0), (x + h + period / 2, 0), (x + period / 2, h)], BAR_LIME)
    c.rect(0, 3, w, 14, (255, 255, 255, 80))
    c.rect(0, h - 9, w, h, (0, 60, 0, 45))
    return c.image()


def sparkle_texture():
    """A four-point twinkle, white in the middle with a grey rim and a faint glow: the emitter tints
    it, and the rim comes out deeper, so it shows on the cream card."""
    c = Canvas(32, 32)
    c.circle(16, 16, 9, (255, 255, 255, 70))
    c.polygon(star_points(16, 16, 15.5, 4.5, points=4, turn=-90), (160, 160, 160))
    c.polygon(star_points(16, 16, 12.5, 3, points=4, turn=-90), WHITE)
    c.circle(16, 16, 3.5, WHITE)
    return c.image()


# Gold and pink twinkles drifting slowly around the title for as long as the overlay is up. The system
# sits on the card's middle; the title is a little below it, inside the spread.
TITLE_SPARKLE = {
    "maxParticles": 40,
    "emissionRate": 22.0,
    "duration": -1.0,
    "sourcePositionVariancex": 200.0, "sourcePositionVariancey": 48.0,
    "angle": 90.0, "angleVariance": 180.0,
    "speed": 14.0, "speedVariance": 8.0,
    "particleLifespan": 1.5, "particleLifespanVariance": 0.4,
    "startParticleSize": 24.0, "startParticleSizeVariance": 10.0,
    "finishParticleSize": 6.0, "finishParticleSizeVariance": 3.0,
    "rotationStartVariance": 45.0,
    "rotationEnd": 90.0, "rotationEndVariance": 45.0,
    **particles.colour("start", 1.0, 0.82, 0.35, 1.0, (0.0, 0.18, 0.45, 0.0)),
    **particles.colour("finish", 1.0, 0.55, 0.85, 0.0),
    "blendFuncSource": particles.GL_SRC_ALPHA, "blendFuncDestination": particles.GL_ONE_MINUS_SRC_ALPHA,
    "textureFileName": "titleSparkle.png",
}

IMAGES = {
    "Adloading/bg.png": backdrop,
    "Adloading/textBg.png": text_card,
    "Adloading/pub.png": maker_logo,
    "Adloading/title.png": title_line,
    "Adloading/strip.png": bar_frame,
    "Adloading/bar.png": bar_fill,
    "Adloading/titleSparkle.png": sparkle_texture,
}


def generate(out):
    for rel, make in IMAGES.items():
        save_png(out, rel, make())
    particles.write_plist(out, "Adloading/title.plist", TITLE_SPARKLE)
