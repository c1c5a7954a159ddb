"""The boutique of the first activity: the shop floor with its flowers and butterflies, the dress rack
that is wheeled in later with six dresses on hangers, the shop assistant with his catalogue, the two
speech popups (his, and the princess's) with the lines they write out, and the scene's sounds.

Editor scenes made here:

- "playingScence.csb": as big as the screen and placed centred on it, so its coordinates are the
  screen's. "bg" is the shop (its flowers sway and the butterfly group drifts in "FlowerAnimation",
  a loop); "bg" → "ButterFlyc" → "ButterFly" is the butterfly the game flaps frame by frame; "bg1"
  is the rack's backdrop, hidden until the game wheels the rack in and hangs the dresses on it.
- "ButterFly1.csb" … "ButterFly4.csb": one butterfly each ("ButterFly"), which the game moves into
  the main butterfly's flock.
- "popUp.csb" (the assistant, "lipsAnimation") and "ShoppingPopUp.csb" (the princess,
  "lipAnimation"): a speech bubble with the speaker's portrait, whose lips move in the loop. The game
  flies the whole popup in and out and writes the lines into the bubble's blank middle; frame 0 is
  the quiet face the game rewinds to.
"""

import math

from PIL import Image, ImageDraw

from lib import editor_scene as es, sound
from lib.butterflies import BUTTERFLY_COLOURS, BUTTERFLY_SIZE, WING_OPEN, butterfly
from lib.colour import GOLD, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.heads import JACKET, MOUTH_AT, SKIN, SKIN_SHADE, Pen, boy_head, ellipse_points, lips
from lib.output import GeneratorError
from lib.popups import ASSISTANT_VOICE, PRINCESS_VOICE, speech, write_popup
from lib.shapes import heart_outline
from lib.sound import Note, note_freq

SCREEN = (640, 960)
FPS = 60

# --- colours ---------------------------------------------------------------------------------------

JACKET_DARK = (44, 88, 176)
TROUSERS = (52, 54, 100)
SHOE = (92, 52, 34)
WALL = (255, 222, 234)
WALL_STRIPE = (255, 234, 243)
PANEL = (255, 246, 250)
TILE_A = (255, 242, 226)
TILE_B = (250, 206, 222)


def stamp(base, image, x, y):
    """Lays `image` over `base` with its upper-left corner at (x, y)."""
    base.alpha_composite(image, (int(round(x)), int(round(y))))


# --- faces -----------------------------------------------------------------------------------------
# Heads are drawn in their own units around the middle of the face (y down); the mouth is left out,
# since the lips are sprites of their own that sit on MOUTH_AT.


# --- the assistant ---------------------------------------------------------------------------------

BOY_SIZE = (330, 900)
BOOK_AT = (13.5, 452)  # in his space (y up), where the game holds the catalogue
BOY_LIPS_AT = (186.7, 635.7)
BOY_HEAD_K = 1.25
BOOK_SIZE = (124, 144)


def boy_figure():
    """The shop assistant standing: blue jacket with gold buttons and a badge, bow tie, dark trousers;
    his right arm is bent to hold the catalogue out at his side, his left hangs by his side."""
    w, h = BOY_SIZE
    c = Canvas(w, h)
    mouth_x, mouth_y = BOY_LIPS_AT[0], h - BOY_LIPS_AT[1]
    hx, hy = mouth_x - MOUTH_AT[0] * BOY_HEAD_K, mouth_y - MOUTH_AT[1] * BOY_HEAD_K
    book_x, book_y = BOOK_AT[0], h - BOOK_AT[1]
    cx = hx
    # Legs and shoes.
    outlined(c, [("rounded", cx - 58, 590, cx - 6, 872, 16), ("rounded", cx + 6, 590, cx + 58, 872, 16)], TROUSERS)
    c.rect(cx - 2, 600, cx + 2, 860, shade(TROUSERS, 0.8))
    outlined(c, [("rounded", cx - 82, 852, cx - 2, 894, 20), ("rounded", cx + 2, 852, cx + 82, 894, 20)], SHOE)
    c.ellipse(cx - 68, 858, cx - 36, 868, (255, 255, 255, 70))
    c.ellipse(cx + 16, 858, cx + 48, 868, (255, 255, 255, 70))
    # His left arm (on the right of the picture), behind the body.
    outlined(c, [("polygon", [(cx + 62, 350), (cx + 92, 366), (cx + 100, 590), (cx + 68, 592)])], JACKET_DARK)
    outlined(c, [("circle", cx + 85, 606, 19)], SKIN)
    # His right arm: shoulder, elbow out, the hand coming back in under the book.
    shoulder, elbow, wrist = (cx - 64, 360), (book_x + 72, book_y - 8), (book_x + 30, book_y + 62)
    for colour, grow in ((INK, 8), (JACKET_DARK, 0)):
        c.line([shoulder, elbow, wrist], colour, 44 + grow)
    outlined(c, [("circle", wrist[0] - 2, wrist[1] + 12, 19)], SKIN)
    # Body: the jacket over a white shirt, waist a little narrower than the shoulders.
    body = [(cx - 80, 352), (cx - 36, 322), (cx + 36, 322), (cx + 80, 352), (cx + 72, 600), (cx - 72, 600)]
    outlined(c, [("polygon", body)], JACKET)
    c.polygon([(cx - 30, 324), (cx + 30, 324), (cx, 430)], WHITE)
    for side in (-1, 1):
        lapel = [(cx + side * 30, 324), (cx + side * 46, 338), (cx + side * 22, 392), (cx, 430)]
        c.polygon(lapel, (110, 160, 240))
        c.line(lapel, INK, 2.5)
    c.rect(cx - 72, 574, cx + 72, 600, (60, 40, 40))
    c.rounded(cx - 12, 574, cx + 12, 600, 4, GOLD)
    for y in (452, 496, 540):
        c.circle(cx, y, 8, INK)
        c.circle(cx, y, 5.5, GOLD)
    c.line([(cx, 432), (cx, 572)], JACKET_DARK, 2.5)
    # A name badge and a pocket square.
    c.rounded(cx + 26, 424, cx + 64, 444, 5, INK)
    c.rounded(cx + 28, 426, cx + 62, 442, 4, GOLD)
    c.polygon([(cx - 60, 420), (cx - 32, 420), (cx - 38, 404), (cx - 46, 412), (cx - 54, 402)], (255, 120, 170))
    # Neck and bow tie.
    outlined(c, [("rounded", cx - 18, 272, cx + 18, 330, 8)], SKIN)
    c.rect(cx - 15, 300, cx + 15, 326, SKIN_SHADE)
    tie = [(cx, 330), (cx - 30, 316), (cx - 30, 346), (cx, 334), (cx + 30, 346), (cx + 30, 316)]
    outlined(c, [("polygon", tie), ("circle", cx, 331, 8)], (236, 60, 110), width=3)
    boy_head(Pen(c, hx, hy, BOY_HEAD_K))
    return c.image()


