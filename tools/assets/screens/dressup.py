"""The dressing room (level 8): the room itself, the panel the wardrobe slides in on the right (which
is also the strip of category buttons on the left, and the makeup table's panel) with its two page
arrows, the four category buttons, the thumbnails the panel lists, and the room's sounds.

The items she puts on, and the necklace thumbnails, are the princess's own (characters.py); the
thumbnails here show the same dresses, purses and shoes, each on a card of its category's colour, so
a child sees at once what a tap will put on.

Sizes the screen's numbers ask for (design points, origin lower left):

- "DressUp/grid.png" is 180 x 490. On the right it sits at (588, 522), a little past the screen's
  edge, with the previous-page arrow at its top, three thumbnails 130 apart down its middle
  (x 588) and the next-page arrow at its bottom; on the left it stops at (66, 540), past the left
  edge, with the category buttons at x 104 of it (80 on the screen), 86 to 88 apart.
- Thumbnails are 100 x 112, so each shows whole between x 538 and 638 and never touches the next.
- The category buttons are 76 across: pulsing to 1.1 they still keep clear of each other.
- The girl stands at (329.82, 582.49) at 0.34: her feet are at y 351, her tiara at y 813; the room
  puts a round podium under her feet and a mirror behind her.
"""

import math

from PIL import Image, ImageDraw

from lib import sound, spoken
from lib.colour import CREAM, GOLD, mix, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.figure.rig import spline
from lib.figure.wardrobe import DRESSES, NECKLACES, PURSES, SHOES, dress_image, necklace_image, purse_image
from lib.output import GeneratorError
from lib.sound import Note, note_freq

SCREEN = (640, 960)
PANEL_SIZE = (180, 490)
ARROW_SIZE = (72, 48)
BUTTON_SIZE = 76
THUMB_SIZE = (100, 112)
ITEMS = range(1, 7)

# Where the princess stands, in image rows (y down): her feet, and the middle of her figure.
FEET_ROW = SCREEN[1] - 351
GIRL_X = 330
FLOOR_ROW = 520  # where the wall meets the floor (design y 440)

# --- colours ---------------------------------------------------------------------------------------

WALL = (236, 222, 255)
WALL_STRIPE = (244, 234, 255)
WALL_DOT = (255, 214, 120)
SKIRTING = (255, 250, 255)
PLANK = (236, 190, 158)
PLANK_LIGHT = (246, 208, 178)
PLANK_LINE = (200, 148, 118)
CURTAIN = (226, 70, 140)
CURTAIN_LIGHT = (246, 130, 190)
MIRROR = (206, 232, 255)
PODIUM = (255, 150, 196)
PODIUM_SIDE = (222, 96, 156)
RUG = (150, 110, 230)
RUG_LIGHT = (190, 160, 250)
PANEL_FILL = (246, 236, 255)
PANEL_RIM = (244, 128, 186)
ARROW_FACE = (232, 72, 158)

# One colour per category, on its button and round its thumbnails: far apart, so the four read as
# four different things.
CATEGORY_COLOURS = {
    1: (150, 96, 230),   # dresses: violet
    2: (46, 156, 230),   # necklaces: blue
    3: (250, 150, 30),   # purses: orange
    4: (56, 180, 110),   # shoes: green
}


def stamp(base, image, x, y):
    """Lays `image` over `base` with its top-left corner at (x, y) (whole pixels)."""
    base.alpha_composite(image, (int(round(x)), int(round(y))))


def fitted(image, width, height):
    """The drawn part of `image` (its see-through margins cut off), scaled to fit width x height."""
    box = image.getchannel("A").getbbox()
    if box is None:
        raise GeneratorError("an item image with nothing drawn in it")
    part = image.crop(box)
    k = min(width / part.width, height / part.height)
    size = (max(1, round(part.width * k)), max(1, round(part.height * k)))
    return part.resize(size, Image.LANCZOS)


def centred(base, image, cx, cy):
    stamp(base, image, cx - image.width / 2, cy - image.height / 2)


# --- the room --------------------------------------------------------------------------------------

