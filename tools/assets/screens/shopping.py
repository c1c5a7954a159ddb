"""The grocery shop: the shop with its two shelves, the counter and the trolley, the six goods (two
eggs, baking powder, milk, sugar and butter) on the shelves and in the hand, their shelf shadows, the
popup's two lines, the jelly stand, the trolley's drop clips, the princess who walks in to speak
("girlShopping.csb") and the scene's sounds.

Everything is laid out from the numbers the game places it at (design points, y up):

- the goods stand at their shelf points (GOODS); the shelf boards in the backdrop run just under
  them, and each good is small enough to stay clear of its neighbours;
- the trolley is drawn in the backdrop around the basket target BASKET_AT; "Shopping/torolistand.png"
  is the target's box (the game never shows it), well away from every shelf;
- "ShoppingDropAnimation.csb" sits at DROP_AT; "DropingK" lets good K fall into the trolley's basket
  and stay there; frame 0 (which the game holds at the start) shows the basket empty;
- "jellStandAni.csb" (a cake stand of jellies) wobbles its jellies in "jellStandAnimation", a loop;
- "girlShopping.csb" is the princess's own skeleton (girl.csb's bones and images) with one clip,
  "LeftHandAnimation": she raises her left hand towards the shelves and lowers it again.
"""

from lib import editor_scene as es, popups, sound, voice
from lib.colour import CREAM, GOLD, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.figure.princess import GIRL_FEET
from lib.figure.princess_rig import build_girl
from lib.figure.rig import LEFT_ARM, Motion, Poser
from lib.jingles import chime
from lib.lettering import fitted_size, lettering
from lib.spoken import with_word

SCREEN = (640, 960)
FPS = 60

# --- where the game puts things (design points, y up) -----------------------------------------------

# Shelf point and image size of each good (the held image is drawn a little larger).
GOODS = [
    ((293.3, 464), (34, 44)),  # egg
    ((252, 464), (34, 44)),  # egg
    ((181, 466.5), (54, 72)),  # baking powder
    ((307.3, 588), (50, 84)),  # milk
    ((174, 583.3), (62, 74)),  # sugar
    ((158, 268), (88, 56)),  # butter
]
SHADOWS = [(268, 465.3), (242, 465.3), (304, 588)]
LOW_SHELF_Y = 464 - 24  # the board the eggs and the baking powder stand on
HIGH_SHELF_Y = 583.3 - 40
COUNTER_Y = 268 - 30
BASKET_AT = (468.59, 175.13)
BASKET_SIZE = (190, 170)
DROP_AT = (344.18, 63.72)
JELLY_AT = (378.49, 301.17)
JELLY_SIZE = (120, 100)
POPUP_LINES = [
    ("Let's buy all we need", (377.31, 98.19)),
    ("to bake a yummy cake!", (362.21, 56.45)),
]

WALL = (255, 238, 210)
WALL_STRIPE = (255, 228, 196)
FLOOR = (214, 238, 226)
FLOOR_LINE = (184, 214, 200)
WOOD = (200, 134, 86)
WOOD_DARK = (150, 94, 58)
TROLLEY = (120, 130, 160)
BASKET = (90, 170, 230)
EGG = (255, 244, 226)
BUTTER = (255, 222, 90)


def to_image(x, y):
    """Pixel (y down) of the design point (x, y) on the 640 x 960 backdrop."""
    return x, SCREEN[1] - y


# --- the shop ---------------------------------------------------------------------------------------------

def shelf_board(c, x0, x1, y):
    """A shelf board whose top face lies at design height y, from x0 to x1."""
    _, top = to_image(0, y)
    c.rect(x0, top, x1, top + 14, INK)
    c.rect(x0 + 2, top + 2, x1 - 2, top + 12, WOOD)
    c.rect(x0 + 2, top + 9, x1 - 2, top + 12, WOOD_DARK)


