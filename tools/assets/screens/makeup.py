"""The makeup table (level 7): the princess at her dressing table in front of a big lit mirror, the
comb and the powder puff she is groomed with, the four face-category buttons, the thumbnails of the
lenses, eyelashes and eye blush (the lipsticks are their own thumbnails, made with her in
characters.py), the shine over her face when the powder is on, and the scene's sounds.

"MakeUpScence.csb" is as big as the screen and placed at (0, 0), so its coordinates are the screen's:

| child | what it is |
| --- | --- |
| "bg" | the dressing room: striped wall, the lit mirror behind her, shelves |
| "girl" | an instance of "girl.csb", her head in the middle of the mirror, drawn at GIRL_SCALE |
| "table" | the front of the dressing table, over her lower half; the tools lie on its top |
| "kharbHair" | a plain sized node round her head: the work zone both tools are dragged over |
| "tools" | a plain node that rises into place in "BrushComing" (0-90) and ends at (0, 0), so its two children "brush1" (the comb) and "brush2" (the puff) are in screen space from then on |
| "shiespartical" | the shine over her face, a 1.5 s twinkle the game restarts when the powder is on |

The timeline keys only "tools": the game moves the brushes, the girl and the zone itself.
"""

import math
import random

from PIL import Image

from lib import editor_scene as es, particles, sound
from lib.colour import GOLD, mix, shade
from lib.draw import INK, SUPERSAMPLE, WHITE, Canvas, outlined, save_png, star_points
from lib.figure.princess import IRIS_COLOURS
from lib.figure.wardrobe import EYE_BLUSH, LASHES, lashes_image
from lib.output import GeneratorError
from lib.shapes import heart_points
from lib.sound import SAMPLE_RATE, Note, normalised, note_freq
from lib.spoken import with_word

SCREEN = (640, 960)
W, H = SCREEN
FPS = 60

# Where the princess stands: her root (the middle of the figure) and her scale. At 0.5 one figure
# pixel is one point, so her head (figure (0, 182)) is at (GIRL_AT.x, GIRL_AT.y + 182).
GIRL_AT = (290, 390)
GIRL_SCALE = 0.5
HEAD = (GIRL_AT[0], GIRL_AT[1] + 182)
# The work zone: her hair and face, tangled tufts included (x, y, w, h in screen points).
ZONE = (185, 470, 210, 250)
TABLE_TOP = 232  # the back edge of the table top; the table hides her below it
TABLE_FRONT = 56  # the front edge: the tools and buttons lie between the two
# Where the tools lie when the scene starts (the game's own numbers for them after letting go).
COMB_AT = (175.64, 121.68)
PUFF_AT = (465.81, 110.66)
TOOLS_BELOW = -280  # how far below their places the tools wait before "BrushComing"
BRUSH_COMING = 90  # frames

# --- colours ---------------------------------------------------------------------------------------

WALL_TOP = (246, 200, 232)
WALL_LOW = (255, 226, 240)
WALL_STRIPE = (255, 238, 247, 150)
WAINSCOT = (236, 156, 200)
RAIL = (255, 248, 252)
GLASS_TOP = (196, 214, 255)
GLASS_LOW = (232, 238, 255)
BULB = (255, 246, 196)
TABLE = (250, 176, 210)
TABLE_LIGHT = (255, 214, 234)
TABLE_DARK = (214, 120, 170)
COMB_PINK = (255, 110, 178)
POWDER = (255, 214, 190)
PUFF = (255, 244, 248)
RIBBON = (240, 90, 150)

# One colour per category, for its button and the border of its thumbnails.
CATEGORY_COLOURS = {1: (60, 160, 240), 2: (156, 96, 226), 3: (236, 70, 130), 4: (248, 150, 50)}


def rgba(colour, alpha=255):
    return tuple(colour[:3]) + (alpha,)