def wall(base):
    w = SCREEN[0]
    draw = ImageDraw.Draw(base)
    for x in range(0, w, 40):
        draw.rectangle([x, 0, x + 19, FLOOR_ROW], fill=WALL_STRIPE + (255,))
    dots = Canvas(w, FLOOR_ROW)
    for row, y in enumerate(range(150, FLOOR_ROW - 60, 64)):
        for x in range(20 + (row % 2) * 20, w, 80):
            dots.polygon(star_points(x, y, 6, 2.6, points=4), WALL_DOT)
    stamp(base, dots.image(), 0, 0)
    # Skirting board.
    draw.rectangle([0, FLOOR_ROW - 30, w, FLOOR_ROW], fill=SKIRTING + (255,))
    draw.rectangle([0, FLOOR_ROW - 34, w, FLOOR_ROW - 30], fill=(214, 180, 240, 255))


def floor(base):
    """Warm planks with staggered joints, running across the room."""
    w, h = SCREEN
    draw = ImageDraw.Draw(base)
    draw.rectangle([0, FLOOR_ROW, w, h], fill=PLANK + (255,))
    y, row = FLOOR_ROW, 0
    height = 26
    while y < h:
        if row % 2:
            draw.rectangle([0, y + 3, w, y + height - 3], fill=PLANK_LIGHT + (255,))
        draw.line([(0, y), (w, y)], fill=PLANK_LINE + (255,), width=2)
        offset = (row * 97) % 160
        for x in range(offset - 160, w, 160):
            draw.line([(x, y), (x, y + height)], fill=PLANK_LINE + (255,), width=2)
        y += height
        height += 4  # nearer planks look wider
        row += 1


def mirror():
    """A tall gold-framed mirror behind her, pale blue so she stands out against it."""
    w, h = 290, 430
    c = Canvas(w, h)
    c.rounded(4, 4, w - 4, h - 4, 140, INK)
    c.rounded(9, 9, w - 9, h - 9, 136, GOLD)
    c.rounded(22, 22, w - 22, h - 22, 124, INK)
    c.rounded(26, 26, w - 26, h - 26, 120, MIRROR)
    c.polygon([(60, 150), (104, 90), (128, 106), (84, 176)], (255, 255, 255, 140))
    c.polygon([(196, 74), (214, 66), (236, 120), (222, 132)], (255, 255, 255, 110))
    outlined(c, [("polygon", star_points(w / 2, 16, 18, 7.5))], GOLD, width=3)
    for i in range(9):
        a = math.pi * (0.12 + 0.76 * i / 8)
        c.circle(w / 2 - (w / 2 - 15) * math.cos(a), 138 - 120 * math.sin(a), 3.5, (255, 240, 170))
    return c.image()


def curtain(flip):
    """A side curtain gathered with a gold tie-back; `flip` for the right-hand side."""
    w, h = 120, 520
    c = Canvas(w, h)
    drape = [(0, 0), (w, 0), (w - 8, 120), (70, 260), (86, 300), (60, 380), (40, 470), (34, h), (0, h)]
    outlined(c, [("polygon", drape)], CURTAIN, width=4)
    for x0, x1 in ((22, 14), (52, 30), (82, 48)):
        c.line([(x0, 8), (x0 - 4, 150), (x1 + 30, 280), (x1 + 4, 420), (x1 - 4, h - 6)], CURTAIN_LIGHT, 5)
    outlined(c, [("rounded", 34, 272, 100, 292, 9)], GOLD, width=3)
    image = c.image()
    return image.transpose(Image.FLIP_LEFT_RIGHT) if flip else image


def valance():
    """The pelmet across the top: scallops of the curtain's pink with gold tassels."""
    w, h = SCREEN[0], 70
    c = Canvas(w, h)
    c.rect(0, 0, w, 30, INK)
    c.rect(0, 0, w, 26, CURTAIN)
    for i in range(10):
        x = 32 + 64 * i
        c.circle(x, 28, 34, INK)
        c.circle(x, 26, 31, CURTAIN)
        c.circle(x, 26, 20, CURTAIN_LIGHT)
    c.rect(0, 0, w, 14, CURTAIN)
    for i in range(11):
        x = 64 * i
        outlined(c, [("polygon", [(x - 6, 40), (x + 6, 40), (x, 62)])], GOLD, width=2)
    return c.image()


