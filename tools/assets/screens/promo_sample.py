"""Sample content for the promotion server in tools/promo-server: the two feeds and the three images
they name, so the exit panel's promotional version and the main menu's featured ad and new-apps icon
can be seen and tested without the maker's real server.

Everything goes under promo-sample/, laid out as the server's paths:

    quindle_extra/universal/back_exit.xml               the exit feed
    quindle_extra/universal/start_universal_portrait.txt  the promotion feed (nine "|" fields)
    images/exit_sheet.png   400 x 400: four 200 x 200 app icons (ids 1-4: top-left, top-right,
                            bottom-left, bottom-right)
    images/new_sheet.png    240 x 240: four 120 x 120 icons of the new apps, in the same order
    images/featured.png     480 x 640: the featured app's poster

The feeds name their images with "{BASE}" in place of the server's address; the server puts its own
address there as it answers, so the game downloads the images from the server it asked. The feeds end
without a line break: the promotion feed's last value is an address, and a trailing newline would
become part of it.

Each icon carries its number (1-4) in a corner badge, so a tester sees at once which cell of a sheet
is on screen, and so which app id a tap will open.
"""

import math

from PIL import Image

from lib.buttons import Scaled
from lib.colour import shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.lettering import fitted_size, lettering
from lib.output import GeneratorError

FOLDER = "promo-sample"
EXIT_FEED = "quindle_extra/universal/back_exit.xml"
PROMO_FEED = "quindle_extra/universal/start_universal_portrait.txt"
EXIT_SHEET = "images/exit_sheet.png"
NEW_SHEET = "images/new_sheet.png"
FEATURED = "images/featured.png"

EXIT_IDS = ["com.Quindle.AppOne", "com.Quindle.AppTwo", "com.Quindle.AppThree", "com.Quindle.AppFour"]
NEW_IDS = ["com.Quindle.NewOne", "com.Quindle.NewTwo", "com.Quindle.NewThree", "com.Quindle.NewFour"]
FEATURED_ID = "com.Quindle.Featured"

EXIT_CELL = 200
NEW_CELL = 120
FEATURED_SIZE = (480, 640)


def exit_feed():
    return f"<ids>{','.join(EXIT_IDS)}</ids><img>{{BASE}}/{EXIT_SHEET}</img>"


def promotion_feed():
    # The two switches: privacy button on, privacy panel off, so the featured poster comes in and the
    # privacy button waits in its corner. (Both on would bring in nothing; the server's --switches
    # serves the other combinations.)
    fields = [
        "privacy=on", "panel=off", "useCase=2", "load=5", "show=1",
        f"apps={','.join(NEW_IDS)}",
        f"newImg={{BASE}}/{NEW_SHEET}",
        f"feature={FEATURED_ID}",
        f"featureImg={{BASE}}/{FEATURED}",
    ]
    return "|".join(fields)


