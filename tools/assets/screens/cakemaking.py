"""The cake making: the princess's kitchen with the seven things to tap (flour, egg, milk, baking
powder, cream, strawberries, decoration), the mixing bowl with its spoon and the cake that grows in
it, the oven, the egg-cracking frames, the book badge and the scene's sounds.

Everything is laid out from the numbers the game places it at (design points, y up). The scene root
sits at (0, 0) with anchor (0, 0), so its children's positions are design points:

- the bowl and the oven are sprites with anchor (0, 0): the game moves the bowl's lower-left corner
  between BOWL_START, (15.11, 81.22) and back to (185.54, 79.01), and brings the oven in from the
  right edge to (254.09, 120.14) and out again to x 900;
- flour, egg, milk and baking powder wait on the right of the table (flour and milk come in with
  their clips), cream, strawberries and decoration come in with "DecorThingComing" once the oven
  is gone; each is apart from the others and from the bowl, so one tap finds one thing;
- the bowl's own children (spoon, batter, cake, cream, strawberries, decoration) are written in
  "cakeBowalAnimation.csb" too, so its timeline finds them under the scene's bowl; the same for the
  oven ("CakeOvenWorking.csb") and the bowl that bakes in it ("cakeBowalove.csb").

Nothing the game shows or hides by itself is keyed on its visibility by a timeline, since a playing
timeline sets every track it has on every frame.
"""

import math

from lib import editor_scene as es, sound, spoken
from lib.colour import CREAM, GOLD, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.sound import Note, note_freq
from lib.spoken import with_word

SCREEN = (640, 960)
FPS = 60

# --- where the game puts things (design points, y up) ----------------------------------------------

BOWL_START = (185.54, 79.01)
BOWL_SIZE = (220, 170)
OVEN_AWAY = (900, 120.14)
OVEN_SIZE = (340, 300)
EGG_CRACK_AT = (303.23, 321.68)
BOOK_AT = (135.91, 169.14)
BADGE_IN_BOOK = (184.09, 330.86)  # the badge's middle lands on (320, 500)
GIRL_AT = (96, 440)
GIRL_SCALE = 0.27
ITEM_SIZE = 92
# Where the things rest on the table, and where they wait before their clip brings them in.
REST = {1: (480, 450), 2: (585, 450), 3: (480, 320), 4: (585, 320), 5: (470, 450), 6: (580, 450), 7: (525, 320)}
OFF = 400  # to the right of their rest, off the screen
COMING_IN = {1, 3, 5, 6, 7}
OVER_BOWL = (350, 330)  # where an ingredient pours
SPOON_IN_BOWL = (165, 140)
SPOON_AWAY = (165, 520)
EGG_FRAMES = 15  # the game plays 1..15

# Clip ranges (frames at FPS).
ROOT_CLIPS = {
    "FloouComing": (0, 60), "FlourDropingAnimation": (60, 180), "eggGoingAnimation": (180, 240),
    "MilkComing": (240, 300), "MilkDroping": (300, 480), "powderFalling": (480, 600),
    "DecorThingComing": (600, 660),
}
BOWL_CLIPS = {
    "SpoonComing": (0, 60), "EggBroken": (60, 120), "SpoonAnimate": (120, 180), "SpoonMixerNew": (180, 300),
    "CakeBakedAnimation": (300, 420), "ConAnimation": (420, 720),
}
OVEN_CLIPS = {"DoorOpen": (0, 40), "BowalGoinOven": (40, 100), "OvenStart": (100, 340)}
BAKED = (0, 240)
BOOK_CLIP = (0, 120)

# --- colours -------------------------------------------------------------------------------------------