def trolley(c):
    """The shop trolley, its basket open at the top around the game's basket target."""
    bx, by = to_image(*BASKET_AT)
    w, h = BASKET_SIZE
    top, bottom = by - h / 2 + 30, by + h / 2 - 20
    outlined(c, [("polygon", [(bx - w / 2, top), (bx + w / 2, top), (bx + w / 2 - 24, bottom),
                              (bx - w / 2 + 24, bottom)])], BASKET, width=4)
    for i in range(1, 6):
        x = bx - w / 2 + i * w / 6
        c.line([(x, top + 4), (x - (x - bx) * 0.22, bottom - 4)], shade(BASKET, 0.75), 3)
    for k in (0.35, 0.7):
        y = top + (bottom - top) * k
        c.line([(bx - w / 2 + 24 * k + 4, y), (bx + w / 2 - 24 * k - 4, y)], shade(BASKET, 0.75), 3)
    c.rounded(bx - w / 2 - 6, top - 8, bx + w / 2 + 6, top + 4, 5, INK)
    c.rounded(bx - w / 2 - 4, top - 6, bx + w / 2 + 4, top + 2, 4, shade(BASKET, 1.2))
    # The handle and the frame down to the wheels.
    c.line([(bx + w / 2, top), (bx + w / 2 + 34, top - 40)], INK, 8)
    c.line([(bx + w / 2, top), (bx + w / 2 + 34, top - 40)], TROLLEY, 4)
    c.rounded(bx + w / 2 + 22, top - 50, bx + w / 2 + 50, top - 34, 6, (240, 80, 120))
    c.line([(bx - w / 2 + 30, bottom), (bx - w / 2 + 30, bottom + 26), (bx + w / 2 - 30, bottom + 26),
            (bx + w / 2 - 30, bottom)], INK, 6)
    for x in (bx - w / 2 + 34, bx + w / 2 - 34):
        outlined(c, [("circle", x, bottom + 32, 11)], (70, 70, 90), width=3)
        c.circle(x, bottom + 32, 4, WHITE)


def backdrop():
    """The shop, 640 x 960 from the lower-left corner: striped wall, a sign, two shelves on the left
    (under the goods), the counter the butter waits on, the tiled floor and the trolley."""
    w, h = SCREEN
    c = Canvas(w, h)
    c.rect(0, 0, w, h, WALL)
    for x in range(0, w, 48):
        c.rect(x, 0, x + 24, h, WALL_STRIPE)
    floor_top = h - 250
    c.rect(0, floor_top, w, h, FLOOR)
    for y in range(floor_top, h, 40):
        c.line([(0, y), (w, y)], FLOOR_LINE, 2)
    for x in range(0, w, 64):
        c.line([(x, floor_top), (x - 40, h)], FLOOR_LINE, 2)
    c.rect(0, floor_top - 6, w, floor_top, shade(WALL, 0.8))

    # The shelf unit behind the goods: back panel, two boards.
    x0, x1 = 120, 350
    _, unit_top = to_image(0, 650)
    _, unit_bottom = to_image(0, LOW_SHELF_Y - 60)
    c.rounded(x0 - 8, unit_top - 8, x1 + 8, unit_bottom, 10, INK)
    c.rounded(x0 - 5, unit_top - 5, x1 + 5, unit_bottom - 3, 8, WOOD_DARK)
    c.rect(x0 + 6, unit_top + 6, x1 - 6, unit_bottom - 10, (255, 246, 232))
    shelf_board(c, x0, x1, HIGH_SHELF_Y)
    shelf_board(c, x0, x1, LOW_SHELF_Y)

    # The counter on the left, the butter on its top.
    _, counter_top = to_image(0, COUNTER_Y)
    c.rounded(60, counter_top, 270, counter_top + 16, 5, INK)
    c.rounded(62, counter_top + 2, 268, counter_top + 14, 4, WOOD)
    c.rect(76, counter_top + 16, 254, counter_top + 150, INK)
    c.rect(79, counter_top + 16, 251, counter_top + 147, shade(WOOD, 0.85))
    for x in (92, 172):
        c.rounded(x, counter_top + 34, x + 66, counter_top + 130, 6, shade(WOOD, 1.05))

    # The sign above the shelves.
    sx, sy = to_image(460, 760)
    c.rounded(sx - 120, sy - 40, sx + 120, sy + 40, 18, INK)
    c.rounded(sx - 116, sy - 36, sx + 116, sy + 36, 15, CREAM)
    size = fitted_size("Grocery", 40, 210, 3)
    lettering(c, "Grocery", sx, sy, size, (120, 210, 110), (50, 150, 60), outline_width=3, rim_width=1.5)
    trolley(c)
    return c.image()