def gradient(size, top, low):
    """A vertical blend from `top` to `low`."""
    column = Image.new("RGBA", (1, size[1]))
    for y in range(size[1]):
        column.putpixel((0, y), rgba(mix(top, low, y / max(1, size[1] - 1))))
    return column.resize(size, Image.NEAREST)


def sy(y):
    """Screen points (y up) to image rows (y down) on a full-screen image."""
    return H - y


# --- the dressing room -----------------------------------------------------------------------------

MIRROR_CX = GIRL_AT[0]
MIRROR_HALF = 165  # half its width
MIRROR_LOW = 250  # its lower edge, hidden behind the table
MIRROR_ARCH = 640  # where its round top starts


def mirror_outline(grow=0.0, steps=40):
    """The arched mirror in screen points: straight sides, a round top."""
    r = MIRROR_HALF + grow
    pts = [(MIRROR_CX - r, MIRROR_LOW - grow)]
    for i in range(steps + 1):
        a = math.radians(180 - 180 * i / steps)
        pts.append((MIRROR_CX + r * math.cos(a), MIRROR_ARCH + r * math.sin(a)))
    pts.append((MIRROR_CX + r, MIRROR_LOW - grow))
    return pts


def flipped(pts):
    return [(x, sy(y)) for x, y in pts]


def room():
    base = gradient(SCREEN, WALL_TOP, WALL_LOW)
    c = Canvas(W, H)
    for x in range(0, W, 56):  # wallpaper stripes
        c.rect(x, 0, x + 26, sy(300), WALL_STRIPE)
    for row, y in enumerate(range(360, 930, 84)):  # little hearts on the stripes
        for x in range(13 + (row % 2) * 56, W, 112):
            c.polygon(heart_points(x, sy(y), 10), (255, 196, 226, 200))
    # The wainscot under the rail.
    c.rect(0, sy(300), W, H, WAINSCOT)
    c.rect(0, sy(306), W, sy(292), RAIL)
    for x in range(12, W, 84):
        c.rounded(x, sy(284), x + 64, sy(240), 6, shade(WAINSCOT, 1.08))
    # Bunting along the top.
    flags = [(255, 110, 170), (255, 214, 80), (120, 200, 250), (180, 130, 240), (120, 214, 160)]
    c.line([(0, sy(944)), (W / 2, sy(918)), (W, sy(944))], shade(WAINSCOT, 0.8), 3)
    for i, x in enumerate(range(16, W, 48)):
        top = 944 - 26 * (1 - abs(x - W / 2) / (W / 2))
        outlined(c, [("polygon", [(x - 15, sy(top)), (x + 15, sy(top)), (x, sy(top - 34))])], flags[i % len(flags)],
                 width=2)
    mirror(c)
    shelf(c, 16, 520, 120, [("bottle", (150, 110, 240)), ("jar", (255, 150, 190)), ("bottle", (90, 200, 220))])
    shelf(c, 506, 520, 124, [("jar", (255, 200, 90)), ("bottle", (250, 110, 150)), ("jar", (140, 210, 150))])
    base.alpha_composite(c.image())
    return base