WALL = (255, 236, 214)
TILE = (255, 250, 240)
TILE_LINE = (236, 206, 186)
TABLE = (214, 150, 96)
TABLE_DARK = (170, 108, 64)
FLOOR = (246, 214, 180)
BOWL_BLUE = (120, 190, 240)
STEEL = (200, 210, 222)
OVEN_RED = (236, 96, 96)
BATTER = (255, 226, 150)
SPONGE = (226, 160, 80)
CREAM_PINK = (255, 214, 232)
BERRY = (232, 40, 64)
LEAF = (70, 176, 80)
MILK_BLUE = (150, 200, 255)
FLOUR_BAG = (244, 236, 220)
POWDER_TIN = (250, 190, 60)


def kitchen():
    """The kitchen, 640 x 960 from the top: tiled wall, a window, a shelf, and the table that
    everything stands on, its cupboards below."""
    w, h = SCREEN
    c = Canvas(w, h)
    c.rect(0, 0, w, h, WALL)
    for y in range(60, 460, 48):
        c.line([(0, y), (w, y)], TILE_LINE, 2)
    for x in range(0, w, 48):
        c.line([(x, 60), (x, 460)], TILE_LINE, 2)
    # Window with a sky, top middle.
    c.rounded(196, 120, 444, 330, 18, INK)
    c.rounded(202, 126, 438, 324, 14, (170, 220, 255))
    c.circle(390, 180, 26, (255, 226, 120))
    c.rect(316, 126, 324, 324, INK)
    c.rect(202, 222, 438, 230, INK)
    # Shelf with jars on the left wall.
    c.rounded(20, 380, 180, 396, 4, TABLE_DARK)
    for x, colour in ((40, (255, 170, 190)), (90, (170, 230, 170)), (140, (255, 220, 140))):
        outlined(c, [("rounded", x - 16, 330, x + 16, 380, 6)], colour, width=3)
    # The table: its top from design y 500 down to 250, where everything stands; the cupboards below.
    top, front = h - 500, h - 250
    c.rect(0, top, w, top + 6, INK)
    c.rect(0, top + 6, w, front, TABLE)
    for y in range(top + 40, front, 50):
        c.line([(0, y), (w, y)], shade(TABLE, 0.92), 2)
    c.rect(0, front, w, front + 8, INK)
    c.rect(0, front + 8, w, h, TABLE_DARK)
    for x in range(40, w, 160):
        c.rounded(x, front + 40, x + 120, h - 100, 10, shade(TABLE_DARK, 1.15))
        c.circle(x + 60, front + 110, 6, GOLD)
    c.rect(0, h - 80, w, h, FLOOR)
    return c.image()


def item_image(kind):
    """One of the seven things to tap, ITEM_SIZE square, drawn to fill most of it."""
    s = ITEM_SIZE
    c = Canvas(s, s)
    m = s / 2
    if kind == 1:  # a flour sack
        outlined(c, [("rounded", 16, 22, s - 16, s - 8, 12)], FLOUR_BAG, width=3)
        outlined(c, [("rounded", 26, 10, s - 26, 28, 6)], shade(FLOUR_BAG, 0.9), width=3)
        c.label("FLOUR", m, m + 14, 14, (200, 150, 90), INK, 1.5)
    elif kind == 2:  # an egg
        outlined(c, [("circle", m, m + 10, 28), ("circle", m, m - 8, 22)], (255, 248, 236), width=3)
    elif kind == 3:  # a milk carton
        outlined(c, [("rounded", 22, 26, s - 22, s - 6, 6), ("polygon", [(22, 28), (m, 6), (s - 22, 28)])],
                 WHITE, width=3)
        c.rounded(26, 50, s - 26, 70, 4, MILK_BLUE)
        c.label("MILK", m, 60, 12, WHITE, INK, 1.2)
    elif kind == 4:  # a tin of baking powder
        outlined(c, [("rounded", 20, 16, s - 20, s - 8, 10)], POWDER_TIN, width=3)
        c.rounded(20, 40, s - 20, 62, 0, WHITE)
        c.label("BAKE", m, 51, 12, (240, 140, 40), INK, 1.2)
    elif kind == 5:  # a piping bag of cream
        outlined(c, [("polygon", [(14, 14), (s - 14, 14), (m + 6, s - 10), (m - 6, s - 10)])], CREAM_PINK, width=3)
        c.rounded(12, 8, s - 12, 22, 6, WHITE)
    elif kind == 6:  # a bowl of strawberries
        outlined(c, [("rounded", 10, 50, s - 10, s - 12, 14)], WHITE, width=3)
        for x, y in ((30, 44), (m, 36), (s - 30, 44)):
            outlined(c, [("circle", x, y, 14)], BERRY, width=2.5)
            c.polygon([(x - 8, y - 12), (x, y - 4), (x + 8, y - 12)], LEAF)
    else:  # a jar of sprinkles and candles
        outlined(c, [("rounded", 20, 24, s - 20, s - 8, 10)], (200, 230, 255), width=3)
        for i, colour in enumerate(((255, 90, 140), (90, 190, 255), (255, 210, 60), (120, 220, 120))):
            c.rounded(28 + i * 10, 40 + (i % 2) * 18, 34 + i * 10, 54 + (i % 2) * 18, 3, colour)
        outlined(c, [("polygon", star_points(m, 16, 14, 6))], GOLD, width=2)
    return c.image()


