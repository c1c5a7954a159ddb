"""The level map: a sunny meadow with a pink castle on the hill, a sandy path winding up to its gate
and the ten round level badges along it, trees that sway, pigeons that flap, butterflies, flowers and
flags that wave, clouds drifting over the sky, the sparkle at a pressed badge and the three looping
ambience sounds (birdsong, a soft musical bed, a butterfly shimmer).

Editor files made here:
    SelectionScence.csb     root 640x960 -> "bg" (the map) -> pigeons, trees, flowers, flags,
                            butterflies and "Button1".."Button10"; animation "TreeAnimationss"
                            sways the flowers and flags and flies the butterflies, never the trees or
                            pigeons, which run their own files' timelines
    pigeon_0..4.csb         one pigeon each, root at the middle of its body; animation "fly"
    TreeSkeleton1..4.csb    one tree each, root at the foot of its trunk; animation "TreeAnimation"
    cloudAnimation.csb      root 640x960; animation "cloudAnimation" carries the clouds across

Scene coordinates are y up with (0, 0) at the lower left; the map's drawing is y down, so drawing
code turns a scene point (x, y) into the pixel (x, 960 - y).
"""

import math
import random

from PIL import Image

from lib import editor_scene as es, particles, sound
from lib.colour import mix, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.lettering import fitted_size, lettering
from lib.output import GeneratorError
from lib.sound import Note, note_freq

DESIGN = (640, 960)
W, H = DESIGN

MAP_SCENE = "scenes/SelectionScence.csb"
CLOUD_SCENE = "scenes/cloudAnimation.csb"
SPARKLE = "particles/ClickofScencEffect.plist"

BADGE = 100  # the badges' image and hit box
BUTTON_AT = [  # level 1 at the foot of the map, level 10 just before the castle gate
    (330, 150), (500, 215), (520, 345), (370, 395), (210, 430),
    (120, 545), (250, 625), (410, 600), (540, 680), (470, 770),
]
PATH_START = (330, -40)  # the path comes in from below the screen
GATE = (300, 762)  # and ends at the castle's door

# Candy colours round the rainbow, one a level, so neighbours never look alike.
BADGE_COLOURS = [
    (240, 70, 110), (250, 140, 30), (246, 196, 20), (80, 190, 70), (30, 186, 170),
    (60, 160, 240), (90, 100, 230), (150, 90, 220), (224, 80, 190), (236, 170, 24),
]

TREE_AT = [(80, 232), (585, 425), (52, 624), (200, 228)]  # feet of the four trunks
PIGEON_AT = [(70, 912), (420, 884), (488, 852)]  # pigeon0 leads the flock the game adds to it
FLOCK = [(52.44, -18.96), (-7.11, -48.37), (88.84, -64.39), (38.46, -124.37), (108.21, -149.12)]

# Flowers swaying on the map: (foot of the stem, kind).
FLOWERS = [
    ((40, 120), 0), ((250, 70), 1), ((430, 290), 2), ((600, 300), 0), ((300, 500), 1),
    ((40, 420), 2), ((600, 560), 1), ((330, 700), 0), ((190, 730), 2),
]
FLAG_AT = [(240, 908), (300, 942), (360, 908)]  # tops of the castle's three flag poles
BUTTERFLY_LOOPS = [  # corners each butterfly flies round, one lap an animation pass
    [(520, 110), (600, 150), (610, 70), (540, 40)],
    [(60, 720), (140, 770), (200, 690), (120, 650)],
]

GRASS = [(156, 218, 110), (132, 206, 92), (112, 194, 80), (98, 182, 70)]
SAND = (246, 214, 150)
SAND_EDGE = (206, 160, 96)
SAND_LIGHT = (255, 234, 186)


def img(point):
    """The drawing pixel of a scene point."""
    return point[0], H - point[1]


# --- the path --------------------------------------------------------------------------------------

def catmull_rom(points, steps=16):
    """A smooth curve through every point (the ends held by repeating them)."""
    pts = [points[0]] + list(points) + [points[-1]]
    curve = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            curve.append(tuple(0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2
                                      + (-a + 3 * b - 3 * c + d) * t3) for a, b, c, d in zip(p0, p1, p2, p3)))
    curve.append(tuple(points[-1]))
    return curve


def path_points():
    return catmull_rom([PATH_START] + BUTTON_AT + [GATE])


def distance_to_path(x, y, path):
    return min(math.hypot(x - px, y - py) for px, py in path)


# --- the map ---------------------------------------------------------------------------------------

def sky():
    """The sky behind everything: deep blue at the top paling to the horizon."""
    column = Image.new("RGB", (1, H))
    for y in range(H):
        t = min(1.0, y / 250)
        column.putpixel((0, y), mix((92, 176, 250), (206, 238, 255), t))
    return column.resize((W, H)).convert("RGBA")


def wave(top, amplitude, length, phase, x0=-10, x1=W + 10):
    """A hill line (drawing pixels): `top` plus a gentle sum of two sines."""
    pts = []
    for i in range(41):
        x = x0 + (x1 - x0) * i / 40
        y = top + amplitude * math.sin(2 * math.pi * x / length + phase) \
            + amplitude * 0.4 * math.sin(2 * math.pi * x / (length * 0.45) + 2 * phase)
        pts.append((x, y))
    return pts