class Placed(Scaled):
    """Draws on a Canvas on a 100-unit grid scaled by `k` and moved to (ox, oy): one cell of a
    sheet."""

    def __init__(self, canvas, k, ox, oy):
        super().__init__(canvas, k)
        self.ox, self.oy = ox, oy

    def _p(self, pts):
        return [(self.ox + x * self.k, self.oy + y * self.k) for x, y in pts]

    def circle(self, cx, cy, r, fill):
        self.c.circle(self.ox + cx * self.k, self.oy + cy * self.k, r * self.k, fill)

    def ellipse(self, x0, y0, x1, y1, fill):
        self.c.ellipse(*self._flat(x0, y0, x1, y1), fill)

    def rounded(self, x0, y0, x1, y1, radius, fill):
        self.c.rounded(*self._flat(x0, y0, x1, y1), radius * self.k, fill)

    def rect(self, x0, y0, x1, y1, fill):
        self.c.rect(*self._flat(x0, y0, x1, y1), fill)

    def arc(self, cx, cy, r, start, end, fill, width):
        self.c.arc(self.ox + cx * self.k, self.oy + cy * self.k, r * self.k, start, end, fill, width * self.k)

    def label(self, text, cx, cy, size, **kwargs):
        if "outline_width" in kwargs:
            kwargs["outline_width"] *= self.k
        self.c.label(text, self.ox + cx * self.k, self.oy + cy * self.k, int(round(size * self.k)), **kwargs)

    def letters(self, text, cx, cy, size, top, bottom, outline_width):
        size = fitted_size(text, int(round(size * self.k)), 86 * self.k, outline_width * self.k)
        lettering(self.c, text, self.ox + cx * self.k, self.oy + cy * self.k, size, top, bottom,
                  outline_width=outline_width * self.k, rim=None, shadow=0.3)

    def _flat(self, x0, y0, x1, y1):
        return (self.ox + x0 * self.k, self.oy + y0 * self.k, self.ox + x1 * self.k, self.oy + y1 * self.k)

    def outlined(self, shapes, fill, width=3):
        """lib.draw.outlined on this grid."""
        placed = []
        for shape in shapes:
            kind, args = shape[0], shape[1:]
            if kind == "circle":
                cx, cy, r = args
                placed.append(("circle", self.ox + cx * self.k, self.oy + cy * self.k, r * self.k))
            elif kind == "rounded":
                x0, y0, x1, y1, radius = args
                placed.append(("rounded", *self._flat(x0, y0, x1, y1), radius * self.k))
            else:
                placed.append(("polygon", self._p(args[0])))
        outlined(self.c, placed, fill, width=width * self.k)


def app_icon(d, number, colour, name, picture):
    """One app icon: a rounded tile with a sheen on its upper half, the picture (drawn between y 4
    and 80), the name along the bottom and the number badge in the top-left corner."""
    d.rounded(1, 1, 99, 99, 18, INK)
    d.rounded(3, 3, 97, 97, 16, shade(colour, 0.8))
    d.rounded(3, 3, 97, 93, 16, colour)
    d.rounded(8, 6, 92, 44, 14, (255, 255, 255, 45))
    picture(d)
    d.letters(name, 50, 85, 17, WHITE, (255, 244, 214), 2.2)
    d.circle(15, 15, 11, INK)
    d.circle(15, 15, 9, WHITE)
    d.label(str(number), 15, 15.5, 12, fill=INK, outline=WHITE, outline_width=0.5)


# --- the four exit-panel apps ----------------------------------------------------------------------

def pony(d):
    d.outlined([("polygon", [(47, 26), (58, 6), (56, 30)])], (255, 206, 48), width=2.5)  # the horn
    for cx, cy, colour in ((34, 26, (150, 110, 236)), (29, 38, (80, 180, 250)), (29, 51, (96, 210, 96)),
                           (33, 63, (255, 206, 48))):
        d.outlined([("circle", cx, cy, 9)], colour, width=2.5)
    d.outlined([("polygon", [(42, 26), (47, 12), (53, 28)]), ("rounded", 36, 22, 66, 62, 14),
                ("rounded", 52, 40, 80, 66, 12)], WHITE, width=2.5)
    d.circle(56, 38, 3.6, INK)
    d.circle(57, 37, 1.2, WHITE)
    d.circle(72, 56, 2, (246, 130, 190))
    d.ellipse(58, 48, 66, 53, (255, 190, 220))


def cupcake(d):
    d.outlined([("polygon", [(28, 46), (72, 46), (65, 74), (35, 74)])], (246, 110, 170), width=2.5)
    for x in (40, 50, 60):
        d.line([(x, 48), (x - (x - 50) * 0.2, 72)], shade((246, 110, 170), 0.75), 2.5)
    d.outlined([("circle", 36, 44, 11), ("circle", 64, 44, 11), ("circle", 50, 38, 14), ("circle", 50, 26, 10)],
               (255, 248, 240), width=2.5)
    d.outlined([("circle", 50, 13, 6)], (230, 40, 56), width=2.5)
    for x, y, colour in ((40, 36, (80, 180, 250)), (58, 30, (96, 210, 96)), (47, 46, (150, 110, 236)),
                         (62, 44, (246, 110, 170))):
        d.rounded(x - 3, y - 1.3, x + 3, y + 1.3, 1.3, colour)