def mirror(c):
    outlined(c, [("polygon", flipped(mirror_outline(22)))], GOLD, width=4)
    c.polygon(flipped(mirror_outline(10)), shade(GOLD, 0.82))
    glass = gradient((2 * MIRROR_HALF, MIRROR_ARCH + MIRROR_HALF - MIRROR_LOW), GLASS_TOP, GLASS_LOW)
    mask = Canvas(W, H)
    mask.polygon(flipped(mirror_outline()), WHITE)
    layer = Image.new("RGBA", c.big.size, (0, 0, 0, 0))
    big_glass = glass.resize((glass.width * SUPERSAMPLE, glass.height * SUPERSAMPLE), Image.NEAREST)
    layer.paste(big_glass, ((MIRROR_CX - MIRROR_HALF) * SUPERSAMPLE, sy(MIRROR_ARCH + MIRROR_HALF) * SUPERSAMPLE))
    layer.putalpha(mask.big.getchannel("A"))
    c.big.alpha_composite(layer)
    # Shine streaks across the glass.
    for x0, width in ((MIRROR_CX - 150, 40), (MIRROR_CX - 90, 16), (MIRROR_CX + 90, 28)):
        streak = Canvas(W, H)
        streak.polygon([(x0, sy(760)), (x0 + width, sy(760)), (x0 + width - 140, sy(380)), (x0 - 140, sy(380))],
                       (255, 255, 255, 110))
        streak.big.putalpha(Image.composite(streak.big.getchannel("A"), Image.new("L", streak.big.size, 0),
                                            mask.big.getchannel("A")))
        c.big.alpha_composite(streak.big)
    # The bulbs round the frame.
    outline = mirror_outline(16, steps=12)
    for x, y in outline[1:-1]:
        c.circle(x, sy(y), 13, (255, 250, 220, 110))
        c.circle(x, sy(y), 9, INK)
        c.circle(x, sy(y), 7, BULB)
        c.circle(x - 2, sy(y) - 2, 2.5, WHITE)
    for y in range(300, MIRROR_ARCH - 40, 84):
        for x in (MIRROR_CX - MIRROR_HALF - 16, MIRROR_CX + MIRROR_HALF + 16):
            c.circle(x, sy(y), 13, (255, 250, 220, 110))
            c.circle(x, sy(y), 9, INK)
            c.circle(x, sy(y), 7, BULB)
            c.circle(x - 2, sy(y) - 2, 2.5, WHITE)


def shelf(c, x0, y, width, things):
    """A little white shelf with perfume bottles and jars standing on it."""
    step = width / len(things)
    for i, (kind, colour) in enumerate(things):
        cx = x0 + step * (i + 0.5)
        if kind == "bottle":
            outlined(c, [("rounded", cx - 13, sy(y + 50), cx + 13, sy(y + 4), 8),
                         ("rounded", cx - 5, sy(y + 62), cx + 5, sy(y + 48), 2)], colour, width=2.5)
            outlined(c, [("circle", cx, sy(y + 66), 6)], GOLD, width=2)
            c.rounded(cx - 8, sy(y + 42), cx - 3, sy(y + 14), 2, (255, 255, 255, 140))
        else:
            outlined(c, [("rounded", cx - 16, sy(y + 34), cx + 16, sy(y + 4), 6)], colour, width=2.5)
            outlined(c, [("rounded", cx - 18, sy(y + 42), cx + 18, sy(y + 32), 4)], WHITE, width=2.5)
            c.rounded(cx - 11, sy(y + 28), cx - 6, sy(y + 10), 2, (255, 255, 255, 140))
    outlined(c, [("rounded", x0 - 6, sy(y + 4), x0 + width + 6, sy(y - 8), 3)], RAIL, width=2.5)


def table():
    """The front of the dressing table: a wide top the tools lie on, a front edge with gold trim and a
    scalloped skirt, drawn as a strip as wide as the screen."""
    h = TABLE_TOP + 8
    c = Canvas(W, h)
    y = lambda v: h - v  # noqa: E731 - rows of this strip from screen points
    outlined(c, [("polygon", [(-10, y(TABLE_FRONT)), (W + 10, y(TABLE_FRONT)), (W + 10, y(TABLE_TOP)),
                              (-10, y(TABLE_TOP))])], TABLE, width=4)
    # The top's sheen: lighter towards the back, a soft reflection of the mirror in the middle.
    for i in range(6):
        t = i / 6
        c.rect(-4, y(TABLE_TOP - 4 - i * 12), W + 4, y(TABLE_TOP - 16 - i * 12), (255, 230, 242, int(90 * (1 - t))))
    c.ellipse(MIRROR_CX - 170, y(TABLE_TOP - 20), MIRROR_CX + 170, y(TABLE_FRONT + 70), (255, 255, 255, 50))
    # Front edge and skirt.
    outlined(c, [("rounded", -10, y(TABLE_FRONT + 4), W + 10, y(0), 4)], TABLE_DARK, width=4)
    c.rect(-4, y(TABLE_FRONT + 2), W + 4, y(TABLE_FRONT - 6), GOLD)
    for i, x in enumerate(range(0, W + 40, 40)):
        c.circle(x, y(TABLE_FRONT - 30), 16, shade(TABLE_DARK, 0.86))
        c.circle(x, y(TABLE_FRONT - 30), 6, GOLD if i % 2 else TABLE_LIGHT)
    return c.image()


