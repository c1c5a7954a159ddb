"""The three drives: the princess's pink car taking her to the tailor, the cake shop and the spa.

Each drive is one street, "GoingShop.csb", "GoingForCakeShop.csb" and "GoingForSpa.csb", twice as
wide as the screen (1280 x 960, origin at the lower left). The game places the root at (0, 0) and
scrolls it 640 points to the left while the car drives, so the left half is the street where the car
first stops (two little houses, shared by all three drives) and the right half is the place it
drives to, with a big sign and the door the princess steps out at. The root's child "bg" holds the
drawn street, the trees, bushes, clouds, the sun and the two butterflies "ButterFly" and
"ButterFly2" (their wings are flapped by the game). The looping animation "TreeAnimation" sways the
trees and bushes, drifts the clouds and rocks the sun; it never keys "bg", the butterflies or the
root, which the game moves or animates itself.

Also the car the game builds from parts (body, ground shadow, two wheels with a hub cap and a heart
each), its exhaust puffs, the butterfly's wing frames, the spa speech lines and the drives' sounds.
"""

import io
import math
import random

from PIL import Image, ImageChops, ImageFilter

from lib import editor_scene as es, particles, sound, spoken
from lib.colour import GOLD, mix, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.lettering import fitted_size, lettering, text_width
from lib.output import GeneratorError
from lib.shapes import heart_points
from lib.sound import SAMPLE_RATE, Note, normalised, note_freq

STREET = (1280, 960)
HALF = 640

# Bands of the street, in root points from the bottom (y up).
VERGE_TOP = 84
ROAD_TOP = 290
CURB_TOP = 310
WALK_TOP = 400  # where the buildings stand
LANE_Y = 205

SKY_TOP = (96, 180, 250)
SKY_LOW = (206, 238, 255)
HILL = (150, 214, 120)
HILL_FAR = (186, 228, 160)
ASPHALT = (118, 114, 140)
CURB = (214, 210, 226)
WALK = (250, 226, 204)
WALK_LINE = (226, 196, 176)
GRASS = (110, 196, 90)
PINK = (250, 120, 182)
GLASS = (170, 224, 255)


class View:
    """Draws on one half of the street in root points (y up): the half's canvas starts at root x `x0`."""

    def __init__(self, canvas, x0):
        self.c = canvas
        self.x0 = x0
        self.h = canvas.height

    def p(self, x, y):
        return (x - self.x0, self.h - y)

    def box(self, x0, y0, x1, y1):
        return (min(x0, x1) - self.x0, self.h - max(y0, y1), max(x0, x1) - self.x0, self.h - min(y0, y1))

    def rect(self, x0, y0, x1, y1, fill):
        self.c.rect(*self.box(x0, y0, x1, y1), fill)

    def rounded(self, x0, y0, x1, y1, r, fill):
        self.c.rounded(*self.box(x0, y0, x1, y1), r, fill)

    def ellipse(self, x0, y0, x1, y1, fill):
        self.c.ellipse(*self.box(x0, y0, x1, y1), fill)

    def circle(self, cx, cy, r, fill):
        self.c.circle(cx - self.x0, self.h - cy, r, fill)

    def polygon(self, pts, fill):
        self.c.polygon([self.p(x, y) for x, y in pts], fill)

    def line(self, pts, fill, width):
        self.c.line([self.p(x, y) for x, y in pts], fill, width)

    def outlined(self, shapes, fill, width=4):
        """lib.draw.outlined with every shape given in root points."""
        local = []
        for shape in shapes:
            kind, args = shape[0], shape[1:]
            if kind == "circle":
                cx, cy, r = args
                local.append(("circle", cx - self.x0, self.h - cy, r))
            elif kind == "rounded":
                x0, y0, x1, y1, r = args
                local.append(("rounded", *self.box(x0, y0, x1, y1), r))
            else:
                local.append(("polygon", [self.p(x, y) for x, y in args[0]]))
        outlined(self.c, local, fill, width=width)

    def label(self, text, cx, cy, size, **kwargs):
        self.c.label(text, cx - self.x0, self.h - cy, size, **kwargs)


# --- the street ------------------------------------------------------------------------------------

# Rolling hills behind the houses, in root points: (centre x, centre y, half width, half height).
HILLS_FAR = [(120, 420, 300, 210), (700, 430, 360, 190), (1200, 420, 300, 220)]
HILLS_NEAR = [(380, 400, 330, 150), (980, 400, 300, 130)]


def sky(c):
    """The sky blend over the whole half (the street's bands cover its lower part)."""
    big = c.big
    column = Image.new("RGBA", (1, big.height))
    for y in range(big.height):
        t = min(1.0, y / (big.height * 0.62))
        column.putpixel((0, y), mix(SKY_TOP, SKY_LOW, t) + (255,))
    big.paste(column.resize(big.size, Image.NEAREST), (0, 0))


def street_bands(v):
    """Hills, the pavement, the curb, the road with its dashed middle line and the grass verge. Every
    mark is placed in root points, so the two halves join without a seam."""
    for hills, colour in ((HILLS_FAR, HILL_FAR), (HILLS_NEAR, HILL)):
        for cx, cy, rx, ry in hills:
            v.ellipse(cx - rx, cy - ry, cx + rx, cy + ry, colour)
    x0, x1 = v.x0 - 10, v.x0 + HALF + 10
    v.rect(x0, CURB_TOP, x1, WALK_TOP, WALK)
    v.rect(x0, WALK_TOP - 4, x1, WALK_TOP, WALK_LINE)
    for x in range(0, STREET[0] + 1, 80):  # paving slabs, a little slanted for depth
        v.line([(x + 8, WALK_TOP - 4), (x - 8, CURB_TOP + 2)], WALK_LINE, 3)
    v.rect(x0, 355 - 1.5, x1, 355 + 1.5, WALK_LINE)
    v.rect(x0, ROAD_TOP, x1, CURB_TOP, CURB)
    v.rect(x0, CURB_TOP - 4, x1, CURB_TOP, WHITE)
    v.rect(x0, ROAD_TOP, x1, ROAD_TOP + 4, shade(CURB, 0.78))
    v.rect(x0, VERGE_TOP, x1, ROAD_TOP, ASPHALT)
    v.rect(x0, ROAD_TOP - 8, x1, ROAD_TOP, shade(ASPHALT, 0.85))
    for x in range(-20, STREET[0] + 40, 120):
        v.rounded(x, LANE_Y - 6, x + 64, LANE_Y + 6, 5, (255, 244, 200))
    v.rect(x0, 0, x1, VERGE_TOP, GRASS)
    v.rect(x0, VERGE_TOP - 6, x1, VERGE_TOP, shade(GRASS, 0.82))
    for x in range(6, STREET[0], 34):  # tufts along the verge
        v.polygon([(x, VERGE_TOP - 6), (x + 6, VERGE_TOP + 6), (x + 12, VERGE_TOP - 6)], shade(GRASS, 0.82))
    for i, x in enumerate(range(30, STREET[0], 74)):  # little flowers in the grass
        y = 30 + (i * 17) % 34
        colour = ((255, 120, 170), (255, 230, 90), WHITE, (190, 150, 255))[i % 4]
        v.line([(x, y - 12), (x, y)], shade(GRASS, 0.7), 2.5)
        v.circle(x, y, 8, INK)
        v.circle(x, y, 6.5, colour)
        v.circle(x, y, 2.5, (255, 170, 40))