def draw_castle(c):
    """A pink fairy-tale castle on the far hill: three towers with blue cone roofs and a wooden door.
    The flags are sprites of their own so they can wave; only their poles are drawn here."""
    pink, pink_dark = (252, 196, 222), (214, 128, 172)
    roof, roof_dark = (96, 124, 236), (54, 74, 170)
    window = (70, 80, 160)
    # The poles first, so the roofs cover their feet.
    for fx, fy in FLAG_AT:
        px, py = img((fx, fy))
        c.line([(px, py), (px, py + 30)], (120, 90, 70), 2.5)
    towers = [(222, 258, 110), (282, 318, 78), (342, 378, 110)]  # x0, x1, top
    foot = 214  # where the walls stand, just into the grass
    c.rect(236, 130, 364, foot, pink_dark)
    c.rect(239, 133, 361, foot, pink)
    for x in range(239, 361, 16):  # battlements
        c.rect(x, 124, x + 9, 134, pink_dark)
        c.rect(x + 1.5, 126, x + 7.5, 134, pink)
    for x0, x1, top in towers:
        c.rect(x0, top, x1, foot, pink_dark)
        c.rect(x0 + 3, top + 3, x1 - 3, foot, pink)
        c.rect(x1 - 10, top + 3, x1 - 3, foot, mix(pink, pink_dark, 0.35))  # the shaded side
        cx = (x0 + x1) / 2
        apex = top - 46 if x0 == 282 else top - 40
        cone = [(x0 - 7, top + 2), (x1 + 7, top + 2), (cx, apex)]
        c.polygon(cone, roof_dark)
        c.polygon([(x0 - 3, top), (x1 + 3, top), (cx, apex + 4)], roof)
        c.polygon([(cx, apex + 4), (cx + 4, top), (x1 + 3, top)], shade(roof, 0.85))
        c.rounded(cx - 5, top + 14, cx + 5, top + 30, 5, window)
        c.rect(x0 - 7, top + 1, x1 + 7, top + 5, roof_dark)
    for x in (258, 342):  # windows on the wall
        c.rounded(x - 5, 150, x + 5, 166, 5, window)
    # The door: an arch of wood with a gold knob, where the path ends.
    c.rounded(284, 164, 316, 200, 16, (120, 70, 40))
    c.rect(284, 182, 316, foot + 4, (120, 70, 40))
    c.rounded(287, 167, 313, 200, 13, (176, 110, 60))
    c.rect(287, 182, 313, foot + 4, (176, 110, 60))
    c.line([(300, 170), (300, foot + 4)], (140, 84, 46), 2)
    c.circle(308, 190, 2.2, (255, 214, 60))
    # Bushes hide where the walls stand in the grass.
    for x, r in ((232, 12), (262, 10), (338, 10), (368, 12)):
        draw_bush(c, x, foot + 6, r, (90, 178, 74))


def draw_pond(c):
    cx, cy = img((560, 78))
    c.ellipse(cx - 72, cy - 32, cx + 72, cy + 32, (86, 158, 70))
    c.ellipse(cx - 66, cy - 28, cx + 66, cy + 28, (80, 170, 236))
    c.ellipse(cx - 56, cy - 22, cx + 52, cy + 18, (110, 196, 250))
    for dx, dy, w in ((-30, -6, 26), (10, 8, 34), (30, -10, 18)):
        c.line([(cx + dx - w / 2, cy + dy), (cx + dx + w / 2, cy + dy)], (210, 240, 255), 2.5)
    # A lily pad with a pink flower.
    lx, ly = cx - 34, cy + 8
    c.ellipse(lx - 16, ly - 7, lx + 16, ly + 7, (70, 160, 60))
    c.polygon([(lx, ly), (lx + 16, ly - 3), (lx + 16, ly + 3)], (110, 196, 250))
    c.circle(lx - 2, ly - 3, 4.5, (250, 150, 200))
    c.circle(lx - 2, ly - 3, 2, (255, 230, 120))


def draw_bush(c, x, y, r, fill):
    """A round bush of three puffs; (x, y) is its foot in drawing pixels."""
    dark = shade(fill, 0.72)
    puffs = [(x - r * 0.7, y - r * 0.7, r * 0.75), (x + r * 0.7, y - r * 0.7, r * 0.75), (x, y - r * 1.1, r)]
    for px, py, pr in puffs:
        c.circle(px, py, pr + 2, dark)
    for px, py, pr in puffs:
        c.circle(px, py, pr, fill)
    c.circle(x - r * 0.3, y - r * 1.5, r * 0.3, shade(fill, 1.15))


def tiny_flower(c, x, y, colour, r=3.2):
    for i in range(5):
        a = 2 * math.pi * i / 5
        c.circle(x + r * math.cos(a), y + r * math.sin(a), r * 0.8, colour)
    c.circle(x, y, r * 0.6, (255, 214, 60) if colour != (255, 214, 60) else (240, 120, 40))