def shadow_image():
    c = Canvas(ITEM_SIZE, 24)
    c.ellipse(6, 4, ITEM_SIZE - 6, 20, (120, 70, 40, 90))
    return c.image()


def bowl_image():
    w, h = BOWL_SIZE
    c = Canvas(w, h)
    outlined(c, [("polygon", [(8, 40), (w - 8, 40), (w - 40, h - 10), (40, h - 10)])], BOWL_BLUE, width=4)
    c.ellipse(8, 28, w - 8, 56, INK)
    c.ellipse(12, 31, w - 12, 53, shade(BOWL_BLUE, 0.75))
    c.line([(40, 80), (w - 40, 80)], shade(BOWL_BLUE, 1.2), 5)
    return c.image()


def bowl_layer(colour, rim=0.8):
    """What lies in the bowl (batter, cake, cream), an ellipse just inside the rim."""
    w = int(BOWL_SIZE[0] * rim)
    c = Canvas(w, 40)
    c.ellipse(2, 2, w - 2, 38, INK)
    c.ellipse(5, 5, w - 5, 35, colour)
    return c.image()


def cake_image():
    c = Canvas(180, 70)
    outlined(c, [("rounded", 6, 10, 174, 64, 16)], SPONGE, width=3)
    c.ellipse(10, 4, 170, 30, shade(SPONGE, 1.15))
    return c.image()


def cream_image():
    c = Canvas(180, 50)
    shapes = [("circle", 18 + i * 24, 30, 16) for i in range(7)]
    outlined(c, shapes, CREAM_PINK, width=2.5)
    return c.image()


def berries_image():
    c = Canvas(170, 40)
    for i in range(5):
        x = 20 + i * 32
        outlined(c, [("circle", x, 24, 12)], BERRY, width=2)
        c.polygon([(x - 7, 12), (x, 18), (x + 7, 12)], LEAF)
    return c.image()


def deco_image():
    c = Canvas(170, 70)
    for i, colour in enumerate(((255, 120, 160), (120, 190, 255), (255, 210, 70))):
        x = 45 + i * 40
        outlined(c, [("rounded", x - 5, 26, x + 5, 68, 3)], colour, width=2)
        c.polygon([(x, 6), (x - 6, 22), (x + 6, 22)], (255, 160, 40))
    return c.image()


def spoon_image():
    c = Canvas(40, 150)
    outlined(c, [("rounded", 16, 4, 24, 110, 4), ("circle", 20, 124, 16)], STEEL, width=3)
    return c.image()