# --- the tools -------------------------------------------------------------------------------------

def comb_drawing(c, x0, y0, length, height):
    """A pink comb lying along, teeth down, with a heart gem on its spine."""
    spine = ("rounded", x0, y0, x0 + length, y0 + height * 0.42, height * 0.2)
    teeth = []
    n = 15
    step = (length - 16) / n
    for i in range(n + 1):
        x = x0 + 8 + i * step
        teeth.append(("rounded", x - 2.6, y0 + height * 0.3, x + 2.6, y0 + height, 2.6))
    outlined(c, [spine] + teeth, COMB_PINK, width=3)
    c.rounded(x0 + 8, y0 + 4, x0 + length - 8, y0 + 9, 2.5, (255, 200, 228))
    gem = heart_points(x0 + length / 2, y0 + height * 0.22, 15)
    outlined(c, [("polygon", gem)], (255, 236, 120), width=2)


def comb_idle():
    c = Canvas(150, 56)
    comb_drawing(c, 6, 4, 138, 48)
    return c.image()


def sparkles(c, spots):
    for x, y, r in spots:
        c.polygon(star_points(x, y, r + 2, (r + 2) * 0.36, points=4), INK)
        c.polygon(star_points(x, y, r, r * 0.36, points=4), (255, 246, 170))


def comb_working():
    """The comb in the hand, tilted to comb, with a twinkle of magic."""
    c = Canvas(170, 60)
    comb_drawing(c, 16, 4, 138, 50)
    turned = c.image().rotate(32, resample=Image.BICUBIC, expand=True)
    out = Canvas(turned.width + 20, turned.height + 10)
    out.big.alpha_composite(turned.resize((turned.width * SUPERSAMPLE, turned.height * SUPERSAMPLE), Image.BICUBIC),
                           (10 * SUPERSAMPLE, 5 * SUPERSAMPLE))
    sparkles(out, [(16, 20, 8), (turned.width + 6, turned.height - 16, 7), (28, turned.height, 5)])
    return out.image()


def puff_drawing(c, cx, cy, rx, ry):
    """A fluffy round powder puff with a satin strap and a little bow."""
    outlined(c, [("polygon", ellipse_points(cx, cy, rx, ry))], PUFF, width=3)
    for i in range(10):  # fluff round the rim
        a = math.radians(i * 36)
        c.circle(cx + rx * 0.82 * math.cos(a), cy + ry * 0.8 * math.sin(a), ry * 0.16, (255, 232, 242))
    c.ellipse(cx - rx * 0.55, cy - ry * 0.7, cx + rx * 0.1, cy - ry * 0.2, (255, 255, 255))
    outlined(c, [("rounded", cx - rx * 0.62, cy - ry * 0.2, cx + rx * 0.62, cy + ry * 0.2, ry * 0.18)], RIBBON,
             width=2)
    outlined(c, [("polygon", [(cx, cy), (cx - 14, cy - 10), (cx - 14, cy + 10)]),
                 ("polygon", [(cx, cy), (cx + 14, cy - 10), (cx + 14, cy + 10)])], RIBBON, width=2)
    outlined(c, [("circle", cx, cy, 5)], (255, 170, 210), width=2)