def window(v, x0, y0, x1, y1, frame=WHITE, box_colour=None):
    """A four-pane window with a white frame, a shine and, when `box_colour` is given, a flower box."""
    v.outlined([("rounded", x0, y0, x1, y1, 6)], frame, width=3)
    v.rect(x0 + 6, y0 + 6, x1 - 6, y1 - 6, GLASS)
    v.polygon([(x0 + 10, y1 - 10), (x0 + 26, y1 - 10), (x0 + 10, y1 - 30)], WHITE)
    v.rect((x0 + x1) / 2 - 2.5, y0 + 6, (x0 + x1) / 2 + 2.5, y1 - 6, frame)
    v.rect(x0 + 6, (y0 + y1) / 2 - 2.5, x1 - 6, (y0 + y1) / 2 + 2.5, frame)
    if box_colour:
        v.outlined([("rounded", x0 - 6, y0 - 16, x1 + 6, y0 + 2, 4)], box_colour, width=3)
        for i, colour in enumerate(((255, 90, 140), (255, 210, 60), (250, 250, 250), (255, 120, 60))):
            fx = x0 + (x1 - x0) * (i + 0.5) / 4
            v.circle(fx, y0 + 6, 8, (80, 170, 80))
            v.circle(fx, y0 + 9, 5, colour)


def house_a(v):
    """A yellow cottage with a red roof, a chimney and a round-topped door."""
    x0, x1, top = 40, 280, 630
    v.outlined([("rounded", 230, 660, 258, 740, 3)], (200, 96, 84), width=3)  # chimney
    v.outlined([("rounded", x0, WALK_TOP - 4, x1, top, 4)], (255, 224, 120))
    v.rect(x0 + 4, WALK_TOP - 2, x1 - 4, WALK_TOP + 16, (236, 196, 96))
    v.outlined([("polygon", [(x0 - 26, top - 6), ((x0 + x1) / 2, 770), (x1 + 26, top - 6)])], (236, 84, 96))
    for i in range(1, 4):  # roof tiles
        y = top + i * 33
        half = (x1 - x0) / 2 + 26 - i * 33 * (x1 - x0 + 52) / 2 / (770 - top + 6)
        v.line([((x0 + x1) / 2 - half + 8, y), ((x0 + x1) / 2 + half - 8, y)], shade((236, 84, 96), 0.78), 3)
    v.outlined([("circle", (x0 + x1) / 2, 690, 20)], WHITE, width=3)
    v.circle((x0 + x1) / 2, 690, 14, GLASS)
    window(v, 62, 500, 128, 580, box_colour=(170, 96, 48))
    window(v, 192, 500, 258, 580, box_colour=(170, 96, 48))
    v.outlined([("rounded", 136, WALK_TOP - 4, 184, 482, 22)], (120, 190, 250), width=3)
    v.circle(174, 440, 4, GOLD)
    v.outlined([("rounded", 126, WALK_TOP - 8, 194, WALK_TOP + 2, 3)], (210, 205, 220), width=3)


def house_b(v):
    """A mint house with a rounded purple roof, a round attic window and a striped door."""
    x0, x1, top = 360, 590, 600
    v.outlined([("rounded", x0, WALK_TOP - 4, x1, top, 4)], (172, 232, 212))
    v.rect(x0 + 4, WALK_TOP - 2, x1 - 4, WALK_TOP + 16, (136, 204, 184))
    roof = (168, 112, 214)
    v.outlined([("rounded", x0 - 20, top - 10, x1 + 20, top + 30, 14),
                ("circle", (x0 + x1) / 2, top + 20, 92)], roof)
    v.rect(x0 - 16, top - 6, x1 + 16, top, shade(roof, 0.75))
    v.outlined([("circle", (x0 + x1) / 2, top + 48, 30)], WHITE, width=3)
    v.circle((x0 + x1) / 2, top + 48, 23, GLASS)
    v.polygon([((x0 + x1) / 2 - 14, top + 60), ((x0 + x1) / 2 - 2, top + 64), ((x0 + x1) / 2 - 16, top + 46)], WHITE)
    window(v, 380, 490, 450, 566, box_colour=(250, 150, 190))
    window(v, 500, 490, 570, 566, box_colour=(250, 150, 190))
    v.outlined([("rounded", 452, WALK_TOP - 4, 498, 474, 6)], (250, 170, 90), width=3)
    for y in (420, 440, 460):
        v.rect(456, y - 2, 494, y + 2, (232, 136, 60))
    v.circle(488, 430, 4, WHITE)


def street_half():
    """The left half: where the car first stops (the same street on all three drives)."""
    c = Canvas(HALF, STREET[1])
    sky(c)
    v = View(c, 0)
    street_bands(v)
    house_a(v)
    house_b(v)
    return c.image()


# --- the places the car drives to ------------------------------------------------------------------

SHOP_X = (700, 1220)
SHOP_TOP = 700
DOOR_X = 973  # the princess steps out of the car right in front of the door
AWNING = (545, 600)
SIGN_BOX = (752, 606, 1168, 694)
MEDAL_AT = (960, 752)

THEMES = {
    "tailor": {
        "wall": (252, 206, 230), "trim": (200, 120, 190), "awning": (236, 90, 150),
        "board": (120, 70, 176), "text": "TAILOR", "letters": ((255, 236, 130), (250, 170, 40)),
        "door": (150, 100, 210),
    },
    "cake": {
        "wall": (255, 242, 218), "trim": (250, 160, 196), "awning": (80, 200, 170),
        "board": (136, 82, 60), "text": "CAKE SHOP", "letters": ((255, 200, 230), (250, 110, 170)),
        "door": (250, 140, 180),
    },
    "spa": {
        "wall": (206, 240, 244), "trim": (120, 200, 210), "awning": (176, 136, 232),
        "board": (36, 166, 170), "text": "SPA", "letters": (WHITE, (200, 250, 246)),
        "door": (120, 190, 200),
    },
}


def awning(v, colour):
    x0, x1 = SHOP_X[0] - 14, SHOP_X[1] + 14
    y0, y1 = AWNING
    v.outlined([("rounded", x0, y0, x1, y1, 6)], WHITE)
    stripes = 14
    step = (x1 - x0) / stripes
    for i in range(0, stripes, 2):
        v.rect(x0 + i * step + 2, y0 + 2, x0 + (i + 1) * step, y1 - 2, colour)
    for i in range(stripes):  # scalloped lower edge
        cx = x0 + (i + 0.5) * step
        v.circle(cx, y0, step / 2 + 3, INK)
    for i in range(stripes):
        cx = x0 + (i + 0.5) * step
        v.circle(cx, y0, step / 2, colour if i % 2 == 0 else WHITE)
    v.rect(x0 + 3, y1 - 12, x1 - 3, y1 - 3, shade(colour, 0.8))