# --- the goods ------------------------------------------------------------------------------------------

def ringed_ellipse(c, x0, y0, x1, y1, fill, width):
    """An ellipse filled with `fill` inside an ink outline `width` wide."""
    c.ellipse(x0 - width, y0 - width, x1 + width, y1 + width, INK)
    c.ellipse(x0, y0, x1, y1, fill)


def egg(size, held):
    w, h = size
    c = Canvas(w, h)
    ringed_ellipse(c, 3, 2, w - 3, h - 2, EGG, 2.5)
    c.ellipse(w * 0.28, h * 0.18, w * 0.45, h * 0.38, WHITE)
    if held:
        c.polygon(star_points(w * 0.72, h * 0.24, 5, 2), GOLD)
    return c.image()


def box(size, held):
    """The baking powder: a tall red tin with a white label."""
    w, h = size
    c = Canvas(w, h)
    outlined(c, [("rounded", 3, 8, w - 3, h - 3, 6)], (230, 70, 80), width=2.5)
    outlined(c, [("rounded", 6, 2, w - 6, 12, 4)], (200, 200, 214), width=2)
    c.rounded(8, h * 0.36, w - 8, h * 0.72, 4, WHITE)
    c.circle(w / 2, h * 0.54, 8, (255, 200, 60))
    if held:
        c.ellipse(10, 16, 20, 34, (255, 255, 255, 120))
    return c.image()


def milk(size, held):
    w, h = size
    c = Canvas(w, h)
    outlined(c, [("polygon", [(w * 0.3, 3), (w * 0.7, 3), (w * 0.7, h * 0.22), (w - 4, h * 0.38), (w - 4, h - 3),
                              (4, h - 3), (4, h * 0.38), (w * 0.3, h * 0.22)])], WHITE, width=2.5)
    c.rect(w * 0.3, 3, w * 0.7, h * 0.12, (90, 160, 240))
    c.rounded(8, h * 0.5, w - 8, h * 0.8, 4, (90, 160, 240))
    c.circle(w / 2, h * 0.65, 7, WHITE)
    if held:
        c.ellipse(8, h * 0.4, 14, h * 0.6, (200, 230, 255))
    return c.image()


def sugar(size, held):
    w, h = size
    c = Canvas(w, h)
    outlined(c, [("rounded", 4, 10, w - 4, h - 3, 10)], (250, 246, 255), width=2.5)
    c.polygon([(8, 12), (w / 2, 2), (w - 8, 12)], (226, 220, 246))
    c.rounded(10, h * 0.4, w - 10, h * 0.72, 5, (190, 120, 230))
    for i in range(3):
        c.rect(w * 0.3 + i * 9, h * 0.5, w * 0.3 + i * 9 + 6, h * 0.5 + 6, WHITE)
    if held:
        c.circle(w - 14, 20, 4, GOLD)
    return c.image()


def butter(size, held):
    w, h = size
    c = Canvas(w, h)
    outlined(c, [("rounded", 3, 14, w - 3, h - 3, 6)], (130, 190, 250), width=2.5)
    outlined(c, [("polygon", [(10, 16), (20, 3), (w - 10, 3), (w - 20, 16)])], BUTTER, width=2.5)
    c.rounded(14, 24, w - 14, h - 10, 4, WHITE)
    c.rounded(22, 30, w - 22, h - 16, 3, BUTTER)
    if held:
        c.circle(w - 12, 10, 4, WHITE)
    return c.image()


DRAW = [egg, egg, box, milk, sugar, butter]


def good(n, held=False):
    """Good n as it stands on the shelf, or larger with a glint while carried."""
    (_, size) = GOODS[n - 1]
    if held:
        size = (int(size[0] * 1.15), int(size[1] * 1.15))
    return DRAW[n - 1](size, held)


def shadow(n):
    w = GOODS[n - 1][1][0] + 10
    c = Canvas(w, 16)
    c.ellipse(0, 2, w, 14, (120, 80, 50, 110))
    return c.image()


