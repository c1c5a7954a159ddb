"""The tailor's shop: the shop with its window on the garden (the butterflies fly behind it), the left
strip with the measuring button and the four category buttons, the tapes, the shop things, the
mannequin with its default dress, the measuring popup, the wardrobe strip along the bottom with its
arrows, the tailor's items (six dresses, designs, bands and head covers, each with its thumbnail) and
the scene's sounds, the photo's shutter among them.

Everything is laid out from the numbers the game places it at (design points, y up):

- the mannequin stands at MANNEQUIN_IN; its body's middle line is x = AXIS, the dress's neckline at
  NECKLINE, its head's middle at HEAD_Y; every item image is drawn so that it lands on that body when
  the game puts the image's middle at its own point;
- the dresses are the princess's ball gown (dress_image) in the tailor's own colours,
  shown at DRESS_K, whose waist band lies at the game's band height;
- "GiveingDressPopUP.csb" shows the princess herself (a nested "girl.csb") in a card, her shoulders
  measured in "ShoulderAnimation" and her waist in "KamarAnimation"; the card grows in with
  "ComingAnimation" and "ComingBackAniamtion" and shrinks away with "BackPopUp". Frame 0 is the card
  away (scale 0), which the game holds until the measuring button is tapped.
"""

import math

from PIL import Image

from lib import editor_scene as es, sound
from lib.butterflies import BUTTERFLY_COLOURS, butterfly
from lib.colour import CREAM, GOLD, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.figure import princess, wardrobe
from lib.jingles import chime
from lib.lettering import fitted_size, lettering
from lib.output import GeneratorError
from lib.shapes import heart_points
from lib.sound import Note, note_freq
from lib.spoken import with_word

SCREEN = (640, 960)

# --- where the game puts things (design points, y up) -----------------------------------------------

MANNEQUIN_IN = (473.43, 421.93)
MANNEQUIN_SIZE = (162, 600)
DRESS_AT = (449.16, 371.43)  # the applied dresses; the default dress lands here too
DEFAULT_DRESS_IN_MANNEQUIN = (56.7, 249.7)
DESIGN_AT = (512.3, 472.73)
BAND_AT = (483.71, 473.42)
HEADCOVER_AT = (466.83, 600.16)
AXIS = HEADCOVER_AT[0]  # the mannequin's middle line
NECKLINE = 522.0
HEAD_Y = 600.0
HEAD_R = (29.0, 37.0)
DRESS_K = 0.75  # design points per figure pixel of the princess's gown
STRIP_IN = (46.69, 425.39)
STRIP_SIZE = (96, 548)
BUTTON_SIZE = 76
PANEL_SIZE = (382, 120)
THUMB_SIZE = (84, 96)
DESIGN_SIZE = (72, 72)
BAND_SIZE = (120, 64)
HEADCOVER_SIZE = (150, 184)
WINDOW = (176, 690, 604, 918)  # x0, y0, x1, y1 of the shop window, design points, y up
BGBACK_AT = (320.26, 663.22)
BGBACK_SIZE = (640, 600)
GIRL_IN_POPUP = 0.3
POPUP_SIZE = (340, 460)
FPS = 60

# --- colours -------------------------------------------------------------------------------------------

WALL = (255, 226, 236)
WALL_STRIPE = (255, 238, 245)
WAINSCOT = (236, 170, 200)
FLOOR_A = (255, 240, 222)
FLOOR_B = (246, 206, 214)
WOOD = (196, 128, 84)
WOOD_DARK = (150, 92, 58)
CURTAIN = (232, 84, 140)
CURTAIN_LIGHT = (255, 150, 190)
TAPE = (255, 214, 40)
TAPE_DARK = (214, 160, 20)
TICK_GREEN = (60, 185, 75)
MANNEQUIN_BODY = (246, 226, 200)
MANNEQUIN_SHADE = (222, 194, 160)
SKY_TOP = (130, 200, 255)
SKY_LOW = (214, 240, 255)
GRASS = (120, 206, 110)
GRASS_DARK = (82, 170, 84)


def world_to_image(size, centre, x, y):
    """Pixel (y down) of the design point (x, y) in an image of `size` whose middle the game puts at
    `centre`."""
    return (size[0] / 2 + (x - centre[0]), size[1] / 2 - (y - centre[1]))


# --- the shop ---------------------------------------------------------------------------------------------