def oven_image():
    w, h = OVEN_SIZE
    c = Canvas(w, h)
    outlined(c, [("rounded", 6, 6, w - 6, h - 6, 22)], OVEN_RED, width=4)
    c.rounded(30, 60, w - 90, h - 30, 14, INK)
    c.rounded(36, 66, w - 96, h - 36, 10, (70, 50, 50))
    for y in (80, 140, 200):
        outlined(c, [("circle", w - 48, y, 16)], CREAM, width=3)
    c.rounded(30, 18, w - 30, 44, 8, shade(OVEN_RED, 0.8))
    return c.image()


def door_image():
    """The oven's glass door, see-through so the bowl shows while it bakes."""
    w, h = OVEN_SIZE[0] - 120, OVEN_SIZE[1] - 90
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, 12, INK)
    c.rounded(5, 5, w - 5, h - 5, 9, (0, 0, 0, 0))
    c.rounded(5, 5, w - 5, h - 5, 9, (200, 230, 255, 90))
    c.rounded(w - 26, h / 2 - 30, w - 14, h / 2 + 30, 5, STEEL)
    return c.image()


def glow_image():
    w, h = OVEN_SIZE[0] - 120, OVEN_SIZE[1] - 90
    c = Canvas(w, h)
    c.rounded(8, 8, w - 8, h - 8, 10, (255, 170, 60, 120))
    return c.image()


def egg_frame(n):
    """Frame n of the egg cracking over the bowl: the shell splits, the halves part, the yolk drops."""
    c = Canvas(120, 140)
    t = (n - 1) / (EGG_FRAMES - 1)
    gap = 40 * t
    for side in (-1, 1):
        x = 60 + side * (gap / 2 + 14)
        outlined(c, [("circle", x, 46, 22)], (255, 248, 236), width=3)
        c.rect(x - 24, 46, x + 24, 72, (0, 0, 0, 0))
    if t > 0.3:
        y = 60 + 70 * (t - 0.3) / 0.7
        outlined(c, [("circle", 60, y, 11)], (255, 196, 40), width=2)
    return c.image()


def badge_image():
    """The book badge: an open book with a cake on it and a gold rim."""
    c = Canvas(300, 260)
    outlined(c, [("rounded", 10, 30, 290, 250, 22)], CREAM, width=5)
    c.line([(150, 34), (150, 246)], INK, 3)
    outlined(c, [("rounded", 90, 140, 210, 200, 10)], SPONGE, width=3)
    outlined(c, [("rounded", 84, 120, 216, 148, 12)], CREAM_PINK, width=3)
    outlined(c, [("circle", 150, 108, 12)], BERRY, width=2)
    c.label("Well done!", 150, 70, 30, GOLD, INK, 2.5)
    return c.image()


def star_image():
    c = Canvas(48, 48)
    outlined(c, [("polygon", star_points(24, 24, 20, 9))], GOLD, width=2.5)
    return c.image()


# --- the editor files -------------------------------------------------------------------------------------

def bowl_children():
    bw = BOWL_SIZE[0]
    return [
        es.sprite("mix", "CakeMaking/batter.png", (bw / 2, 140), opacity=0),
        es.sprite("cake", "CakeMaking/cake.png", (bw / 2, 160), opacity=0),
        es.sprite("cream", "CakeMaking/creamtop.png", (bw / 2, 200), visible=False),
        es.sprite("strowberry", "CakeMaking/berriestop.png", (bw / 2, 222), visible=False),
        es.sprite("deco", "CakeMaking/decotop.png", (bw / 2, 250), visible=False),
        es.sprite("spoon", "CakeMaking/spoon.png", SPOON_AWAY, opacity=0, rotation=20),
    ]


def bowl_tree(name, position):
    return es.sprite(name, "CakeMaking/bowl.png", position, anchor=[0, 0], children=bowl_children())