def ellipse_points(cx, cy, rx, ry, steps=48):
    return [(cx + rx * math.cos(2 * math.pi * i / steps), cy + ry * math.sin(2 * math.pi * i / steps))
            for i in range(steps)]


def puff_idle():
    """An open gold compact of peach powder with the puff lying on it."""
    c = Canvas(140, 92)
    outlined(c, [("polygon", ellipse_points(70, 62, 64, 26))], GOLD, width=3)
    c.polygon(ellipse_points(70, 66, 60, 22), shade(GOLD, 0.8))
    c.polygon(ellipse_points(70, 60, 52, 18), POWDER)
    for x, y in ((40, 58), (96, 62), (70, 70)):
        c.circle(x, y, 4, (255, 236, 222))
    puff_drawing(c, 64, 38, 42, 26)
    return c.image()


def puff_working():
    """The puff held up, powder dusting off it."""
    c = Canvas(120, 112)
    for x, y, r in ((22, 92, 10), (44, 100, 8), (70, 96, 12), (96, 90, 9), (58, 84, 7), (86, 104, 6)):
        c.circle(x, y, r, (255, 214, 190, 150))
    puff_drawing(c, 60, 48, 50, 34)
    sparkles(c, [(14, 20, 6), (106, 24, 7)])
    return c.image()


# --- the category buttons --------------------------------------------------------------------------

BUTTON = 116


def button_base(colour):
    c = Canvas(BUTTON, BUTTON)
    m = BUTTON / 2
    c.circle(m, m, m - 1, INK)
    c.circle(m, m, m - 5, shade(colour, 0.72))
    c.circle(m, m - 2, m - 7, colour)
    c.ellipse(m - 30, 12, m + 30, 34, (255, 255, 255, 90))
    return c


def eye_icon(c, cx, cy, rx, ry, iris, iris_colour, heart=False, lash_line=True):
    """An almond eye with a coloured iris, its pupil and the shine in it."""
    top = [(cx - rx + 2 * rx * i / 20, cy - ry * math.sin(math.pi * i / 20)) for i in range(21)]
    low = [(cx + rx - 2 * rx * i / 20, cy + ry * 0.85 * math.sin(math.pi * i / 20)) for i in range(21)]
    outlined(c, [("polygon", top + low)], WHITE, width=3)
    iris_layer = Canvas(c.width, c.height)
    iris_layer.circle(cx, cy, iris, shade(iris_colour, 0.6))
    iris_layer.circle(cx, cy, iris - 2, iris_colour)
    iris_layer.circle(cx, cy + iris * 0.35, iris * 0.75, mix(iris_colour, WHITE, 0.35) + (150,))
    if heart:
        iris_layer.polygon(heart_points(cx, cy - 1, iris * 1.05), INK)
    else:
        iris_layer.circle(cx, cy, iris * 0.45, INK)
    iris_layer.circle(cx - iris * 0.35, cy - iris * 0.35, iris * 0.26, WHITE)
    eye_mask = Canvas(c.width, c.height)
    eye_mask.polygon(top + low, WHITE)
    iris_layer.big.putalpha(Image.composite(iris_layer.big.getchannel("A"), Image.new("L", iris_layer.big.size, 0),
                                            eye_mask.big.getchannel("A")))
    c.big.alpha_composite(iris_layer.big)
    if lash_line:
        c.line(top, INK, 4)


def lens_button():
    c = button_base(CATEGORY_COLOURS[1])
    eye_icon(c, 58, 60, 38, 24, 19, (150, 80, 230))
    sparkles(c, [(92, 30, 7)])
    return c.image()