def backdrop():
    """The shop, 640 x 960 from the lower-left corner: striped wall, wainscot, chequered floor, a
    counter on the left, a rug where the mannequin stands, curtains at the window and the window
    itself cut out, so the garden behind shows through."""
    w, h = SCREEN
    c = Canvas(w, h)
    c.rect(0, 0, w, h, WALL)
    for x in range(0, w, 40):
        c.rect(x, 0, x + 20, h, WALL_STRIPE)
    floor_top = h - 330
    c.rect(0, floor_top - 120, w, floor_top, WAINSCOT)
    c.rect(0, floor_top - 124, w, floor_top - 114, shade(WAINSCOT, 0.82))
    for x in range(20, w, 60):
        c.rounded(x, floor_top - 100, x + 40, floor_top - 14, 6, shade(WAINSCOT, 1.08))
    tile = 48
    for row in range(0, 8):
        for col in range(0, 14):
            colour = FLOOR_A if (row + col) % 2 == 0 else FLOOR_B
            c.rect(col * tile, floor_top + row * tile, (col + 1) * tile, floor_top + (row + 1) * tile, colour)
    c.rect(0, floor_top, w, floor_top + 6, shade(WAINSCOT, 0.7))
    # The rug the mannequin stands on.
    rx, ry = world_to_image(SCREEN, (320, 480), AXIS, 128)
    c.ellipse(rx - 130, ry - 30, rx + 130, ry + 30, INK)
    c.ellipse(rx - 126, ry - 27, rx + 126, ry + 27, (180, 120, 230))
    c.ellipse(rx - 104, ry - 19, rx + 104, ry + 19, (214, 170, 250))

    # The window, with a frame, crossbars and curtains; the glass is cut out.
    x0, y0, x1, y1 = WINDOW
    top, bottom = h - y1, h - y0
    arch = 70
    frame = 14
    c.rounded(x0 - frame, top - frame, x1 + frame, bottom + frame, arch + frame, INK)
    c.rounded(x0 - frame + 3, top - frame + 3, x1 + frame - 3, bottom + frame - 3, arch + frame - 3, WOOD)
    c.rounded(x0, top, x1, bottom, arch, INK)
    c.rounded(x0 + 3, top + 3, x1 - 3, bottom - 3, arch - 3, (0, 0, 0, 0))
    for x in ((x0 + x1) / 2,):
        c.rect(x - 5, top, x + 5, bottom, INK)
        c.rect(x - 3, top, x + 3, bottom, WOOD)
    mid_y = (top + bottom) / 2 + 20
    c.rect(x0, mid_y - 5, x1, mid_y + 5, INK)
    c.rect(x0, mid_y - 3, x1, mid_y + 3, WOOD)
    c.rounded(x0 - 24, bottom + frame - 4, x1 + 24, bottom + frame + 14, 6, INK)
    c.rounded(x0 - 21, bottom + frame - 1, x1 + 21, bottom + frame + 11, 5, WOOD)
    for side in (-1, 1):
        edge = x0 - 18 if side < 0 else x1 + 18
        inner = edge + side * -58
        pts = [(edge, top - 26), (inner, top - 26), (inner + side * 26, (top + bottom) / 2),
               (inner - side * 6, bottom + 30), (edge, bottom + 40)]
        pts = [(min(max(px, 0), w), py) for px, py in pts]
        outlined(c, [("polygon", pts)], CURTAIN, width=3)
        for k in (0.3, 0.6):
            fx = edge + (inner - edge) * k
            c.line([(fx, top - 20), (fx + side * 6, bottom + 30)], CURTAIN_LIGHT, 4)
        tie_x = inner + side * 14
        outlined(c, [("circle", tie_x, (top + bottom) / 2 + 20, 9)], GOLD, width=2.5)
    c.rounded(x0 - 40, top - 34, x1 + 40, top - 20, 6, INK)
    c.rounded(x0 - 37, top - 31, x1 + 37, top - 23, 4, GOLD)

    # The lamp hanging from the ceiling on the right; its glint ("blink.png") flashes over it.
    lx, ly = 553, h - 845.3
    c.line([(lx, 0), (lx, ly - 26)], INK, 3)
    outlined(c, [("polygon", [(lx - 26, ly - 4), (lx + 26, ly - 4), (lx + 12, ly - 28), (lx - 12, ly - 28)])],
             GOLD, width=3)
    c.circle(lx, ly + 2, 9, (255, 246, 190))

    # The counter along the left wall, behind the princess.
    cy = h - 450
    c.rounded(-10, cy, 250, cy + 18, 5, INK)
    c.rounded(-8, cy + 3, 248, cy + 15, 4, WOOD)
    c.rect(10, cy + 18, 230, h - 330 + 40, INK)
    c.rect(13, cy + 18, 227, h - 330 + 37, WOOD_DARK)
    for x in (30, 125):
        c.rounded(x, cy + 34, x + 80, cy + 90, 6, shade(WOOD_DARK, 1.25))
        c.circle(x + 40, cy + 62, 5, GOLD)

    # The shop's sign above the strip.
    sx, sy = 88, h - 772
    c.rounded(sx - 78, sy - 30, sx + 78, sy + 30, 14, INK)
    c.rounded(sx - 74, sy - 26, sx + 74, sy + 26, 11, CREAM)
    size = fitted_size("Tailor", 30, 132, 3)
    lettering(c, "Tailor", sx, sy, size, (255, 120, 180), (200, 60, 140), outline_width=3, rim_width=1.5)
    for dx in (-50, 50):
        c.line([(sx + dx, sy - 30), (sx + dx * 0.6, sy - 70)], INK, 2.5)
    return c.image()


def garden():
    """What the window shows: sky, a sun, clouds, hills, trees and a hedge with flowers."""
    w, h = BGBACK_SIZE
    img = Image.new("RGBA", (w, h))
    for y in range(h):
        t = min(1.0, y / (h * 0.55))
        row = tuple(int(round(a + (b - a) * t)) for a, b in zip(SKY_TOP, SKY_LOW)) + (255,)
        for x in range(w):
            img.putpixel((x, y), row)
    c = Canvas(w, h)
    c.big.paste(img.resize(c.big.size))
    c.circle(500, 90, 38, (255, 230, 120))
    c.circle(500, 90, 30, (255, 206, 60))
    for cx, cy, k in ((250, 70, 1.0), (380, 140, 0.8), (120, 150, 0.7)):
        for dx, dy, r in ((-30, 6, 20), (0, -6, 28), (30, 6, 20), (0, 10, 22)):
            c.circle(cx + dx * k, cy + dy * k, r * k, WHITE)
    horizon = 250
    c.ellipse(-120, horizon - 40, 360, horizon + 200, GRASS)
    c.ellipse(260, horizon - 60, 780, horizon + 220, shade(GRASS, 0.92))
    for x, r in ((140, 34), (420, 40), (560, 30)):
        c.rect(x - 5, horizon - 10, x + 5, horizon + 30, WOOD_DARK)
        c.circle(x, horizon - 22 - r / 2, r, GRASS_DARK)
        c.circle(x - r * 0.4, horizon - 30 - r / 2, r * 0.6, GRASS)
    c.rect(0, horizon + 40, w, h, GRASS_DARK)
    for i, x in enumerate(range(10, w, 34)):
        colour = ((255, 120, 170), (255, 220, 90), WHITE)[i % 3]
        c.circle(x, horizon + 48 + (i % 2) * 8, 5, colour)
    return c.image()


def glint():
    c = Canvas(48, 48)
    c.polygon(star_points(24, 24, 23, 5, points=4), (255, 255, 220, 140))
    c.polygon(star_points(24, 24, 16, 3.5, points=4), WHITE)
    c.circle(24, 24, 5, (255, 250, 200))
    return c.image()


def strip():
    """The left strip: a tall rounded board with a gold rim and a round seat behind each button."""
    w, h = STRIP_SIZE
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 22, INK)
    c.rounded(3, 3, w - 3, h - 3, 19, GOLD)
    c.rounded(8, 8, w - 8, h - 8, 15, (255, 196, 222))
    for y in (446, 362, 278, 189, 102):
        iy = h - y
        c.circle(49, iy, 42, shade((255, 196, 222), 0.88))
    return c.image()