def baking_bowl_tree(name, position, **extra):
    w = BOWL_SIZE[0]
    return es.sprite(name, "CakeMaking/bowl.png", position, scale=0.7, children=[
        es.sprite("batter", "CakeMaking/batter.png", (w / 2, 140)),
        es.sprite("cake", "CakeMaking/cake.png", (w / 2, 160), opacity=0),
    ], **extra)


def oven_children():
    door_w, door_h = OVEN_SIZE[0] - 120, OVEN_SIZE[1] - 90
    return [
        baking_bowl_tree("bowal", (-120, 110), visible=False),
        es.sprite("glow", "CakeMaking/ovenglow.png", (30 + door_w / 2, 30 + door_h / 2), opacity=0),
        es.sprite("door", "CakeMaking/ovendoor.png", (30, 30 + door_h / 2), anchor=[0, 0.5]),
    ]


def oven_tree(name, position):
    return es.sprite(name, "CakeMaking/oven.png", position, anchor=[0, 0], children=oven_children())


def off(k):
    x, y = REST[k]
    return (x + OFF, y) if k in COMING_IN else (x, y)


def scene_tree():
    children = [es.sprite("bg", "CakeMaking/bg.png", (320, 480)),
                es.node("girl1", position=list(GIRL_AT), type="file", file="girl.csb", scale=GIRL_SCALE)]
    for k in (1, 2, 3):
        x, y = off(k + 4)
        children.append(es.sprite(f"shadow{k}", "CakeMaking/shadow.png", (x, y - ITEM_SIZE / 2 + 4)))
    for k in range(1, 8):
        children.append(es.sprite(f"workingitem{k}", f"CakeMaking/item{k}.png", off(k)))
    children.append(bowl_tree("bowl", BOWL_START))
    children.append(es.sprite("Material", "CakeMaking/batter.png",
                              (BOWL_START[0] + BOWL_SIZE[0] / 2, BOWL_START[1] + 140), scale=0))
    children.append(oven_tree("oven", OVEN_AWAY))
    return es.node("CakeMakingScence", size=list(SCREEN), children=children)


def pour(k, clip, batter_from, batter_to):
    """Ingredient k tips over the bowl, pours, and is gone; the batter grows meanwhile."""
    a, b = ROOT_CLIPS[clip]
    rest = REST[k]
    item = f"workingitem{k}"
    return [
        (item, "position", [es.key(a, list(rest), "sineInOut"), es.key(a + 30, list(OVER_BOWL))]),
        (item, "rotation", [es.key(a, 0, "sineInOut"), es.key(a + 30, -100)]),
        (item, "opacity", [es.key(b - 30, 255), es.key(b, 0)]),
        ("Material", "scale", [es.key(a + 30, [batter_from] * 2, "sineInOut"), es.key(b - 30, [batter_to] * 2)]),
    ]


def come_in(node, k, clip):
    a, b = ROOT_CLIPS[clip]
    x, y = REST[k]
    return [(node, "position", [es.key(a, [x + OFF, y], "cubicOut"), es.key(b, [x, y])])]


def scene_timeline():
    raw = []
    raw += come_in("workingitem1", 1, "FloouComing")
    raw += pour(1, "FlourDropingAnimation", 0, 0.5)
    a, b = ROOT_CLIPS["eggGoingAnimation"]
    raw += [("workingitem2", "position", [es.key(a, list(REST[2]), "sineInOut"),
                                          es.key(b, [EGG_CRACK_AT[0], EGG_CRACK_AT[1] + 40])]),
            ("workingitem2", "opacity", [es.key(b - 10, 255), es.key(b, 0)])]
    raw += come_in("workingitem3", 3, "MilkComing")
    raw += pour(3, "MilkDroping", 0.5, 0.8)
    raw += pour(4, "powderFalling", 0.8, 1.0)
    for k in (5, 6, 7):
        raw += come_in(f"workingitem{k}", k, "DecorThingComing")
        x, y = REST[k]
        a, b = ROOT_CLIPS["DecorThingComing"]
        raw += [(f"shadow{k - 4}", "position", [es.key(a, [x + OFF, y - ITEM_SIZE / 2 + 4], "cubicOut"),
                                                es.key(b, [x, y - ITEM_SIZE / 2 + 4])])]
    return {"fps": FPS, "duration": max(b for _, b in ROOT_CLIPS.values()),
            "animations": animations(ROOT_CLIPS), "tracks": merged(raw)}