def shop_window(v, x0, x1, frame):
    y0, y1 = 430, 530
    v.outlined([("rounded", x0, y0, x1, y1, 8)], frame, width=3)
    v.rect(x0 + 7, y0 + 7, x1 - 7, y1 - 7, (224, 244, 255))
    return x0 + 7, y0 + 7, x1 - 7, y1 - 7


def shine(v, x0, y1):
    v.polygon([(x0 + 6, y1 - 6), (x0 + 30, y1 - 6), (x0 + 6, y1 - 34)], (246, 252, 255))


def shop_front(v, theme):
    """The building every destination shares: walls, a top edge, an awning over a door and two shop
    windows, the sign board and a round medallion on top. Returns the two windows' glass boxes."""
    x0, x1 = SHOP_X
    wall, trim = theme["wall"], theme["trim"]
    v.outlined([("rounded", x0, WALK_TOP - 4, x1, SHOP_TOP, 4)], wall)
    v.rect(x0 + 4, WALK_TOP - 2, x1 - 4, WALK_TOP + 20, shade(wall, 0.86))
    v.outlined([("rounded", x0 - 16, SHOP_TOP - 6, x1 + 16, SHOP_TOP + 18, 6)], trim)
    for x in (x0 + 14, x1 - 14):  # corner pillars
        v.rect(x - 8, WALK_TOP + 20, x + 8, SHOP_TOP - 6, shade(wall, 0.92))
    left = shop_window(v, x0 + 36, DOOR_X - 56, trim)
    right = shop_window(v, DOOR_X + 56, x1 - 36, trim)
    door = theme["door"]
    v.outlined([("rounded", DOOR_X - 44, WALK_TOP - 4, DOOR_X + 44, 536, 10)], trim)
    v.outlined([("rounded", DOOR_X - 34, WALK_TOP, DOOR_X + 34, 526, 8)], door, width=3)
    v.rounded(DOOR_X - 24, 440, DOOR_X + 24, 514, 6, (224, 244, 255))
    v.circle(DOOR_X + 24, 426, 4, GOLD)
    v.outlined([("rounded", DOOR_X - 22, 470, DOOR_X + 22, 494, 4)], WHITE, width=2)
    v.label("OPEN", DOOR_X, 482, 11, fill=(230, 60, 110), outline=WHITE, outline_width=0.5)
    v.outlined([("rounded", DOOR_X - 56, WALK_TOP - 10, DOOR_X + 56, WALK_TOP + 2, 3)], (210, 205, 220), width=3)
    awning(v, theme["awning"])
    # The sign: a framed board with the shop's name in big shiny letters.
    sx0, sy0, sx1, sy1 = SIGN_BOX
    v.outlined([("rounded", sx0, sy0, sx1, sy1, 16)], GOLD, width=4)
    v.rounded(sx0 + 7, sy0 + 7, sx1 - 7, sy1 - 7, 11, theme["board"])
    for x in (sx0 + 18, sx1 - 18):
        for y in (sy0 + 18, sy1 - 18):
            v.circle(x, y, 4, GOLD)
    # The letters are drawn on a canvas of the board's size: lettering works on its whole canvas.
    text = theme["text"]
    top, bottom = theme["letters"]
    board = Canvas(int(sx1 - sx0), int(sy1 - sy0))
    size = fitted_size(text, 66, board.width - 70, outline_width=5)
    lettering(board, text, board.width / 2, board.height / 2 - 2, size, top, bottom, outline_width=4.5, rim_width=2)
    left_x, top_y = v.p(sx0, sy1)
    v.c.big.alpha_composite(board.big, (v.c.s(left_x), v.c.s(top_y)))
    mx, my = MEDAL_AT
    v.outlined([("circle", mx, my, 46)], GOLD, width=4)
    v.circle(mx, my, 38, WHITE)
    return left, right


def scissors(v, cx, cy):
    """Open scissors, handles down: the tailor's medallion."""
    blade = (200, 206, 226)
    for side in (-1, 1):
        pts = [(cx - side * 6, cy - 6), (cx + side * 26, cy + 26), (cx + side * 20, cy + 30), (cx - side * 12, cy)]
        v.outlined([("polygon", pts)], blade, width=2.5)
    for dx in (-13, 13):
        v.outlined([("circle", cx + dx, cy - 17, 11)], (236, 84, 150), width=2.5)
        v.circle(cx + dx, cy - 17, 5.5, WHITE)
    v.circle(cx, cy - 3, 3.5, GOLD)


def cupcake(v, cx, cy, scale=1.0, icing=(255, 170, 210)):
    """A cupcake with a cherry; (cx, cy) is the top of its paper cup."""
    s = scale
    cup = [(cx - 22 * s, cy), (cx + 22 * s, cy), (cx + 15 * s, cy - 26 * s), (cx - 15 * s, cy - 26 * s)]
    v.outlined([("polygon", cup)], (250, 200, 120), width=2.5)
    for i in (-1, 0, 1):
        v.line([(cx + i * 10 * s, cy - 2 * s), (cx + i * 7 * s, cy - 24 * s)], (220, 160, 90), 2 * s)
    v.outlined([("circle", cx - 12 * s, cy + 6 * s, 13 * s), ("circle", cx + 12 * s, cy + 6 * s, 13 * s),
                ("circle", cx, cy + 16 * s, 15 * s)], icing, width=2.5)
    v.outlined([("circle", cx, cy + 32 * s, 7 * s)], (230, 40, 70), width=2)
    v.circle(cx - 2 * s, cy + 34 * s, 2 * s, WHITE)


def lotus(v, cx, cy):
    """A pink lotus on a leaf, the spa's medallion: five pointed petals fanning out from (cx, cy)."""
    petal = (255, 150, 200)
    half = [(9 * math.sin(t), 15 * (1 - math.cos(t))) for t in (math.pi * i / 23 for i in range(24))]
    outline = half + [(-x, y) for x, y in reversed(half)]  # from the foot up to the tip and back
    for angle, colour in ((-60, shade(petal, 0.9)), (60, shade(petal, 0.9)), (-30, petal), (30, petal),
                          (0, (255, 190, 222))):
        a = math.radians(angle)
        pts = [(cx + x * math.cos(a) + y * math.sin(a), cy - 10 - x * math.sin(a) + y * math.cos(a))
               for x, y in outline]
        v.outlined([("polygon", pts)], colour, width=2.5)
    v.outlined([("rounded", cx - 24, cy - 16, cx + 24, cy - 8, 4)], (90, 190, 120), width=2.5)


_DESTINATION_STREET = []


def destination_street():
    """A fresh canvas holding the right half's sky and street, drawn once for all three places."""
    if not _DESTINATION_STREET:
        c = Canvas(HALF, STREET[1])
        sky(c)
        street_bands(View(c, HALF))
        _DESTINATION_STREET.append(c.big)
    c = Canvas(HALF, STREET[1])
    c.big.paste(_DESTINATION_STREET[0], (0, 0))
    return View(c, HALF)