# --- buttons ------------------------------------------------------------------------------------------------

def icon_button(fill, icon):
    """The tailor's wordless round button, BUTTON_SIZE across, drawn in pixels with `icon(canvas, cx, cy, r)`
    on its face (the category buttons and the tape measure)."""
    s = BUTTON_SIZE
    c = Canvas(s, s)
    m = s / 2
    c.circle(m, m, m - 0.5, INK)
    c.circle(m, m, m - 3.5, shade(fill, 0.72))
    c.circle(m, m - 1.5, m - 5, fill)
    c.ellipse(m - 20, 9, m + 20, 22, (255, 255, 255, 80))
    icon(c, m, m - 1, m - 8)
    return c.image()


def tape_roll(c, cx, cy, r, tongue=True):
    """A tailor's tape measure: a round yellow case with a crank, its tape coming out at the right."""
    if tongue:
        pts = [(cx + r * 0.5, cy + r * 0.55), (cx + r * 1.45, cy + r * 0.85), (cx + r * 1.45, cy + r * 1.2),
               (cx + r * 0.4, cy + r * 0.95)]
        outlined(c, [("polygon", pts)], TAPE, width=max(1.5, r * 0.08))
        for i in range(4):
            x = cx + r * (0.65 + 0.22 * i)
            c.line([(x, cy + r * (0.62 + 0.06 * i)), (x, cy + r * (0.78 + 0.06 * i))], INK, max(1.0, r * 0.05))
    outlined(c, [("circle", cx, cy, r)], TAPE, width=max(1.5, r * 0.1))
    c.circle(cx, cy, r * 0.62, TAPE_DARK)
    c.circle(cx, cy, r * 0.5, TAPE)
    c.circle(cx, cy, r * 0.16, INK)
    c.line([(cx, cy), (cx + r * 0.3, cy - r * 0.42)], INK, max(1.5, r * 0.1))
    c.circle(cx + r * 0.3, cy - r * 0.42, r * 0.12, (255, 90, 120))
    for a in range(0, 360, 30):
        t = math.radians(a)
        c.line([(cx + r * 0.72 * math.cos(t), cy + r * 0.72 * math.sin(t)),
                (cx + r * 0.86 * math.cos(t), cy + r * 0.86 * math.sin(t))], INK, max(1.0, r * 0.05))


def measuring_button():
    return icon_button((255, 150, 40), lambda c, x, y, r: tape_roll(c, x - r * 0.25, y - r * 0.15, r * 0.55))


def dress_icon(c, x, y, r):
    pts = [(x - r * 0.28, y - r * 0.7), (x + r * 0.28, y - r * 0.7), (x + r * 0.22, y - r * 0.15),
           (x + r * 0.75, y + r * 0.72), (x - r * 0.75, y + r * 0.72), (x - r * 0.22, y - r * 0.15)]
    outlined(c, [("polygon", pts)], WHITE, width=3)
    c.rect(x - r * 0.24, y - r * 0.2, x + r * 0.24, y - r * 0.06, (255, 120, 180))


def bow_icon(c, x, y, r):
    outlined(c, [("polygon", [(x, y), (x - r * 0.8, y - r * 0.5), (x - r * 0.8, y + r * 0.5)]),
                 ("polygon", [(x, y), (x + r * 0.8, y - r * 0.5), (x + r * 0.8, y + r * 0.5)]),
                 ("circle", x, y, r * 0.22)], WHITE, width=3)


def belt_icon(c, x, y, r):
    outlined(c, [("rounded", x - r * 0.85, y - r * 0.22, x + r * 0.85, y + r * 0.22, 4)], WHITE, width=3)
    outlined(c, [("rounded", x - r * 0.3, y - r * 0.38, x + r * 0.3, y + r * 0.38, 4)], GOLD, width=3)
    c.rounded(x - r * 0.14, y - r * 0.2, x + r * 0.14, y + r * 0.2, 2, (255, 160, 60))


def crown_icon(c, x, y, r):
    pts = [(x - r * 0.8, y + r * 0.5), (x - r * 0.8, y - r * 0.45), (x - r * 0.4, y), (x, y - r * 0.7),
           (x + r * 0.4, y), (x + r * 0.8, y - r * 0.45), (x + r * 0.8, y + r * 0.5)]
    outlined(c, [("polygon", pts)], WHITE, width=3)
    c.circle(x, y + r * 0.2, r * 0.14, (255, 90, 160))


CATEGORY_BUTTONS = [((236, 80, 150), dress_icon), ((150, 100, 230), bow_icon), ((40, 170, 200), belt_icon),
                    ((60, 185, 75), crown_icon)]


def arrow_button(pointing):
    """The wardrobe strip's page arrows, round, with an arrow pointing `pointing` (-1 left, 1 right)."""
    s = 52
    c = Canvas(s, s)
    m = s / 2
    c.circle(m, m, m - 0.5, INK)
    c.circle(m, m, m - 3, (255, 150, 40))
    c.circle(m, m - 1, m - 5, (255, 190, 70))
    pts = [(-10, -7), (2, -7), (2, -14), (15, 0), (2, 14), (2, 7), (-10, 7)]
    outlined(c, [("polygon", [(m + pointing * px, m + py) for px, py in pts])], WHITE, width=2.5)
    return c.image()


def panel():
    """The wardrobe strip along the bottom: a cream board with a gold rim and three seats, one for
    each thumbnail of the page (at x 93, 191, 289)."""
    w, h = PANEL_SIZE
    c = Canvas(w, h)
    c.rounded(0, 4, w, h - 4, 24, INK)
    c.rounded(3, 7, w - 3, h - 7, 21, GOLD)
    c.rounded(8, 12, w - 8, h - 12, 17, CREAM)
    for x in (93, 191, 289):
        c.rounded(x - 45, h / 2 - 2 - 48, x + 45, h / 2 - 2 + 48, 14, (255, 222, 236))
    return c.image()


# --- the tapes ----------------------------------------------------------------------------------------------

SMALL_TAPE_SIZE = (120, 200)


def small_tape():
    """The roll the child taps: drawn in the upper part of its image, so that on the princess it sits
    above her eyes, whether at its own 0.4 or pulsing at full size."""
    w, h = SMALL_TAPE_SIZE
    c = Canvas(w, h)
    tape_roll(c, w / 2 - 14, 52, 40)
    return c.image()