def kitty(d):
    orange = (255, 160, 60)
    d.outlined([("polygon", [(28, 36), (30, 10), (48, 24)]), ("polygon", [(72, 36), (70, 10), (52, 24)]),
                ("rounded", 24, 20, 76, 72, 24)], orange, width=2.5)
    for x in (33, 67):
        d.polygon([(x - 3, 18), (x - 1, 30), (x + 6 if x < 50 else x - 6, 26)], (255, 200, 210))
    for x in (39, 61):
        d.ellipse(x - 5, 36, x + 5, 50, INK)
        d.circle(x + 1.5, 40, 1.8, WHITE)
    d.polygon([(46, 54), (54, 54), (50, 59)], (246, 110, 150))
    for y, tilt in ((56, -3), (61, 2)):
        d.line([(16, y + tilt), (36, y)], INK, 1.6)
        d.line([(64, y), (84, y + tilt)], INK, 1.6)


def car(d):
    red = (232, 56, 64)
    d.outlined([("rounded", 30, 24, 70, 48, 10), ("rounded", 12, 40, 88, 64, 10)], red, width=2.5)
    d.rounded(36, 29, 48, 42, 4, (190, 230, 255))
    d.rounded(52, 29, 64, 42, 4, (190, 230, 255))
    d.rounded(16, 48, 24, 54, 2, (255, 236, 120))
    d.rounded(14, 52, 86, 55, 1, (255, 255, 255, 90))
    for x in (30, 70):
        d.circle(x, 65, 10.5, INK)
        d.circle(x, 65, 5.5, (200, 200, 214))


# --- the four new apps -----------------------------------------------------------------------------

def rocket(d):
    for x, y in ((24, 22), (78, 30), (70, 14), (22, 60), (82, 62)):
        d.polygon(star_points(x, y, 4, 1.6, points=4, turn=0), WHITE)
    d.outlined([("polygon", [(44, 66), (56, 66), (50, 80)])], (255, 160, 40), width=2.5)
    d.outlined([("polygon", [(36, 50), (30, 68), (42, 62)]), ("polygon", [(64, 50), (70, 68), (58, 62)])],
               (232, 56, 64), width=2.5)
    d.outlined([("rounded", 38, 10, 62, 68, 12), ("polygon", [(38, 22), (50, 4), (62, 22)])], WHITE, width=2.5)
    d.outlined([("circle", 50, 32, 7)], (90, 190, 255), width=2.5)


def dino(d):
    green = (150, 220, 80)
    for x, y in ((30, 34), (40, 27), (51, 25)):
        d.outlined([("polygon", [(x - 6, y + 6), (x, y - 7), (x + 6, y + 6)])], (255, 196, 48), width=2)
    d.outlined([("rounded", 16, 30, 64, 68, 18), ("rounded", 50, 20, 84, 46, 12), ("rounded", 56, 38, 66, 60, 4),
                ("polygon", [(16, 52), (6, 64), (22, 62)])], green, width=2.5)
    d.circle(72, 30, 3.6, INK)
    d.circle(73, 29, 1.2, WHITE)
    d.line([(64, 40), (78, 40)], INK, 1.8)
    for x, y in ((30, 50), (42, 58), (40, 42)):
        d.circle(x, y, 3, shade(green, 0.8))


def flower(d):
    d.line([(50, 44), (50, 74)], INK, 7)
    d.line([(50, 44), (50, 74)], (76, 170, 70), 3.5)
    d.outlined([("polygon", [(50, 66), (64, 56), (70, 62), (56, 70)])], (96, 200, 80), width=2)
    petals = [("circle", 50 + 15 * math.cos(math.radians(a)), 34 + 15 * math.sin(math.radians(a)), 9)
              for a in range(0, 360, 60)]
    d.outlined(petals, WHITE, width=2.5)
    d.outlined([("circle", 50, 34, 9)], (255, 206, 48), width=2.5)


