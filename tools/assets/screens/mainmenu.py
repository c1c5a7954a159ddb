"""The title screen: a castle garden seen through a rose-covered hedge arch, the game's name dropping in
letter by letter with a tiara on its T, a big round PLAY button, a wobbling "MORE FUN" button at the
bottom, and the promotion layer laid over it all (featured-app card, new-apps icon, privacy button and
privacy panel). Also the welcome line and the two laughs the princess and the boy give on this screen.

Layering: the garden "mainMenu/bg.png" is drawn over "mainMenu/back.png" (the game puts the back one
step behind). The garden is opaque except for the view through the arch, and that view lies wholly
inside the back picture (the sky, a rainbow and the castle on its hill), so nothing of the empty screen
shows through anywhere.

Editor scenes, all at 60 frames a second:

- "playButtonAnimation.csb": root 240 x 240, anchor in its middle; "playButtonCome" (0-48) pops the
  button in, "PlayAnimation" (60-120) loops a heartbeat with turning rays and twinkles. Frames 48-60
  and the start and end of the loop are the button at rest.
- "MoreFunAnimation.csb": root 280 x 150 anchored at the middle of its bottom edge, the pill drawn
  above it; "textAnimation" (0-120) loops a wave through the letters.
- "TitleAnimation.csb": root 640 x 300; frame 0 has every letter above the screen and the subtitle
  rolled up. "titleCome" (0-56) drops the letters in, "TextCome" (70-160) unrolls the ribbon and writes
  "Princess makeover" letter by letter, "scaleText" (170-290) loops a gentle breathing of the whole title.
- "mainAdPort.csb": root 640 x 960 (placed centred on the screen, so its space is the screen's);
  "adIncoming" (0-36), "adOutGoing" (50-74), "policyInComing" (80-124), "policyOutGoing" (130-154).
  Frame 0 and the end of each "out" have every panel out: the card invisible and shrunk, the privacy
  panel above the screen.
"""

import math
import random

from PIL import Image, ImageChops

from lib import editor_scene as es, sound, spoken, voice
from lib.colour import CREAM, CROSS_RED, GOLD, NEXT_GREEN, mix, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.lettering import WordLayout, fitted_size, lettering, text_width
from lib.output import GeneratorError
from lib.sound import Note, note_freq

SCREEN = (640, 960)
FPS = 60

# Where the game puts the back picture (its middle, design points) and how big it is.
BACK_AT = (326, 658)
BACK_SIZE = (600, 500)

# The view through the arch, in the garden image's pixels (y down): straight sides, an elliptical top.
WINDOW_LEFT, WINDOW_RIGHT = 46, 600
WINDOW_SHOULDER = 262  # where the sides turn into the arch
WINDOW_APEX = 72
WINDOW_BOTTOM = 522  # hidden behind the hedge row anyway
HEDGE_ROW_Y = 500  # middle of the hedge row along the horizon
LAWN_TOP = 528

HEDGE = (46, 128, 64)
LEAVES = [(34, 104, 54), (58, 146, 70), (86, 176, 84), (118, 202, 100)]
ROSES = [(250, 118, 170), (236, 64, 100), (255, 206, 224), (255, 206, 84)]
LAWN_LIGHT = (136, 214, 96)
LAWN_DARK = (116, 198, 82)
PATH = (248, 226, 200)
PATH_EDGE = (214, 176, 146)
SKY_TOP = (96, 176, 248)
SKY_BOTTOM = (214, 238, 255)
WALL = (244, 234, 255)
WALL_SHADE = (220, 204, 246)
CASTLE_LINE = (138, 110, 196)
ROOF = (246, 104, 168)
ROOF_LIGHT = (255, 150, 198)
PINK = (250, 96, 170)
PURPLE = (136, 92, 226)
BLUE = (70, 156, 250)

# Candy colours for the title's letters: (top, bottom) of each fill.
TITLE_COLOURS = [
    ((255, 140, 200), (230, 56, 146)),  # T pink
    ((186, 132, 255), (112, 64, 214)),  # e purple
    ((120, 200, 255), (40, 110, 230)),  # s blue
    ((140, 230, 110), (44, 168, 64)),  # s green
    ((255, 204, 80), (250, 128, 24)),  # a orange
    ((255, 130, 120), (222, 44, 60)),  # l red
    ((255, 226, 90), (236, 164, 20)),  # o gold
    ((255, 140, 200), (230, 56, 146)),  # o pink
]
TITLE = "Tessaloo"
SUBTITLE = "Princess makeover"


def gradient(size, top, bottom):
    """A vertical blend from `top` to `bottom`, opaque."""
    w, h = size
    column = Image.new("RGBA", (1, h))
    for y in range(h):
        column.putpixel((0, y), mix(top, bottom, y / max(1, h - 1)) + (255,))
    return column.resize((w, h), Image.NEAREST)


def word_image(text, size, box, top, bottom, **style):
    """`text` as sticker lettering centred on its own small transparent image of `box` pixels; big
    panels lay these on instead of lettering over their whole area, which is much slower."""
    c = Canvas(*box)
    lettering(c, text, box[0] / 2, box[1] / 2, fitted_size(text, size, box[0] - 16, style.get("outline_width", 5)),
              top, bottom, **style)
    return c.image()


def lay_on(image, part, cx, cy):
    """Composites `part` onto `image` with its middle at (cx, cy), image pixels, y down."""
    image.alpha_composite(part, (int(round(cx - part.width / 2)), int(round(cy - part.height / 2))))


def rose(c, x, y, r, colour):
    """A round rose seen from above: darker rim, petals curling in, a light touch on top."""
    dark = shade(colour, 0.72)
    c.circle(x, y, r, dark)
    c.circle(x, y - r * 0.08, r * 0.84, colour)
    c.arc(x, y, r * 0.6, 200, 340, dark, max(1.0, r * 0.16))
    c.arc(x, y, r * 0.36, 20, 200, dark, max(1.0, r * 0.14))
    c.circle(x - r * 0.3, y - r * 0.35, r * 0.16, mix(colour, WHITE, 0.6))


def daisy(c, x, y, r, petal, centre=(255, 206, 60)):
    for i in range(5):
        a = math.radians(i * 72 - 90)
        c.circle(x + r * 0.62 * math.cos(a), y + r * 0.62 * math.sin(a), r * 0.45, petal)
    c.circle(x, y, r * 0.38, centre)


# --- the garden (bg.png) ---------------------------------------------------------------------------

def window_points():
    cx = (WINDOW_LEFT + WINDOW_RIGHT) / 2
    rx, ry = (WINDOW_RIGHT - WINDOW_LEFT) / 2, WINDOW_SHOULDER - WINDOW_APEX
    pts = [(WINDOW_LEFT, WINDOW_BOTTOM)]
    for i in range(49):
        a = math.pi + math.pi * i / 48
        pts.append((cx + rx * math.cos(a), WINDOW_SHOULDER + ry * math.sin(a)))
    pts.append((WINDOW_RIGHT, WINDOW_BOTTOM))
    return pts


def in_window(x, y, margin=0.0):
    """Whether (x, y) lies inside the view through the arch, at least `margin` from its edge."""
    if x < WINDOW_LEFT + margin or x > WINDOW_RIGHT - margin or y > WINDOW_BOTTOM:
        return False
    if y >= WINDOW_SHOULDER:
        return True
    cx = (WINDOW_LEFT + WINDOW_RIGHT) / 2
    rx, ry = (WINDOW_RIGHT - WINDOW_LEFT) / 2 - margin, WINDOW_SHOULDER - WINDOW_APEX - margin
    return ((x - cx) / rx) ** 2 + ((y - WINDOW_SHOULDER) / ry) ** 2 <= 1.0