def podium():
    """The round stage she stands on, with its front face and a gold rim."""
    w, h = 330, 110
    c = Canvas(w, h)
    top_h = 60
    c.rounded(4, top_h / 2, w - 4, h - 4, 40, INK)
    c.rounded(8, top_h / 2, w - 8, h - 8, 36, PODIUM_SIDE)
    c.ellipse(4, 4, w - 4, top_h + 4, INK)
    c.ellipse(8, 8, w - 8, top_h, PODIUM)
    c.ellipse(40, 16, w - 40, top_h - 8, mix(PODIUM, WHITE, 0.35))
    for i in range(11):
        c.circle(26 + (w - 52) * i / 10, top_h + 16, 4, GOLD)
    return c.image()


def rug():
    w, h = 560, 170
    c = Canvas(w, h)
    c.ellipse(0, 0, w, h, INK)
    c.ellipse(4, 4, w - 4, h - 4, RUG)
    c.ellipse(26, 18, w - 26, h - 18, RUG_LIGHT)
    c.ellipse(52, 32, w - 52, h - 32, RUG)
    for i in range(20):
        a = 2 * math.pi * i / 20
        c.circle(w / 2 + (w / 2 - 14) * math.cos(a), h / 2 + (h / 2 - 10) * math.sin(a), 4, WHITE)
    return c.image()


def hat_box(colour, band):
    w, h = 120, 100
    c = Canvas(w, h)
    outlined(c, [("rounded", 10, 24, w - 10, h - 6, 10)], colour, width=3.5)
    outlined(c, [("rounded", 4, 12, w - 4, 34, 8)], shade(colour, 0.9), width=3.5)
    c.rect(w / 2 - 8, 34, w / 2 + 8, h - 8, band)
    outlined(c, [("circle", w / 2, 12, 9)], band, width=2.5)
    return c.image()


def room():
    base = Image.new("RGBA", SCREEN, WALL + (255,))
    wall(base)
    floor(base)
    centred(base, rug(), GIRL_X, FEET_ROW + 150)
    centred(base, mirror(), GIRL_X, FLOOR_ROW - 200)
    centred(base, podium(), GIRL_X, FEET_ROW + 20)
    stamp(base, hat_box((120, 200, 255), (255, 130, 190)), 20, 800)
    stamp(base, hat_box((255, 190, 120), WHITE), 500, 820)
    stamp(base, curtain(False), 0, 40)
    stamp(base, curtain(True), SCREEN[0] - 120, 40)
    stamp(base, valance(), 0, 0)
    return base


# --- the panel, its arrows and the category buttons --------------------------------------------------

def panel():
    """A soft lilac board with a pink rim and white stitching: calm behind thumbnails and buttons of
    every colour, and pale enough that the dark outlines of the white pearls still show on it."""
    w, h = PANEL_SIZE
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 28, INK)
    c.rounded(4, 4, w - 4, h - 4, 24, PANEL_RIM)
    c.rounded(12, 12, w - 12, h - 12, 18, INK)
    c.rounded(14, 14, w - 14, h - 14, 16, PANEL_FILL)
    image = c.image()
    draw = ImageDraw.Draw(image)
    # Stitching just inside the rim.
    inset = 22
    for x in range(inset + 10, w - inset - 6, 14):
        for y in (inset, h - inset):
            draw.line([(x, y), (x + 6, y)], fill=WHITE, width=2)
    for y in range(inset + 10, h - inset - 6, 14):
        for x in (inset, w - inset):
            draw.line([(x, y), (x, y + 6)], fill=(228, 200, 250, 255), width=2)
    return image


def arrow(up):
    """A pink pill with a fat white arrowhead: up for the page before, down for the page after."""
    w, h = ARROW_SIZE
    c = Canvas(w, h)
    outlined(c, [("rounded", 3, 3, w - 3, h - 3, 20)], ARROW_FACE, width=3)
    c.ellipse(14, 7, w - 14, 17, (255, 255, 255, 80))
    tip, base_y = (12, 36) if up else (36, 12)
    outlined(c, [("polygon", [(w / 2, tip), (w / 2 + 20, base_y), (w / 2 - 20, base_y)])], WHITE, width=3)
    return c.image()


# A princess's pump seen from the side, toe to the left, in units of its box (y down).
PUMP = [(0.03, 0.74), (0.08, 0.56), (0.30, 0.46), (0.46, 0.50), (0.62, 0.50), (0.80, 0.30), (0.93, 0.30),
        (0.95, 0.56), (0.92, 0.96), (0.84, 0.96), (0.78, 0.68), (0.50, 0.80), (0.12, 0.84)]