def tailor_shop():
    v = destination_street()
    c = v.c
    theme = THEMES["tailor"]
    left, right = shop_front(v, theme)
    scissors(v, *MEDAL_AT)
    # A dress on a dress form in one window, rolls of cloth in the other.
    lx0, ly0, lx1, ly1 = left
    mx = (lx0 + lx1) / 2
    v.outlined([("rounded", mx - 3, ly0, mx + 3, ly0 + 26, 2)], (150, 110, 80), width=2)
    v.outlined([("polygon", [(mx - 16, ly1 - 12), (mx + 16, ly1 - 12), (mx + 10, ly0 + 50), (mx + 34, ly0 + 22),
                             (mx - 34, ly0 + 22), (mx - 10, ly0 + 50)])], (250, 110, 170), width=2.5)
    v.outlined([("circle", mx, ly1 - 8, 8)], (240, 220, 200), width=2.5)
    for dx in (-12, 0, 12):
        v.circle(mx + dx, ly0 + 32, 2.5, WHITE)
    rx0, ry0, rx1, ry1 = right
    for i, colour in enumerate(((120, 180, 250), (255, 200, 70), (170, 120, 230), (120, 210, 150))):
        x = rx0 + 14 + i * (rx1 - rx0 - 28) / 3.2
        v.outlined([("rounded", x, ry0, x + 26, ry1 - 14 - (i % 2) * 12, 5)], colour, width=2.5)
        v.line([(x + 13, ry0 + 6), (x + 13, ry1 - 22 - (i % 2) * 12)], shade(colour, 0.8), 2)
    shine(v, lx0, ly1)
    shine(v, rx0, ry1)
    return c.image()


def cake_shop():
    v = destination_street()
    c = v.c
    theme = THEMES["cake"]
    left, right = shop_front(v, theme)
    # Icing dripping over the top edge of the building.
    x0, x1 = SHOP_X[0] - 16, SHOP_X[1] + 16
    drips = []
    for i in range(15):
        cx = x0 + 18 + i * (x1 - x0 - 36) / 14
        drips.append(("circle", cx, SHOP_TOP - 4, 9 + 5 * (i % 3 == 1)))
    v.outlined([("rounded", x0, SHOP_TOP, x1, SHOP_TOP + 20, 8)] + drips, (255, 170, 210), width=3)
    cupcake(v, MEDAL_AT[0], MEDAL_AT[1] - 12)
    lx0, ly0, lx1, ly1 = left
    mx = (lx0 + lx1) / 2
    # A three-tier cake on a stand.
    v.outlined([("rounded", mx - 30, ly0 + 2, mx + 30, ly0 + 8, 3), ("rounded", mx - 4, ly0 + 6, mx + 4, ly0 + 16, 2)],
               (200, 206, 226), width=2)
    for i, (w, colour) in enumerate(((52, (255, 236, 240)), (38, (255, 170, 200)), (24, (255, 236, 240)))):
        y = ly0 + 16 + i * 22
        v.outlined([("rounded", mx - w / 2, y, mx + w / 2, y + 22, 4)], colour, width=2.5)
        v.rect(mx - w / 2 + 2, y + 15, mx + w / 2 - 2, y + 19, (250, 110, 160))
    v.outlined([("circle", mx, ly0 + 88, 5)], (230, 40, 70), width=2)
    rx0, ry0, rx1, ry1 = right
    for i, icing in enumerate(((255, 170, 210), (150, 220, 255), (255, 236, 150))):
        cupcake(v, rx0 + 22 + i * (rx1 - rx0 - 44) / 2, ry0 + 32, 0.62, icing)
    shine(v, lx0, ly1)
    shine(v, rx0, ry1)
    return c.image()


def spa_shop():
    v = destination_street()
    c = v.c
    theme = THEMES["spa"]
    left, right = shop_front(v, theme)
    # Bubbles rising beside the medallion.
    lotus(v, MEDAL_AT[0], MEDAL_AT[1] - 12)
    for x, y, r in ((728, 730, 10), (748, 760, 6), (1190, 736, 11), (1172, 770, 7), (706, 760, 5), (1212, 772, 5)):
        v.outlined([("circle", x, y, r)], (230, 250, 255), width=2)
        v.circle(x - r * 0.35, y + r * 0.35, r * 0.28, WHITE)
    lx0, ly0, lx1, ly1 = left
    # Rolled towels stacked in a little pyramid.
    for row, count in enumerate((3, 2, 1)):
        for i in range(count):
            x = (lx0 + lx1) / 2 + (i - (count - 1) / 2) * 30
            y = ly0 + 16 + row * 26
            colour = ((255, 190, 220), (200, 236, 255), (255, 244, 200))[(row + i) % 3]
            v.outlined([("circle", x, y, 13)], colour, width=2.5)
            v.circle(x, y, 6, shade(colour, 0.85))
            v.circle(x, y, 2.5, colour)
    rx0, ry0, rx1, ry1 = right
    # A potted plant and two candles.
    px = rx0 + 34
    for dx, dy in ((-14, 40), (0, 54), (14, 40), (-8, 24), (8, 24)):
        v.outlined([("circle", px + dx, ry0 + dy, 11)], (90, 190, 110), width=2)
    v.outlined([("polygon", [(px - 16, ry0 + 22), (px + 16, ry0 + 22), (px + 11, ry0), (px - 11, ry0)])],
               (236, 140, 100), width=2.5)
    for i, x in enumerate((rx1 - 58, rx1 - 28)):
        h = 30 + 12 * i
        v.outlined([("rounded", x - 9, ry0, x + 9, ry0 + h, 3)], (255, 248, 236), width=2.5)
        v.outlined([("polygon", [(x, ry0 + h + 18), (x - 6, ry0 + h + 6), (x, ry0 + h + 2), (x + 6, ry0 + h + 6)])],
                   (255, 190, 60), width=2)
    shine(v, lx0, ly1)
    shine(v, rx0, ry1)
    return c.image()


# --- scenery that moves: trees, bushes, clouds, the sun --------------------------------------------

TREE_SIZE = (190, 290)
BUSH_SIZE = (110, 62)
CLOUD_SIZE = (170, 84)
SUN_SIZE = 132


def tree():
    """A round leafy tree with pink blossoms; its trunk foot is the middle of the image's lower edge
    (the scene anchors it there, so it sways from the ground)."""
    w, h = TREE_SIZE
    c = Canvas(w, h)
    outlined(c, [("polygon", [(w / 2 - 13, h - 2), (w / 2 + 13, h - 2), (w / 2 + 9, 150), (w / 2 - 9, 150)]),
                 ("polygon", [(w / 2 + 4, 190), (w / 2 + 40, 140), (w / 2 + 46, 146), (w / 2 + 8, 206)])],
             (170, 108, 64), width=4)
    crown = [("circle", 95, 100, 62), ("circle", 52, 120, 42), ("circle", 138, 120, 42), ("circle", 70, 64, 44),
             ("circle", 122, 62, 46), ("circle", 95, 148, 40)]
    outlined(c, crown, (96, 190, 90), width=4)
    for x, y, r in ((78, 56, 24), (120, 52, 22), (48, 108, 18), (98, 96, 26)):
        c.circle(x, y, r, (136, 214, 110))
    for x, y in ((60, 84), (132, 92), (96, 130), (150, 132), (40, 132), (110, 40), (82, 110), (70, 42)):
        c.polygon(star_points(x, y, 8, 4, points=5), (255, 150, 200))
        c.circle(x, y, 2.5, (255, 236, 120))
    return c.image()