def basket_target():
    """The basket's box, never shown: the size of the trolley's basket."""
    w, h = BASKET_SIZE
    c = Canvas(w, h)
    c.rect(0, 0, w, h, (255, 255, 255, 40))
    return c.image()


# --- the editor scenes ------------------------------------------------------------------------------

CLIP = 36  # frames of one drop
DROPS = 5  # "Droping1" (either egg) to "Droping5" (the butter)


def drop_scene():
    """The goods falling into the trolley's basket, each clip dropping one and leaving it there."""
    bx, by = BASKET_AT[0] - DROP_AT[0], BASKET_AT[1] - DROP_AT[1]
    images = ["Shopping/ReplaceThing/1.png", "Shopping/ReplaceThing/3.png", "Shopping/ReplaceThing/4.png",
              "Shopping/ReplaceThing/5.png", "Shopping/SelectedThing/6.png"]
    # Where each lands in the basket, so the later ones do not hide the earlier.
    rests = [(bx - 50, by + 10), (bx - 14, by + 18), (bx + 26, by + 24), (bx + 58, by + 12), (bx, by + 2)]
    children, tracks, animations = [], [], []
    for k in range(1, DROPS + 1):
        start = 2 + (k - 1) * (CLIP + 2)
        name = f"thing{k}"
        rest = rests[k - 1]
        above = (rest[0], rest[1] + 170)
        children.append(es.sprite(name, images[k - 1], above, visible=False))
        tracks.append(es.track(name, "visible", [es.key(0, False), es.key(start, True)]))
        tracks.append(es.track(name, "position", [es.key(0, list(above)), es.key(start, list(above), "cubicIn"),
                                                  es.key(start + 24, list(rest), "cubicOut"),
                                                  es.key(start + 30, [rest[0], rest[1] + 8], "cubicIn"),
                                                  es.key(start + CLIP, list(rest))]))
        animations.append({"name": f"Droping{k}", "start": start, "end": start + CLIP})
    root = es.node("ShoppingDropAnimation", children=children)
    duration = animations[-1]["end"]
    return root, {"fps": FPS, "duration": duration, "animations": animations, "tracks": tracks}


def jelly(colour):
    c = Canvas(40, 36)
    outlined(c, [("polygon", [(6, 34), (34, 34), (30, 8), (20, 3), (10, 8)])], colour, width=2.5)
    c.ellipse(12, 10, 18, 20, (255, 255, 255, 150))
    return c.image()


def cake_stand():
    w, h = JELLY_SIZE
    c = Canvas(w, h)
    ringed_ellipse(c, 4, h * 0.48, w - 4, h * 0.62, (230, 240, 255), 2.5)
    outlined(c, [("polygon", [(w / 2 - 6, h * 0.6), (w / 2 + 6, h * 0.6), (w / 2 + 14, h - 4),
                              (w / 2 - 14, h - 4)])], (230, 240, 255), width=2.5)
    return c.image()


JELLIES = [((-30, 20), (240, 80, 120)), ((0, 26), (120, 200, 90)), ((30, 20), (250, 170, 50))]
WOBBLE = 60