def fish(d):
    orange = (255, 140, 40)
    d.outlined([("polygon", [(30, 42), (12, 28), (14, 58)]), ("rounded", 26, 24, 80, 60, 18)], orange, width=2.5)
    d.outlined([("polygon", [(46, 26), (58, 12), (62, 26)])], shade(orange, 0.85), width=2)
    for x in (44, 56):
        d.rect(x, 27, x + 4, 57, (255, 255, 255, 150))
    d.circle(68, 38, 4, INK)
    d.circle(69, 37, 1.4, WHITE)
    for x, y, r in ((84, 22, 3.5), (88, 12, 2.5)):
        d.circle(x, y, r + 1, WHITE)
        d.circle(x, y, r, (120, 210, 240))


# (tile colour, name, picture), in the sheets' cell order.
EXIT_APPS = [((246, 130, 190), "PONY", pony), ((255, 196, 48), "CAKES", cupcake), ((80, 164, 250), "KITTY", kitty),
             ((76, 190, 96), "CARS", car)]
NEW_APPS = [((44, 56, 140), "ROCKET", rocket), ((40, 176, 164), "DINO", dino), ((248, 150, 200), "BLOOM", flower),
            ((40, 180, 226), "FISH", fish)]


def sheet(cell, apps):
    """Four icons in a 2 x 2 grid, in the order top-left, top-right, bottom-left, bottom-right."""
    c = Canvas(2 * cell, 2 * cell)
    for i, (colour, name, picture) in enumerate(apps):
        app_icon(Placed(c, cell / 100, (i % 2) * cell, (i // 2) * cell), i + 1, colour, name, picture)
    return c.image()


def exit_sheet():
    return sheet(EXIT_CELL, EXIT_APPS)


def new_sheet():
    return sheet(NEW_CELL, NEW_APPS)


# --- the featured app's poster ---------------------------------------------------------------------

def featured():
    """ "Bubble Bakery": a three-tier cake under a sunburst, bubbles, a NEW! star and PLAY NOW."""
    w, h = FEATURED_SIZE
    img = Image.new("RGBA", FEATURED_SIZE)
    px = img.load()
    top, bottom = (255, 196, 120), (246, 96, 170)
    cx, cy = w / 2, 330
    for y in range(h):
        t = y / (h - 1)
        row = tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom))
        for x in range(w):
            ray = 0.5 + 0.5 * math.cos(14 * math.atan2(y - cy, x - cx))
            k = 0.16 * ray * min(1.0, math.hypot(x - cx, y - cy) / 90)
            px[x, y] = tuple(int(round(v + (255 - v) * k)) for v in row) + (255,)
    c = Canvas(w, h)
    for x, y, r in ((60, 250, 20), (420, 220, 26), (400, 420, 16), (78, 430, 14), (110, 170, 10), (370, 140, 12),
                    (440, 330, 9), (40, 340, 10)):
        c.circle(x, y, r + 2.5, (255, 255, 255, 170))
        c.circle(x, y, r, (180, 230, 255, 120))
        c.circle(x - r * 0.35, y - r * 0.35, r * 0.25, (255, 255, 255, 220))
    img.alpha_composite(c.image())

    c = Canvas(w, h)
    cake(c, w / 2, 470)
    text = "Bubble"
    lettering(c, text, w / 2, 78, fitted_size(text, 88, w - 80, 7), (120, 200, 255), (40, 110, 230),
              outline_width=6)
    text = "Bakery"
    lettering(c, text, w / 2, 160, fitted_size(text, 88, w - 80, 7), (255, 226, 90), (246, 140, 20),
              outline_width=6)
    # NEW! on a starburst, top right, over the title's corner.
    outlined(c, [("polygon", star_points(398, 288, 54, 41, points=14))], (232, 40, 64), width=4)
    c.label("NEW!", 398, 290, 28, fill=WHITE, outline=INK, outline_width=3)
    # PLAY NOW.
    c.rounded(96, 548, w - 96, 620, 34, INK)
    c.rounded(100, 556, w - 100, 616, 30, (40, 140, 50))
    c.rounded(100, 552, w - 100, 610, 30, (76, 200, 80))
    c.rounded(124, 557, w - 124, 574, 8, (255, 255, 255, 90))
    text = "PLAY NOW"
    lettering(c, text, w / 2 - 18, 582, fitted_size(text, 40, 196, 4), WHITE, (230, 255, 220), outline_width=4,
              rim=None, shadow=0.3)
    outlined(c, [("polygon", [(w - 146, 568), (w - 122, 582), (w - 146, 596)])], WHITE, width=3)
    # A rim round the poster.
    c.rect(0, 0, w, 8, INK)
    c.rect(0, h - 8, w, h, INK)
    c.rect(0, 0, 8, h, INK)
    c.rect(w - 8, 0, w, h, INK)
    img.alpha_composite(c.image())
    return img


def cake(c, cx, base):
    """Three tiers, bottom to top, with drips of icing, sprinkles and three candles."""
    tiers = [(170, 74, (246, 110, 170)), (126, 62, (150, 110, 236)), (84, 52, (80, 180, 250))]
    y = base
    tops = []
    for half, height, colour in tiers:
        top = y - height
        outlined(c, [("rounded", cx - half, top, cx + half, y, 14)], colour, width=4)
        c.rect(cx - half + 6, y - 12, cx + half - 6, y - 5, shade(colour, 0.8))
        drips = [("rounded", cx - half, top, cx + half, top + 18, 9)]
        n = int(half // 18)
        for i in range(n):
            x = cx - half + 18 + i * (2 * half - 36) / max(1, n - 1)
            drips.append(("rounded", x - 6, top + 6, x + 6, top + 30 + (i % 3) * 6, 6))
        outlined(c, drips, (255, 250, 240), width=3)
        for i in range(n):
            x = cx - half + 26 + i * (2 * half - 52) / max(1, n - 1)
            colour2 = [(255, 206, 48), (96, 210, 96), (232, 56, 64), (80, 180, 250)][i % 4]
            c.rounded(x - 4, y - height / 2 + 6, x + 4, y - height / 2 + 10, 2, colour2)
        tops.append(top)
        y = top
    c.ellipse(cx - 200, base - 12, cx + 200, base + 22, INK)
    c.ellipse(cx - 196, base - 10, cx + 196, base + 16, (255, 250, 240))
    for dx in (-40, 0, 40):
        wax = ("rounded", cx + dx - 6, tops[-1] - 42, cx + dx + 6, tops[-1] + 4, 4)
        outlined(c, [wax], (255, 240, 200), width=3)
        c.rect(cx + dx - 6, tops[-1] - 30, cx + dx + 6, tops[-1] - 24, (232, 56, 64))
        outlined(c, [("polygon", [(cx + dx, tops[-1] - 70), (cx + dx + 9, tops[-1] - 50), (cx + dx, tops[-1] - 42),
                                  (cx + dx - 9, tops[-1] - 50)])], (255, 176, 40), width=2.5)
        c.circle(cx + dx, tops[-1] - 50, 3.5, (255, 246, 180))


def check_sizes(images):
    expected = {EXIT_SHEET: (2 * EXIT_CELL,) * 2, NEW_SHEET: (2 * NEW_CELL,) * 2, FEATURED: FEATURED_SIZE}
    for rel, size in expected.items():
        if images[rel].size != tuple(size):
            raise GeneratorError(f"{FOLDER}/{rel} must be {size[0]} x {size[1]}")
    # The game splits each feed by its separators; a stray one in an id would shift every field.
    if promotion_feed().count("|") != 8 or exit_feed().count(",") != 3:
        raise GeneratorError(f"{FOLDER}: a feed has the wrong number of fields")


def generate(out):
    images = {EXIT_SHEET: exit_sheet(), NEW_SHEET: new_sheet(), FEATURED: featured()}
    check_sizes(images)
    for rel, image in images.items():
        save_png(out, f"{FOLDER}/{rel}", image)
    out.write_bytes(f"{FOLDER}/{EXIT_FEED}", exit_feed().encode("utf-8"))
    out.write_bytes(f"{FOLDER}/{PROMO_FEED}", promotion_feed().encode("utf-8"))