def bush():
    """A flower bush standing on its lower edge."""
    w, h = BUSH_SIZE
    c = Canvas(w, h)
    outlined(c, [("circle", 30, 40, 24), ("circle", 55, 30, 28), ("circle", 82, 40, 24),
                 ("rounded", 8, 38, 102, h - 3, 10)], (80, 176, 90), width=3.5)
    c.circle(50, 22, 13, (120, 206, 112))
    for i, (x, y) in enumerate(((24, 30), (46, 18), (66, 26), (88, 36), (36, 46), (60, 44), (80, 52))):
        colour = ((255, 90, 140), (255, 214, 60), WHITE, (186, 132, 255))[i % 4]
        c.polygon(star_points(x, y, 8, 4.5, points=5), INK)
        c.polygon(star_points(x, y, 6.5, 3.5, points=5), colour)
        c.circle(x, y, 2.2, (255, 170, 40))
    return c.image()


def cloud():
    w, h = CLOUD_SIZE
    c = Canvas(w, h)
    shapes = [("circle", 50, 50, 28), ("circle", 86, 38, 34), ("circle", 122, 50, 28),
              ("rounded", 22, 46, 150, 78, 16)]
    outlined(c, shapes, WHITE, outline=(170, 200, 236), width=3)
    c.ellipse(64, 18, 100, 32, (255, 255, 255))
    c.rounded(30, 66, 142, 74, 4, (226, 238, 252))
    return c.image()


def sun():
    """A smiling sun with twelve rays (the animation rocks it gently from side to side)."""
    s = SUN_SIZE
    c = Canvas(s, s)
    m = s / 2
    for i in range(12):
        a = math.radians(i * 30)
        tip = (m + 62 * math.cos(a), m + 62 * math.sin(a))
        left = (m + 42 * math.cos(a - 0.2), m + 42 * math.sin(a - 0.2))
        right = (m + 42 * math.cos(a + 0.2), m + 42 * math.sin(a + 0.2))
        outlined(c, [("polygon", [left, tip, right])], (255, 190, 40), outline=(236, 140, 30), width=2.5)
    outlined(c, [("circle", m, m, 40)], (255, 222, 70), outline=(236, 140, 30), width=3)
    for dx in (-13, 13):
        c.circle(m + dx, m - 6, 4.5, INK)
        c.circle(m + dx - 1.5, m - 7.5, 1.5, WHITE)
    c.arc(m, m + 2, 15, 25, 155, INK, 4)
    for dx in (-24, 24):
        c.circle(m + dx, m + 8, 6, (255, 160, 120))
    return c.image()


# --- the butterfly ---------------------------------------------------------------------------------

BUTTERFLY_SIZE = (60, 50)
# How open the wings are on each frame of a ten-frame beat: two flaps, then a short glide with the
# wings spread. The game shows the 100 frames at 0.1 s each, so a flap takes 0.4 s.
WING_BEAT = [1.0, 0.55, 0.18, 0.55, 1.0, 0.55, 0.18, 0.55, 1.0, 1.0]


# One spread wing pair of the right side, from the body outwards (x) and down (y); the left side is
# its mirror image.
UPPER_WING = [(1, 24), (4, 12), (11, 4), (21, 1), (28, 5), (27, 15), (20, 23), (1, 27)]
LOWER_WING = [(1, 26), (14, 27), (21, 33), (20, 42), (13, 47), (6, 42), (1, 33)]


def butterfly(openness):
    """The butterfly seen from above, wings folded to `openness` (1 = spread, small = nearly shut)."""
    w, h = BUTTERFLY_SIZE
    c = Canvas(w, h)
    m = w / 2

    def wing(points, side):
        return [(m + side * (1.5 + x * openness), y) for x, y in points]

    for side in (-1, 1):
        outlined(c, [("polygon", wing(LOWER_WING, side))], (255, 186, 70), width=2.2)
        outlined(c, [("polygon", wing(UPPER_WING, side))], (255, 110, 186), width=2.2)
        if openness > 0.3:
            c.circle(m + side * (1.5 + 18 * openness), 10, 2.5 + 2 * openness, WHITE)
            c.circle(m + side * (1.5 + 10 * openness), 18, 1.5 + 1.5 * openness, (255, 200, 230))
            c.circle(m + side * (1.5 + 12 * openness), 38, 1.5 + 1.5 * openness, (255, 110, 186))
    outlined(c, [("rounded", m - 2.2, 12, m + 2.2, 40, 2.2), ("circle", m, 10, 3.6)], (96, 52, 140), width=1.8)
    c.line([(m - 1.5, 7), (m - 6, 1.8)], INK, 1.4)
    c.line([(m + 1.5, 7), (m + 6, 1.8)], INK, 1.4)
    c.circle(m - 6, 1.8, 1.3, INK)
    c.circle(m + 6, 1.8, 1.3, INK)
    return c.image()


# --- the car ---------------------------------------------------------------------------------------

CAR_SIZE = (700, 300)
# Where the game puts the parts, in the car's own space (origin at the lower left, y up).
SHADOW_AT = (448.5, -41)
FRONT_WHEEL_AT = (606, 29)
REAR_WHEEL_AT = (264.7, 25)
WHEEL_SIZE = 126
WHEEL_RADIUS = 62
ARCH_GAP = 3  # room between a tyre and its arch
SMOKE_AT = (114, 46)


def car_image_point(at):
    return at[0], CAR_SIZE[1] - at[1]


def body_shapes():
    """The car's silhouette in image pixels: the low body and the bubble cabin with a sloping
    windshield."""
    return [
        ("rounded", 100, 126, 694, 262, 52),
        ("rounded", 236, 38, 520, 176, 56),
        ("polygon", [(470, 44), (512, 46), (596, 134), (470, 134)]),
    ]


def mask_of(shapes, size):
    c = Canvas(*size)
    outlined(c, shapes, WHITE, width=4)
    return c.big.getchannel("A")


def clip_to(canvas, mask):
    """Keeps the canvas only where `mask` (at the canvas's working size) is set."""
    canvas.big.putalpha(ImageChops.multiply(canvas.big.getchannel("A"), mask))