def arch_edge(step):
    """Points along the sides and the arch, about `step` pixels apart, from the lower left over to the
    lower right."""
    pts = window_points()[:-1]
    pts = [(WINDOW_LEFT, HEDGE_ROW_Y)] + pts[1:] + [(WINDOW_RIGHT, HEDGE_ROW_Y)]
    out = []
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) // step))
        out += [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(n)]
    return out


def leaf_clump(c, rng, x, y, spread, big):
    for colour in LEAVES:
        for _ in range(2):
            r = rng.uniform(big * 0.5, big)
            c.circle(x + rng.uniform(-spread, spread), y + rng.uniform(-spread, spread), r, colour)


def garden():
    """The hedge arch with its roses, the hedge row on the horizon, the striped lawn with its path,
    flower bushes and daisies. Only the view through the arch is left see-through."""
    w, h = SCREEN
    c = Canvas(w, h)
    rng = random.Random(7)
    c.rect(0, 0, w, h, HEDGE)
    c.polygon(window_points(), (0, 0, 0, 0))  # drawn pixels replace, so this cuts the view out
    # Leaves all over the hedge, then a thick fringe round the opening.
    for _ in range(260):
        x, y = rng.uniform(-10, w + 10), rng.uniform(-10, HEDGE_ROW_Y)
        if not in_window(x, y, -24):
            leaf_clump(c, rng, x, y, 10, 15)
    edge = arch_edge(16)
    for x, y in edge:
        leaf_clump(c, rng, x, y, 9, 14)
    for i, (x, y) in enumerate(arch_edge(44)):
        if i % 3 != 1:
            cx, cy = (WINDOW_LEFT + WINDOW_RIGHT) / 2, WINDOW_SHOULDER
            d = math.hypot(x - cx, y - cy) or 1
            rose(c, x + (x - cx) / d * 6, y + (y - cy) / d * 6, rng.uniform(10, 14), ROSES[i % len(ROSES)])
    for _ in range(70):
        x, y = rng.uniform(0, w), rng.uniform(0, HEDGE_ROW_Y - 20)
        if not in_window(x, y, -40):
            rose(c, x, y, rng.uniform(8, 12), ROSES[rng.randrange(len(ROSES))])

    # The lawn: stripes fanning out from the castle gate, a stone path down the middle.
    c.rect(0, LAWN_TOP - 20, w, h, LAWN_LIGHT)
    vx = (WINDOW_LEFT + WINDOW_RIGHT) / 2
    for k in range(-9, 9, 2):
        c.polygon([(vx + k * 14, LAWN_TOP - 20), (vx + (k + 1) * 14, LAWN_TOP - 20), (vx + (k + 1) * 120, h),
                   (vx + k * 120, h)], LAWN_DARK)
    path = [(vx - 30, LAWN_TOP - 10), (vx + 30, LAWN_TOP - 10), (vx + 150, h + 4), (vx - 150, h + 4)]
    c.polygon(path, PATH_EDGE)
    c.line(path + [path[0]], PATH_EDGE, 8)
    c.polygon(path, PATH)
    y = LAWN_TOP + 6.0
    row = 0
    while y < h:
        t = (y - LAWN_TOP) / (h - LAWN_TOP)
        half = 30 + 120 * t
        size = 6 + 20 * t
        count = 3 if t < 0.5 else 4
        for i in range(count):
            sx = vx - half + (2 * half) * (i + 0.5 + (0.35 if row % 2 else -0.15)) / (count + 0.2)
            if vx - half + size < sx < vx + half - size:
                c.ellipse(sx - size, y - size * 0.42, sx + size, y + size * 0.42, (255, 240, 222))
        y += size * 1.2 + 4
        row += 1

    # The hedge row along the horizon, in front of the castle's hill.
    c.rect(0, HEDGE_ROW_Y, w, LAWN_TOP, LEAVES[0])
    for x in range(-22, w + 40, 40):
        c.circle(x, HEDGE_ROW_Y + 4, 28, LEAVES[0])
    for x in range(-22, w + 40, 40):
        c.circle(x - 2, HEDGE_ROW_Y + 2, 24, LEAVES[1])
        c.circle(x - 8, HEDGE_ROW_Y - 8, 10, LEAVES[2])
    for x in range(0, w, 80):
        rose(c, x + 20, HEDGE_ROW_Y + 6, 8, ROSES[(x // 80) % len(ROSES)])
    c.rect(0, LAWN_TOP - 2, w, LAWN_TOP + 4, shade(LAWN_DARK, 0.8))

    # Round flower bushes either side of the path, and daisies in the grass.
    for bx, by, r in ((96, 612, 62), (548, 626, 66), (20, 760, 54), (620, 790, 58)):
        c.circle(bx, by + 6, r + 4, LEAVES[0])
        c.circle(bx, by, r, LEAVES[1])
        c.circle(bx - r * 0.3, by - r * 0.3, r * 0.45, LEAVES[2])
        for i in range(9):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0.2, 0.75) * r
            rose(c, bx + d * math.cos(a), by + d * math.sin(a), rng.uniform(8, 11), ROSES[(i + bx) % 3])
    petals = [WHITE, (255, 236, 120), (255, 196, 222), (200, 220, 255)]
    for i in range(64):
        x, y = rng.uniform(0, w), rng.uniform(LAWN_TOP + 10, h - 6)
        t = (y - LAWN_TOP) / (h - LAWN_TOP)
        if abs(x - vx) < 40 + 130 * t:
            continue
        daisy(c, x, y, 4 + 5 * t, petals[i % len(petals)])
    return c.image()


# --- the view behind (back.png) --------------------------------------------------------------------

def puff(c, x, y, s):
    """A cloud: a flat-bottomed row of puffs with a blue-grey underside."""
    for dx, dy, r in ((-1.0, 0.2, 0.55), (-0.35, -0.25, 0.75), (0.35, -0.1, 0.65), (1.0, 0.25, 0.5)):
        c.circle(x + dx * s, y + dy * s + 4, r * s, (196, 216, 244))
    for dx, dy, r in ((-1.0, 0.2, 0.55), (-0.35, -0.25, 0.75), (0.35, -0.1, 0.65), (1.0, 0.25, 0.5)):
        c.circle(x + dx * s, y + dy * s, r * s, WHITE)
    c.rect(x - s, y + 0.1 * s, x + s, y + 0.62 * s, WHITE)


def rainbow(size, cx, cy, r):
    w, h = size
    c = Canvas(w, h)
    bands = [(255, 120, 140), (255, 178, 100), (255, 228, 110), (140, 220, 130), (120, 190, 255), (180, 150, 250)]
    width = 13
    for i, colour in enumerate(bands):
        c.circle(cx, cy, r - i * width, colour)
    c.circle(cx, cy, r - len(bands) * width, (0, 0, 0, 0))
    image = c.image()
    alpha = image.getchannel("A").point(lambda a: a * 60 // 100)
    image.putalpha(alpha)
    return image


def castle(c, cx, ground):
    """A fairy-tale castle: a crenellated wall between two round towers, a tall keep in the middle,
    pink cone roofs with gold tips and pennants, gold windows and an arched door."""
    line = CASTLE_LINE
    # Wall with its battlements.
    wall_top = ground - 92
    merlons = [("rounded", x, wall_top - 14, x + 14, wall_top + 6, 2) for x in range(cx - 118, cx + 110, 24)]
    outlined(c, [("rounded", cx - 120, wall_top, cx + 120, ground, 3)] + merlons, WALL, outline=line, width=3)
    c.rect(cx + 60, wall_top + 3, cx + 117, ground - 3, WALL_SHADE)
    # Towers either side, the keep in the middle.
    towers = [(cx - 128, ground - 150, 27), (cx + 128, ground - 150, 27)]
    keep = (cx, ground - 186, 46)
    for x, top, half in towers + [keep]:
        outlined(c, [("rounded", x - half, top, x + half, ground, 4)], WALL, outline=line, width=3)
        c.rect(x + half * 0.45, top + 3, x + half - 3, ground - 3, WALL_SHADE)
        roof_h = 2.7 * half if half < 40 else 2.3 * half
        tip = (x, top - roof_h)
        roof = [(x - half - 9, top + 2), (x + half + 9, top + 2), tip]
        outlined(c, [("polygon", roof)], ROOF, outline=line, width=3)
        c.polygon([(x - half * 0.55, top - 1), (x - half * 0.1, top - 1), (x - 1, tip[1] + 10)], ROOF_LIGHT)
        c.rounded(x - half - 10, top - 2, x + half + 10, top + 6, 3, line)
        # The flag pole and its pennant.
        c.line([(x, tip[1] + 2), (x, tip[1] - 24)], line, 2.5)
        flag = [(x + 1, tip[1] - 24), (x + 22, tip[1] - 18), (x + 1, tip[1] - 12)]
        outlined(c, [("polygon", flag)], PINK if half < 40 else GOLD, outline=line, width=2)
        c.circle(x, tip[1] + 2, 4, GOLD)
        # Arched windows.
        wy = top + 30
        for wx in ((x,) if half < 40 else (x - 16, x + 16)):
            outlined(c, [("rounded", wx - 7, wy, wx + 7, wy + 22, 7)], (255, 222, 110), outline=line, width=2)
    outlined(c, [("circle", cx, ground - 128, 13)], (255, 222, 110), outline=line, width=2)
    c.line([(cx - 13, ground - 128), (cx + 13, ground - 128)], line, 2)
    c.line([(cx, ground - 141), (cx, ground - 115)], line, 2)
    # The door, with a gold frame.
    outlined(c, [("rounded", cx - 24, ground - 58, cx + 24, ground + 4, 24)], GOLD, outline=line, width=3)
    c.rounded(cx - 18, ground - 52, cx + 18, ground + 4, 18, (196, 112, 74))
    c.line([(cx, ground - 50), (cx, ground)], shade((196, 112, 74), 0.7), 2)
    c.circle(cx + 9, ground - 22, 2.5, GOLD)


def tree(c, x, y, r):
    c.rounded(x - 4, y, x + 4, y + r * 1.1, 2, (150, 100, 64))
    c.circle(x, y, r + 2, LEAVES[0])
    c.circle(x, y - 1, r, LEAVES[2])
    c.circle(x - r * 0.35, y - r * 0.35, r * 0.35, LEAVES[3])


def back_view():
    """Sky, clouds and a soft rainbow; rolling hills with round trees; the castle on the nearest hill."""
    w, h = BACK_SIZE
    image = gradient(BACK_SIZE, SKY_TOP, SKY_BOTTOM)
    castle_x = 330  # a little right of the middle: the PLAY button sits to the left of it
    ground = 392
    image.alpha_composite(rainbow(BACK_SIZE, castle_x, ground + 30, 300))
    c = Canvas(w, h)
    for x, y, s in ((92, 120, 34), (520, 82, 30), (300, 44, 22), (470, 210, 24), (150, 250, 20)):
        puff(c, x, y, s)
    # Far hills, then the castle's own hill.
    far = [(0, 340)] + [(x, 330 - 26 * math.sin(x / 70.0)) for x in range(0, w + 1, 10)] + [(w, h), (0, h)]
    c.polygon(far, (164, 214, 168))
    for x, y, r in ((40, 318, 14), (96, 332, 12), (540, 310, 14), (580, 322, 11)):
        tree(c, x, y, r)
    near = [(0, h)] + [(x, ground + 6 - 34 * math.exp(-((x - castle_x) / 190.0) ** 2)) for x in range(0, w + 1, 10)]
    near += [(w, h)]
    c.polygon(near, (122, 200, 110))
    castle(c, castle_x, ground - 22)
    for x, y, r in ((120, 382, 16), (160, 388, 12), (508, 380, 16), (550, 390, 13)):
        tree(c, x, y, r)
    image.alpha_composite(c.image())
    return image


def check_layering(bg, back):
    """Every see-through pixel of the garden must have the back picture under it."""
    if bg.size != SCREEN or back.size != BACK_SIZE:
        raise GeneratorError("the main menu's garden or back picture has the wrong size")
    if back.getchannel("A").getextrema()[0] != 255:
        raise GeneratorError("the main menu's back picture must be opaque")
    left = BACK_AT[0] - BACK_SIZE[0] / 2
    top = SCREEN[1] - (BACK_AT[1] + BACK_SIZE[1] / 2)  # in the image's rows, y down
    right, bottom = left + BACK_SIZE[0], top + BACK_SIZE[1]
    alpha = bg.getchannel("A")
    w, h = SCREEN
    for box in ((0, 0, w, int(top)), (0, int(bottom), w, h), (0, 0, int(left), h), (int(right), 0, w, h)):
        if alpha.crop(box).getextrema()[0] != 255:
            raise GeneratorError("the main menu's garden is see-through where the back picture does not reach")


# --- the play button -------------------------------------------------------------------------------

PLAY_ROOT = (240, 240)
PLAY_SIZE = 200
RAYS_SIZE = 320  # wider than the button's box, so the rays show round its rim
PLAY_FILL = (255, 150, 40)


def play_button():
    """A big orange candy button with a gold rim, a white play triangle and PLAY under it."""
    s = PLAY_SIZE
    c = Canvas(s, s)
    m = s / 2
    c.circle(m, m, 98, INK)
    c.circle(m, m, 94, GOLD)
    c.circle(m, m + 2, 86, INK)
    c.circle(m, m + 3, 82, shade(PLAY_FILL, 0.72))
    c.circle(m, m, 80, PLAY_FILL)
    c.circle(m, m - 6, 68, (255, 176, 70))
    c.ellipse(m - 52, 26, m + 52, 70, (255, 255, 255, 90))
    tri = [(m - 24, 52), (m + 36, 86), (m - 24, 120)]
    outlined(c, [("polygon", tri)], WHITE, width=5)
    lettering(c, "PLAY", m, 150, fitted_size("PLAY", 34, 120, 4), WHITE, (255, 236, 190), outline_width=4,
              rim=None, shadow=0.3)
    return c.image()


def rays():
    """Eight soft sun rays round a warm glow, fading out towards the edge (turned by the timeline; an
    eighth of a turn brings them back where they were)."""
    s = RAYS_SIZE
    c = Canvas(s, s)
    m = s / 2
    for i in range(8):
        a0 = math.radians(i * 45 - 8)
        a1 = math.radians(i * 45 + 8)
        c.polygon([(m, m), (m + 230 * math.cos(a0), m + 230 * math.sin(a0)),
                   (m + 230 * math.cos(a1), m + 230 * math.sin(a1))], (255, 226, 90))
    c.circle(m, m, 104, (255, 244, 180))
    image = c.image()
    # Strongest under the button, fading out towards the image's edge (the gradient runs from 0 in the
    # middle to 255 at the edge).
    fade = Image.radial_gradient("L").resize((s, s)).point(lambda v: max(0, min(190, (255 - v) * 255 // 150)))
    image.putalpha(ImageChops.multiply(image.getchannel("A"), fade))
    return image


def twinkle():
    c = Canvas(48, 48)
    m = 24
    c.circle(m, m, 10, (255, 255, 220, 90))
    c.polygon(star_points(m, m, 23, 4.5, points=4, turn=-90), (255, 226, 120))
    c.polygon(star_points(m, m, 18, 3, points=4, turn=-90), WHITE)
    c.circle(m, m, 4, WHITE)
    return c.image()


PLAY_COME_END = 48
PLAY_LOOP = (60, 120)
PLAY_TWINKLES = [((40, 196), 72), ((206, 60), 84), ((210, 186), 96)]


# The play button's and the title's twinkles: (where, start frame) each, "twinkle1", "twinkle2"...
def twinkle_sprites(spots):
    return [es.sprite(f"twinkle{i + 1}", "mainMenu/twinkle.png", at, scale=0) for i, (at, _) in enumerate(spots)]


# Each pops in at its start: up to `peak` in `grow` frames, gone again at `life`, a quarter turn meanwhile.
def twinkle_tracks(spots, peak, grow, life):
    tracks = []
    for i, (_, at) in enumerate(spots):
        path = f"twinkle{i + 1}"
        tracks += [
            es.track(path, "scale", [es.key(0, [0, 0]), es.key(at, [0, 0], "cubicOut"),
                                     es.key(at + grow, [peak, peak], "sineInOut"), es.key(at + life, [0, 0])]),
            es.track(path, "rotation", [es.key(at, 0), es.key(at + life, 90)]),
        ]
    return tracks


def play_tree():
    m = PLAY_ROOT[0] / 2
    twinkles = twinkle_sprites(PLAY_TWINKLES)
    return es.node("playButtonAnimation", size=PLAY_ROOT, anchor=[0.5, 0.5], children=[
        es.sprite("rays", "mainMenu/playRays.png", (m, m)),
        es.sprite("button", "mainMenu/playButton.png", (m, m)),
        *twinkles,
    ])


def play_timeline():
    start, end = PLAY_LOOP
    tracks = [
        # Comes in: springs up from nothing with a half turn, overshoots and settles.
        es.track("button", "scale", [
            es.key(0, [0, 0], "cubicOut"), es.key(24, [1.18, 1.18], "sineInOut"),
            es.key(34, [0.92, 0.92], "sineInOut"), es.key(42, [1.03, 1.03], "sineInOut"),
            es.key(PLAY_COME_END, [1, 1]),
            # The loop: a heartbeat, then a rest.
            es.key(start, [1, 1], "sineInOut"), es.key(start + 10, [1.1, 1.1], "sineInOut"),
            es.key(start + 20, [0.97, 0.97], "sineInOut"), es.key(start + 28, [1.04, 1.04], "sineInOut"),
            es.key(start + 36, [1, 1]), es.key(end, [1, 1]),
        ]),
        es.track("button", "rotation", [es.key(0, -90, "cubicOut"), es.key(30, 6, "sineInOut"), es.key(40, 0)]),
        es.track("rays", "scale", [es.key(0, [0, 0]), es.key(18, [0, 0], "cubicOut"),
                                   es.key(PLAY_COME_END - 4, [1, 1])]),
        es.track("rays", "rotation", [es.key(start, 0), es.key(end, 45)]),
        es.track("rays", "opacity", [es.key(start, 255, "sineInOut"), es.key((start + end) // 2, 160, "sineInOut"),
                                     es.key(end, 255)]),
    ]
    tracks += twinkle_tracks(PLAY_TWINKLES, peak=1.2, grow=7, life=16)
    animations = [
        {"name": "playButtonCome", "start": 0, "end": PLAY_COME_END},
        {"name": "PlayAnimation", "start": start, "end": end},
    ]
    return {"fps": FPS, "duration": end, "animations": animations, "tracks": tracks}


# --- the more-fun button ---------------------------------------------------------------------------

MORE_ROOT = (280, 150)
MORE_PLATE = (270, 96)
MORE_PLATE_AT = (140, 86)  # in the root's space: the pill's middle ends up 70 points above the screen edge
MORE_TEXT = "MORE FUN"
MORE_SIZE = 40
MORE_COLOURS = [(255, 236, 110), (255, 170, 210), (150, 230, 255), (170, 240, 140)]


def more_plate():
    """A purple candy pill with a gold rim and a star at each end; the letters sit on it separately."""
    w, h = MORE_PLATE
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 44, INK)
    c.rounded(5, 5, w - 5, h - 5, 41, GOLD)
    c.rounded(10, 10, w - 10, h - 10, 36, INK)
    c.rounded(12, 14, w - 12, h - 12, 34, shade(PURPLE, 0.7))
    c.rounded(12, 12, w - 12, h - 16, 34, PURPLE)
    c.rounded(36, 16, w - 36, 34, 8, (255, 255, 255, 70))
    for x in (30, w - 30):
        outlined(c, [("polygon", star_points(x, h / 2, 13, 5.5))], (255, 220, 70), width=2.5)
    return c.image()


def more_layout():
    size = fitted_size(MORE_TEXT, MORE_SIZE, MORE_PLATE[0] - 84, 4)
    return WordLayout(MORE_TEXT, size)


def more_letter(word, i):
    c = Canvas(word.letter_width(i), word.height)
    top = MORE_COLOURS[i % len(MORE_COLOURS)]
    lettering(c, word.word[i], c.width / 2, c.height / 2, word.size, WHITE, top, outline_width=4, rim=None,
              shadow=0.35)
    return c.image()


def letter_indices(text):
    return [i for i, ch in enumerate(text) if ch != " "]


def more_tree(word):
    w, h = MORE_PLATE
    letters = [es.sprite(f"letter{n + 1}", f"mainMenu/moreFun{n + 1}.png",
                         (round(w / 2 + word.centre_x(i), 2), round(h / 2 + 2, 2)))
               for n, i in enumerate(letter_indices(word.word))]
    return es.node("MoreFunAnimation", size=MORE_ROOT, anchor=[0.5, 0], children=[
        es.sprite("plate", "mainMenu/moreFunPlate.png", MORE_PLATE_AT, children=letters),
    ])


MORE_LOOP = 120
MORE_WAVE_STEP = 7


def more_timeline(word):
    w, h = MORE_PLATE
    tracks = [es.track("plate", "scale", [es.key(0, [1, 1], "sineInOut"), es.key(30, [1.06, 1.06], "sineInOut"),
                                          es.key(60, [1, 1]), es.key(MORE_LOOP, [1, 1])])]
    for n, i in enumerate(letter_indices(word.word)):
        x, y = round(w / 2 + word.centre_x(i), 2), round(h / 2 + 2, 2)
        at = 40 + MORE_WAVE_STEP * n
        tilt = 10 if n % 2 == 0 else -10
        path = f"plate/letter{n + 1}"
        tracks += [
            es.track(path, "position", [es.key(0, [x, y]), es.key(at, [x, y], "sineInOut"),
                                        es.key(at + 8, [x, y + 9], "sineInOut"), es.key(at + 16, [x, y])]),
            es.track(path, "rotation", [es.key(0, 0), es.key(at, 0, "sineInOut"), es.key(at + 8, tilt, "sineInOut"),
                                        es.key(at + 16, 0)]),
        ]
    animations = [{"name": "textAnimation", "start": 0, "end": MORE_LOOP}]
    return {"fps": FPS, "duration": MORE_LOOP, "animations": animations, "tracks": tracks}


# --- the title -------------------------------------------------------------------------------------

TITLE_ROOT = (640, 300)
TITLE_BASELINE = (320, 112)
TITLE_WIDTH = 590
RIBBON_SIZE = (430, 76)
RIBBON_AT = (320, 54)
SUBTITLE_SIZE = 30
TIARA_SIZE = (84, 60)
TITLE_GLOW_SIZE = (620, 250)
DROP = 470  # how far above its place each letter waits: well off the top of the screen

TITLE_STEP = 3
TITLE_FALL = 32
TITLE_COME_END = 56
TIARA_AT_FRAME = 40
TEXT_COME = (70, 160)
SUB_FIRST = 84
SUB_STEP = 4
SCALE_LOOP = (170, 290)
TITLE_TWINKLES = [((52, 208), 196), ((600, 150), 236)]


def title_layout():
    return WordLayout(TITLE, fitted_size(TITLE, 130, TITLE_WIDTH - 40))


def title_letter(word, i):
    c = Canvas(word.letter_width(i), word.height)
    top, bottom = TITLE_COLOURS[i]
    lettering(c, word.word[i], c.width / 2, c.height / 2, word.size, top, bottom, outline_width=6, rim_width=2.5,
              shadow=0.5)
    return c.image()


def subtitle_layout():
    return WordLayout(SUBTITLE, fitted_size(SUBTITLE, SUBTITLE_SIZE, RIBBON_SIZE[0] - 120, 3))


def subtitle_letter(word, i):
    c = Canvas(word.letter_width(i), word.height)
    lettering(c, word.word[i], c.width / 2, c.height / 2, word.size, WHITE, (255, 230, 242), outline_width=3.5,
              rim=None, shadow=0.3, shine=False)
    return c.image()


def ribbon():
    """A pink ribbon with folded tails for the subtitle (its letters are separate sprites)."""
    w, h = RIBBON_SIZE
    c = Canvas(w, h)
    tail = shade(PINK, 0.72)
    left = [(4, 20), (70, 20), (70, h - 4), (4, h - 4), (24, (20 + h - 4) / 2)]
    right = [(w - x, y) for x, y in left]
    for part in (left, right):
        c.polygon(part, INK)
        c.line(part + [part[0]], INK, 6)
        c.polygon(part, tail)
    for fold in ([(48, h - 14), (70, h - 14), (70, h - 2)], [(w - 48, h - 14), (w - 70, h - 14), (w - 70, h - 2)]):
        c.polygon(fold, shade(PINK, 0.5))
    c.rounded(40, 4, w - 40, h - 12, 18, INK)
    c.rounded(43, 7, w - 43, h - 15, 15, PINK)
    c.rounded(56, 10, w - 56, 22, 6, (255, 255, 255, 70))
    return c.image()


def tiara():
    """A little gold tiara with pink and blue gems, worn by the T."""
    w, h = TIARA_SIZE
    c = Canvas(w, h)
    crown = [(6, 52), (10, 22), (24, 36), (32, 12), (42, 28), (52, 12), (60, 36), (74, 22), (78, 52)]
    outlined(c, [("polygon", crown), ("rounded", 4, 44, 80, 56, 5)], GOLD, width=3.5)
    c.rounded(8, 47, 76, 51, 2, (255, 236, 140))
    for x, y, colour in ((10, 22, BLUE), (32, 12, PINK), (52, 12, PINK), (74, 22, BLUE)):
        c.circle(x, y, 6, INK)
        c.circle(x, y, 4, colour)
    c.circle(42, 42, 7, INK)
    c.circle(42, 42, 5, (255, 90, 150))
    c.circle(40, 40, 1.8, WHITE)
    return c.image()


def title_glow():
    """A soft white cloud behind the name, so it reads over the castle."""
    w, h = TITLE_GLOW_SIZE
    mask = Image.radial_gradient("L").resize((w, h)).point(lambda v: max(0, 170 - v * 170 // 200))
    glow = Image.new("RGBA", (w, h), (255, 252, 246, 0))
    glow.putalpha(mask)
    return glow


def title_tilt(i):
    """How letter i leans while it waits to drop, every other one the other way."""
    return 16 if i % 2 == 0 else -16


def title_positions(word):
    return [(round(word.centre_x(i), 2), round(word.centre_above_baseline, 2)) for i in range(len(word.word))]


def subtitle_positions(sub):
    w, h = RIBBON_SIZE
    return [(round(w / 2 + sub.centre_x(i), 2), round((h - 8) / 2 + 2, 2)) for i in letter_indices(sub.word)]


def tiara_at(word):
    """On top of the T's bar, a little to its left, so it sits there at its tilt without hiding it."""
    x, _ = title_positions(word)[0]
    return (round(x - 2, 2), round(word.top_of(0) + 30, 2))


def title_tree(word, sub):
    # As loaded, everything is in its off pose (the letters above the screen), the same as frame 0.
    letters = [es.sprite(f"letter{i + 1}", f"mainMenu/title{i + 1}.png", (x, y + DROP), rotation=title_tilt(i))
               for i, (x, y) in enumerate(title_positions(word))]
    sub_letters = [es.sprite(f"letter{n + 1}", f"mainMenu/subtitle{n + 1}.png", at, scale=0)
                   for n, at in enumerate(subtitle_positions(sub))]
    twinkles = twinkle_sprites(TITLE_TWINKLES)
    return es.node("TitleAnimation", size=TITLE_ROOT, anchor=[0.5, 0.5], children=[
        es.sprite("glow", "mainMenu/titleGlow.png", (320, 160), opacity=0),
        es.node("title", position=TITLE_BASELINE, children=[
            *letters,
            es.sprite("tiara", "mainMenu/tiara.png", tiara_at(word), rotation=-14, scale=0),
        ]),
        es.sprite("ribbon", "mainMenu/ribbon.png", RIBBON_AT, scale=[0, 1], children=sub_letters),
        *twinkles,
    ])


def title_timeline(word, sub):
    tracks = []
    for i, (x, y) in enumerate(title_positions(word)):
        start = TITLE_STEP * i
        land = start + TITLE_FALL
        tilt = title_tilt(i)
        path = f"title/letter{i + 1}"
        # Each waits above the screen until its turn (the first one goes at once).
        wait = [es.key(0, [x, y + DROP])] if start else []
        tilt_wait = [es.key(0, tilt)] if start else []
        tracks += [
            es.track(path, "position", wait + [es.key(start, [x, y + DROP], "bounceOut"), es.key(land, [x, y])]),
            es.track(path, "rotation", tilt_wait + [es.key(start, tilt, "out"), es.key(start + 20, 0)]),
        ]
    t = TIARA_AT_FRAME
    lo, hi = SCALE_LOOP
    mid = (lo + hi) // 2
    tracks += [
        es.track("title/tiara", "scale", [es.key(0, [0, 0]), es.key(t, [0, 0], "cubicOut"),
                                          es.key(t + 9, [1.35, 1.35], "sineInOut"), es.key(TITLE_COME_END, [1, 1])]),
        es.track("title/tiara", "rotation", [
            es.key(0, -200), es.key(t, -200, "cubicOut"), es.key(TITLE_COME_END, -14),
            es.key(lo, -14, "sineInOut"), es.key(mid, -6, "sineInOut"), es.key(hi, -14)]),
        es.track("glow", "opacity", [es.key(0, 0), es.key(30, 0, "sineInOut"), es.key(TITLE_COME_END, 255)]),
        # The whole name breathes in the loop.
        es.track("title", "scale", [es.key(0, [1, 1]), es.key(lo, [1, 1], "sineInOut"),
                                    es.key(mid, [1.06, 1.06], "sineInOut"), es.key(hi, [1, 1])]),
    ]
    # The subtitle: the ribbon unrolls, then its letters pop on one after another.
    a, _ = TEXT_COME
    tracks += [
        es.track("ribbon", "scale", [es.key(0, [0, 1]), es.key(a, [0, 1], "cubicOut"), es.key(a + 12, [1.08, 1]),
                                     es.key(a + 18, [1, 1]), es.key(lo, [1, 1], "sineInOut"),
                                     es.key(mid + 10, [1.04, 1.04], "sineInOut"), es.key(hi, [1, 1])]),
    ]
    for n in range(len(subtitle_positions(sub))):
        at = SUB_FIRST + SUB_STEP * n
        tracks.append(es.track(f"ribbon/letter{n + 1}", "scale", [
            es.key(0, [0, 0]), es.key(at, [0, 0], "cubicOut"), es.key(at + 6, [1.35, 1.35], "sineInOut"),
            es.key(at + 10, [1, 1])]))
    tracks += twinkle_tracks(TITLE_TWINKLES, peak=1.3, grow=9, life=20)
    animations = [
        {"name": "titleCome", "start": 0, "end": TITLE_COME_END},
        {"name": "TextCome", "start": TEXT_COME[0], "end": TEXT_COME[1]},
        {"name": "scaleText", "start": lo, "end": hi},
    ]
    return {"fps": FPS, "duration": hi, "animations": animations, "tracks": tracks}


# --- the promotion layer ---------------------------------------------------------------------------

AD_SIZE = (480, 640)
AD_AT = (320, 480)
CROSS_SIZE = 70
NEW_CELL = 120
NEW_AT = (556, 884)
NEW_FRAME_SIZE = (140, 150)
NEW_FRAME_AT = (60.22, 67.58)  # where the game puts the frame in the icon's space
PRIVACY_BTN = 80
PRIVACY_AT = (60, 900)
MODAL_SIZE = (520, 600)
MODAL_OUT_Y = 1500  # well above the screen: nothing on the panel can be reached
LINK_SIZE = (400, 60)
OK_SIZE = (180, 76)
SHADE_OPEN = 130


def cross_button():
    """A red round close button with a white X."""
    s = CROSS_SIZE
    c = Canvas(s, s)
    m = s / 2
    c.circle(m, m, 34, INK)
    c.circle(m, m + 1, 30, shade(CROSS_RED, 0.72))
    c.circle(m, m - 1, 28, CROSS_RED)
    c.ellipse(m - 16, 12, m + 16, 26, (255, 255, 255, 80))
    for pts in ([(m - 11, m - 11), (m + 11, m + 11)], [(m + 11, m - 11), (m - 11, m + 11)]):
        c.line(pts, WHITE, 7)
    return c.image()


def ad_placeholder():
    """What the featured card shows until the downloaded poster replaces it: a purple card with a big
    star, "NEW GAME" and "Coming soon"."""
    w, h = AD_SIZE
    face = gradient(AD_SIZE, (186, 140, 255), (104, 62, 214))
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 36, WHITE)
    mask = c.image().getchannel("A")
    card = Image.new("RGBA", AD_SIZE, (0, 0, 0, 0))
    card.paste(face, (0, 0), mask)
    # Soft rays behind the star: drawn solid, then made faint and kept inside the card.
    d = Canvas(w, h)
    for i in range(12):
        a0, a1 = math.radians(i * 30 - 6), math.radians(i * 30 + 6)
        d.polygon([(w / 2, 270), (w / 2 + 600 * math.cos(a0), 270 + 600 * math.sin(a0)),
                   (w / 2 + 600 * math.cos(a1), 270 + 600 * math.sin(a1))], WHITE)
    rays_layer = d.image()
    faint = rays_layer.getchannel("A").point(lambda a: a * 30 // 255)
    rays_layer.putalpha(ImageChops.multiply(faint, mask))
    card.alpha_composite(rays_layer)
    star = Canvas(300, 300)
    outlined(star, [("polygon", star_points(150, 150, 130, 56))], (255, 206, 48), width=6)
    star.polygon(star_points(150, 158, 92, 40), (255, 230, 110))
    star.ellipse(96, 92, 124, 130, (255, 255, 255, 150))
    lay_on(card, star.image(), w / 2, 280)
    lay_on(card, word_image("NEW GAME", 64, (w - 40, 110), WHITE, (255, 220, 240), outline_width=5), w / 2, 490)
    lay_on(card, word_image("Coming soon", 38, (w - 80, 70), (255, 236, 120), (255, 180, 60), outline_width=4,
                            rim=None), w / 2, 568)
    rim = Canvas(w, h)
    rim.rounded(0, 0, w, h, 36, INK)
    rim.rounded(5, 5, w - 5, h - 5, 32, GOLD)
    rim.rounded(11, 11, w - 11, h - 11, 27, (0, 0, 0, 0))
    card.alpha_composite(rim.image())
    return card


def new_placeholder():
    """One icon cell until the new-apps sheet is downloaded: a pink tile with a gift."""
    s = NEW_CELL
    c = Canvas(s, s)
    c.rounded(0, 0, s, s, 22, PINK)
    c.rounded(8, 8, s - 8, s / 2, 16, (255, 255, 255, 50))
    outlined(c, [("rounded", 28, 50, 92, 98, 6)], (120, 200, 255), width=3.5)
    outlined(c, [("rounded", 22, 38, 98, 56, 5)], (150, 220, 255), width=3.5)
    c.rect(55, 38, 65, 98, (255, 220, 70))
    for pts in ([(60, 38), (40, 22), (36, 34), (60, 38)], [(60, 38), (80, 22), (84, 34), (60, 38)]):
        c.line(pts, INK, 7)
        c.line(pts, (255, 220, 70), 3.5)
    return c.image()


def new_frame():
    """A gold frame round the new-apps icon (clear in the middle) with a red NEW badge on top."""
    w, h = NEW_FRAME_SIZE
    c = Canvas(w, h)
    # Where the icon's cell lies in this image (pixels, y down): the frame's middle sits at
    # NEW_FRAME_AT in the cell's space.
    left = w / 2 - NEW_FRAME_AT[0]
    top = h / 2 - (NEW_CELL - NEW_FRAME_AT[1])
    c.rounded(left - 8, top - 8, left + NEW_CELL + 8, top + NEW_CELL + 8, 28, INK)
    c.rounded(left - 5, top - 5, left + NEW_CELL + 5, top + NEW_CELL + 5, 25, GOLD)
    c.rounded(left - 1, top - 1, left + NEW_CELL + 1, top + NEW_CELL + 1, 22, INK)
    c.rounded(left + 2, top + 2, left + NEW_CELL - 2, top + NEW_CELL - 2, 20, (0, 0, 0, 0))
    # The badge across the top edge.
    c.rounded(w / 2 - 44, 2, w / 2 + 44, 36, 14, INK)
    c.rounded(w / 2 - 41, 5, w / 2 + 41, 33, 11, CROSS_RED)
    c.rounded(w / 2 - 32, 7, w / 2 + 32, 15, 4, (255, 255, 255, 80))
    lettering(c, "NEW", w / 2, 19, fitted_size("NEW", 24, 70, 3), WHITE, (255, 236, 160), outline_width=2.5,
              rim=None, shadow=0.0, shine=False)
    for x in (w / 2 - 56, w / 2 + 56):
        outlined(c, [("polygon", star_points(x, 20, 9, 4))], (255, 220, 70), width=2)
    return c.image()


def shield_points(cx, cy, w, h):
    """A shield: a gently dipped top edge, straight upper sides, curving down to a point."""
    pts = []
    for i in range(9):
        t = i / 8
        pts.append((cx - w / 2 + w * t, cy - h / 2 + 6 * math.sin(math.pi * t)))
    for i in range(13):
        t = i / 12
        pts.append((cx + w / 2 * (1 - t ** 1.6), cy - h / 2 + 6 + (h - 6) * (0.2 + 0.8 * t ** 0.9)))
    for i in range(1, 12):
        t = 1 - i / 12
        pts.append((cx - w / 2 * (1 - t ** 1.6), cy - h / 2 + 6 + (h - 6) * (0.2 + 0.8 * t ** 0.9)))
    return pts


def shield(c, cx, cy, w, h, fill=WHITE):
    outlined(c, [("polygon", shield_points(cx, cy, w, h))], fill, width=3.5)
    tick = [(cx - w * 0.22, cy + h * 0.02), (cx - w * 0.04, cy + h * 0.2), (cx + w * 0.26, cy - h * 0.18)]
    c.line(tick, INK, w * 0.2)
    c.line(tick, NEXT_GREEN, w * 0.1)


def privacy_button():
    """A blue round button with a shield and a green tick."""
    s = PRIVACY_BTN
    c = Canvas(s, s)
    m = s / 2
    c.circle(m, m, 39, INK)
    c.circle(m, m + 1, 35, shade(BLUE, 0.72))
    c.circle(m, m - 1, 33, BLUE)
    c.ellipse(m - 20, 12, m + 20, 28, (255, 255, 255, 80))
    shield(c, m, m + 2, 36, 42)
    return c.image()


PRIVACY_LINES = [
    "Playing safely matters to us.",
    "Grown-ups can read how this",
    "game looks after your data",
    "in our privacy policy.",
]


def privacy_panel():
    """The privacy card: a blue candy rim, a cream face, a shield, the heading on two lines and a few
    short lines for the grown-ups (the link and the OK button sit on it separately)."""
    w, h = MODAL_SIZE
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 46, INK)
    c.rounded(6, 12, w - 6, h - 6, 42, shade(BLUE, 0.72))
    c.rounded(6, 6, w - 6, h - 12, 42, BLUE)
    c.rounded(44, 10, w - 44, 22, 6, (255, 255, 255, 80))
    c.rounded(22, 22, w - 22, h - 28, 30, INK)
    c.rounded(25, 25, w - 25, h - 31, 28, CREAM)
    for y in range(56, h - 50, 40):
        for x in range(56 + (20 if (y // 40) % 2 else 0), w - 50, 40):
            c.circle(x, y, 4, (236, 244, 255))
    panel = c.image()
    icon = Canvas(100, 110)
    shield(icon, 50, 55, 68, 80, fill=(214, 234, 255))
    lay_on(panel, icon.image(), w / 2, 88)
    for text, y in (("We care about", 170), ("your privacy", 222)):
        lay_on(panel, word_image(text, 44, (w - 70, 70), (110, 190, 255), (40, 104, 226), outline_width=3,
                                 rim=None, shadow=0.3), w / 2, y)
    lines = Canvas(w - 60, 40 * len(PRIVACY_LINES))
    for i, text in enumerate(PRIVACY_LINES):
        lines.label(text, lines.width / 2, 20 + 34 * i, 22, fill=(70, 64, 120), outline=(70, 64, 120),
                    outline_width=0)
    panel.alpha_composite(lines.image(), (30, 270))
    return panel


def link_button():
    """"Read our privacy policy", underlined, on a pale blue pill: it opens the page in the browser."""
    w, h = LINK_SIZE
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 28, (40, 104, 226))
    c.rounded(5, 5, w - 5, h - 5, 25, (226, 240, 255))
    text = "Read our privacy policy"
    size = fitted_size(text, 26, w - 50)
    c.label(text, w / 2, h / 2 - 2, size, fill=(40, 104, 226), outline=(40, 104, 226), outline_width=0)
    half = min(w / 2 - 26, text_width(text, size) / 2)
    c.line([(w / 2 - half, h / 2 + size * 0.55), (w / 2 + half, h / 2 + size * 0.55)], (40, 104, 226), 2.5)
    return c.image()


def ok_button():
    w, h = OK_SIZE
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 34, INK)
    c.rounded(6, 10, w - 6, h - 6, 30, shade(NEXT_GREEN, 0.72))
    c.rounded(6, 6, w - 6, h - 12, 30, NEXT_GREEN)
    c.rounded(28, 10, w - 28, 24, 7, (255, 255, 255, 80))
    lettering(c, "OK", w / 2, (h - 6) / 2, 40, WHITE, (226, 255, 220), outline_width=4, rim=None, shadow=0.3)
    return c.image()


def shade_square():
    """Dims the menu behind an open panel (scaled up to the whole screen)."""
    return Image.new("RGBA", (8, 8), INK[:3] + (255,))


AD_IN = (0, 36)
AD_OUT = (50, 74)
POLICY_IN = (80, 116)
POLICY_OUT = (130, 154)


def ad_tree():
    aw, ah = AD_SIZE
    mw, mh = MODAL_SIZE
    full = [SCREEN[0] / 8, SCREEN[1] / 8]
    centre = (SCREEN[0] / 2, SCREEN[1] / 2)
    return es.node("mainAdPort", size=SCREEN, children=[
        es.sprite("newImg", "mainMenu/newPlaceholder.png", NEW_AT, children=[
            es.sprite("newAppImages", "mainMenu/newFrame.png", NEW_FRAME_AT),
        ]),
        es.sprite("privacyBtn", "mainMenu/privacyBtn.png", PRIVACY_AT),
        es.sprite("adShade", "mainMenu/shade.png", centre, scale=full, opacity=0),
        es.sprite("ad", "mainMenu/adPlaceholder.png", AD_AT, scale=0.3, opacity=0, children=[
            es.sprite("cross", "mainMenu/cross.png", (aw - 22, ah - 22), opacity=0),
        ]),
        es.sprite("modalShade", "mainMenu/shade.png", centre, scale=full, opacity=0),
        es.sprite("modal", "mainMenu/privacyPanel.png", (AD_AT[0], MODAL_OUT_Y), children=[
            es.sprite("cross", "mainMenu/cross.png", (mw - 24, mh - 24)),
            es.sprite("link", "mainMenu/privacyLink.png", (mw / 2, 166)),
            es.sprite("btnOk", "mainMenu/ok.png", (mw / 2, 80)),
        ]),
    ])


def ad_timeline():
    x, y = AD_AT
    (ai, ai_end), (ao, ao_end) = AD_IN, AD_OUT
    (pi, pi_end), (po, po_end) = POLICY_IN, POLICY_OUT
    shown = 255
    tracks = [
        # The featured card grows out of the middle as it fades in, overshoots a little and settles;
        # going, it shrinks back into the middle and fades.
        es.track("ad", "scale", [es.key(ai, [0.3, 0.3], "cubicOut"), es.key(ai + 24, [1.06, 1.06], "sineInOut"),
                                 es.key(ai_end, [1, 1]), es.key(ao, [1, 1], "sineInOut"),
                                 es.key(ao + 6, [1.05, 1.05], "cubicIn"), es.key(ao_end, [0.3, 0.3])]),
        es.track("ad", "opacity", [es.key(ai, 0, "sineInOut"), es.key(ai + 20, shown),
                                   es.key(ao + 6, shown, "sineInOut"), es.key(ao_end, 0)]),
        es.track("ad/cross", "opacity", [es.key(ai, 0), es.key(ai + 20, 0, "sineInOut"), es.key(ai_end, shown),
                                         es.key(ao, shown, "sineInOut"), es.key(ao + 10, 0)]),
        es.track("adShade", "opacity", [es.key(ai, 0, "sineInOut"), es.key(ai + 20, SHADE_OPEN),
                                        es.key(ao, SHADE_OPEN, "sineInOut"), es.key(ao_end, 0)]),
        # The privacy card drops in from above with a bounce and flies back up when it goes.
        es.track("modal", "position", [es.key(0, [x, MODAL_OUT_Y]), es.key(pi, [x, MODAL_OUT_Y], "bounceOut"),
                                       es.key(pi_end, [x, y]), es.key(po, [x, y], "sineInOut"),
                                       es.key(po + 6, [x, y - 24], "cubicIn"), es.key(po_end, [x, MODAL_OUT_Y])]),
        es.track("modalShade", "opacity", [es.key(0, 0), es.key(pi, 0, "sineInOut"), es.key(pi + 20, SHADE_OPEN),
                                           es.key(po, SHADE_OPEN, "sineInOut"), es.key(po_end, 0)]),
        es.track("modal/btnOk", "scale", [es.key(0, [1, 1]), es.key(pi_end - 4, [1, 1], "sineInOut"),
                                          es.key(pi_end + 2, [1.12, 1.12], "sineInOut"), es.key(pi_end + 8, [1, 1])]),
    ]
    animations = [
        {"name": "adIncoming", "start": ai, "end": ai_end},
        {"name": "adOutGoing", "start": ao, "end": ao_end},
        {"name": "policyInComing", "start": pi, "end": pi_end + 8},
        {"name": "policyOutGoing", "start": po, "end": po_end},
    ]
    return {"fps": FPS, "duration": po_end, "animations": animations, "tracks": tracks}


def check_ad_timing():
    """The ad's opacity tells the game whether the card is in: it must be full at the end of
    "adIncoming" and nil wherever the privacy animations play; the out pose must keep the privacy
    panel's whole card above the screen."""
    if not AD_IN[0] + 20 <= AD_IN[1] < AD_OUT[0] < AD_OUT[1] < POLICY_IN[0]:
        raise GeneratorError("mainAdPort.csb: the featured card's animations overlap the privacy panel's")
    if POLICY_IN[1] + 8 >= POLICY_OUT[0]:
        raise GeneratorError("mainAdPort.csb: the privacy card is still settling when it can be sent out")
    if MODAL_OUT_Y - MODAL_SIZE[1] / 2 <= SCREEN[1] + 60:
        raise GeneratorError("mainAdPort.csb: the privacy card's out pose reaches onto the screen")


def check_title_timing(sub):
    last_letter = TITLE_STEP * (len(TITLE) - 1) + TITLE_FALL
    if last_letter > TITLE_COME_END or TIARA_AT_FRAME + 9 > TITLE_COME_END:
        raise GeneratorError("TitleAnimation.csb: the name is still falling when titleCome ends")
    last_sub = SUB_FIRST + SUB_STEP * (len(subtitle_positions(sub)) - 1) + 10
    if last_sub > TEXT_COME[1] or SUB_FIRST < TEXT_COME[0] + 12:
        raise GeneratorError("TitleAnimation.csb: the subtitle is not written within TextCome")
    for _, at in TITLE_TWINKLES:
        if not SCALE_LOOP[0] < at and at + 20 < SCALE_LOOP[1]:
            raise GeneratorError("TitleAnimation.csb: a twinkle crosses the loop's ends")


def check_play_timing():
    start, end = PLAY_LOOP
    if PLAY_COME_END > start or start != 60:
        raise GeneratorError("playButtonAnimation.csb: frame 60 must be the button at rest")
    for _, at in PLAY_TWINKLES:
        if at <= start or at + 16 >= end:
            raise GeneratorError("playButtonAnimation.csb: a twinkle crosses the loop's ends")


# --- sounds ----------------------------------------------------------------------------------------

def welcome():
    """A harp run up and a warm chord under "Welcome to Tessaloo!", a twinkle to finish."""
    line = spoken.spoken("Welcome to Tessaloo!", speed=140, pitch=78)
    speak_at = 0.55
    line_end = speak_at + len(line) / sound.SAMPLE_RATE
    harp = dict(shape=sound.sine, overtone=0.2, attack=0.004, decay=0.12, sustain=0.3, release=0.3)
    notes = [Note(start=0.07 * i, length=0.1, freq=note_freq(name), gain=0.32, **harp)
             for i, name in enumerate(("C5", "E5", "G5", "B5", "C6", "E6", "G6"))]
    pad = dict(shape=sound.sine, overtone=0.25, attack=0.15, decay=0.4, sustain=0.7, release=0.5)
    for name, gain in (("E4", 0.13), ("G4", 0.12), ("C3", 0.17)):
        notes.append(Note(start=0.5, length=line_end - 0.4, freq=note_freq(name), gain=gain, **pad))
    for i, name in enumerate(("G6", "C7", "E7")):
        notes.append(Note(start=line_end + 0.05 + 0.09 * i, length=0.05, freq=note_freq(name), gain=0.16,
                          attack=0.003, decay=0.04, sustain=0.4, release=0.3, overtone=0.2))
    seconds = line_end + 0.75
    samples = sound.render(notes, seconds)
    spoken.mix_in(samples, line, speak_at, gain=0.95)
    peak = max(abs(s) for s in samples)
    return [s * 0.95 / peak for s in samples] if peak > 0.95 else samples


def generate(out):
    word, sub, more = title_layout(), subtitle_layout(), more_layout()
    bg, back = garden(), back_view()
    check_layering(bg, back)
    images = {
        "mainMenu/bg.png": bg,
        "mainMenu/back.png": back,
        "mainMenu/playButton.png": play_button(),
        "mainMenu/playRays.png": rays(),
        "mainMenu/twinkle.png": twinkle(),
        "mainMenu/moreFunPlate.png": more_plate(),
        "mainMenu/ribbon.png": ribbon(),
        "mainMenu/tiara.png": tiara(),
        "mainMenu/titleGlow.png": title_glow(),
        "mainMenu/adPlaceholder.png": ad_placeholder(),
        "mainMenu/cross.png": cross_button(),
        "mainMenu/newPlaceholder.png": new_placeholder(),
        "mainMenu/newFrame.png": new_frame(),
        "mainMenu/privacyBtn.png": privacy_button(),
        "mainMenu/privacyPanel.png": privacy_panel(),
        "mainMenu/privacyLink.png": link_button(),
        "mainMenu/ok.png": ok_button(),
        "mainMenu/shade.png": shade_square(),
    }
    for i in range(len(word.word)):
        images[f"mainMenu/title{i + 1}.png"] = title_letter(word, i)
    for n, i in enumerate(letter_indices(sub.word)):
        images[f"mainMenu/subtitle{n + 1}.png"] = subtitle_letter(sub, i)
    for n, i in enumerate(letter_indices(more.word)):
        images[f"mainMenu/moreFun{n + 1}.png"] = more_letter(more, i)
    sizes = {"mainMenu/adPlaceholder.png": AD_SIZE, "mainMenu/newPlaceholder.png": (NEW_CELL, NEW_CELL),
             "mainMenu/newFrame.png": NEW_FRAME_SIZE}
    for rel, size in sizes.items():
        if images[rel].size != size:
            raise GeneratorError(f"{rel} must be {size[0]} x {size[1]}: the game lays the downloaded images over it")
    for rel, image in images.items():
        save_png(out, rel, image)

    check_play_timing()
    check_title_timing(sub)
    check_ad_timing()
    es.write_scene(out, "scenes/playButtonAnimation.csb", play_tree(), play_timeline())
    es.write_scene(out, "scenes/MoreFunAnimation.csb", more_tree(more), more_timeline(more))
    es.write_scene(out, "scenes/TitleAnimation.csb", title_tree(word, sub), title_timeline(word, sub))
    es.write_scene(out, "scenes/mainAdPort.csb", ad_tree(), ad_timeline())

    sound.write_mp3(out, "sounds/welcome.mp3", welcome())
    voice.write_line(out, "sounds/girl-laugh.mp3", "Hee hee hee!", voice="en-us+f4", speed=175, pitch=95)
    voice.write_line(out, "sounds/boy-laugh.mp3", "Ha ha ha!", voice="en-us+m3", speed=165, pitch=80)