def lashes_button():
    c = button_base(CATEGORY_COLOURS[2])
    eye_icon(c, 58, 66, 36, 20, 15, (60, 130, 230))
    for i in range(7):  # long lashes fanning up from the lid
        t = i / 6
        a = math.radians(200 + 140 * t)
        bx, by = 58 + 36 * math.cos(a) * 0.96, 66 + 20 * math.sin(a) * 1.05
        tip = (58 + 52 * math.cos(a), 60 + 44 * math.sin(a))
        c.line([(bx, by), tip], INK, 4.5)
    return c.image()


def lipstick_button():
    c = button_base(CATEGORY_COLOURS[3])
    outlined(c, [("rounded", 40, 66, 76, 100, 5)], (70, 40, 90), width=3)  # the case
    outlined(c, [("rounded", 44, 52, 72, 70, 3)], GOLD, width=3)  # the gold collar
    outlined(c, [("polygon", [(48, 54), (68, 54), (68, 26), (48, 36)])], (220, 20, 60), width=3)  # the bullet
    c.rounded(51, 38, 55, 52, 2, (255, 140, 160))
    c.rounded(45, 72, 50, 96, 2, (140, 110, 170))
    return c.image()


def eye_blush_button():
    c = button_base(CATEGORY_COLOURS[4])
    outlined(c, [("rounded", 24, 32, 92, 86, 10)], WHITE, width=3)
    for (x, y), colour in zip(((42, 48), (74, 48), (42, 72), (74, 72)),
                              (EYE_BLUSH[1], EYE_BLUSH[2], EYE_BLUSH[3], EYE_BLUSH[5])):
        c.circle(x, y, 11, shade(colour, 0.7))
        c.circle(x, y, 9, colour)
        c.circle(x - 3, y - 3, 2.5, WHITE)
    c.line([(80, 96), (102, 70)], INK, 8)  # a little brush across the corner
    c.line([(80, 96), (102, 70)], (250, 220, 150), 4)
    outlined(c, [("circle", 103, 68, 6)], (255, 150, 196), width=2)
    return c.image()


# --- the thumbnails ----------------------------------------------------------------------------------

THUMB = 96


def card(colour):
    c = Canvas(THUMB, THUMB)
    c.rounded(2, 2, THUMB - 2, THUMB - 2, 16, INK)
    c.rounded(5, 5, THUMB - 5, THUMB - 5, 13, colour)
    c.rounded(10, 10, THUMB - 10, THUMB - 10, 10, (255, 250, 252))
    return c


def number_badge(c, n, colour):
    """The item's number in the corner, so the six read as a list."""
    c.circle(THUMB - 20, THUMB - 20, 11, INK)
    c.circle(THUMB - 20, THUMB - 20, 9, colour)
    c.label(str(n), THUMB - 20, THUMB - 20, 12, fill=WHITE, outline=INK, outline_width=1.5)


def lens_thumbnail(n):
    c = card(CATEGORY_COLOURS[1])
    eye_icon(c, 48, 46, 36, 24, 20, IRIS_COLOURS[n], heart=(n == 4))
    number_badge(c, n, CATEGORY_COLOURS[1])
    return c.image()