PUMP_OPENING = [(0.46, 0.50), (0.62, 0.50), (0.80, 0.30), (0.86, 0.34), (0.70, 0.54), (0.50, 0.56)]


def pump(c, x0, y0, w, h, colour, bow):
    def at(points):
        return spline([(x0 + u * w, y0 + v * h) for u, v in points], steps=5)
    outlined(c, [("polygon", at(PUMP))], colour, width=3)
    c.polygon(at(PUMP_OPENING), shade(colour, 0.6))
    c.polygon(at([(0.14, 0.60), (0.30, 0.53), (0.34, 0.58), (0.16, 0.66)]), (255, 255, 255, 120))
    c.rect(x0 + 0.84 * w, y0 + 0.86 * h, x0 + 0.92 * w, y0 + 0.96 * h, INK)
    outlined(c, [("circle", x0 + 0.33 * w, y0 + 0.47 * h, 0.09 * w)], bow, width=2.5)


def shoe_pair(colour, bow, width, height):
    """Her pair of shoes of one colour, one a step behind the other, drawn large for a thumbnail or a
    button."""
    c = Canvas(width, height)
    w, h = width * 0.78, height * 0.62
    pump(c, width * 0.2, height * 0.06, w, h, shade(colour, 0.85), bow)
    pump(c, width * 0.02, height * 0.34, w, h, colour, bow)
    return c.image()


def dress_picture(n):
    return dress_image(*DRESSES[n]).image()


def purse_picture(n):
    return purse_image(*PURSES[n]).image()


def necklace_picture(n):
    return necklace_image(NECKLACES[n]).image()


def button(tag):
    """A round category button in the category's colour with the princess's own default item on it."""
    size = BUTTON_SIZE
    c = Canvas(size, size)
    colour = CATEGORY_COLOURS[tag]
    c.circle(size / 2, size / 2, size / 2 - 1, INK)
    c.circle(size / 2, size / 2, size / 2 - 4, shade(colour, 0.72))
    c.circle(size / 2, size / 2 - 1.5, size / 2 - 6, colour)
    c.circle(size / 2, size / 2 - 1.5, size / 2 - 12, mix(colour, WHITE, 0.75))
    c.ellipse(size * 0.28, size * 0.12, size * 0.72, size * 0.3, (255, 255, 255, 90))
    image = c.image()
    room_for_icon = size - 28
    if tag == 1:
        icon = fitted(dress_image(*DRESSES["default"]).image(), room_for_icon, room_for_icon)
    elif tag == 2:
        icon = fitted(necklace_picture(3), room_for_icon, room_for_icon)
    elif tag == 3:
        icon = fitted(purse_image(*PURSES["default"]).image(), room_for_icon, room_for_icon)
    else:
        icon = shoe_pair(*SHOES["default"], room_for_icon, room_for_icon)
    centred(image, icon, size / 2, size / 2 - 1)
    return image


def thumbnail(tag, picture):
    """A white card with a rim in the category's colour and the item on it, as big as fits."""
    w, h = THUMB_SIZE
    c = Canvas(w, h)
    colour = CATEGORY_COLOURS[tag]
    c.rounded(1, 1, w - 1, h - 1, 18, INK)
    c.rounded(4, 4, w - 4, h - 4, 15, colour)
    c.rounded(9, 9, w - 9, h - 9, 11, CREAM)
    image = c.image()
    centred(image, fitted(picture, w - 26, h - 26), w / 2, h / 2)
    return image


# --- sounds ----------------------------------------------------------------------------------------

def chime(start, name, gain, length=0.05, release=0.3, overtone=0.25):
    return Note(start=start, length=length, freq=note_freq(name), gain=gain, attack=0.003, decay=0.04,
                sustain=0.5, release=release, overtone=overtone)


def bell(start, name, gain):
    """A small metal bell: the struck tone and its bright partials."""
    base = note_freq(name)
    return [Note(start=start, length=0.02, freq=base * ratio, gain=gain * share, attack=0.002, decay=0.02,
                 sustain=1.0, release=release)
            for ratio, share, release in ((1.0, 1.0, 0.9), (2.76, 0.4, 0.5), (5.4, 0.18, 0.25))]