def boy_lips():
    return lips("boy", "closed", BOY_HEAD_K)


def book():
    """The catalogue: a thick glossy pink book with gold corners, a dress on its cover and a star."""
    w, h = BOOK_SIZE
    c = Canvas(w, h)
    c.rounded(14, 12, w - 4, h - 4, 12, INK)
    c.rounded(17, 15, w - 7, h - 7, 10, (255, 248, 228))
    for y in range(26, h - 10, 7):
        c.rect(w - 12, y, w - 8, y + 2, (220, 200, 170))
    c.rounded(4, 4, w - 16, h - 14, 12, INK)
    c.rounded(8, 8, w - 20, h - 18, 9, (238, 76, 150))
    c.rounded(8, 8, 24, h - 18, 6, (196, 46, 112))
    c.rounded(30, 14, w - 28, 26, 5, (255, 255, 255, 90))
    # Cover label with a dress on it.
    c.rounded(34, 34, w - 30, h - 40, 10, INK)
    c.rounded(37, 37, w - 33, h - 43, 8, WHITE)
    mid = (34 + w - 30) / 2
    dress = [(mid - 8, 48), (mid + 8, 48), (mid + 11, 66), (mid + 26, 92), (mid - 26, 92), (mid - 11, 66)]
    outlined(c, [("polygon", dress)], (186, 120, 240), width=2.5)
    c.rect(mid - 11, 64, mid + 11, 69, GOLD)
    for x, y in ((8, 8), (w - 20, 8), (8, h - 18), (w - 20, h - 18)):
        sx = 1 if x < w / 2 else -1
        sy = 1 if y < h / 2 else -1
        corner = [(x, y), (x + sx * 20, y), (x, y + sy * 20)]
        c.polygon(corner, GOLD)
        c.line(corner + [corner[0]], INK, 2)
    outlined(c, [("polygon", star_points(w - 24, 24, 18, 8))], (255, 214, 60), width=3)
    c.circle(w - 28, 19, 3, WHITE)
    return c.image()


# --- the shop ----------------------------------------------------------------------------------------

FLOOR_TOP = 610  # image rows (y down) where the wall meets the floor
WINDOW = (236, 120, 404, 420)  # x0, y0, x1, y1 of the shop window, image rows
TABLE_AT = (320, 700)  # the top of the little round table on the floor, image rows
SILL_Y = WINDOW[3] + 4