LONG_TAPE_SIZE = (160, 44)


def long_tape():
    """The tape around the princess's waist (the left part of the image, on her) with its loose end
    hanging off to the right."""
    w, h = LONG_TAPE_SIZE
    c = Canvas(w, h)
    band = [(6, 12), (76, 12), (80, 26), (10, 26)]
    outlined(c, [("polygon", band)], TAPE, width=2)
    tail = [(74, 12), (118, 16), (150, 30), (154, 40), (146, 40), (114, 26), (76, 26)]
    outlined(c, [("polygon", tail)], TAPE, width=2)
    for i in range(14):
        x = 10 + i * 5
        c.line([(x, 13), (x, 18 if i % 2 else 21)], INK, 1.2)
    outlined(c, [("rounded", 146, 34, 156, 43, 2)], (214, 160, 20), width=1.5)
    return c.image()


# --- the shop things ---------------------------------------------------------------------------------------

def fabric_bolts():
    c = Canvas(90, 150)
    colours = [(120, 170, 250), (255, 140, 190), (255, 210, 90), (160, 220, 150)]
    for i, colour in enumerate(colours):
        x = 12 + i * 17
        outlined(c, [("rounded", x, 20 + (i % 2) * 14, x + 22, 146, 6)], colour, width=2.5)
        c.line([(x + 6, 30 + (i % 2) * 14), (x + 6, 138)], shade(colour, 1.15), 2.5)
    return c.image()


def thread_tower():
    c = Canvas(64, 130)
    outlined(c, [("rounded", 29, 6, 35, 126, 2), ("rounded", 6, 116, 58, 128, 4)], WOOD, width=2)
    colours = [(255, 90, 120), (90, 150, 255), (255, 200, 60), (120, 210, 120), (200, 120, 240)]
    for i, colour in enumerate(colours):
        y = 16 + i * 20
        for side in (-1, 1):
            cx = 32 + side * 15
            outlined(c, [("rounded", cx - 8, y, cx + 8, y + 16, 3)], colour, width=2)
            c.rect(cx - 8, y, cx + 8, y + 2, WOOD)
    return c.image()


def ribbon_vase():
    c = Canvas(70, 130)
    for i, (colour, dx) in enumerate((((255, 120, 180), -18), ((120, 180, 255), 0), ((255, 210, 80), 18))):
        c.line([(35, 80), (35 + dx, 14 + i * 6), (35 + dx * 1.4, 6 + i * 8)], INK, 7)
        c.line([(35, 80), (35 + dx, 14 + i * 6), (35 + dx * 1.4, 6 + i * 8)], colour, 4)
    outlined(c, [("polygon", [(20, 70), (50, 70), (56, 124), (14, 124)])], (130, 210, 220), width=3)
    c.rect(18, 90, 52, 96, WHITE)
    return c.image()


def wall_shelf():
    c = Canvas(160, 96)
    outlined(c, [("rounded", 4, 80, 156, 92, 3)], WOOD, width=2.5)
    for x, colour in ((12, (255, 160, 200)), (56, (150, 200, 255)), (100, (255, 220, 110))):
        for k in range(3):
            y = 74 - k * 16
            outlined(c, [("rounded", x, y - 14, x + 44, y, 4)], shade(colour, 1 - 0.07 * k), width=2)
    outlined(c, [("rounded", 112, 16, 150, 26, 3)], (230, 80, 140), width=2)
    return c.image()


def mirror():
    c = Canvas(150, 270)
    outlined(c, [("rounded", 30, 236, 120, 250, 5), ("rounded", 68, 196, 82, 240, 3)], WOOD, width=3)
    outlined(c, [("rounded", 10, 6, 140, 206, 62)], GOLD, width=3)
    c.rounded(20, 16, 130, 196, 54, (210, 236, 250))
    c.line([(44, 60), (70, 36)], WHITE, 8)
    c.line([(46, 90), (96, 42)], WHITE, 5)
    return c.image()


THINGS = [fabric_bolts, thread_tower, ribbon_vase, wall_shelf, mirror]


# --- the mannequin and its items --------------------------------------------------------------------------

def mannequin():
    """A tailor's dummy on a stand, facing the room: a head with no face, a neck and a padded body
    shaped like the princess's bodice, on a pole with three feet."""
    w, h = MANNEQUIN_SIZE

    def p(x, y):
        return world_to_image(MANNEQUIN_SIZE, MANNEQUIN_IN, x, y)

    c = Canvas(w, h)
    fx, fy = p(AXIS, 128)
    outlined(c, [("polygon", [(fx, fy - 24), (fx - 60, fy + 6), (fx - 52, fy + 12), (fx, fy - 10)]),
                 ("polygon", [(fx, fy - 24), (fx + 60, fy + 6), (fx + 52, fy + 12), (fx, fy - 10)]),
                 ("rounded", fx - 5, fy - 24, fx + 5, fy + 14, 3)], WOOD_DARK, width=3)
    top_x, top_y = p(AXIS, 440)
    outlined(c, [("rounded", top_x - 6, top_y, top_x + 6, fy - 20, 3)], WOOD, width=3)
    k = DRESS_K
    body = [(-48, 44), (-30, 48), (30, 48), (48, 44), (50, 26), (44, 4), (36, -18), (40, -40), (46, -62),
            (-46, -62), (-40, -40), (-36, -18), (-44, 4), (-50, 26)]
    pts = [p(AXIS + x * k, NECKLINE - 47 * k + y * k) for x, y in body]
    neck = [p(AXIS - 11, NECKLINE + 6), p(AXIS + 11, NECKLINE + 6), p(AXIS + 9, HEAD_Y - 30),
            p(AXIS - 9, HEAD_Y - 30)]
    outlined(c, [("polygon", pts), ("polygon", neck)], MANNEQUIN_BODY, width=3)
    cx, cy = p(AXIS, NECKLINE - 50)
    c.line([(cx, cy - 22), (cx, cy + 24)], MANNEQUIN_SHADE, 2)
    hx, hy = p(AXIS, HEAD_Y)
    outlined(c, [("rounded", hx - HEAD_R[0], hy - HEAD_R[1], hx + HEAD_R[0], hy + HEAD_R[1], HEAD_R[0])],
             MANNEQUIN_BODY, width=3)
    c.ellipse(hx - 16, hy - 26, hx - 4, hy - 8, (255, 244, 230))
    kx, ky = p(AXIS, HEAD_Y + HEAD_R[1] + 4)
    outlined(c, [("circle", kx, ky, 6)], WOOD, width=2)
    return c.image()