def merged(raw):
    """One track per node and property, its keys in frame order (the clips each add theirs)."""
    tracks = {}
    for path, prop, keys in raw:
        tracks.setdefault((path, prop), []).extend(keys)
    out = []
    for (path, prop), keys in tracks.items():
        keys = sorted(keys, key=lambda k: k["frame"])
        seen, unique = set(), []
        for k in keys:
            if k["frame"] not in seen:
                seen.add(k["frame"])
                unique.append(k)
        out.append(es.track(path, prop, unique))
    return out


def animations(clips):
    return [{"name": name, "start": a, "end": b} for name, (a, b) in clips.items()]


def bowl_timeline():
    c = BOWL_CLIPS
    spin = []
    a, b = c["SpoonMixerNew"]
    for i in range(5):
        angle = 2 * math.pi * i / 4
        spin.append(es.key(a + i * (b - a) // 4,
                           [SPOON_IN_BOWL[0] + 30 * math.sin(angle), SPOON_IN_BOWL[1] + 10 * (1 - math.cos(angle))],
                           "sineInOut"))
    wiggle_a, wiggle_b = c["SpoonAnimate"]
    raw = [
        ("spoon", "position", [es.key(0, list(SPOON_AWAY), "cubicOut"), es.key(c["SpoonComing"][1], list(SPOON_IN_BOWL))]
         + spin),
        ("spoon", "opacity", [es.key(0, 0), es.key(20, 255)]),
        ("spoon", "rotation", [es.key(wiggle_a, 20, "sineInOut"), es.key((wiggle_a + wiggle_b) // 2, 36, "sineInOut"),
                               es.key(wiggle_b, 20)]),
        ("mix", "opacity", [es.key(c["EggBroken"][0], 0), es.key(c["EggBroken"][1], 120), es.key(a + 20, 120),
                            es.key(b, 255), es.key(c["CakeBakedAnimation"][0], 255),
                            es.key(c["CakeBakedAnimation"][1], 0)]),
        ("cake", "opacity", [es.key(c["CakeBakedAnimation"][0], 0), es.key(c["CakeBakedAnimation"][1], 255)]),
        ("cream", "scale", [es.key(c["ConAnimation"][0] + 10, [0.3, 0.3], "sineInOut"),
                            es.key(c["ConAnimation"][1] - 20, [1, 1])]),
    ]
    return {"fps": FPS, "duration": c["ConAnimation"][1], "animations": animations(c), "tracks": merged(raw)}


def oven_timeline():
    c = OVEN_CLIPS
    door_open, goes_in, start = c["DoorOpen"], c["BowalGoinOven"], c["OvenStart"]
    inside = (30 + (OVEN_SIZE[0] - 120) / 2, 120)
    glow = [es.key(start[0], 0)]
    for i in range(1, 7):
        glow.append(es.key(start[0] + i * 40, 220 if i % 2 else 90))
    glow[-1] = es.key(start[1], 0)
    raw = [
        ("door", "scale", [es.key(door_open[0], [1, 1], "sineInOut"), es.key(door_open[1], [0.12, 1]),
                           es.key(goes_in[0] + 40, [0.12, 1], "sineInOut"), es.key(goes_in[1], [1, 1])]),
        ("bowal", "visible", [es.key(0, False), es.key(goes_in[0], True)]),
        ("bowal", "position", [es.key(goes_in[0], [-120, 110], "cubicOut"), es.key(goes_in[0] + 40, list(inside))]),
        ("glow", "opacity", glow),
    ]
    return {"fps": FPS, "duration": start[1], "animations": animations(c), "tracks": merged(raw)}


def baked_timeline():
    a, b = BAKED
    raw = [("batter", "opacity", [es.key(a + 40, 255), es.key(b - 40, 0)]),
           ("cake", "opacity", [es.key(a + 40, 0), es.key(b - 40, 255)])]
    return {"fps": FPS, "duration": b, "animations": [{"name": "bakedAnimation", "start": a, "end": b}],
            "tracks": merged(raw)}


STAR_OFFSETS = ((-150, 120), (150, 120), (-160, -100), (160, -100))


def book_tree():
    children = [es.sprite("badge", "CakeMaking/book.png", BADGE_IN_BOOK)]
    for i, (dx, dy) in enumerate(STAR_OFFSETS, 1):
        children.append(es.sprite(f"star{i}", "CakeMaking/star.png",
                                  (BADGE_IN_BOOK[0] + dx, BADGE_IN_BOOK[1] + dy), scale=0))
    return es.node("BookCakeMaking5", children=children)


def book_timeline():
    a, b = BOOK_CLIP
    raw = [("badge", "scale", [es.key(a, [0.6, 0.6], "elasticInOut"), es.key(a + 40, [1.1, 1.1], "sineInOut"),
                               es.key(a + 60, [1, 1])])]
    for i in range(1, len(STAR_OFFSETS) + 1):
        t = a + 20 + i * 10
        raw += [(f"star{i}", "scale", [es.key(a, [0, 0]), es.key(t, [0, 0], "bounceOut"), es.key(t + 30, [1, 1])]),
                (f"star{i}", "rotation", [es.key(t, 0), es.key(b, 180)])]
    return {"fps": FPS, "duration": b, "animations": [{"name": "BookComplete", "start": a, "end": b}],
            "tracks": merged(raw)}


# --- sounds ------------------------------------------------------------------------------------------------

def noise(seconds, gain, colour=0.9, seed=7, wobble=0.0):
    """A soft hiss (pouring, mixing, the oven's hum): seeded, so the file is the same on every run."""
    rate = sound.SAMPLE_RATE
    state, last, out = seed, 0.0, []
    for i in range(int(seconds * rate)):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        white = state / 0x3FFFFFFF - 1.0
        last = colour * last + (1 - colour) * white
        swell = 1.0 + wobble * math.sin(2 * math.pi * 3 * i / rate)
        out.append(gain * last * swell)
    fade = int(0.02 * rate)
    for i in range(min(fade, len(out))):
        out[i] *= i / fade
        out[-1 - i] *= i / fade
    return out


def chime(names, step=0.09, tail=0.4, gain=0.35):
    notes = [Note(start=step * i, length=0.12, freq=note_freq(n), gain=gain, overtone=0.2) for i, n in enumerate(names)]
    return sound.render(notes, step * len(names) + tail)


def crack():
    rate = sound.SAMPLE_RATE
    samples = [0.0] * int(0.5 * rate)
    for start in (0.0, 0.08, 0.2):
        spoken.mix_in(samples, noise(0.04, 0.9, colour=0.3, seed=int(start * 100) + 3), start)
    return samples


def door(rising):
    names = ("C5", "G5") if rising else ("G5", "C5")
    notes = [Note(start=0.12 * i, length=0.1, freq=note_freq(n), gain=0.3) for i, n in enumerate(names)]
    samples = sound.render(notes, 0.5)
    return spoken.mix_in(samples, noise(0.12, 0.4, colour=0.5), 0.0)


def hum():
    rate = sound.SAMPLE_RATE
    samples = [0.25 * math.sin(2 * math.pi * 110 * i / rate) for i in range(int(1.0 * rate))]
    return spoken.mix_in(samples, noise(1.0, 0.2, colour=0.8), 0.0)


# The words go in at full strength and the jingle stays as loud as it mixes.
WORDS = dict(gain=1.0, tail=2000, peak=None)


def generate(out):
    save_png(out, "CakeMaking/bg.png", kitchen())
    for k in range(1, 8):
        save_png(out, f"CakeMaking/item{k}.png", item_image(k))
    save_png(out, "CakeMaking/shadow.png", shadow_image())
    save_png(out, "CakeMaking/bowl.png", bowl_image())
    save_png(out, "CakeMaking/batter.png", bowl_layer(BATTER))
    save_png(out, "CakeMaking/cake.png", cake_image())
    save_png(out, "CakeMaking/creamtop.png", cream_image())
    save_png(out, "CakeMaking/berriestop.png", berries_image())
    save_png(out, "CakeMaking/decotop.png", deco_image())
    save_png(out, "CakeMaking/spoon.png", spoon_image())
    save_png(out, "CakeMaking/oven.png", oven_image())
    save_png(out, "CakeMaking/ovendoor.png", door_image())
    save_png(out, "CakeMaking/ovenglow.png", glow_image())
    for n in range(1, EGG_FRAMES + 1):
        save_png(out, f"CakeMaking/egganimation/{n}.png", egg_frame(n))
    save_png(out, "CakeMaking/book.png", badge_image())
    save_png(out, "CakeMaking/star.png", star_image())

    es.write_scene(out, "scenes/CakeMakingScence.csb", scene_tree(), scene_timeline())
    es.write_scene(out, "scenes/cakeBowalAnimation.csb", bowl_tree("bowl", BOWL_START), bowl_timeline())
    es.write_scene(out, "scenes/CakeOvenWorking.csb", oven_tree("oven", OVEN_AWAY), oven_timeline())
    es.write_scene(out, "scenes/cakeBowalove.csb", baking_bowl_tree("bowal", (0, 0)), baked_timeline())
    es.write_scene(out, "scenes/BookCakeMaking5.csb", book_tree(), book_timeline())

    # "sounds/baking-powderstr.mp3" is the shopping's ("Now the baking powder!"), said here too.
    sound.write_mp3(out, "sounds/cakemakingstr.mp3",
                    with_word(chime(("C6", "E6", "G6")), "Let's bake a cake together!", 0.3, **WORDS))
    sound.write_mp3(out, "sounds/floorstr.mp3", with_word(chime(("E6", "G6")), "Tap the flour.", 0.2, **WORDS))
    sound.write_mp3(out, "sounds/milkstr.mp3", with_word(chime(("E6", "A6")), "Now pour the milk.", 0.2, **WORDS))
    sound.write_mp3(out, "sounds/start-decoration.mp3",
                    with_word(chime(("G5", "C6", "E6")), "Time to decorate the cake!", 0.3, **WORDS))
    sound.write_mp3(out, "sounds/when-cake-decoration-done.mp3",
                    with_word(chime(("C6", "E6", "G6", "C7"), step=0.07), "What a beautiful cake!", 0.4, **WORDS))
    sound.write_mp3(out, "sounds/sugar-pouring.mp3", noise(1.0, 0.5, colour=0.7, seed=11))
    sound.write_mp3(out, "sounds/pouring-milk-in-pan.mp3", noise(1.0, 0.5, colour=0.95, seed=13, wobble=0.4))
    sound.write_mp3(out, "sounds/cream-pour.mp3", noise(1.0, 0.45, colour=0.97, seed=17, wobble=0.6))
    sound.write_mp3(out, "sounds/mixer-sound.mp3", spoken.mix_in(hum(), noise(1.0, 0.3, colour=0.6, seed=19), 0.0))
    sound.write_mp3(out, "sounds/egg-crack.mp3", crack())
    sound.write_mp3(out, "sounds/Microwavedooropen.mp3", door(True))
    sound.write_mp3(out, "sounds/Microwavedoorclose.mp3", door(False))
    sound.write_mp3(out, "sounds/MICROWAVERUN.mp3", hum())