def awning():
    """A striped scalloped awning along the top of the shop."""
    w, h = SCREEN[0], 76
    c = Canvas(w, h)
    c.rect(0, 0, w, 14, INK)
    c.rect(0, 0, w, 11, GOLD)
    stripe = 40
    for i in range(w // stripe + 1):
        x0 = i * stripe
        colour = (244, 112, 178) if i % 2 == 0 else WHITE
        c.rect(x0, 14, x0 + stripe, 44, colour)
        c.circle(x0 + stripe / 2, 44, stripe / 2 + 2.5, INK)
    for i in range(w // stripe + 1):
        x0 = i * stripe
        colour = (244, 112, 178) if i % 2 == 0 else WHITE
        c.rect(x0, 14, x0 + stripe, 44, colour)
        c.circle(x0 + stripe / 2, 44, stripe / 2, colour)
    c.rect(0, 14, w, 17, INK)
    return c.image()


def shop_window():
    """A white arched window showing a sunny sky, with pink curtains tied at the sides."""
    x0, y0, x1, y1 = WINDOW
    w, h = x1 - x0 + 60, y1 - y0 + 30
    c = Canvas(w, h)
    ox, oy = 30, 10
    ww, wh = x1 - x0, y1 - y0
    arch = [(ox, oy + wh)] + ellipse_points(ox + ww / 2, oy + ww / 2, ww / 2, ww / 2, 180, 360, 30) + \
        [(ox + ww, oy + wh)]
    outlined(c, [("polygon", arch)], WHITE, width=4)
    inner = [(ox + 12, oy + wh - 10)] + ellipse_points(ox + ww / 2, oy + ww / 2, ww / 2 - 12, ww / 2 - 12, 180,
                                                        360, 30) + [(ox + ww - 12, oy + wh - 10)]
    c.polygon(inner, (150, 214, 255))
    c.polygon([(ox + 12, oy + wh * 0.62), (ox + ww - 12, oy + wh * 0.62), (ox + ww - 12, oy + wh - 10),
               (ox + 12, oy + wh - 10)], (190, 232, 255))
    for cx, cy, r in ((ox + 50, oy + 110, 16), (ox + 72, oy + 104, 20), (ox + 96, oy + 112, 14),
                      (ox + 120, oy + 170, 12), (ox + 136, oy + 166, 15)):
        c.circle(cx, cy, r, WHITE)
    c.rect(ox + 12, oy + wh * 0.78, ox + ww - 12, oy + wh - 10, (140, 214, 120))
    c.rect(ox + ww / 2 - 3, oy + 12, ox + ww / 2 + 3, oy + wh - 10, WHITE)
    c.rect(ox + 12, oy + wh * 0.5 - 3, ox + ww - 12, oy + wh * 0.5 + 3, WHITE)
    # Curtains.
    for side in (-1, 1):
        edge = ox if side < 0 else ox + ww
        drape = [(edge - side * 26, oy - 4), (edge + side * 34, oy - 4), (edge + side * 8, oy + wh * 0.55),
                 (edge + side * 22, oy + wh + 6), (edge - side * 26, oy + wh + 6)]
        outlined(c, [("polygon", drape)], (246, 130, 190), width=3)
        c.line([(edge + side * 8, oy + 10), (edge - side * 4, oy + wh * 0.54), (edge + side * 6, oy + wh)],
               (226, 96, 160), 3)
        outlined(c, [("rounded", edge + side * 8 - 14, oy + wh * 0.55 - 6, edge + side * 8 + 14,
                      oy + wh * 0.55 + 6, 5)], GOLD, width=2.5)
    # The sill the vase stands on.
    outlined(c, [("rounded", ox - 12, oy + wh - 4, ox + ww + 12, oy + wh + 12, 5)], WHITE, width=3)
    return c.image(), (x0 - ox, y0 - oy)


def mirror():
    """A gold oval mirror on the wall with a soft pink reflection."""
    w, h = 150, 250
    c = Canvas(w, h)
    c.ellipse(6, 14, w - 6, h - 6, INK)
    c.ellipse(10, 18, w - 10, h - 10, GOLD)
    c.ellipse(22, 30, w - 22, h - 22, INK)
    c.ellipse(25, 33, w - 25, h - 25, (214, 236, 255))
    c.polygon([(46, 70), (70, 52), (92, 200), (68, 214)], (255, 255, 255, 150))
    c.polygon([(86, 54), (96, 50), (112, 150), (102, 158)], (255, 255, 255, 120))
    outlined(c, [("polygon", star_points(w / 2, 14, 14, 6))], GOLD, width=2.5)
    for y in range(32, h - 20, 30):
        c.circle(14, y, 3, (255, 240, 170))
        c.circle(w - 14, y, 3, (255, 240, 170))
    return c.image()


def shelves():
    """Wall shelves with hat boxes, a hat and a pair of shoes."""
    w, h = 180, 300
    c = Canvas(w, h)
    for y in (120, 280):
        outlined(c, [("rounded", 6, y, w - 6, y + 14, 4)], (236, 180, 120), width=3)
        for x in (22, w - 22):
            c.polygon([(x - 6, y + 14), (x + 6, y + 14), (x, y + 34)], (210, 150, 96))
    # Hat boxes.
    for x0, x1, top, colour, band in ((14, 84, 56, (120, 200, 255), (255, 130, 190)),
                                      (92, 166, 72, (255, 170, 210), WHITE)):
        outlined(c, [("rounded", x0, top, x1, 120, 8)], colour, width=3)
        outlined(c, [("rounded", x0 - 4, top - 10, x1 + 4, top + 8, 6)], shade(colour, 0.9), width=3)
        c.rect(x0 + (x1 - x0) / 2 - 6, top + 8, x0 + (x1 - x0) / 2 + 6, 120, band)
    # A sun hat and shoes on the lower shelf.
    c.ellipse(12, 250, 96, 280, INK)
    c.ellipse(15, 253, 93, 277, (255, 226, 150))
    outlined(c, [("polygon", ellipse_points(54, 262, 24, 26, 180, 360))], (255, 226, 150), width=3)
    c.rect(32, 252, 76, 260, (255, 110, 160))
    for x in (108, 138):
        shoe_pts = [(x, 262), (x + 8, 250), (x + 30, 262), (x + 30, 280), (x, 280)]
        outlined(c, [("polygon", shoe_pts)], (236, 60, 110), width=3)
        c.line([(x + 26, 280), (x + 24, 292)], INK, 4)
    return c.image()


def lamp():
    """A pendant lamp: a cord down from the awning and a pink shade with a warm glow under it."""
    w, h = 90, 170
    c = Canvas(w, h)
    c.ellipse(5, 104, w - 5, h - 2, (255, 246, 190, 110))
    c.line([(w / 2, 0), (w / 2, 96)], INK, 3)
    shade_pts = [(w / 2 - 14, 92), (w / 2 + 14, 92), (w / 2 + 36, 128), (w / 2 - 36, 128)]
    outlined(c, [("polygon", shade_pts)], (255, 160, 206), width=3)
    c.rect(w / 2 - 36, 122, w / 2 + 36, 128, GOLD)
    c.circle(w / 2, 134, 9, (255, 244, 180))
    return c.image()


def floor():
    """Cream and pink tiles running away towards the wall, and a round rug."""
    w, h = SCREEN[0], SCREEN[1] - FLOOR_TOP
    c = Canvas(w, h)
    vx, vy = SCREEN[0] / 2, -260.0  # where the tile lines meet, above the floor's top edge
    rows = [0, 22, 50, 86, 132, 190, 262, h]
    cols = range(-8, 9)
    for r in range(len(rows) - 1):
        ya, yb = rows[r], rows[r + 1]
        for i, k in enumerate(cols):
            def x_at(kk, y):
                bottom_x = vx + kk * 92
                return vx + (bottom_x - vx) * (y - vy) / (h - vy)
            quad = [(x_at(k, ya), ya), (x_at(k + 1, ya), ya), (x_at(k + 1, yb), yb), (x_at(k, yb), yb)]
            c.polygon(quad, TILE_A if (r + i) % 2 == 0 else TILE_B)
    c.ellipse(110, 170, 530, 330, (236, 90, 150))
    c.ellipse(118, 176, 522, 324, (255, 150, 196))
    c.ellipse(150, 196, 490, 304, (255, 196, 222))
    for i in range(16):
        a = 2 * math.pi * i / 16
        c.circle(320 + 186 * math.cos(a), 250 + 70 * math.sin(a), 5, WHITE)
    return c.image()


def table():
    """A little round white table with a gold rim, for the floor vase."""
    w, h = 150, 150
    c = Canvas(w, h)
    outlined(c, [("rounded", w / 2 - 10, 20, w / 2 + 10, 128, 4)], WHITE, width=3)
    outlined(c, [("polygon", ellipse_points(w / 2, 134, 40, 12))], WHITE, width=3)
    c.ellipse(8, 6, w - 8, 38, INK)
    c.ellipse(11, 9, w - 11, 35, GOLD)
    c.ellipse(14, 8, w - 14, 30, WHITE)
    return c.image()


def backdrop():
    """The shop: pink striped wallpaper, white panelling, the window, a mirror, shelves, lamps and a
    tiled floor. The flowers, their vases and the butterflies are sprites of their own on top."""
    w, h = SCREEN
    base = Image.new("RGBA", SCREEN, WALL + (255,))
    draw = ImageDraw.Draw(base)
    for x in range(0, w, 48):
        draw.rectangle([x, 0, x + 23, FLOOR_TOP], fill=WALL_STRIPE + (255,))
    # Little hearts scattered on the stripes.
    hearts = Canvas(w, FLOOR_TOP - 90)
    for row, y in enumerate(range(110, FLOOR_TOP - 110, 70)):
        for x in range(12 + (row % 2) * 24, w, 96):
            hearts.polygon(heart_outline(x, y - 90, 12), (255, 196, 218))
    stamp(base, hearts.image(), 0, 90)
    # Panelling along the bottom of the wall.
    draw.rectangle([0, FLOOR_TOP - 90, w, FLOOR_TOP], fill=PANEL + (255,))
    draw.rectangle([0, FLOOR_TOP - 94, w, FLOOR_TOP - 88], fill=(236, 170, 200, 255))
    for x in range(14, w, 80):
        draw.rectangle([x, FLOOR_TOP - 74, x + 62, FLOOR_TOP - 16], outline=(240, 196, 216, 255), width=3)
    draw.rectangle([0, FLOOR_TOP - 8, w, FLOOR_TOP], fill=(226, 150, 186, 255))
    stamp(base, floor(), 0, FLOOR_TOP)
    draw.rectangle([0, FLOOR_TOP, w, FLOOR_TOP + 4], fill=(200, 120, 160, 255))
    stamp(base, mirror(), 40, 150)
    stamp(base, shelves(), 446, 170)
    window, at = shop_window()
    stamp(base, window, *at)
    for x in (150, 490):
        stamp(base, lamp(), x - 45, 60)
    stamp(base, awning(), 0, 0)
    stamp(base, table(), TABLE_AT[0] - 75, TABLE_AT[1] - 20)
    return base


# --- flowers and vases -----------------------------------------------------------------------------

FLOWER_SIZE = (44, 120)
# (petal colour, centre colour, stem length): one image per flower kind.
FLOWER_KINDS = {
    "rose": ((255, 96, 150), (255, 220, 90), 100),
    "daisy": ((255, 255, 255), (255, 196, 40), 86),
    "tulip": ((255, 170, 60), (255, 236, 150), 92),
    "bell": ((170, 130, 255), (255, 240, 200), 80),
}


def flower(kind):
    """A flower on a stem; its image's bottom middle is where the stem goes into the vase, so it can
    sway about that point."""
    petal, centre, stem = FLOWER_KINDS[kind]
    w, h = FLOWER_SIZE
    c = Canvas(w, h)
    top = h - stem
    c.line([(w / 2, h), (w / 2 + 2, top + 10)], INK, 6)
    c.line([(w / 2, h), (w / 2 + 2, top + 10)], (86, 176, 70), 3)
    leaf = [(w / 2, h - 30), (w / 2 - 16, h - 44), (w / 2 - 4, h - 36)]
    outlined(c, [("polygon", leaf)], (110, 200, 90), width=2)
    cx, cy = w / 2 + 2, top + 2
    if kind == "tulip":
        cup = [(cx - 14, cy - 12), (cx - 6, cy - 2), (cx, cy - 16), (cx + 6, cy - 2), (cx + 14, cy - 12),
               (cx + 12, cy + 8), (cx, cy + 14), (cx - 12, cy + 8)]
        outlined(c, [("polygon", cup)], petal, width=2.5)
    elif kind == "bell":
        for dx, dy in ((-8, 0), (8, -4), (0, 10)):
            outlined(c, [("circle", cx + dx, cy + dy, 8)], petal, width=2.5)
            c.circle(cx + dx, cy + dy, 3, centre)
    else:
        petals = [("circle", cx + 11 * math.cos(2 * math.pi * i / 6), cy + 11 * math.sin(2 * math.pi * i / 6), 8)
                  for i in range(6)]
        outlined(c, petals, petal, width=2.5)
        outlined(c, [("circle", cx, cy, 7)], centre, width=2)
        c.circle(cx - 2, cy - 2, 2, WHITE)
    return c.image()


VASE_SIZE = (70, 74)


def vase(colour):
    w, h = VASE_SIZE
    c = Canvas(w, h)
    body = [(18, 4), (52, 4), (48, 16), (62, 40), (56, 66), (14, 66), (8, 40), (22, 16)]
    outlined(c, [("polygon", body), ("rounded", 12, 62, 58, 72, 4)], colour, width=3)
    c.rect(10, 34, 60, 42, GOLD)
    c.polygon([(18, 22), (24, 20), (20, 58), (15, 54)], (255, 255, 255, 110))
    return c.image()


# (vase name, vase colour, where the flowers' stems meet (screen, y up), flowers: kind, x offset, tilt)
VASES = [
    ("vase1", (110, 190, 255), (320, SCREEN[1] - SILL_Y + 30), [("rose", -14, -14), ("daisy", 0, 2),
                                                                ("tulip", 14, 16)]),
    ("vase2", (186, 120, 240), (320, SCREEN[1] - TABLE_AT[1] + 40), [("bell", -16, -18), ("rose", -4, -4),
                                                                     ("daisy", 8, 8), ("tulip", 18, 20)]),
]


# --- the rack, hangers and dresses -----------------------------------------------------------------

HANGERS = [(83.3, 876.7), (147.3, 876.7), (210.7, 876.7), (93.3, 586.7), (152.7, 586.7), (220.7, 586.7)]
DRESSES = [(74.5, 760), (148, 755.3), (218.7, 768), (90.3, 470.7), (162.7, 464), (211.7, 452.7)]
HANGER_SIZE = (62, 108)
HANGER_HOOK = 14  # from the top of the hanger image to the middle of the rail it hangs on
HANGER_BAR = 50  # from the hanger's centre down to its bar, where the dresses' straps go
DRESS_WIDTH = 70
RACK_AT = (150, 635)  # middle of the rack's image, screen points
RACK_SIZE = (276, 640)


def dress_heights():
    """Each dress reaches up to its hanger's bar, whatever height the game hangs it at."""
    heights = []
    for i, (_, y) in enumerate(DRESSES):
        bar = HANGERS[i][1] - HANGER_BAR
        heights.append(int(round(2 * (bar + 4 - y))))
    return heights


def hanger():
    w, h = HANGER_SIZE
    c = Canvas(w, h)
    mid = w / 2
    hook_r = 9
    c.arc(mid, HANGER_HOOK, hook_r + 3, 150, 400, INK, 8)
    c.arc(mid, HANGER_HOOK, hook_r + 1.5, 150, 400, (190, 190, 206), 4)
    c.line([(mid, HANGER_HOOK + hook_r), (mid, 36)], INK, 8)
    c.line([(mid, HANGER_HOOK + hook_r), (mid, 36)], (190, 190, 206), 4)
    bar = h / 2 + HANGER_BAR
    frame = [(mid, 34), (4, bar - 4), (w - 4, bar - 4)]
    c.line(frame + [frame[0]], INK, 12)
    c.line(frame + [frame[0]], (214, 160, 96), 6)
    c.rounded(2, bar - 8, w - 2, bar + 2, 5, INK)
    c.rounded(5, bar - 5, w - 5, bar - 1, 2, (214, 160, 96))
    c.circle(mid, 36, 5, GOLD)
    return c.image()


# (main colour, trim colour, pattern, shape): six different dresses, the first three the princess
# picks, so they are the brightest.
DRESS_LOOKS = [
    ((255, 120, 180), WHITE, "dots", "party"),
    ((170, 130, 255), (255, 226, 110), "stars", "party"),
    ((90, 210, 190), (255, 180, 210), "flowers", "short"),
    ((110, 180, 255), WHITE, "ruffles", "gown"),
    ((255, 206, 80), (255, 120, 160), "bow", "party"),
    ((236, 64, 110), (255, 226, 110), "sparkles", "gown"),
]


def dress(look, height):
    colour, trim, pattern, shape = look
    w, h = DRESS_WIDTH, height
    c = Canvas(w, h)
    mid = w / 2
    waist = 14 + (h - 14) * (0.36 if shape != "gown" else 0.3)
    hem = h - 5
    flare = {"party": 32, "short": 30, "gown": 33}[shape]
    # Straps from the top of the image (the hanger's bar) down to the bodice.
    for side in (-1, 1):
        c.line([(mid + side * 14, 3), (mid + side * 12, 18)], INK, 6)
        c.line([(mid + side * 14, 3), (mid + side * 12, 18)], trim, 3)
    bodice = [(mid - 16, 14), (mid - 6, 20), (mid + 6, 20), (mid + 16, 14), (mid + 14, waist), (mid - 14, waist)]
    scallops = []
    n = 5
    for i in range(n + 1):
        x = mid - flare + 2 * flare * i / n
        scallops.append((x, hem - (3 if i % 2 else 0)))
    skirt = [(mid - 14, waist - 2), (mid + 14, waist - 2), (mid + flare, hem - 4)] + scallops[::-1][1:-1] + \
        [(mid - flare, hem - 4)]
    outlined(c, [("polygon", bodice), ("polygon", skirt)], colour, width=3)
    # Shading down the right side, a shine on the left.
    c.polygon([(mid + 6, waist), (mid + 14, waist), (mid + flare - 1, hem - 5), (mid + flare * 0.55, hem - 3)],
              shade(colour, 0.88))
    c.polygon([(mid - 10, waist + 4), (mid - 6, waist + 4), (mid - flare * 0.55, hem - 12),
               (mid - flare * 0.7, hem - 14)], (255, 255, 255, 90))
    c.rounded(mid - 15, waist - 5, mid + 15, waist + 3, 3, INK)
    c.rounded(mid - 13, waist - 3, mid + 13, waist + 1, 2, trim)
    top, bottom = waist + 10, hem - 10
    if pattern == "dots":
        for j, y in enumerate(range(int(top), int(bottom), 14)):
            t = (y - waist) / (hem - waist)
            half = 14 + (flare - 14) * t - 6
            for x in range(-int(half), int(half) + 1, 14):
                c.circle(mid + x + (7 if j % 2 else 0) * (1 if x < half - 7 else 0), y, 2.8, trim)
    elif pattern == "stars":
        for x, y in ((-12, 0.3), (10, 0.45), (-4, 0.72), (18, 0.82), (-20, 0.86)):
            c.polygon(star_points(mid + x, top + (bottom - top) * y, 5.5, 2.4), trim)
    elif pattern == "flowers":
        for x, y in ((-12, 0.35), (12, 0.5), (-2, 0.8)):
            fx, fy = mid + x, top + (bottom - top) * y
            for i in range(5):
                a = 2 * math.pi * i / 5
                c.circle(fx + 4 * math.cos(a), fy + 4 * math.sin(a), 3, trim)
            c.circle(fx, fy, 2.2, GOLD)
    elif pattern == "ruffles":
        for t in (0.45, 0.7):
            y = waist + (hem - waist) * t
            half = 14 + (flare - 14) * t
            pts = [(mid - half + 2 * half * i / 8, y + (3 if i % 2 else -1)) for i in range(9)]
            c.line(pts, trim, 3)
    elif pattern == "bow":
        bow = [(mid, waist - 1), (mid - 12, waist - 8), (mid - 12, waist + 6), (mid, waist - 1), (mid + 12, waist - 8),
               (mid + 12, waist + 6)]
        outlined(c, [("polygon", bow[:3]), ("polygon", bow[3:])], trim, width=2)
        c.circle(mid, waist - 1, 3.5, trim)
        for x, y in ((-10, 0.55), (10, 0.75)):
            c.circle(mid + x, top + (bottom - top) * y, 3, WHITE)
    else:  # sparkles
        for x, y in ((-8, 0.2), (10, 0.35), (-16, 0.55), (6, 0.62), (18, 0.8), (-6, 0.88)):
            c.polygon(star_points(mid + x, top + (bottom - top) * y, 4.5, 1.4, points=4), trim)
    # A necklace line at the bodice's top.
    c.line([(mid - 10, 18), (mid, 22), (mid + 10, 18)], trim, 2)
    return c.image()


def rack():
    """The rack wheeled in for the dresses: a soft lilac backdrop inside a chrome frame with two rails
    (where the hangers' hooks go), gold finials and little wheels."""
    w, h = RACK_SIZE
    c = Canvas(w, h)
    left = RACK_AT[0] - w / 2  # screen x of the image's left edge
    top = RACK_AT[1] + h / 2  # screen y of its top edge

    def row(y):  # screen y to image row
        return top - y

    rails = [HANGERS[0][1] + HANGER_SIZE[1] / 2 - HANGER_HOOK, HANGERS[3][1] + HANGER_SIZE[1] / 2 - HANGER_HOOK]
    base_y = row(min(y - hh / 2 for (_, y), hh in zip(DRESSES, dress_heights())) - 14)
    c.rounded(16, row(rails[0]) - 8, w - 16, base_y - 10, 22, (226, 196, 246))
    c.rounded(22, row(rails[0]) - 2, w - 22, base_y - 16, 18, (246, 234, 255))
    for x in range(44, w - 30, 46):
        c.rect(x, row(rails[0]) + 10, x + 20, base_y - 26, (240, 226, 255))
    chrome = (204, 208, 226)
    for x in (12, w - 12):
        c.line([(x, row(rails[0]) - 12), (x, base_y)], INK, 12)
        c.line([(x, row(rails[0]) - 12), (x, base_y)], chrome, 6)
        outlined(c, [("circle", x, row(rails[0]) - 16, 8)], GOLD, width=3)
    for y in rails:
        c.line([(12, row(y)), (w - 12, row(y))], INK, 10)
        c.line([(12, row(y)), (w - 12, row(y))], chrome, 5)
        c.line([(18, row(y) - 1.5), (w - 18, row(y) - 1.5)], WHITE, 1.5)
    outlined(c, [("rounded", 2, base_y - 6, w - 2, base_y + 8, 6)], chrome, width=3)
    for x in (22, w - 22):
        outlined(c, [("circle", x, base_y + 16, 8)], (120, 120, 140), width=3)
    # A pink ribbon with a bow across the top rail's middle.
    bow_x = w / 2
    outlined(c, [("polygon", [(bow_x, row(rails[0])), (bow_x - 22, row(rails[0]) - 12),
                              (bow_x - 22, row(rails[0]) + 12)]),
                 ("polygon", [(bow_x, row(rails[0])), (bow_x + 22, row(rails[0]) - 12),
                              (bow_x + 22, row(rails[0]) + 12)])], (255, 110, 170), width=3)
    c.circle(bow_x, row(rails[0]), 5, (255, 170, 206))
    if left < 0 or top > SCREEN[1] or base_y + 26 > h:
        raise GeneratorError("the dress rack does not fit on the screen or in its image")
    return c.image()


# --- butterflies -----------------------------------------------------------------------------------


BUTTERFLY_AT = (588, 790)  # the flock's middle, on the wall above the shelves
# Extra butterflies: (folder of their frames, scale, tilt), in the order the game loads them.
EXTRA_BUTTERFLIES = [(2, 0.85, -12), (3, 0.75, 10), (1, 0.9, 6), (3, 0.8, -8)]


# --- speech popups ---------------------------------------------------------------------------------


# The lines (text, where the game puts them in the popup).
BOY_LINES = [
    ("Welcome, Princess!", (365.3, 149.3)),
    ("This is our new collection.", (375.3, 112)),
    ("Pick the dresses you like,", (350, 85.3)),
    ("one after another!", (344, 52.7)),
]
DRESS_LINES = [
    ("What a lovely dress!", (375.83, 121.82)),
    ("I love this one too!", (377.12, 115.34)),
    ("And this one...", (371.94, 143.85)),
    ("...is perfect for", (362.87, 104.97)),
    ("the royal party!", (370.64, 60.91)),
]


# --- the shop's editor scenes ----------------------------------------------------------------------

FLOWER_LOOP = 120  # frames: two seconds a sway


def sway_keys(amplitude, phase):
    """Rotation keys for one sway a loop, starting `phase` quarters of the way in, so flowers side by
    side do not move together; the first and last keys are the same pose."""
    values = [0, amplitude, 0, -amplitude]
    return [es.key(q * FLOWER_LOOP // 4, values[(q + phase) % 4], "sineInOut") for q in range(5)]


def shop_tree():
    flowers = []
    for vase_name, _, (x, y), kinds in VASES:
        for i, (kind, dx, tilt) in enumerate(kinds):
            flowers.append(es.sprite(f"{vase_name}flower{i + 1}", f"playingScence/flower_{kind}.png", (x + dx, y),
                                     anchor=[0.5, 0], rotation=tilt))
        flowers.append(es.sprite(vase_name, f"playingScence/{vase_name}.png", (x, y - 14)))
    flock = es.node("ButterFlyc", position=BUTTERFLY_AT, children=[
        es.sprite("ButterFly", "playingScence/ButterFly1/1.png", (0, 0)),
    ])
    shop = es.sprite("bg", "playingScence/bg.png", (SCREEN[0] / 2, SCREEN[1] / 2), children=[*flowers, flock])
    rack_node = es.sprite("bg1", "playingScence/rack.png", RACK_AT, visible=False)
    return es.node("playingScence", size=SCREEN, children=[shop, rack_node])


def shop_timeline():
    tracks = []
    for v, (vase_name, _, _, kinds) in enumerate(VASES):
        for i, (_, _, tilt) in enumerate(kinds):
            path = f"bg/{vase_name}flower{i + 1}"
            keys = sway_keys(5 + 2 * (i % 2), (i + v) % 4)
            for k in keys:
                k["value"] += tilt
            tracks.append(es.track(path, "rotation", keys))
    x, y = BUTTERFLY_AT
    drift = [(0, 0), (-8, 10), (0, 16), (8, 6), (0, 0)]
    tracks.append(es.track("bg/ButterFlyc", "position", [
        es.key(q * FLOWER_LOOP // 4, [x + dx, y + dy], "sineInOut") for q, (dx, dy) in enumerate(drift)]))
    return {"fps": FPS, "duration": FLOWER_LOOP,
            "animations": [{"name": "FlowerAnimation", "start": 0, "end": FLOWER_LOOP}], "tracks": tracks}


def butterfly_tree(number):
    folder, scale, tilt = EXTRA_BUTTERFLIES[number - 1]
    w, h = BUTTERFLY_SIZE
    return es.node(f"ButterFly{number}", size=BUTTERFLY_SIZE, children=[
        es.sprite("ButterFly", f"playingScence/ButterFly{folder}/1.png", (w / 2, h / 2), scale=scale,
                  rotation=tilt),
    ])


# --- sounds ----------------------------------------------------------------------------------------

def welcome_jingle():
    """About a second and a half: a music-box run up and a warm chord, the shop opening its doors."""
    box = dict(shape=sound.sine, overtone=0.3, attack=0.004, decay=0.1, sustain=0.3, release=0.2)
    notes = [Note(start=0.11 * i, length=0.09, freq=note_freq(n), gain=0.4, **box)
             for i, n in enumerate(("G5", "C6", "E6", "G6", "E6"))]
    for name, gain in (("C6", 0.32), ("E5", 0.26), ("G5", 0.24), ("C4", 0.28)):
        notes.append(Note(start=0.6, length=0.5, freq=note_freq(name), gain=gain, shape=sound.triangle,
                          overtone=0.2, attack=0.015, decay=0.25, sustain=0.5, release=0.35))
    notes.append(Note(start=0.95, length=0.05, freq=note_freq("C7"), gain=0.18, attack=0.003, decay=0.04,
                      sustain=0.4, release=0.3))
    return sound.render(notes, 1.6)


def bell(start, name, gain):
    """A shop-door bell stroke: a struck tone with the bright, slightly out-of-tune partials of metal."""
    base = note_freq(name)
    return [Note(start=start, length=0.02, freq=base * ratio, gain=gain * share, attack=0.002, decay=0.02,
                 sustain=1.0, release=release)
            for ratio, share, release in ((1.0, 1.0, 1.1), (2.76, 0.45, 0.6), (5.4, 0.2, 0.3), (0.5, 0.25, 0.9))]


def door_chime():
    notes = bell(0.0, "E6", 0.5) + bell(0.42, "C6", 0.5)
    return sound.render(notes, 1.7)


def dress_sparkle():
    """A quick shimmering run up: the dress catches the light."""
    notes = []
    for i, name in enumerate(("C6", "E6", "G6", "B6", "D7", "E7", "G7")):
        notes.append(Note(start=0.045 * i, length=0.04, freq=note_freq(name), gain=0.4, attack=0.002,
                          decay=0.03, sustain=0.5, release=0.25, overtone=0.15))
    notes.append(Note(start=0.34, length=0.3, freq=note_freq("C7"), gain=0.22, attack=0.01, decay=0.1, sustain=0.6,
                      release=0.3))
    return sound.render(notes, 1.0)


# The game writes the assistant's lines 0, 2.5, 4.5 and 6.5 s after his lips start, and stops the sound
# at 8.5 s; the princess's third comment writes its three lines at 0, 2.5 and 4.5 s, and the popup
# leaves at 6.5 s; her first two comments have 2.5 s each.
BOY_SPEECH_STARTS = [0.1, 2.6, 4.6, 6.6]
THIRD_COMMENT_STARTS = [0.1, 2.6, 4.6]


# --- writing it all --------------------------------------------------------------------------------

def generate(out):
    save_png(out, "playingScence/bg.png", backdrop())
    save_png(out, "playingScence/rack.png", rack())
    for kind in FLOWER_KINDS:
        save_png(out, f"playingScence/flower_{kind}.png", flower(kind))
    for vase_name, colour, _, _ in VASES:
        save_png(out, f"playingScence/{vase_name}.png", vase(colour))
    for folder, colours in BUTTERFLY_COLOURS.items():
        for frame, spread in enumerate(WING_OPEN, 1):
            save_png(out, f"playingScence/ButterFly{folder}/{frame}.png", butterfly(colours, spread))
    save_png(out, "playingScence/boy.png", boy_figure())
    save_png(out, "playingScence/boybook.png", book())
    save_png(out, "playingScence/boylips/1.png", boy_lips())
    save_png(out, "playingScence/Hanger.png", hanger())
    for number, (look, height) in enumerate(zip(DRESS_LOOKS, dress_heights()), 1):
        save_png(out, f"playingScence/Dress/{number}.png", dress(look, height))

    es.write_scene(out, "scenes/playingScence.csb", shop_tree(), shop_timeline())
    for number in range(1, len(EXTRA_BUTTERFLIES) + 1):
        es.write_scene(out, f"scenes/ButterFly{number}.csb", butterfly_tree(number))
    write_popup(out, "boy", BOY_LINES, "playingScence/popUpText")
    write_popup(out, "girl", DRESS_LINES, "TakingDressSize/GivenDressSizePopUp")

    sound.write_mp3(out, "sounds/playingstart.mp3", welcome_jingle())
    sound.write_mp3(out, "sounds/when-employee-come.mp3", door_chime())
    sound.write_mp3(out, "sounds/playing-on-dress.mp3", dress_sparkle())
    boy_text = [text for text, _ in BOY_LINES]
    sound.write_mp3(out, "sounds/playingprince-popup.mp3",
                    speech("sounds/playingprince-popup.mp3", boy_text, BOY_SPEECH_STARTS, 1.9, 8.5, ASSISTANT_VOICE))
    for number, text in enumerate((DRESS_LINES[0][0], DRESS_LINES[1][0]), 1):
        rel = f"sounds/dress-popup{number}.mp3"
        sound.write_mp3(out, rel, speech(rel, [text], [0.1], 2.3, 2.5, PRINCESS_VOICE))
    third = [text for text, _ in DRESS_LINES[2:]]
    sound.write_mp3(out, "sounds/dress-popup3.mp3",
                    speech("sounds/dress-popup3.mp3", third, THIRD_COMMENT_STARTS, 1.9, 6.5, PRINCESS_VOICE))