# The tailor's six gowns: (main, light, dark, trim, decoration); 1 is the one the mannequin wears.
DRESSES = {
    1: ((250, 150, 60), (255, 206, 140), (214, 104, 30), WHITE, "dots"),
    2: ((70, 200, 210), (170, 236, 240), (30, 150, 168), GOLD, "stars"),
    3: ((200, 90, 200), (240, 170, 240), (150, 50, 160), WHITE, "hearts"),
    4: ((255, 120, 140), (255, 196, 206), (214, 70, 100), GOLD, "bows"),
    5: ((140, 200, 80), (206, 240, 160), (90, 150, 40), (255, 120, 170), "flowers"),
    6: ((60, 80, 190), (140, 160, 240), (30, 44, 140), GOLD, "sparkles"),
}
DRESS_IMAGE_SIZE = (304, 332)


def dress(number):
    """Gown `number` in an image whose middle the game puts at DRESS_AT, drawn so that its neckline
    lies on the mannequin's."""
    gown = wardrobe.dress_image(*DRESSES[number]).image()
    k = DRESS_K
    small = gown.resize((round(gown.width * k), round(gown.height * k)), Image.LANCZOS)
    cx, cy = princess.dress_centre()
    # Where the gown's own middle lands on the mannequin.
    mx, my = world_to_image(DRESS_IMAGE_SIZE, DRESS_AT, AXIS + cx * k, NECKLINE + (cy - 47) * k)
    img = Image.new("RGBA", DRESS_IMAGE_SIZE, (0, 0, 0, 0))
    img.alpha_composite(small, (round(mx - small.width / 2), round(my - small.height / 2)))
    return img