def map_image():
    path = path_points()
    c = Canvas(W, H)
    c.circle(566, 74, 48, (255, 246, 196))  # the sun with its glow
    c.circle(566, 74, 36, (255, 214, 70))
    c.circle(556, 64, 12, (255, 236, 140))
    # Far blue hills, then the meadow in bands, paler far away (the castle goes on last).
    far = wave(196, 14, 420, 0.6)
    c.polygon(far + [(W + 10, H), (-10, H)], (150, 206, 200))
    tops = [214, 360, 540, 740]
    for i, (top, colour) in enumerate(zip(tops, GRASS)):
        line = wave(top, 10 + 4 * i, 520 - 60 * i, 1.3 * i + 0.4)
        c.polygon(line + [(W + 10, H), (-10, H)], shade(colour, 0.9))
        c.polygon([(x, y + 4) for x, y in line] + [(W + 10, H), (-10, H)], colour)
    draw_pond(c)
    # Bushes at the edges of the meadow, clear of the path.
    for x, y, r, fill in ((600, 500, 20, (80, 170, 70)), (30, 300, 18, (90, 180, 72)),
                          (440, 660, 16, (96, 184, 80)), (610, 250, 16, (86, 176, 70)),
                          (420, 230, 14, (104, 190, 84))):
        bx, by = img((x, y))
        draw_bush(c, bx, by, r, fill)

    # The path: an edge, the sand, a lighter middle, and pebbles along both sides.
    pixels = [img(p) for p in path]
    c.line(pixels, SAND_EDGE, 64)
    c.line(pixels, SAND, 54)
    c.line(pixels, SAND_LIGHT, 20)
    for i in range(6, len(pixels) - 1, 9):
        (x0, y0), (x1, y1) = pixels[i], pixels[i + 1]
        length = math.hypot(x1 - x0, y1 - y0) or 1
        nx, ny = -(y1 - y0) / length, (x1 - x0) / length
        side = 1 if (i // 9) % 2 else -1
        c.ellipse(x0 + side * nx * 19 - 4, y0 + side * ny * 19 - 3, x0 + side * nx * 19 + 4,
                  y0 + side * ny * 19 + 3, (226, 186, 124))
    # A round stepping stone under each badge, for it to stand on.
    for x, y in BUTTON_AT:
        px, py = img((x, y))
        c.ellipse(px - 54, py + 22, px + 54, py + 60, (180, 140, 84))
        c.ellipse(px - 50, py + 20, px + 50, py + 54, (226, 196, 140))

    # Little flowers dotted over the grass, kept off the path and the badges.
    rng = random.Random(2024)
    colours = [WHITE, (255, 214, 60), (250, 130, 180), (180, 140, 250)]
    placed = 0
    while placed < 70:
        x, y = rng.uniform(12, W - 12), rng.uniform(30, 730)
        if distance_to_path(x, y, path) < 44 or (x > 420 and y < 120):  # the path, the pond
            continue
        tiny_flower(c, x, H - y, colours[placed % len(colours)], rng.uniform(2.4, 3.4))
        placed += 1
    draw_castle(c)  # last: the path ends under its door

    image = sky()
    image.alpha_composite(c.image())
    return image


# --- the level badges ------------------------------------------------------------------------------

def badge(number, pressed=False):
    """A round candy badge with the level number in big bold white digits. Pressed, it sits lower
    and a little darker, as if pushed in."""
    fill = BADGE_COLOURS[number - 1]
    if pressed:
        fill = shade(fill, 0.84)
    c = Canvas(BADGE, BADGE)
    drop = 3 if pressed else 0
    m = BADGE / 2
    if not pressed:
        c.circle(m, m + 3, 47, shade(INK, 0.9))  # its lower edge, to press down
    finale = number == len(BUTTON_AT)  # the last level gets a golden ring
    c.circle(m, m + drop, 46, INK)
    c.circle(m, m + drop, 43, (255, 214, 70) if finale else WHITE)
    c.circle(m, m + drop, 38, shade(fill, 0.7))
    c.circle(m, m - 1.5 + drop, 36, fill)
    c.ellipse(m - 24, m - 31 + drop, m + 24, m - 12 + drop, (255, 255, 255, 70 if pressed else 100))
    for a in (-150, -30):  # two little stars on the white ring
        r = math.radians(a)
        sx, sy = m + 40.5 * math.cos(r), m + drop + 40.5 * math.sin(r)
        c.polygon(star_points(sx, sy, 5.5, 2.4), WHITE if finale else (255, 200, 40))
    text = str(number)
    size = fitted_size(text, 56, 64, outline_width=5)
    lettering(c, text, m, m + 1 + drop, size, WHITE, (255, 240, 200), outline_width=4.5, rim=None,
              shadow=0.35)
    return c.image()


# --- small scenery the map's timeline moves ---------------------------------------------------------

FLOWER_SIZE = (26, 44)
FLOWER_COLOURS = [((244, 80, 120), (255, 170, 190)), ((255, 200, 30), (255, 240, 140)),
                  ((150, 100, 240), (210, 180, 255))]


def flower(kind):
    """A flower on a stem, its foot at the middle of the lower edge (the sprite's anchor)."""
    w, h = FLOWER_SIZE
    petal, middle = FLOWER_COLOURS[kind]
    c = Canvas(w, h)
    green, dark = (70, 170, 60), (40, 120, 40)
    c.line([(13, h - 1), (13, 16)], dark, 4.5)
    c.line([(13, h - 1), (13, 16)], green, 2.5)
    for side in (-1, 1):
        leaf = [(13, h - 12), (13 + side * 11, h - 20), (13 + side * 5, h - 10)]
        c.polygon(leaf, green)
    outlined(c, [("circle", 13 + 7 * math.cos(2 * math.pi * i / 5 - math.pi / 2),
                  12 + 7 * math.sin(2 * math.pi * i / 5 - math.pi / 2), 5.5) for i in range(5)],
             petal, outline=shade(petal, 0.6), width=1.5)
    c.circle(13, 12, 4.5, middle)
    c.circle(13, 12, 2.6, (255, 200, 60))
    return c.image()


FLAG_SIZE = (28, 18)


def flag(colour):
    """A swallow-tailed pennant; the sprite's anchor is its top left, at the top of the pole."""
    w, h = FLAG_SIZE
    c = Canvas(w, h)
    pts = [(1, 1), (w - 1, 2), (w - 9, h / 2), (w - 1, h - 2), (1, h - 1)]
    c.polygon(pts, shade(colour, 0.65))
    c.polygon([(2.5, 2.5), (w - 4, 3.5), (w - 11.5, h / 2), (w - 4, h - 3.5), (2.5, h - 2.5)], colour)
    c.polygon(star_points(9, h / 2, 4.5, 2), (255, 240, 150))
    return c.image()


BUTTERFLY_SIZE = (40, 34)


def butterfly(upper, lower):
    """Seen from above, wings open; the timeline flaps it by squeezing it across."""
    w, h = BUTTERFLY_SIZE
    c = Canvas(w, h)
    m = w / 2
    for side in (-1, 1):
        outlined(c, [("circle", m + side * 9.5, 11, 9)], upper, outline=shade(upper, 0.55), width=1.8)
        outlined(c, [("circle", m + side * 7.5, 23, 6.5)], lower, outline=shade(lower, 0.55), width=1.8)
        c.circle(m + side * 10.5, 9.5, 2.8, WHITE)
    c.rounded(m - 2.2, 6, m + 2.2, 29, 2.2, INK)
    c.line([(m - 1, 7), (m - 6, 1.5)], INK, 1.4)
    c.line([(m + 1, 7), (m + 6, 1.5)], INK, 1.4)
    return c.image()


# --- pigeons ---------------------------------------------------------------------------------------

PIGEON_BODY = (50, 34)
PIGEON_WING = (30, 20)
WING_ROOT = (4, 17)  # where the wing meets the shoulder, in the wing image's pixels
# (body, neck sheen, wing) for pigeon_0..4: a grey pigeon, a white dove, a lavender one, a sandy one
# and a sky-blue one.
PIGEONS = [
    ((176, 186, 210), (150, 110, 200), (150, 160, 192)),
    ((252, 252, 255), (255, 196, 214), (228, 232, 246)),
    ((206, 186, 238), (130, 200, 180), (182, 160, 222)),
    ((222, 206, 186), (160, 200, 120), (196, 176, 156)),
    ((180, 214, 246), (240, 160, 210), (150, 192, 236)),
]


def pigeon_body(body, sheen):
    """A round little pigeon looking left: head, beak, eye and a fanned tail. The middle of the
    image is the middle of the bird (the root of its file)."""
    w, h = PIGEON_BODY
    c = Canvas(w, h)
    tail = [(34, 15), (49, 9), (49, 24), (34, 22)]
    outlined(c, [("polygon", tail), ("rounded", 10, 8, 40, 30, 11), ("circle", 12, 12, 9)], body, width=2)
    c.polygon([(38, 16), (47, 12), (47, 21)], shade(body, 0.85))
    c.ellipse(12, 17, 20, 25, mix(body, sheen, 0.6))  # the shiny neck
    c.ellipse(16, 22, 36, 29, shade(body, 1.08))  # a paler belly
    outlined(c, [("polygon", [(4, 10), (0.8, 13.5), (4.5, 15)])], (255, 170, 60), width=1.2)
    c.circle(9.5, 10.5, 2.6, INK)
    c.circle(8.8, 9.7, 0.9, WHITE)
    c.circle(12, 15.5, 2.2, (255, 170, 190))  # a pink cheek
    return c.image()


def pigeon_wing(colour):
    """One wing spread up and back: a round shoulder at WING_ROOT and three feathers fanning out;
    flapped by turning it over on the shoulder line (scale y below zero)."""
    w, h = PIGEON_WING
    c = Canvas(w, h)
    shoulder = (8, 14, 6.5)
    feathers = [((7, 14), (26, 3.5)), ((7, 15), (24, 9.5)), ((6, 16), (18.5, 15))]
    for a, b in feathers:
        c.line([a, b], INK, 7.6)
    c.circle(shoulder[0], shoulder[1], shoulder[2] + 1.6, INK)
    for i, (a, b) in enumerate(feathers):
        c.line([a, b], shade(colour, 0.94 - 0.07 * i), 4.4)
    c.circle(*shoulder, colour)
    c.line([(5, 11.5), (12, 8.5)], shade(colour, 1.12), 1.6)
    return c.image()


# --- trees -----------------------------------------------------------------------------------------

# (trunk size, crown size, how far the crown sits down over the trunk, crown anchor).
TREES = [
    ((26, 74), (124, 104), 26, (0.5, 0.18)),  # a round oak
    ((20, 44), (96, 132), 14, (0.5, 0.08)),  # a pine
    ((24, 66), (128, 98), 24, (0.5, 0.2)),  # a pink blossom tree
    ((24, 62), (112, 100), 22, (0.5, 0.18)),  # an apple tree
]
BARK, BARK_DARK = (170, 110, 60), (110, 66, 34)


def trunk(kind):
    (w, h), _, _, _ = TREES[kind]
    c = Canvas(w, h)
    c.polygon([(1, h), (w - 1, h), (w - 5, 0), (5, 0)], BARK_DARK)
    c.polygon([(3.5, h - 1), (w - 3.5, h - 1), (w - 7, 0), (7, 0)], BARK)
    c.line([(w / 2 - 2, h - 12), (w / 2 - 1, h - 28)], BARK_DARK, 1.5)
    c.line([(w / 2 + 3, h - 36), (w / 2 + 2, h - 48)], BARK_DARK, 1.5)
    return c.image()


def puff_crown(w, h, fill, fruit=None, seed=0):
    """A leafy crown made of overlapping puffs with an outline round all of them, lighter on top."""
    c = Canvas(w, h)
    puffs = [(w * 0.5, h * 0.36, h * 0.3), (w * 0.28, h * 0.5, h * 0.28), (w * 0.72, h * 0.5, h * 0.28),
             (w * 0.36, h * 0.7, h * 0.24), (w * 0.64, h * 0.7, h * 0.24), (w * 0.5, h * 0.62, h * 0.3)]
    outlined(c, [("circle", x, y, r) for x, y, r in puffs], shade(fill, 0.82), outline=shade(fill, 0.5),
             width=3)
    for x, y, r in puffs[:3]:
        c.circle(x - r * 0.15, y - r * 0.15, r * 0.72, fill)
    c.circle(w * 0.4, h * 0.26, h * 0.09, shade(fill, 1.18))
    rng = random.Random(seed)
    if fruit:
        for _ in range(7):
            x, y = rng.uniform(w * 0.2, w * 0.8), rng.uniform(h * 0.3, h * 0.8)
            c.circle(x, y, 5.5, shade(fruit, 0.6))
            c.circle(x, y, 4.3, fruit)
            c.circle(x - 1.3, y - 1.5, 1.3, WHITE)
    return c.image()


def pine_crown(w, h):
    c = Canvas(w, h)
    green, dark = (54, 150, 90), (30, 96, 58)
    layers = [(h * 0.02, h * 0.42, w * 0.26), (h * 0.22, h * 0.68, w * 0.38), (h * 0.44, h * 0.96, w * 0.48)]
    for top, bottom, half in layers:
        tri = [(w / 2, top), (w / 2 + half, bottom), (w / 2 - half, bottom)]
        c.polygon(tri, dark)
        c.line(tri + [tri[0]], dark, 5)
    for top, bottom, half in layers:
        c.polygon([(w / 2, top + 4), (w / 2 + half - 4, bottom - 2), (w / 2 - half + 4, bottom - 2)], green)
        c.polygon([(w / 2, top + 4), (w / 2 - half + 4, bottom - 2), (w / 2 - half * 0.3, bottom - 2)],
                  (80, 178, 110))
    c.polygon(star_points(w / 2, h * 0.03 + 4, 7, 3), (255, 214, 60))
    return c.image()


def blossom_crown(w, h):
    image = puff_crown(w, h, (250, 170, 206), seed=3)
    c = Canvas(w, h)
    rng = random.Random(7)
    for _ in range(16):
        x, y = rng.uniform(w * 0.18, w * 0.82), rng.uniform(h * 0.2, h * 0.82)
        tiny_flower(c, x, y, WHITE, 2.8)
    image.alpha_composite(c.image())
    return image


def crown(kind):
    _, (w, h), _, _ = TREES[kind]
    if kind == 0:
        return puff_crown(w, h, (100, 190, 80), seed=1)
    if kind == 1:
        return pine_crown(w, h)
    if kind == 2:
        return blossom_crown(w, h)
    return puff_crown(w, h, (120, 204, 76), fruit=(236, 50, 60), seed=5)


def tree_shadow():
    c = Canvas(96, 24)
    c.ellipse(2, 2, 94, 22, (40, 90, 30, 255))
    return c.image()


# --- clouds ----------------------------------------------------------------------------------------

CLOUDS = [(170, 76), (120, 56), (200, 86)]


def cloud(kind):
    w, h = CLOUDS[kind]
    c = Canvas(w, h)
    puffs = [(w * 0.24, h * 0.64, h * 0.3), (w * 0.44, h * 0.42, h * 0.38), (w * 0.66, h * 0.5, h * 0.32),
             (w * 0.8, h * 0.66, h * 0.24)]
    base = (w * 0.1, h * 0.56, w * 0.9, h * 0.94, h * 0.19)
    outlined(c, [("circle", x, y, r) for x, y, r in puffs] + [("rounded", *base)], (226, 238, 252),
             outline=(176, 204, 236), width=2.5)
    for x, y, r in puffs:
        c.circle(x, y - r * 0.12, r * 0.84, WHITE)
    return c.image()


# --- the sparkle at a pressed badge ---------------------------------------------------------------

def sparkle_texture():
    c = Canvas(32, 32)
    c.polygon(star_points(16, 17, 15, 6.5), (170, 170, 170))
    c.polygon(star_points(16, 17, 11.5, 4.8), WHITE)
    c.circle(16, 17, 3.5, WHITE)
    return c.image()


# Bright stars bursting out of the badge in every direction, in all colours, while the level loads.
CLICK_SPARKLE = {
    "maxParticles": 60,
    "emissionRate": 75.0,
    "duration": 0.3,  # the game makes it endless
    "sourcePositionVariancex": 12.0, "sourcePositionVariancey": 12.0,
    "angle": 90.0, "angleVariance": 180.0,
    "speed": 190.0, "speedVariance": 60.0,
    "gravityy": -120.0,
    "radialAcceleration": -60.0,
    "particleLifespan": 0.8, "particleLifespanVariance": 0.2,
    "startParticleSize": 34.0, "startParticleSizeVariance": 10.0,
    "finishParticleSize": 10.0, "finishParticleSizeVariance": 4.0,
    "rotationStartVariance": 180.0,
    "rotationEnd": 240.0, "rotationEndVariance": 120.0,
    **particles.colour("start", 1.0, 0.8, 0.5, 1.0, (0.0, 0.2, 0.5, 0.0)),
    **particles.colour("finish", 1.0, 0.9, 0.6, 0.0, (0.0, 0.1, 0.4, 0.0)),
    "blendFuncSource": particles.GL_SRC_ALPHA, "blendFuncDestination": particles.GL_ONE_MINUS_SRC_ALPHA,
    "textureFileName": "clickSparkle.png",
}


# --- timelines -------------------------------------------------------------------------------------

FPS = 60


def _value_at(a, b, frame, period):
    """Between the two poses on a cosine: `a` at frame 0, `b` half a period later, `a` again a period
    on (frames counted from the swing's start, so any two frames a period apart match exactly)."""
    t = (1 - math.cos(2 * math.pi * (frame % period) / period)) / 2
    if isinstance(a, list):
        return [round(x + (y - x) * t, 3) for x, y in zip(a, b)]
    return round(a + (b - a) * t, 3)


def swing(path, prop, a, b, period, total, phase=0):
    """A track going smoothly a -> b -> a every `period` frames, `phase` frames late, that loops
    seamlessly over `total` frames (which the period must divide). The turns are keys with a
    sine ease between them, which traces a cosine exactly; partial stretches at the two ends of the
    loop ease out of and into a turn."""
    if period % 2 or total % period:
        raise GeneratorError(f"{path} {prop}: a swing of {period} frames does not loop in {total}")
    half = period // 2
    turns = sorted({(phase + k * half) % total for k in range(2 * total // period)})
    on_turn = turns[0] == 0  # the loop starts (and so ends) on a turn
    keys = [] if on_turn else [es.key(0, _value_at(a, b, -phase, period), "out")]
    for i, frame in enumerate(turns):
        last = i == len(turns) - 1
        keys.append(es.key(frame, _value_at(a, b, frame - phase, period),
                           "in" if last and not on_turn else "sineInOut"))
    keys.append(es.key(total, _value_at(a, b, total - phase, period)))
    return es.track(path, prop, keys)


# -- the pigeons' flight ----------------------------------------------------------------------------

PIGEON_LOOP = 120
PIGEON_FLAPS = [24, 20, 30, 24, 20]  # frames a wing beat, different for each bird of the flock


def pigeon_tree(i):
    ax, ay = WING_ROOT[0] / PIGEON_WING[0], 1 - WING_ROOT[1] / PIGEON_WING[1]
    parts = [
        es.sprite("wingBack", f"levelMap/pigeonWing{i}.png", (4, 5), anchor=[ax, ay], color=[200, 200, 215]),
        es.sprite("body", f"levelMap/pigeon{i}.png", (0, 0)),
        es.sprite("wingFront", f"levelMap/pigeonWing{i}.png", (-1, 3), anchor=[ax, ay]),
    ]
    return es.node(f"pigeon_{i}", children=[es.node("bird", position=(0, 0), children=parts)])


def pigeon_timeline(i):
    flap = PIGEON_FLAPS[i]
    offset = (i * 7) % flap // 2 * 2
    tracks = [
        swing("bird/wingFront", "scale", [1, 1], [1, -0.75], flap, PIGEON_LOOP, offset),
        swing("bird/wingFront", "rotation", -8, 10, flap, PIGEON_LOOP, offset),
        swing("bird/wingBack", "scale", [1, 1], [1, -0.6], flap, PIGEON_LOOP, (offset + 2) % flap),
        # The whole bird bobs and drifts gently about its place, tilting a little as it goes.
        swing("bird", "position", [-3, -2], [3, 3], PIGEON_LOOP, PIGEON_LOOP, (i * 24) % PIGEON_LOOP),
        swing("bird", "rotation", -4, 3, PIGEON_LOOP // 2, PIGEON_LOOP, (i * 10) % (PIGEON_LOOP // 2)),
    ]
    return {"fps": FPS, "duration": PIGEON_LOOP, "animations": [{"name": "fly", "start": 0, "end": PIGEON_LOOP}],
            "tracks": tracks}


# -- the trees' sway --------------------------------------------------------------------------------

TREE_LOOPS = [180, 160, 200, 168]  # a little different for each, so they never sway in step


def tree_tree(kind):
    (tw, th), _, overlap, anchor = TREES[kind]
    return es.node(f"TreeSkeleton{kind + 1}", children=[
        es.sprite("shadow", "levelMap/treeShadow.png", (0, 2), opacity=70),
        es.sprite("trunk", f"levelMap/trunk{kind + 1}.png", (0, 0), anchor=[0.5, 0], children=[
            es.sprite("crown", f"levelMap/crown{kind + 1}.png", (tw / 2, th - overlap), anchor=list(anchor)),
        ]),
    ])


def tree_timeline(kind):
    loop = TREE_LOOPS[kind]
    bend = 1.5 if kind != 1 else 1.0
    tracks = [
        swing("trunk", "rotation", -bend, bend, loop, loop),
        swing("trunk/crown", "rotation", -2.5 * bend, 2.5 * bend, loop, loop, 10),
        swing("trunk/crown", "scale", [1.02, 0.98], [0.98, 1.02], loop // 2, loop, 6),
    ]
    return {"fps": FPS, "duration": loop, "animations": [{"name": "TreeAnimation", "start": 0, "end": loop}],
            "tracks": tracks}


# -- the clouds -------------------------------------------------------------------------------------

CLOUD_LOOP = 3600  # one minute
# (kind, height, where it is at frame 0, crossings a minute, opacity)
CLOUD_RUNS = [(0, 908, 90, 1, 240), (1, 860, 420, 2, 230), (2, 932, 560, 1, 235), (1, 884, -20, 1, 225)]


def cloud_track(path, kind, y, x0, crossings):
    """Keys for a cloud moving steadily right, leaving the screen and coming back in at the left,
    back where it began at the end of the loop. It jumps between two frames while wholly off the
    screen."""
    w = CLOUDS[kind][0]
    left, right = -w / 2 - 4, W + w / 2 + 4
    span = right - left
    speed = crossings * span / CLOUD_LOOP

    def x_at(frame):
        return left + ((x0 - left) + speed * frame) % span

    keys = [es.key(0, [round(x0, 2), y])]
    for n in range(crossings + 1):
        wrap = (right - x0 + n * span) / speed  # when it reaches the right edge
        before = math.ceil(wrap) - 1
        if 0 < before and before + 1 < CLOUD_LOOP:
            keys += [es.key(before, [round(x_at(before), 2), y]), es.key(before + 1, [round(x_at(before + 1), 2), y])]
    keys.append(es.key(CLOUD_LOOP, [round(x0, 2), y]))
    return es.track(path, "position", keys)


def clouds_tree():
    clouds = [es.sprite(f"cloud{n + 1}", f"levelMap/cloud{kind + 1}.png", (x0, y), opacity=alpha)
              for n, (kind, y, x0, _, alpha) in enumerate(CLOUD_RUNS)]
    return es.node("cloudAnimation", size=DESIGN, children=clouds)


def clouds_timeline():
    tracks = [cloud_track(f"cloud{n + 1}", kind, y, x0, crossings)
              for n, (kind, y, x0, crossings, _) in enumerate(CLOUD_RUNS)]
    return {"fps": FPS, "duration": CLOUD_LOOP,
            "animations": [{"name": "cloudAnimation", "start": 0, "end": CLOUD_LOOP}], "tracks": tracks}


# -- the map ----------------------------------------------------------------------------------------

MAP_LOOP = 240


def file_node(name, file, position, **extra):
    return es.node(name, position=position, type="file", file=file, **extra)


def map_tree():
    scenery = [es.sprite(f"flower{n + 1}", f"levelMap/flower{kind + 1}.png", at, anchor=[0.5, 0])
               for n, (at, kind) in enumerate(FLOWERS)]
    scenery += [es.sprite(f"flag{n + 1}", f"levelMap/flag{n % 2 + 1}.png", at, anchor=[0, 1])
                for n, at in enumerate(FLAG_AT)]
    trees = [file_node(f"SkTree{k + 1}", f"TreeSkeleton{k + 1}.csb", at)
             for k, at in enumerate(TREE_AT)]
    buttons = [{"type": "button", "name": f"Button{n}", "normal": f"levelMap/level{n}.png",
                "pressed": f"levelMap/level{n}_pressed.png", "size": [BADGE, BADGE], "position": list(at)}
               for n, at in enumerate(BUTTON_AT, 1)]
    # The right-hand pair flies the other way.
    pigeons = [file_node(f"pigeon{i}", f"pigeon_{i}.csb", at, z=2, **({"scale": [-1, 1]} if i else {}))
               for i, at in enumerate(PIGEON_AT)]
    flies = [es.sprite(f"butterfly{n + 1}", f"levelMap/butterfly{n + 1}.png", loop[0], z=2)
             for n, loop in enumerate(BUTTERFLY_LOOPS)]
    bg = es.sprite("bg", "levelMap/map.png", (W / 2, H / 2),
                   children=[*scenery, *trees, *buttons, *pigeons, *flies])
    return es.node("SelectionScence", size=DESIGN, children=[bg])


def butterfly_tracks(n, loop):
    path = f"bg/butterfly{n + 1}"
    leg = MAP_LOOP // len(loop)
    corners = loop + [loop[0]]
    keys = [es.key(i * leg, list(at), "sineInOut") for i, at in enumerate(corners)]
    keys[-1].pop("ease")
    return [
        es.track(path, "position", keys),
        swing(path, "scale", [1, 1], [0.25, 1], 8, MAP_LOOP, 2 * n),
        swing(path, "rotation", -12, 12, MAP_LOOP // 2, MAP_LOOP, 20 * n),
    ]


def map_timeline():
    tracks = []
    for n in range(len(FLOWERS)):
        period = (120, 80, 240)[n % 3]
        tracks.append(swing(f"bg/flower{n + 1}", "rotation", -7, 7, period, MAP_LOOP, (n * 26) % period // 2 * 2))
    for n in range(len(FLAG_AT)):
        tracks += [
            swing(f"bg/flag{n + 1}", "scale", [1, 1], [0.8, 1.06], 60, MAP_LOOP, n * 14),
            swing(f"bg/flag{n + 1}", "rotation", -4, 6, 80, MAP_LOOP, n * 20),
        ]
    for n, loop in enumerate(BUTTERFLY_LOOPS):
        tracks += butterfly_tracks(n, loop)
    return {"fps": FPS, "duration": MAP_LOOP,
            "animations": [{"name": "TreeAnimationss", "start": 0, "end": MAP_LOOP}], "tracks": tracks}


def _box_distance(box, x, y):
    x0, y0, x1, y1 = box
    return math.hypot(max(x0 - x, 0, x - x1), max(y0 - y, 0, y - y1))


def _segment_distance(a, b, x, y):
    (ax, ay), (bx, by) = a, b
    length2 = (bx - ax) ** 2 + (by - ay) ** 2 or 1
    t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length2))
    return math.hypot(x - ax - t * (bx - ax), y - ay - t * (by - ay))


def check_layout():
    """The badges must be inside the screen, far enough apart to tap one without the next, clear of
    the menu in the lower left corner, and nothing on the map may cover one: trees, flowers,
    butterflies or pigeons (the flock the game adds included)."""
    r = BADGE / 2
    covers = []  # (what, box in scene points)
    for k, ((tx, ty), ((_, th), (cw, ch), overlap, (_, ay))) in enumerate(zip(TREE_AT, TREES), 1):
        covers.append((f"tree {k}", (tx - cw / 2, ty - 10, tx + cw / 2, ty + th - overlap + (1 - ay) * ch)))
    for n, ((fx, fy), _) in enumerate(FLOWERS, 1):
        fw, fh = FLOWER_SIZE
        covers.append((f"flower {n}", (fx - fw / 2, fy, fx + fw / 2, fy + fh)))
    px, py = PIGEON_AT[0]
    for dx, dy in [(0, 0)] + FLOCK:
        covers.append(("the flock", (px + dx - 26, py + dy - 20, px + dx + 26, py + dy + 20)))
    for i, (qx, qy) in enumerate(PIGEON_AT[1:], 1):
        covers.append((f"pigeon {i}", (qx - 26, qy - 20, qx + 26, qy + 20)))
    for n, (x, y) in enumerate(BUTTON_AT, 1):
        if not (r <= x <= W - r and r <= y <= H - r):
            raise GeneratorError(f"{MAP_SCENE}: level {n} is off the screen")
        if x < 200 and y < 100:
            raise GeneratorError(f"{MAP_SCENE}: level {n} sits on the menu")
        for m, (x2, y2) in enumerate(BUTTON_AT[n:], n + 1):
            if math.hypot(x - x2, y - y2) < BADGE + 10:
                raise GeneratorError(f"{MAP_SCENE}: levels {n} and {m} are too close to tell apart")
        for what, box in covers:
            if _box_distance(box, x, y) < r - 4:
                raise GeneratorError(f"{MAP_SCENE}: {what} covers level {n}")
        for k, loop in enumerate(BUTTERFLY_LOOPS, 1):
            for a, b in zip(loop, loop[1:] + loop[:1]):
                if _segment_distance(a, b, x, y) < r + BUTTERFLY_SIZE[0] / 2:
                    raise GeneratorError(f"{MAP_SCENE}: butterfly {k} flies over level {n}")


# --- the ambience sounds ---------------------------------------------------------------------------

RATE = 22050  # plenty for birdsong and soft pads, and half the work


def fold(samples, length):
    """Wraps everything rung past `length` onto the start, so the sound loops without a cut."""
    out = samples[:length]
    for i in range(length, len(samples)):
        out[i % length] += samples[i]
    return out


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def chirp(out, start, length, f0, f1, gain, wobble=0.0, wobble_rate=40.0):
    """One bird note: a quick slide from f0 to f1 with a soft swell, optionally warbling."""
    first = int(start * RATE)
    count = int(length * RATE)
    phase = 0.0
    for n in range(count):
        t = n / count
        f = f0 + (f1 - f0) * (3 * t * t - 2 * t * t * t)
        if wobble:
            f *= 1 + wobble * math.sin(2 * math.pi * wobble_rate * n / RATE)
        phase += f / RATE
        env = math.sin(math.pi * t) ** 2
        i = first + n
        if i < len(out):
            out[i] += gain * env * (math.sin(2 * math.pi * phase) + 0.12 * math.sin(4 * math.pi * phase))


def birdsong():
    """About five seconds of a garden: a robin's quick falling trills, a finch's "tweet-tweet"
    rising, a far-off warbler, and quiet gaps between, nothing ringing over the loop point."""
    seconds = 5.0
    out = [0.0] * int(seconds * RATE)
    rng = random.Random(11)
    # A robin: runs of short notes, falling in pitch.
    for at in (0.15, 2.6):
        for k in range(6):
            f = 4200 - 260 * k + rng.uniform(-80, 80)
            chirp(out, at + 0.075 * k, 0.06, f * 1.15, f, 0.5)
    # A finch: two rising tweets, answered a little later.
    for at in (1.05, 1.45, 3.6, 3.95):
        chirp(out, at, 0.12, 2600, 3900 + rng.uniform(-150, 150), 0.45)
    # A warbler further off: softer, long wavering notes.
    for at, f in ((0.85, 3100), (2.05, 3300), (3.2, 2950), (4.45, 3200)):
        chirp(out, at, 0.3, f, f * 0.92, 0.22, wobble=0.04, wobble_rate=28)
    # A few tiny pips in the distance.
    for k in range(7):
        chirp(out, 0.5 + 0.62 * k + rng.uniform(0, 0.1), 0.035, 5200, 5600, 0.16)
    return normalise(out, 0.55)


def periodic(freq, seconds):
    """The nearest frequency with a whole number of cycles in the loop, so a held tone joins itself."""
    return round(freq * seconds) / seconds


def pad_bed():
    """Eight seconds of a soft major pad (C, G, D, E: no chord to clash with any tune) swelling gently,
    with a few music-box notes from the same scale over it."""
    seconds = 8.0
    count = int(seconds * RATE)
    voices = [(note_freq("C3"), 0.30, 0.0), (note_freq("G3"), 0.22, 0.25), (note_freq("D4"), 0.16, 0.5),
              (note_freq("E4"), 0.15, 0.75), (note_freq("G4"), 0.10, 0.1)]
    out = [0.0] * count
    for freq, gain, swell_phase in voices:
        f = periodic(freq, seconds)
        f2 = periodic(freq * 1.003, seconds)  # a slightly detuned twin: a warm chorus
        step, step2, lfo = 2 * math.pi * f / RATE, 2 * math.pi * f2 / RATE, 2 * math.pi * 2 / count
        for i in range(count):
            swell = 0.7 + 0.3 * math.sin(lfo * i + 2 * math.pi * swell_phase)
            out[i] += gain * swell * (math.sin(step * i) + 0.5 * math.sin(step2 * i))
    bell = dict(shape=sound.sine, overtone=0.18, attack=0.005, decay=0.5, sustain=0.0, release=0.9)
    melody = [(0.5, "E5"), (1.5, "G5"), (2.5, "A5"), (3.75, "G5"), (4.5, "D5"), (5.5, "E5"), (6.5, "C5"),
              (7.25, "D5")]
    notes = [Note(start=at, length=0.6, freq=note_freq(name), gain=0.22, **bell) for at, name in melody]
    bells = fold(sound.render(notes, seconds + 1.5, rate=RATE), count)
    return normalise([a + b for a, b in zip(out, bells)], 0.45)


def shimmer():
    """Two and a half seconds of a light fluttering shimmer: high soft tones trembling at a wing
    beat's pace, with tiny twinkles; every rhythm is a whole number of times round the loop."""
    seconds = 2.5
    count = int(seconds * RATE)
    out = [0.0] * count
    tones = [(note_freq("E6"), 0.3, 0.0), (note_freq("G6"), 0.24, 0.33), (note_freq("C7"), 0.18, 0.66),
             (note_freq("D7"), 0.12, 0.5)]
    flutter = 16.0  # beats a second: 40 in the loop
    for freq, gain, phase in tones:
        step = 2 * math.pi * periodic(freq, seconds) / RATE
        beat = 2 * math.pi * flutter / RATE
        swell = 2 * math.pi / count
        for i in range(count):
            trem = 0.5 + 0.5 * math.sin(beat * i + 2 * math.pi * phase)
            amp = 0.6 + 0.4 * math.sin(swell * i + 2 * math.pi * phase)
            out[i] += gain * trem * trem * amp * math.sin(step * i)
    twinkle = dict(shape=sound.sine, attack=0.003, decay=0.12, sustain=0.0, release=0.15)
    notes = [Note(start=at, length=0.12, freq=note_freq(name), gain=0.12, **twinkle)
             for at, name in ((0.2, "A7"), (0.85, "E7"), (1.4, "G7"), (2.05, "C8"))]
    sparkles = fold(sound.render(notes, seconds + 0.5, rate=RATE), count)
    return normalise([a + b for a, b in zip(out, sparkles)], 0.4)


# --- writing it all --------------------------------------------------------------------------------

def generate(out):
    check_layout()
    save_png(out, "levelMap/map.png", map_image())
    for n in range(1, 11):
        save_png(out, f"levelMap/level{n}.png", badge(n))
        save_png(out, f"levelMap/level{n}_pressed.png", badge(n, pressed=True))
    for kind in range(len(FLOWER_COLOURS)):
        save_png(out, f"levelMap/flower{kind + 1}.png", flower(kind))
    save_png(out, "levelMap/flag1.png", flag((240, 70, 110)))
    save_png(out, "levelMap/flag2.png", flag((250, 190, 30)))
    save_png(out, "levelMap/butterfly1.png", butterfly((250, 120, 180), (255, 200, 60)))
    save_png(out, "levelMap/butterfly2.png", butterfly((110, 170, 250), (190, 130, 240)))
    for i, (body, sheen, wing) in enumerate(PIGEONS):
        save_png(out, f"levelMap/pigeon{i}.png", pigeon_body(body, sheen))
        save_png(out, f"levelMap/pigeonWing{i}.png", pigeon_wing(wing))
        es.write_scene(out, f"scenes/pigeon_{i}.csb", pigeon_tree(i), pigeon_timeline(i))
    save_png(out, "levelMap/treeShadow.png", tree_shadow())
    for kind in range(len(TREES)):
        save_png(out, f"levelMap/trunk{kind + 1}.png", trunk(kind))
        save_png(out, f"levelMap/crown{kind + 1}.png", crown(kind))
        es.write_scene(out, f"scenes/TreeSkeleton{kind + 1}.csb", tree_tree(kind), tree_timeline(kind))
    for kind in range(len(CLOUDS)):
        save_png(out, f"levelMap/cloud{kind + 1}.png", cloud(kind))
    es.write_scene(out, CLOUD_SCENE, clouds_tree(), clouds_timeline())
    es.write_scene(out, MAP_SCENE, map_tree(), map_timeline())
    save_png(out, "particles/clickSparkle.png", sparkle_texture())
    particles.write_plist(out, SPARKLE, CLICK_SPARKLE)
    sound.write_mp3(out, "sounds/birds-sound.mp3", birdsong(), rate=RATE)
    sound.write_mp3(out, "sounds/merge-with-bg.mp3", pad_bed(), rate=RATE)
    sound.write_mp3(out, "sounds/butterfly-move.mp3", shimmer(), rate=RATE)