def lashes_thumbnail(n):
    """One eye wearing lashes n: the same lashes drawing she gets, cut to her left eye and enlarged."""
    c = card(CATEGORY_COLOURS[2])
    lashes = lashes_image(*LASHES[n]).image()
    half = lashes.crop((0, 0, lashes.width // 2, lashes.height))
    # Her left eye (figure (-34, 168), 18 x 22) lies at (44, 46) of the crop.
    k = 1.05
    big = half.resize((int(half.width * k * SUPERSAMPLE), int(half.height * k * SUPERSAMPLE)), Image.BICUBIC)
    ox, oy = 48 - 44 * k, 50 - 46 * k
    c.ellipse(ox + (44 - 18) * k, oy + (46 - 22) * k, ox + (44 + 18) * k, oy + (46 + 22) * k, WHITE)
    c.circle(ox + 44 * k, oy + 48 * k, 13, IRIS_COLOURS["default"])
    c.circle(ox + 44 * k, oy + 48 * k, 6, INK)
    c.circle(ox + 40 * k, oy + 44 * k, 3, WHITE)
    c.big.alpha_composite(big, (int(ox * SUPERSAMPLE), int(oy * SUPERSAMPLE)))
    number_badge(c, n, CATEGORY_COLOURS[2])
    return c.image()


def eye_blush_thumbnail(n):
    """A round pan of eye blush n in a gold case."""
    c = card(CATEGORY_COLOURS[4])
    colour = EYE_BLUSH[n]
    outlined(c, [("circle", 46, 46, 30)], GOLD, width=3)
    c.circle(46, 46, 24, shade(colour, 0.75))
    c.circle(46, 47, 22, colour)
    c.ellipse(30, 32, 50, 44, mix(colour, WHITE, 0.5) + (200,))
    if colour == EYE_BLUSH[5]:
        sparkles(c, [(56, 54, 5), (38, 58, 4), (60, 36, 4)])
    number_badge(c, n, CATEGORY_COLOURS[4])
    return c.image()


# --- the shine -------------------------------------------------------------------------------------

# Gold and white twinkles all over her face for a moment once the powder is on.
SHINE = {
    "maxParticles": 70,
    "emissionRate": 45.0,
    "duration": 1.5,
    "sourcePositionVariancex": 95.0, "sourcePositionVariancey": 115.0,
    "angle": 90.0, "angleVariance": 180.0,
    "speed": 18.0, "speedVariance": 10.0,
    "particleLifespan": 0.9, "particleLifespanVariance": 0.3,
    "startParticleSize": 36.0, "startParticleSizeVariance": 10.0,
    "finishParticleSize": 6.0, "finishParticleSizeVariance": 2.0,
    "rotationStartVariance": 45.0,
    "rotationEnd": 180.0, "rotationEndVariance": 60.0,
    **particles.colour("start", 1.0, 0.95, 0.65, 1.0, (0.0, 0.05, 0.35, 0.0)),
    **particles.colour("finish", 1.0, 0.8, 0.95, 0.0),
    "blendFuncSource": particles.GL_SRC_ALPHA, "blendFuncDestination": particles.GL_ONE_MINUS_SRC_ALPHA,
    "textureFileName": "spark.png",  # the finger sparkle's, beside it in particles/
}
SHINE_FILE = "particles/makeupShine.plist"


# --- the scene file --------------------------------------------------------------------------------

# Nodes the game moves, shows or restarts itself: the timeline must leave them alone.
CODE_OWNED = {"", "girl", "kharbHair", "shiespartical", "tools/brush1", "tools/brush2"}


def scene_tree():
    tools = es.node("tools", position=(0, 0), size=SCREEN, z=3, children=[
        es.sprite("brush1", "MakeUp/1.png", COMB_AT),
        es.sprite("brush2", "MakeUp/2.png", PUFF_AT),
    ])
    children = [
        es.sprite("bg", "MakeUp/bg.png", (W / 2, H / 2)),
        es.node("girl", position=GIRL_AT, type="file", file="girl.csb", scale=[GIRL_SCALE, GIRL_SCALE], z=1),
        es.sprite("table", "MakeUp/table.png", (W / 2, (TABLE_TOP + 8) / 2), z=2),
        es.node("kharbHair", position=ZONE[:2], size=ZONE[2:], z=2),
        tools,
        es.particle("shiespartical", SHINE_FILE, (HEAD[0], HEAD[1] - 10), z=4),
    ]
    return es.node("MakeUpScence", size=SCREEN, children=children)


def scene_timeline():
    tracks = [es.track("tools", "position", [es.key(0, [0, TOOLS_BELOW], "bounceOut"),
                                             es.key(BRUSH_COMING, [0, 0])])]
    for t in tracks:
        if t["node"] in CODE_OWNED:
            raise GeneratorError(f"MakeUpScence.csb keys {t['node']!r}, which the game moves itself")
    return {"fps": FPS, "duration": BRUSH_COMING,
            "animations": [{"name": "BrushComing", "start": 0, "end": BRUSH_COMING}], "tracks": tracks}


# --- sounds ----------------------------------------------------------------------------------------


def twinkle(names, gap=0.07, length=0.07, gain=0.4, seconds=None):
    notes = [Note(start=gap * i, length=length, freq=note_freq(name), gain=gain, attack=0.003, decay=0.06,
                  sustain=0.35, release=0.18, overtone=0.3) for i, name in enumerate(names)]
    return sound.render(notes, seconds or gap * len(names) + length + 0.25)


def noise_stroke(seconds, seed, cutoff, ripple=0.0, ripple_hz=0.0, gain=0.7):
    """Filtered noise under a smooth swell: a soft "shh" (with `ripple`, the teeth of a comb)."""
    rng = random.Random(seed)
    n = int(seconds * SAMPLE_RATE)
    out, level = [], 0.0
    for i in range(n):
        t = i / SAMPLE_RATE
        level += cutoff * (rng.uniform(-1, 1) - level)
        env = math.sin(math.pi * t / seconds) ** 1.5
        teeth = 1.0 - ripple * (0.5 + 0.5 * math.cos(2 * math.pi * ripple_hz * t))
        out.append(env * teeth * level)
    return normalised(out, gain)


# What each category says as its item goes on, over a rising twinkle of its own.
APPLY_SOUNDS = {
    1: (("E6", "G6", "B6", "E7"), "Pretty eyes!"),
    2: (("D6", "F#6", "A6", "D7"), "Lovely lashes!"),
    3: (("C6", "E6", "G6", "C7"), "Beautiful lips!"),
    4: (("F6", "A6", "C7", "F7"), "So sparkly!"),
}


def sounds(out):
    sound.write_mp3(out, "sounds/makeupstart.mp3",
                    with_word(twinkle(("C5", "E5", "G5", "C6", "E6"), gap=0.09), "Let's do her make up!", 0.5))
    sound.write_mp3(out, "sounds/makeupselectitem.mp3", twinkle(("A6", "E7"), gap=0.06, gain=0.45))
    sound.write_mp3(out, "sounds/combing.mp3", noise_stroke(0.35, 7, 0.35, ripple=0.6, ripple_hz=38))
    sound.write_mp3(out, "sounds/puff-moving-sound.mp3", noise_stroke(0.4, 11, 0.06, gain=0.6))
    for n, (notes, text) in APPLY_SOUNDS.items():
        sound.write_mp3(out, f"sounds/makeup{n}.mp3", with_word(twinkle(notes), text, 0.32))


# --- everything ------------------------------------------------------------------------------------

def generate(out):
    images = {
        "MakeUp/bg.png": room,
        "MakeUp/table.png": table,
        "MakeUp/1.png": comb_idle,
        "MakeUp/2.png": puff_idle,
        "MakeUp/workingItem/1.png": comb_working,
        "MakeUp/workingItem/2.png": puff_working,
        "MakeUp/Button/1.png": lens_button,
        "MakeUp/Button/2.png": lashes_button,
        "MakeUp/Button/3.png": lipstick_button,
        "MakeUp/Button/4.png": eye_blush_button,
    }
    for rel, make in images.items():
        save_png(out, rel, make())
    for n in range(1, 7):
        save_png(out, f"MakeUp/gridlense/{n}.png", lens_thumbnail(n))
        save_png(out, f"MakeUp/girdeyelashes/{n}.png", lashes_thumbnail(n))
        save_png(out, f"MakeUp/girdeyeblush/{n}.png", eye_blush_thumbnail(n))
    particles.write_plist(out, SHINE_FILE, SHINE)
    es.write_scene(out, "scenes/MakeUpScence.csb", scene_tree(), scene_timeline())
    sounds(out)