def fitted(image, size, margin=4):
    """`image` shrunk (never grown past 1:1) to fit inside `size` less a margin, centred."""
    box = image.getbbox()
    if box is None:
        raise GeneratorError("an item image is empty")
    item = image.crop(box)
    k = min((size[0] - 2 * margin) / item.width, (size[1] - 2 * margin) / item.height, 1.0)
    item = item.resize((max(1, round(item.width * k)), max(1, round(item.height * k))), Image.LANCZOS)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    out.alpha_composite(item, ((size[0] - item.width) // 2, (size[1] - item.height) // 2))
    return out


# Designs: pinned at the right of the waist, over everything; each image is its own thumbnail.
def design(number):
    w, h = DESIGN_SIZE
    c = Canvas(w, h)
    m = w / 2
    if number == 1:  # a pink bow
        outlined(c, [("polygon", [(m, m), (m - 30, m - 18), (m - 30, m + 18)]),
                     ("polygon", [(m, m), (m + 30, m - 18), (m + 30, m + 18)]),
                     ("polygon", [(m - 4, m), (m - 16, m + 30), (m - 6, m + 28)]),
                     ("polygon", [(m + 4, m), (m + 16, m + 30), (m + 6, m + 28)])], (255, 110, 170), width=3)
        outlined(c, [("circle", m, m, 8)], (255, 170, 210), width=3)
    elif number == 2:  # a gold star brooch
        outlined(c, [("polygon", star_points(m, m, 31, 13))], GOLD, width=3)
        c.circle(m, m + 1, 8, (255, 90, 160))
        c.circle(m - 3, m - 2, 3, WHITE)
    elif number == 3:  # a red rose with leaves
        outlined(c, [("polygon", [(m - 4, m + 6), (m - 30, m + 24), (m - 10, m + 28)]),
                     ("polygon", [(m + 4, m + 6), (m + 30, m + 24), (m + 10, m + 28)])], (90, 170, 70), width=2.5)
        outlined(c, [("circle", m, m - 2, 24)], (220, 40, 70), width=3)
        for r, colour in ((17, (250, 80, 110)), (10, (200, 30, 60)), (4, (250, 110, 140))):
            c.circle(m + (24 - r) * 0.2, m - 2, r, colour)
    elif number == 4:  # a blue butterfly
        for side in (-1, 1):
            outlined(c, [("polygon", [(m, m - 2), (m + side * 32, m - 26), (m + side * 30, m + 2)]),
                         ("polygon", [(m, m + 2), (m + side * 24, m + 8), (m + side * 18, m + 28)])],
                     (80, 150, 255), width=2.5)
            c.circle(m + side * 20, m - 12, 5, (190, 230, 255))
        outlined(c, [("rounded", m - 4, m - 18, m + 4, m + 22, 4)], INK, width=1)
    elif number == 5:  # a heart gem
        outlined(c, [("polygon", heart_points(m, m, 30))], (230, 40, 120), width=3)
        c.polygon(heart_points(m - 4, m - 4, 12), (255, 150, 200))
        c.circle(m - 10, m - 10, 3, WHITE)
    elif number == 6:  # a daisy
        petals = [("circle", m + 20 * math.cos(math.radians(a)), m + 20 * math.sin(math.radians(a)), 11)
                  for a in range(0, 360, 45)]
        outlined(c, petals, WHITE, width=2.5)
        outlined(c, [("circle", m, m, 11)], (255, 200, 40), width=2.5)
    return c.image()


# Bands: sashes round the gown's waist, their ends hanging at her right; (colour, trim, style).
BANDS = {
    1: ((250, 200, 60), (214, 148, 30), "buckle"),
    2: ((255, 120, 180), (220, 70, 140), "tails"),
    3: ((214, 204, 246), (170, 160, 220), "pearls"),
    4: ((80, 140, 240), (40, 90, 200), "dots"),
    5: ((120, 200, 90), (70, 150, 60), "leaves"),
    6: ((170, 100, 240), (120, 60, 200), "stripes"),
}


def band(number):
    colour, trim, style = BANDS[number]
    w, h = BAND_SIZE

    def p(x, y):
        return world_to_image(BAND_SIZE, BAND_AT, x, y)

    c = Canvas(w, h)
    half = 37
    y0, y1 = p(AXIS, 482)[1], p(AXIS, 464)[1]
    left, right = p(AXIS - half, 0)[0], p(AXIS + half, 0)[0]
    end_x = right - 6
    if style in ("tails", "stripes", "dots"):
        for dx, drop in ((-2, 24), (10, 20)):
            outlined(c, [("polygon", [(end_x + dx, y1 - 4), (end_x + dx + 12, y1 + drop),
                                      (end_x + dx + 4, y1 + drop - 4), (end_x + dx - 2, y1 + drop + 2)])],
                     colour, width=2)
    outlined(c, [("rounded", left, y0, right, y1, 6)], colour, width=2.5)
    if style == "buckle":
        outlined(c, [("rounded", AXIS - BAND_AT[0] + w / 2 - 11, y0 - 4, AXIS - BAND_AT[0] + w / 2 + 11, y1 + 4, 3)],
                 trim, width=2.5)
        mid = AXIS - BAND_AT[0] + w / 2
        c.rounded(mid - 5, y0 + 2, mid + 5, y1 - 2, 2, colour)
    elif style == "tails":
        outlined(c, [("circle", end_x, (y0 + y1) / 2, 8)], trim, width=2)
    elif style == "pearls":
        for i in range(11):
            x = left + 4 + i * (right - left - 8) / 10
            c.circle(x, (y0 + y1) / 2, 5, WHITE)
            c.circle(x - 1.5, (y0 + y1) / 2 - 1.5, 1.5, (230, 230, 255))
        for i in range(4):
            c.circle(end_x + 4, y1 + 4 + i * 7, 4, WHITE)
    elif style == "dots":
        for i in range(7):
            c.circle(left + 8 + i * (right - left - 16) / 6, (y0 + y1) / 2, 3.5, WHITE)
    elif style == "leaves":
        for i in range(6):
            x = left + 8 + i * (right - left - 16) / 5
            outlined(c, [("polygon", [(x - 7, (y0 + y1) / 2), (x, y0 - 3), (x + 7, (y0 + y1) / 2), (x, y1 + 3)])],
                     trim, width=1.5)
        outlined(c, [("circle", end_x + 4, y1 + 6, 7)], (255, 120, 170), width=2)
    elif style == "stripes":
        for i, stripe in enumerate(((255, 90, 90), (255, 200, 60), (90, 200, 120), (90, 150, 255))):
            x = left + 10 + i * (right - left - 20) / 3
            c.rect(x - 4, y0 + 1, x + 4, y1 - 1, stripe)
    return c.image()


# Head covers: behind the mannequin's head (it stands in front of them), framing it.
def headcover(number):
    w, h = HEADCOVER_SIZE
    c = Canvas(w, h)
    hx, hy = world_to_image(HEADCOVER_SIZE, HEADCOVER_AT, AXIS, HEAD_Y)
    if number == 1:  # a bridal veil with a pearl band
        outlined(c, [("polygon", [(hx - 40, hy - 30), (hx + 40, hy - 30), (hx + 66, hy + 86), (hx - 66, hy + 86)]),
                     ("circle", hx, hy - 24, 42)], (250, 250, 255), width=3)
        for i in range(9):
            c.circle(hx - 64 + i * 16, hy + 84, 7, (250, 250, 255))
        for i in range(7):
            a = math.radians(200 + i * 23)
            c.circle(hx + 40 * math.cos(a), hy - 24 + 40 * math.sin(a), 4.5, (220, 220, 250))
    elif number == 2:  # a pink hood
        outlined(c, [("rounded", hx - 50, hy - 62, hx + 50, hy + 70, 48)], (255, 120, 180), width=3)
        c.rounded(hx - 40, hy - 52, hx + 40, hy + 60, 40, (255, 176, 212))
        outlined(c, [("circle", hx, hy - 62, 10)], WHITE, width=2.5)
    elif number == 3:  # a gold crown, its points above the head
        pts = [(hx - 40, hy - 18), (hx - 44, hy - 64), (hx - 22, hy - 44), (hx, hy - 80), (hx + 22, hy - 44),
               (hx + 44, hy - 64), (hx + 40, hy - 18)]
        outlined(c, [("polygon", pts)], GOLD, width=3)
        for x, y, colour in ((hx - 44, hy - 64, (255, 90, 160)), (hx, hy - 80, (90, 180, 255)),
                             (hx + 44, hy - 64, (255, 90, 160))):
            outlined(c, [("circle", x, y, 6)], colour, width=2)
        c.rect(hx - 40, hy - 34, hx + 40, hy - 26, (255, 236, 150))
    elif number == 4:  # a starry blue veil with a moon clip
        outlined(c, [("polygon", [(hx - 42, hy - 34), (hx + 42, hy - 34), (hx + 62, hy + 88), (hx - 62, hy + 88)]),
                     ("circle", hx, hy - 26, 44)], (70, 90, 200), width=3)
        for x, y in ((-46, 40), (-30, 70), (38, 30), (50, 72), (-52, 0), (48, -6), (-20, -58), (24, -60)):
            c.polygon(star_points(hx + x, hy + y, 7, 3), (255, 230, 110))
        outlined(c, [("circle", hx + 30, hy - 56, 12)], (255, 230, 110), width=2)
        c.circle(hx + 36, hy - 60, 10, (70, 90, 200))
    elif number == 5:  # a wreath of flowers round the head
        colours = [(255, 120, 170), (255, 220, 80), (255, 255, 255), (180, 130, 255)]
        for i in range(12):
            a = math.radians(180 + i * 180 / 11)
            x, y = hx + 50 * math.cos(a), hy - 4 + 56 * math.sin(a)
            outlined(c, [("circle", x + 6 * math.cos(b), y + 6 * math.sin(b), 6)
                         for b in (math.radians(k * 72) for k in range(5))], colours[i % 4], width=2)
            c.circle(x, y, 3.5, (255, 190, 40))
        for side in (-1, 1):
            c.line([(hx + side * 50, hy), (hx + side * 56, hy + 70)], (90, 170, 70), 5)
    elif number == 6:  # a fan of feathers
        for i, a in enumerate(range(-60, 61, 20)):
            t = math.radians(a - 90)
            x, y = hx + 70 * math.cos(t), hy - 20 + 70 * math.sin(t)
            colour = ((170, 90, 240), (60, 200, 200))[i % 2]
            outlined(c, [("polygon", [(hx, hy - 20), (x - 12 * math.sin(t), y + 12 * math.cos(t)),
                                      (x + 10 * math.cos(t), y + 10 * math.sin(t)),
                                      (x + 12 * math.sin(t), y - 12 * math.cos(t))])], colour, width=2.5)
            c.circle(x, y, 5, (255, 230, 120))
        outlined(c, [("circle", hx, hy - 34, 9)], GOLD, width=2.5)
    return c.image()


def headcover_thumbnail(number):
    """The cover behind a little dummy head, as the mannequin will wear it."""
    item = headcover(number)
    c = Canvas(*HEADCOVER_SIZE)
    hx, hy = world_to_image(HEADCOVER_SIZE, HEADCOVER_AT, AXIS, HEAD_Y)
    outlined(c, [("rounded", hx - HEAD_R[0], hy - HEAD_R[1], hx + HEAD_R[0], hy + HEAD_R[1], HEAD_R[0]),
                 ("rounded", hx - 10, hy + 30, hx + 10, hy + 70, 4)], MANNEQUIN_BODY, width=3)
    picture = item.copy()
    picture.alpha_composite(c.image())
    return fitted(picture, THUMB_SIZE)


def band_thumbnail(number):
    """The band on a bit of a plain bodice, so its shape reads at thumbnail size."""
    c = Canvas(*BAND_SIZE)
    x0 = world_to_image(BAND_SIZE, BAND_AT, AXIS - 40, 0)[0]
    x1 = world_to_image(BAND_SIZE, BAND_AT, AXIS + 40, 0)[0]
    y0 = world_to_image(BAND_SIZE, BAND_AT, 0, 494)[1]
    y1 = world_to_image(BAND_SIZE, BAND_AT, 0, 452)[1]
    outlined(c, [("rounded", x0, y0, x1, y1, 10)], MANNEQUIN_BODY, width=2.5)
    picture = c.image()
    picture.alpha_composite(band(number))
    return fitted(picture, THUMB_SIZE, margin=2)


# --- the measuring popup ----------------------------------------------------------------------------------

def popup_card():
    w, h = POPUP_SIZE
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 40, INK)
    c.rounded(4, 4, w - 4, h - 4, 36, GOLD)
    c.rounded(11, 11, w - 11, h - 11, 30, CREAM)
    for i in range(8):
        c.circle(40 + i * 37, 24, 4, (255, 200, 220))
        c.circle(40 + i * 37, h - 24, 4, (255, 200, 220))
    return c.image()


def popup_tape(length):
    c = Canvas(length, 26)
    outlined(c, [("rounded", 2, 3, length - 2, 23, 4)], TAPE, width=2.5)
    for i in range(int((length - 8) / 6)):
        x = 5 + i * 6
        c.line([(x, 4), (x, 10 if i % 2 else 14)], INK, 1.4)
    return c.image()


def tick_badge():
    c = Canvas(48, 48)
    outlined(c, [("circle", 24, 24, 20)], TICK_GREEN, width=3)
    c.line([(14, 25), (21, 32), (35, 16)], WHITE, 5)
    return c.image()


def word(text, colour_top, colour_bottom):
    c = Canvas(220, 56)
    size = fitted_size(text, 38, 210, 4)
    lettering(c, text, 110, 28, size, colour_top, colour_bottom, outline_width=4, rim_width=1.5)
    return c.image()


COMING, SHOULDERS, GOING, COMING_BACK, WAIST = (0, 36), (36, 200), (200, 230), (230, 266), (266, 440)


def popup_tree():
    """The card and what is on it, around its middle ("content", which the timeline grows and
    shrinks; the game places and scales the root)."""
    w, h = POPUP_SIZE
    # The princess at GIRL_IN_POPUP: a figure pixel is 2 x GIRL_IN_POPUP card pixels.
    girl_at = (0, -14)
    f = princess.GIRL_SCALE * GIRL_IN_POPUP

    def on_girl(x, y):
        return (girl_at[0] + x * f, girl_at[1] + y * f)

    shoulder_y = on_girl(0, princess.SHOULDERS[1][1])[1]
    waist_y = on_girl(0, -16)[1]
    children = [
        es.sprite("card", "TakingDressSize/popup/card.png", (0, 0)),
        es.node("girl", position=list(girl_at), type="file", file="girl.csb", scale=GIRL_IN_POPUP),
        es.sprite("shoulderTape", "TakingDressSize/popup/tape1.png", (-50, shoulder_y), anchor=[0, 0.5],
                  scale=[0, 1]),
        es.sprite("waistTape", "TakingDressSize/popup/tape2.png", (-42, waist_y), anchor=[0, 0.5], scale=[0, 1]),
        # A tick on each side, so the two never cover each other.
        es.sprite("shoulderTick", "TakingDressSize/popup/tick.png", (-92, shoulder_y), scale=0),
        es.sprite("waistTick", "TakingDressSize/popup/tick.png", (92, waist_y), scale=0),
        es.sprite("shoulderWord", "TakingDressSize/popup/shoulders.png", (0, h / 2 - 46), visible=False),
        es.sprite("waistWord", "TakingDressSize/popup/waist.png", (0, h / 2 - 46), visible=False),
    ]
    content = es.node("content", position=[w / 2, h / 2], scale=0, children=children)
    return es.node("GiveingDressPopUP", size=list(POPUP_SIZE), anchor=[0.5, 0.5], children=[content])


def popup_timeline():
    def grow(start):
        return [es.key(start, [0, 0], "cubicOut"), es.key(start + 26, [1.08, 1.08], "sineInOut"),
                es.key(start + 36, [1, 1])]

    # The card is away again at the end of "BackPopUp", which is where it grows back from.
    content = grow(COMING[0]) + [es.key(GOING[0], [1, 1], "cubicIn")] + grow(COMING_BACK[0])
    if GOING[1] != COMING_BACK[0]:
        raise GeneratorError("GiveingDressPopUP.csb: the card comes back from where it went away")
    tracks = [
        es.track("content", "scale", content),
        es.track("content/shoulderTape", "scale",
                 [es.key(SHOULDERS[0] + 14, [0, 1], "sineInOut"), es.key(SHOULDERS[0] + 84, [1, 1])]),
        es.track("content/shoulderTick", "scale",
                 [es.key(SHOULDERS[0] + 100, [0, 0], "cubicOut"), es.key(SHOULDERS[0] + 112, [1.25, 1.25]),
                  es.key(SHOULDERS[0] + 120, [1, 1])]),
        es.track("content/waistTape", "scale",
                 [es.key(WAIST[0] + 14, [0, 1], "sineInOut"), es.key(WAIST[0] + 84, [1, 1])]),
        es.track("content/waistTick", "scale",
                 [es.key(WAIST[0] + 100, [0, 0], "cubicOut"), es.key(WAIST[0] + 112, [1.25, 1.25]),
                  es.key(WAIST[0] + 120, [1, 1])]),
        es.track("content/shoulderWord", "visible",
                 [es.key(0, False), es.key(COMING[1], True), es.key(COMING_BACK[0], False)]),
        es.track("content/waistWord", "visible", [es.key(0, False), es.key(COMING_BACK[0], True)]),
    ]
    animations = [{"name": name, "start": a, "end": b} for name, (a, b) in (
        ("ComingAnimation", COMING), ("ShoulderAnimation", SHOULDERS), ("BackPopUp", GOING),
        ("ComingBackAniamtion", COMING_BACK), ("KamarAnimation", WAIST))]
    return {"fps": FPS, "duration": WAIST[1], "animations": animations, "tracks": tracks}


# --- sounds ------------------------------------------------------------------------------------------------

def shutter():
    """A camera's click-clack: two short bright bursts of noise-like clicks and a little whirr."""
    rate = sound.SAMPLE_RATE
    samples = [0.0] * int(0.45 * rate)
    state = 12345
    for start, length, gain in ((0.0, 0.025, 0.9), (0.09, 0.035, 0.7)):
        first = int(start * rate)
        for i in range(int(length * rate)):
            state = (1103515245 * state + 12345) % (1 << 31)
            noise = state / (1 << 30) - 1.0
            fade = 1.0 - i / (length * rate)
            samples[first + i] += gain * noise * fade ** 2
    whirr = [Note(start=0.14, length=0.18, freq=note_freq("A3"), gain=0.18, shape=sound.triangle, attack=0.02,
                  decay=0.05, sustain=0.8, release=0.08)]
    for i, s in enumerate(sound.render(whirr, 0.45)):
        samples[i] += s
    peak = max(abs(s) for s in samples)
    return [s * 0.9 / peak for s in samples]


APPLY_CHIMES = {
    1: ("C6", "E6", "G6", "C7"),
    2: ("D6", "F#6", "A6", "D7"),
    3: ("E6", "G#6", "B6", "E7"),
    4: ("G5", "B5", "D6", "G6", "B6"),
}


# --- writing it all ----------------------------------------------------------------------------------------

# A slower voice than the princess's lines, at full strength over the chime.
WORDS = dict(gain=1.0, tail_seconds=0.2, speed=140)


def generate(out):
    save_png(out, "TakingDressSize/bg.png", backdrop())
    save_png(out, "TakingDressSize/bgback.png", garden())
    save_png(out, "TakingDressSize/blink.png", glint())
    save_png(out, "TakingDressSize/leftgrid.png", strip())
    save_png(out, "TakingDressSize/Button1.png", measuring_button())
    for tag, (fill, icon) in enumerate(CATEGORY_BUTTONS, 1):
        save_png(out, f"TakingDressSize/buttons/{tag}.png", icon_button(fill, icon))
    save_png(out, "TakingDressSize/grid.png", panel())
    save_png(out, "TakingDressSize/next.png", arrow_button(1))
    save_png(out, "TakingDressSize/back.png", arrow_button(-1))
    save_png(out, "TakingDressSize/smallinchi.png", small_tape())
    save_png(out, "TakingDressSize/longinchi.png", long_tape())
    for n, make in enumerate(THINGS, 1):
        save_png(out, f"TakingDressSize/NormalThing/{n}.png", make())
    save_png(out, "TakingDressSize/demy.png", mannequin())
    for n in range(1, 7):
        gown = dress(n)
        save_png(out, f"TakingDressSize/dresses/{n}.png", gown)
        save_png(out, f"TakingDressSize/dresses/t{n}.png", fitted(gown, THUMB_SIZE))
        save_png(out, f"TakingDressSize/design/{n}.png", design(n))
        save_png(out, f"TakingDressSize/band/{n}.png", band(n))
        save_png(out, f"TakingDressSize/band/t{n}.png", band_thumbnail(n))
        save_png(out, f"TakingDressSize/headcover/{n}.png", headcover(n))
        save_png(out, f"TakingDressSize/headcover/t{n}.png", headcover_thumbnail(n))
    # The butterflies that fly with the big one through the window, in the first frame of each flock.
    for n in range(1, 4):
        save_png(out, f"playingScence/ButterFlyChild/{n}.png", butterfly(BUTTERFLY_COLOURS[n], 1.0))

    save_png(out, "TakingDressSize/popup/card.png", popup_card())
    save_png(out, "TakingDressSize/popup/tape1.png", popup_tape(100))
    save_png(out, "TakingDressSize/popup/tape2.png", popup_tape(84))
    save_png(out, "TakingDressSize/popup/tick.png", tick_badge())
    save_png(out, "TakingDressSize/popup/shoulders.png", word("Shoulders", (255, 150, 200), (220, 60, 140)))
    save_png(out, "TakingDressSize/popup/waist.png", word("Waist", (120, 200, 255), (40, 110, 220)))
    es.write_scene(out, "scenes/GiveingDressPopUP.csb", popup_tree(), popup_timeline())

    sound.write_mp3(out, "sounds/camera.mp3", shutter())
    sound.write_mp3(out, "sounds/measurementsstr.mp3",
                    with_word(chime(("G5", "C6", "E6")), "Tap the tape! Let's measure you.", 0.35, **WORDS))
    sound.write_mp3(out, "sounds/measurement-taken.mp3",
                    with_word(chime(("E6", "G6", "C7"), step=0.06), "Perfect!", 0.3, **WORDS))
    for n, names in APPLY_CHIMES.items():
        sound.write_mp3(out, f"sounds/givendress{n}.mp3", chime(names, step=0.05, tail=0.5))