def car_body():
    """The princess's pink car, facing right, without its wheels (the game puts them behind the body,
    so they show through the arches)."""
    w, h = CAR_SIZE
    c = Canvas(w, h)
    shapes = body_shapes()
    outlined(c, shapes, PINK, width=5)
    mask = mask_of(shapes, CAR_SIZE)

    detail = Canvas(w, h)
    detail.rect(0, 214, w, h, (226, 84, 150))  # the darker skirt
    detail.rect(0, 206, w, 214, (255, 176, 214))
    detail.rounded(120, 134, 680, 150, 8, (255, 176, 214))  # shine along the shoulder
    detail.rounded(260, 46, 470, 58, 6, (255, 176, 214))
    # Windows.
    outlined(detail, [("rounded", 262, 64, 384, 138, 22)], GLASS, width=4)
    outlined(detail, [("polygon", [(404, 64), (488, 64), (556, 138), (404, 138)])], GLASS, width=4)
    for x in (282, 420):
        detail.polygon([(x, 132), (x + 20, 132), (x + 52, 70), (x + 32, 70)], (236, 248, 255))
    # The door, its handle and a heart on it.
    detail.line([(394, 150), (394, 250)], shade(PINK, 0.7), 4)
    detail.line([(564, 150), (572, 250)], shade(PINK, 0.7), 4)
    outlined(detail, [("rounded", 412, 160, 440, 170, 5)], WHITE, width=2.5)
    outlined(detail, [("polygon", heart_points(484, 190, 20))], (255, 236, 120), width=3.5)
    detail.polygon(heart_points(484, 190, 12), (255, 120, 150))
    # Lights and bumpers.
    outlined(detail, [("rounded", 650, 150, 686, 184, 14)], (255, 246, 190), width=3.5)
    detail.circle(664, 162, 5, WHITE)
    outlined(detail, [("rounded", 100, 150, 124, 184, 8)], (255, 80, 90), width=3.5)
    outlined(detail, [("rounded", 630, 226, 690, 248, 10)], (222, 226, 240), width=3.5)
    outlined(detail, [("rounded", 94, 226, 160, 248, 10)], (222, 226, 240), width=3.5)
    # Little stars along the skirt.
    for x in (360, 420, 480):
        detail.polygon(star_points(x, 234, 9, 4), (255, 236, 150))
    clip_to(detail, mask)
    c.big.alpha_composite(detail.big)
    # Side mirror, the exhaust pipe under the back bumper, the crown on the roof.
    outlined(c, [("rounded", 540, 116, 566, 134, 7)], PINK, width=3.5)
    ex, ey = car_image_point(SMOKE_AT)
    outlined(c, [("rounded", ex - 32, ey - 6, ex + 2, ey + 6, 5)], (160, 160, 180), width=3.5)
    crown = [(336, 46), (330, 12), (356, 30), (383, 2), (410, 30), (436, 12), (430, 46)]
    outlined(c, [("polygon", crown)], GOLD, width=4)
    c.rect(334, 36, 432, 44, (236, 160, 40))
    for x, y, colour in ((356, 26, (120, 200, 255)), (383, 20, (255, 90, 150)), (410, 26, (120, 220, 140))):
        c.circle(x, y, 5, colour)
    # A bow on the boot.
    bow = (255, 90, 150)
    for side in (-1, 1):
        loop = [(156 + side * 6, 116), (156 + side * 46, 82), (156 + side * 56, 96), (156 + side * 52, 130),
                (156 + side * 6, 124)]
        outlined(c, [("polygon", loop)], bow, width=4)
        c.polygon([(156 + side * 16, 116), (156 + side * 42, 96), (156 + side * 44, 112)], shade(bow, 0.8))
    outlined(c, [("circle", 156, 120, 12)], (255, 130, 180), width=4)
    c.circle(152, 116, 3.5, (255, 210, 230))

    # Wheel arches: a dark rim inside the body round each wheel, then a clean cut for the wheel.
    rims = Canvas(w, h)
    arches = [car_image_point(FRONT_WHEEL_AT), car_image_point(REAR_WHEEL_AT)]
    for x, y in arches:
        rims.circle(x, y, WHEEL_RADIUS + ARCH_GAP + 8, INK)
        rims.circle(x, y, WHEEL_RADIUS + ARCH_GAP + 4, (120, 40, 90))
    clip_to(rims, c.big.getchannel("A"))
    c.big.alpha_composite(rims.big)
    for x, y in arches:
        c.circle(x, y, WHEEL_RADIUS + ARCH_GAP, (0, 0, 0, 0))
    return c.image()