def jelly_scene():
    children = [es.sprite("stand", "Shopping/jelly/stand.png", (0, 0))]
    tracks = []
    for i, (at, _) in enumerate(JELLIES):
        name = f"jelly{i + 1}"
        children.append(es.sprite(name, f"Shopping/jelly/{i + 1}.png", at, anchor=[0.5, 0]))
        offset = i * 10
        tracks.append(es.track(name, "scale", [
            es.key(0, [1, 1], "sineInOut"), es.key(15 + offset // 2, [1.08, 0.92], "sineInOut"),
            es.key(30 + offset // 2, [0.94, 1.06], "sineInOut"), es.key(WOBBLE, [1, 1])]))
    root = es.node("jellStandAni", children=children)
    timeline = {"fps": FPS, "duration": WOBBLE,
                "animations": [{"name": "jellStandAnimation", "start": 0, "end": WOBBLE}], "tracks": tracks}
    return root, timeline


class _Elsewhere:
    """Takes the princess's part images and drops them: characters writes them for girl.csb, and
    girlShopping.csb uses the same files."""

    def write_bytes(self, rel, data):
        pass


def girl_scene():
    root, bones = build_girl(_Elsewhere())
    m = Motion()
    pose = Poser(m, bones, GIRL_FEET, 0, bones["root"].frame)
    upper, centre, lower = LEFT_ARM
    pose.turns("face", "hairBack", upper, centre, lower)
    # She lifts her left arm towards the shelves, points twice and lowers it.
    c = m.animation("LeftHandAnimation", 150)
    up, down = 24, 110
    pose.turn(c, upper, [(0, 0), (up, 80), (down, 80), (down + 30, 0)])
    pose.turn(c, centre, [(0, 0), (up, 30), (up + 20, 14), (up + 40, 30), (up + 60, 14), (down, 30),
                          (down + 30, 0)])
    pose.turn(c, lower, [(0, 0), (up, 10), (down, 10), (down + 30, 0)])
    pose.turn(c, "face", [(0, 0), (up, -4), (down, -4), (down + 30, 0)])
    pose.turn(c, "hairBack", [(0, 0), (up, -4), (down, -4), (down + 30, 0)])
    return root.node, m.timeline()


# --- sounds ------------------------------------------------------------------------------------------------

def pop():
    return chime(("C6", "G6"), step=0.04, tail=0.25, gain=0.35)


def plop():
    return chime(("G5", "D5", "G4"), step=0.05, tail=0.35, gain=0.45)


# --- writing it all ----------------------------------------------------------------------------------------

# Said as the tailor says hers: slower than the princess's lines, at full strength over the chime.
WORDS = dict(gain=1.0, tail_seconds=0.2, speed=140)


def generate(out):
    save_png(out, "Shopping/bg.png", backdrop())
    save_png(out, "Shopping/torolistand.png", basket_target())
    for n in range(1, 7):
        save_png(out, f"Shopping/SelectedThing/{n}.png", good(n))
    for n in (1, 3, 4, 5):
        save_png(out, f"Shopping/ReplaceThing/{n}.png", good(n, held=True))
    for i, n in enumerate((1, 2, 4), 1):
        save_png(out, f"Shopping/Shadow/{i}.png", shadow(n))

    size = popups.line_size(POPUP_LINES)
    ink = popups.SPEAKERS["girl"].ink
    images = [popups.text_line(text, size, ink) for text, _ in POPUP_LINES]
    popups.check_writing("girl", POPUP_LINES, images)
    for n, image in enumerate(images, 1):
        save_png(out, f"Shopping/PopUp/{n}.png", image)

    save_png(out, "Shopping/jelly/stand.png", cake_stand())
    for i, (_, colour) in enumerate(JELLIES, 1):
        save_png(out, f"Shopping/jelly/{i}.png", jelly(colour))
    es.write_scene(out, "scenes/jellStandAni.csb", *jelly_scene())
    es.write_scene(out, "scenes/ShoppingDropAnimation.csb", *drop_scene())
    es.write_scene(out, "scenes/girlShopping.csb", *girl_scene())

    sound.write_mp3(out, "sounds/cakepopup1.mp3",
                    with_word(chime(("E6", "G6")), "Let's buy all we need to bake a yummy cake!", 0.2, **WORDS))
    sound.write_mp3(out, "sounds/eggstr.mp3",
                    with_word(chime(("C6", "E6")), "Put two eggs in the trolley.", 0.2, **WORDS))
    sound.write_mp3(out, "sounds/baking-powderstr.mp3",
                    with_word(chime(("D6", "F#6")), "Now the baking powder!", 0.2, **WORDS))
    sound.write_mp3(out, "sounds/touch-on-items.mp3", pop())
    sound.write_mp3(out, "sounds/put-in-basket.mp3", plop())
    voice.write_line(out, "sounds/shopgirl1.mp3", "Great! Now the baking powder.")
    voice.write_line(out, "sounds/shopgirl2.mp3", "Yummy milk! Some sugar, please.")
    voice.write_line(out, "sounds/shopgirl3.mp3", "We have it all. Let's bake!")