def open_swish():
    """The panel sliding in: a quick soft run up that lands on a bright pop."""
    notes = [Note(start=0.03 * i, length=0.03, freq=note_freq(n), gain=0.22, shape=sound.triangle, attack=0.004,
                  decay=0.02, sustain=0.6, release=0.06)
             for i, n in enumerate(("C5", "E5", "G5", "C6", "E6"))]
    notes.append(chime(0.17, "G6", 0.4, release=0.2))
    return sound.render(notes, 0.55)


def dress_on():
    """A dress: a shimmering harp run up and a warm chord."""
    notes = [chime(0.04 * i, n, 0.32) for i, n in enumerate(("C5", "E5", "G5", "C6", "E6", "G6", "C7"))]
    for name, gain in (("C5", 0.24), ("E5", 0.2), ("G5", 0.2)):
        notes.append(Note(start=0.3, length=0.35, freq=note_freq(name), gain=gain, shape=sound.triangle,
                          attack=0.02, decay=0.2, sustain=0.5, release=0.3))
    return sound.render(notes, 1.1)


def necklace_on():
    """A necklace: two little bells, high then higher."""
    return sound.render(bell(0.0, "A6", 0.45) + bell(0.16, "E7", 0.4), 1.1)


def purse_on():
    """A purse: the clasp clicks shut, then two happy notes."""
    click = [Note(start=0.0, length=0.006, freq=f, gain=0.3, attack=0.001, decay=0.004, sustain=0.3, release=0.02)
             for f in (2900.0, 4100.0)]
    notes = click + [chime(0.1, "E6", 0.38), chime(0.22, "A6", 0.38, release=0.35)]
    return sound.render(notes, 0.8)


def shoes_on():
    """Shoes: tap, tap on the podium, and a twinkle."""
    taps = [Note(start=t, length=0.02, freq=note_freq(n), gain=0.45, shape=sound.triangle, attack=0.002,
                 decay=0.02, sustain=0.3, release=0.08) for t, n in ((0.0, "G4"), (0.14, "C5"))]
    twinkle = [chime(0.3 + 0.05 * i, n, 0.26) for i, n in enumerate(("E6", "G6", "C7"))]
    return sound.render(taps + twinkle, 0.9)


WELCOME = "Let's dress up the princess!"


def welcome():
    """The room opens: a fanfare on the music box, then the princess says what to do."""
    notes = [chime(0.1 * i, n, 0.3) for i, n in enumerate(("G5", "C6", "E6", "G6"))]
    for name, gain in (("C6", 0.24), ("E5", 0.2), ("G5", 0.2)):
        notes.append(Note(start=0.45, length=0.3, freq=note_freq(name), gain=gain, shape=sound.triangle,
                          attack=0.015, decay=0.2, sustain=0.5, release=0.25))
    said = spoken.spoken(WELCOME)
    start = 1.0
    total = start + len(said) / sound.SAMPLE_RATE + 0.2
    samples = sound.render(notes, total)
    spoken.mix_in(samples, said, start, gain=0.9)
    peak = max(abs(s) for s in samples)
    return [s * 0.9 / peak for s in samples] if peak > 0.9 else samples


# --- writing it all --------------------------------------------------------------------------------

def generate(out):
    save_png(out, "DressUp/bg.png", room())
    save_png(out, "DressUp/grid.png", panel())
    save_png(out, "DressUp/back.png", arrow(up=True))
    save_png(out, "DressUp/next.png", arrow(up=False))
    for tag in CATEGORY_COLOURS:
        save_png(out, f"DressUp/Button/{tag}.png", button(tag))
    for n in ITEMS:
        save_png(out, f"DressUp/dress/t{n}.png", thumbnail(1, dress_picture(n)))
        save_png(out, f"DressUp/purse/t{n}.png", thumbnail(3, purse_picture(n)))
        save_png(out, f"DressUp/GridShoes/{n}.png", thumbnail(4, shoe_pair(*SHOES[n], 150, 110)))

    sound.write_mp3(out, "sounds/dressupitemselec.mp3", open_swish())
    sound.write_mp3(out, "sounds/dressup1.mp3", dress_on())
    sound.write_mp3(out, "sounds/dressup2.mp3", necklace_on())
    sound.write_mp3(out, "sounds/dressup3.mp3", purse_on())
    sound.write_mp3(out, "sounds/dressup4.mp3", shoes_on())
    sound.write_mp3(out, "sounds/dresupstart.mp3", welcome())