def car_shadow():
    """A soft shadow on the road under the car."""
    w, h = 520, 44
    img = Image.new("RGBA", (w, h), (40, 30, 70, 0))
    c = Canvas(w, h)
    c.ellipse(20, 8, w - 20, h - 8, WHITE)
    alpha = c.image().getchannel("A").filter(ImageFilter.GaussianBlur(5))
    img.putalpha(alpha.point(lambda a: a * 110 // 255))
    return img


def wheel():
    """A tyre with a tread and a white rim with pink spokes: the tread and the spokes show it turning."""
    s = WHEEL_SIZE
    m = s / 2
    c = Canvas(s, s)
    c.circle(m, m, WHEEL_RADIUS, INK)
    c.circle(m, m, WHEEL_RADIUS - 3, (70, 64, 90))
    for i in range(16):
        a = math.radians(i * 360 / 16)
        c.circle(m + 54 * math.cos(a), m + 54 * math.sin(a), 4, (46, 42, 62))
    c.circle(m, m, 44, INK)
    c.circle(m, m, 41, WHITE)
    c.circle(m, m, 34, (255, 170, 210))
    for i in range(5):
        a = math.radians(-90 + i * 72)
        c.line([(m, m), (m + 33 * math.cos(a), m + 33 * math.sin(a))], WHITE, 7)
    c.circle(m - 12, m - 28, 5, (255, 255, 255, 140))
    return c.image()


def hub_cap():
    c = Canvas(36, 36)
    outlined(c, [("circle", 18, 18, 14)], GOLD, width=3)
    c.polygon(star_points(18, 18.5, 9, 4), (255, 246, 190))
    return c.image()


def wheel_heart():
    c = Canvas(24, 22)
    outlined(c, [("polygon", heart_points(12, 11, 8))], (255, 90, 150), width=2.5)
    c.circle(9, 8, 2, WHITE)
    return c.image()


def smoke_texture():
    """A soft round puff, white so the emitter's colours tint it."""
    size = 64
    img = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    centre = (size - 1) / 2
    lumps = [(0, 0, 1.0), (-8, -6, 0.7), (9, -4, 0.7), (0, 9, 0.65)]
    px = img.load()
    for y in range(size):
        for x in range(size):
            a = 0.0
            for dx, dy, r in lumps:
                d = math.hypot(x - centre - dx, y - centre - dy) / (centre * r)
                a = max(a, max(0.0, 1.0 - d) ** 1.6)
            px[x, y] = (255, 255, 255, int(round(min(1.0, a * 1.7) * 255)))
    return img


# Little lilac-white puffs out of the exhaust, drifting back and up and growing as they fade. In the
# car's own space (it is drawn at 0.7); endless, the game stops and restarts it.
CAR_SMOKE = {
    "maxParticles": 30,
    "emissionRate": 20.0,
    "duration": -1.0,
    "sourcePositionVariancex": 3.0, "sourcePositionVariancey": 3.0,
    "angle": 170.0, "angleVariance": 14.0,
    "speed": 110.0, "speedVariance": 25.0,
    "gravityy": 50.0,
    "particleLifespan": 1.4, "particleLifespanVariance": 0.3,
    "startParticleSize": 30.0, "startParticleSizeVariance": 6.0,
    "finishParticleSize": 96.0, "finishParticleSizeVariance": 18.0,
    "rotationStartVariance": 180.0,
    "rotationEnd": 60.0, "rotationEndVariance": 40.0,
    **particles.colour("start", 1.0, 0.95, 1.0, 0.95, (0.0, 0.04, 0.0, 0.05)),
    **particles.colour("finish", 1.0, 0.88, 0.96, 0.0),
    "blendFuncSource": particles.GL_SRC_ALPHA, "blendFuncDestination": particles.GL_ONE_MINUS_SRC_ALPHA,
    "textureFileName": "CarSmoke.png",
}


# --- the spa speech lines --------------------------------------------------------------------------

SPA_LINES = ["Let's go to the spa,", "relax and get", "beautiful for the party!"]
LINE_HEIGHT = 30
LINE_MAX_WIDTH = 330
LINE_INK = (170, 40, 120)  # the princess's lines in her speech bubble are written in this pink


def text_lines(lines):
    """The lines of the speech in one size, each image just wider than its words, so the game's
    left-to-right reveal writes it at an even pace from its first letter to its last."""
    size = min(fitted_size(text, 24, LINE_MAX_WIDTH - 8) for text in lines)
    images = []
    for text in lines:
        width = int(math.ceil(text_width(text, size))) + 8
        c = Canvas(width, LINE_HEIGHT)
        c.label(text, width / 2, LINE_HEIGHT / 2, size, fill=LINE_INK, outline=LINE_INK, outline_width=0.4)
        images.append(c.image())
    return images


# --- the scene files -------------------------------------------------------------------------------

FPS = 60
LOOP = 240  # 4 s

# Root points: trunk feet, bush feet, cloud middles.
TREES = [(318, 366), (632, 372), (1262, 366)]
BUSHES = [(78, 398), (254, 398), (404, 398), (548, 398), (740, 398), (1188, 398)]
CLOUDS = [(170, 800), (470, 890), (820, 868), (1140, 816)]
SUN_AT = (404, 808)
BUTTERFLIES = {"ButterFly": (468, 488), "ButterFly2": (1176, 478)}

DRIVES = {
    "GoingShop": ("tailor", tailor_shop),
    "GoingForCakeShop": ("cake", cake_shop),
    "GoingForSpa": ("spa", spa_shop),
}
# Nodes the game moves or animates itself: the timeline must leave them alone.
CODE_OWNED = {"", "bg", "bg/ButterFly", "bg/ButterFly2"}


def drive_tree(name, place):
    scenery = [
        es.sprite("street", "drives/street.png", (HALF / 2, STREET[1] / 2)),
        es.sprite("shop", f"drives/{place}.png", (HALF * 1.5, STREET[1] / 2)),
        es.sprite("sun", "drives/sun.png", SUN_AT),
    ]
    scenery += [es.sprite(f"cloud{i + 1}", "drives/cloud.png", at) for i, at in enumerate(CLOUDS)]
    scenery += [es.sprite(f"tree{i + 1}", "drives/tree.png", at, anchor=[0.5, 0]) for i, at in enumerate(TREES)]
    scenery += [es.sprite(f"bush{i + 1}", "drives/bush.png", at, anchor=[0.5, 0]) for i, at in enumerate(BUSHES)]
    scenery += [es.sprite(n, "playingScence/bettefly/1.png", at, z=2) for n, at in BUTTERFLIES.items()]
    bg = es.node("bg", position=(0, 0), size=STREET, children=scenery)
    return es.node(name, size=STREET, children=[bg])


def swing(path, prop, low, high, passes):
    """Keys that rock `prop` between `low` and `high` `passes` times a loop, smoothly, ending where it
    began so the loop has no seam."""
    keys = []
    step = LOOP / (2 * passes)
    for i in range(2 * passes + 1):
        keys.append(es.key(int(round(i * step)), low if i % 2 == 0 else high, "sineInOut"))
    return es.track(path, prop, keys)


def drive_timeline():
    tracks = [swing("bg/sun", "rotation", -6, 6, 1)]
    for i in range(len(TREES)):
        a = 2.5 if i % 2 == 0 else -2.5
        tracks.append(swing(f"bg/tree{i + 1}", "rotation", -a, a, 1))
    for i in range(len(BUSHES)):
        a = 3.5 if i % 2 == 0 else -3.5
        tracks.append(swing(f"bg/bush{i + 1}", "rotation", -a, a, 2))
    for i, (x, y) in enumerate(CLOUDS):
        d = 14 if i % 2 == 0 else -14
        tracks.append(swing(f"bg/cloud{i + 1}", "position", [x - d, y], [x + d, y], 1))
    for t in tracks:
        if t["node"] in CODE_OWNED:
            raise GeneratorError(f"the drive's animation keys {t['node']!r}, which the game moves itself")
    return {"fps": FPS, "duration": LOOP, "animations": [{"name": "TreeAnimation", "start": 0, "end": LOOP}],
            "tracks": tracks}


# --- sounds ----------------------------------------------------------------------------------------


def faded(samples, seconds=0.005):
    """A few milliseconds of fade at both ends: no click where a player leaves a gap between loops."""
    n = int(seconds * SAMPLE_RATE)
    out = list(samples)
    for i in range(n):
        out[i] *= i / n
        out[-1 - i] *= i / n
    return out


ENGINE_LOOP = 1.5  # seconds; every part of the hum repeats a whole number of times in it


def engine_hum():
    """A small friendly engine: a low purr with a "putt-putt" beat and a little rumble, made of parts
    that all fit the loop exactly, so it loops without a seam."""
    n = int(ENGINE_LOOP * SAMPLE_RATE)
    rng = random.Random(4711)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    rumble, level = [0.0] * n, 0.0
    for _ in range(2):  # the second pass starts from where the first ended: seamless
        for i in range(n):
            level += 0.06 * (noise[i] - level)
            rumble[i] = level
    out = []
    for i in range(n):
        t = i / SAMPLE_RATE
        beat = 0.62 + 0.38 * (0.5 - 0.5 * math.cos(2 * math.pi * 10 * t)) ** 2  # quietest at the loop point
        tone = (0.5 * math.sin(2 * math.pi * 60 * t) + 0.3 * math.sin(2 * math.pi * 120 * t + 0.6)
                + 0.16 * math.sin(2 * math.pi * 180 * t + 1.1) + 0.08 * math.sin(2 * math.pi * 300 * t))
        out.append(beat * (tone + 2.2 * rumble[i]))
    return normalised(out, 0.6)


def soft_square(phase):
    return math.tanh(2.5 * sound.sine(phase))


def horn():
    """Two cute "beep-beep" toots."""
    notes = []
    for start in (0.0, 0.24):
        for name, gain in (("F5", 0.35), ("A5", 0.3)):
            notes.append(Note(start=start, length=0.14, freq=note_freq(name), gain=gain, shape=soft_square,
                              attack=0.01, decay=0.05, sustain=0.8, release=0.05))
    return sound.render(notes, 0.5)


def glide(f0, f1, seconds, gain=0.6, decay=18.0):
    """A tone sliding from f0 to f1 Hz and dying away: a bubbly "pop"."""
    n = int(seconds * SAMPLE_RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / SAMPLE_RATE
        f = f0 * (f1 / f0) ** min(1.0, t / (seconds * 0.5))
        phase += f / SAMPLE_RATE
        env = min(1.0, t / 0.004) * math.exp(-decay * t)
        out.append(gain * env * sound.sine(phase))
    return out


def tap_bling():
    notes = [Note(start=0.0, length=0.06, freq=note_freq("G5"), gain=0.45, attack=0.003, decay=0.05, sustain=0.4,
                  release=0.1, overtone=0.3),
             Note(start=0.07, length=0.12, freq=note_freq("D6"), gain=0.45, attack=0.003, decay=0.08, sustain=0.4,
                  release=0.16, overtone=0.3)]
    return sound.render(notes, 0.4)


def tap_pop():
    pop = glide(420, 1300, 0.22)
    return spoken.mix_in(pop, glide(840, 2400, 0.12, gain=0.2, decay=30), 0.0)


PULL_AWAY_SECONDS = 2.1


def pull_away():
    """The engine revving up as the car pulls away and drives off, fading as it goes."""
    seconds = PULL_AWAY_SECONDS
    n = int(seconds * SAMPLE_RATE)
    out, phase, beat_phase = [], 0.0, 0.0
    sin, tau = math.sin, 2 * math.pi
    for i in range(n):
        t = i / SAMPLE_RATE
        rise = min(1.0, t / 1.0)
        phase += (58 + 80 * rise ** 1.5) / SAMPLE_RATE
        beat_phase += (9 + 14 * rise) / SAMPLE_RATE
        beat = 0.6 + 0.4 * (0.5 + 0.5 * math.cos(tau * beat_phase)) ** 2
        env = min(1.0, t / 0.08) * (1.0 if t < 0.9 else max(0.0, 1 - (t - 0.9) / (seconds - 0.9)) ** 1.5)
        a = tau * phase
        tone = 0.5 * sin(a) + 0.3 * sin(2 * a + 0.1) + 0.15 * sin(3 * a) + 0.08 * sin(5 * a)
        out.append(env * beat * tone)
    return normalised(out, 0.85)


def with_twinkle(samples):
    """The same drive-off with a magic twinkle rising above it: the car leaving the spa."""
    notes = [Note(start=0.15 + 0.13 * i, length=0.08, freq=note_freq(name), gain=0.2, attack=0.004, decay=0.06,
                  sustain=0.4, release=0.25, overtone=0.2)
             for i, name in enumerate(("C6", "E6", "G6", "C7", "E7"))]
    chimes = sound.render(notes, len(samples) / SAMPLE_RATE)
    return normalised([a + b for a, b in zip(samples, chimes)], 0.85)


def intro(tune, line):
    """A short bouncy run, then the line said."""
    marimba = dict(shape=sound.sine, overtone=0.25, attack=0.004, decay=0.09, sustain=0.25, release=0.12)
    word = spoken.spoken(line)
    speak_at = 0.42
    seconds = speak_at + len(word) / SAMPLE_RATE + 0.3
    notes = [Note(start=0.09 * i, length=0.08, freq=note_freq(name), gain=0.4, **marimba)
             for i, name in enumerate(tune)]
    samples = sound.render(notes, seconds)
    return normalised(spoken.mix_in(samples, word, speak_at, gain=0.95))


SPA_SPEECH_STARTS = [0.0, 2.5, 4.5]  # when the game starts uncovering each line


def spa_speech():
    """The three lines, each said while the game writes it."""
    parts = [spoken.spoken(text) for text in SPA_LINES]
    for i, (start, part) in enumerate(zip(SPA_SPEECH_STARTS, parts)):
        end = start + len(part) / SAMPLE_RATE
        if i + 1 < len(parts) and end > SPA_SPEECH_STARTS[i + 1]:
            raise GeneratorError(f"spa speech line {i + 1} runs into the next one")
    seconds = SPA_SPEECH_STARTS[-1] + len(parts[-1]) / SAMPLE_RATE + 0.2
    samples = [0.0] * int(seconds * SAMPLE_RATE)
    for start, part in zip(SPA_SPEECH_STARTS, parts):
        spoken.mix_in(samples, part, start + 0.1)
    return normalised(samples)


# --- everything ------------------------------------------------------------------------------------

def png_bytes(image):
    data = io.BytesIO()
    image.save(data, format="PNG", optimize=False, compress_level=9)
    return data.getvalue()


def generate(out):
    images = {
        "drives/street.png": street_half,
        "drives/tree.png": tree,
        "drives/bush.png": bush,
        "drives/cloud.png": cloud,
        "drives/sun.png": sun,
        "GoingTaliorShop/Car.png": car_body,
        "GoingTaliorShop/carChild/1.png": car_shadow,
        "GoingTaliorShop/carChild/2.png": wheel,
        "GoingTaliorShop/carChild/3.png": wheel,
        "GoingTaliorShop/CarTierChild/1.png": hub_cap,
        "GoingTaliorShop/CarTierChild/2.png": wheel_heart,
        "GoingTaliorShop/CarSmoke.png": smoke_texture,
    }
    for rel, make in images.items():
        save_png(out, rel, make())
    # A few wing poses, repeated over the hundred frames the game plays.
    poses = {k: png_bytes(butterfly(k)) for k in set(WING_BEAT)}
    for frame in range(1, 101):
        out.write_bytes(f"playingScence/bettefly/{frame}.png", poses[WING_BEAT[(frame - 1) % len(WING_BEAT)]])
    for i, image in enumerate(text_lines(SPA_LINES), 1):
        save_png(out, f"GoingTaliorShop/GivenDressSizePopUp/{i}.png", image)
    particles.write_plist(out, "GoingTaliorShop/CarSmoke.plist", CAR_SMOKE)

    timeline = drive_timeline()
    for name, (place, make) in DRIVES.items():
        save_png(out, f"drives/{place}.png", make())
        es.write_scene(out, f"scenes/{name}.csb", drive_tree(name, place), timeline)

    sound.write_mp3(out, "sounds/car-run.mp3", faded(engine_hum()))
    sound.write_mp3(out, "sounds/CarHornSound.mp3", horn())
    sound.write_mp3(out, "sounds/goingshopstart.mp3", intro(("C5", "E5", "G5", "C6"), "Let's drive to the tailor!"))
    sound.write_mp3(out, "sounds/going-to-cake-shop.mp3",
                    intro(("D5", "F#5", "A5", "D6"), "Yummy! Off to the cake shop!"))
    sound.write_mp3(out, "sounds/goingshopselection-sound.mp3", tap_bling())
    sound.write_mp3(out, "sounds/selection-things.mp3", tap_pop())
    drive_off = pull_away()
    sound.write_mp3(out, "sounds/when-car-move.mp3", drive_off)
    sound.write_mp3(out, "sounds/spacar-start.mp3", with_twinkle(drive_off))
    sound.write_mp3(out, "sounds/spa-popup.mp3", spa_speech())
