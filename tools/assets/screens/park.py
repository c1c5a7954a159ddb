"""The park (level 10): a sunny lawn with a wooden swing frame, the princess sitting on the swing, the
prince on the hill to her left, a picnic tray along the bottom with the three things to tap or carry
(an ice cream, a basket of flowers for the prince, a little gift box), two butterflies, the rose the
prince holds out while he bows, the ring box he then shows her, and their speech lines.

- "ParkScence.csb": children "girl", "boy", "workingItem1".."workingItem3", "flower", "dummyThing",
  "Butterfly1", "Butterfly2", "jholagirl" (the swing she sits on, behind her), "parposingBoy" (the
  prince bowing with his arm held out, hidden), "back1".."back3" (the pads the items wait on) and
  "grid" (the tray); root clips "GirlJholaa" (she swings, higher and then lower, for eight seconds)
  and "EatingIceCream" (the ice cream flies up to her and is eaten).
- "ParkRingCeremony.csb": a heart cushion with the ring box "ringboxfull"; clips "AnimateBox" (the
  box bounces: tap me) and "MoveRing" (the lid opens and the ring rises out of it, sparkling).
- "BookSpa3.csb": the park's book badge, clip "BookComplete".
- "playingScence/PopUp/1-3.png" (the prince) and "girlpopUp.png" (the princess): their lines.
- the park's sounds.

The game's fixed places decide the layout: the pointer hand under the swing's left rope, by the
prince at the left edge, and under the rose; the speech popups come down to (35.5, 291.74), so both
faces stay above them (and the prince's clear of the portrait in the popup's corner).
"""

import json
import math

from lib import editor_scene as es, popups, sound
from lib.book import book_timeline
from lib.colour import GOLD, WOOD, mix, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.jingles import noise, taps, tune
from lib.output import GeneratorError
from lib.shapes import heart_outline, sy

FPS = 60
SCREEN = (640, 960)

GIRL_AT, GIRL_SCALE = (340, 548), 0.3
BOY_AT, BOY_SCALE = (80, 588), 0.33
# The swing hangs from the frame's top bar; its ropes are 100 points either side of her, the left one
# under the pointer hand's fingertip (240, 781).
SWING_PIVOT = (340, 800)
SWING_SIZE = (230, 330)
ROPE_DX = 100
SEAT_DROP = 300  # from the bar down to the seat, behind her hips
ITEM_AT = [(190, 83.47), (346.63, 83.47), (502, 83.47)]
TRAY_AT, TRAY_SIZE = (346, 83.47), (470, 124)
DROP_AT, DROP_SIZE = (8, 420), (150, 215)  # round the prince, under the hand at (39.31, 509.41)
ROSE_AT = (226, 700)  # just above the hand's fingertip at (225, 658)
BUTTERFLIES = {"Butterfly1": (585, 640), "Butterfly2": (600, 430)}
ICE_CREAM_EATEN_AT = (345, 560)  # its scoops at her chin, her face clear

CLIPS = {"GirlJholaa": (0, 480), "EatingIceCream": (482, 602)}

SKY = (150, 214, 255)
SKY_LOW = (214, 240, 255)
GRASS = (120, 200, 90)
GRASS_DARK = (92, 170, 70)
HILL = (150, 214, 110)
WOOD_DARK = (130, 78, 46)
ROPE = (236, 214, 160)
ROSE_RED = (230, 40, 70)
LEAF = (60, 160, 70)
BASKET = (206, 150, 84)
GIFT_PINK = (246, 120, 180)


# --- images ----------------------------------------------------------------------------------------

def park():
    c = Canvas(*SCREEN)
    for i in range(0, 500, 10):
        c.rect(0, i, 640, i + 10, mix(SKY, SKY_LOW, i / 500))
    for x, y, r in ((90, 120, 34), (130, 110, 44), (175, 124, 30), (420, 180, 30), (460, 166, 40), (505, 182, 28)):
        c.circle(x, y, r, WHITE)
    # Far hills, the lawn and a sandy path winding to the front.
    c.ellipse(-200, 400, 420, 700, HILL)
    c.ellipse(260, 430, 860, 720, mix(HILL, GRASS, 0.5))
    c.rect(0, sy(470), 640, 960, GRASS)
    c.polygon([(250, sy(470)), (330, sy(470)), (470, 960), (150, 960)], (236, 214, 160))
    # The prince's little hill on the left.
    c.ellipse(-120, sy(430), 240, sy(330), GRASS_DARK)
    # A tree on the right, behind the butterflies.
    c.rounded(548, sy(620), 588, sy(400), 12, WOOD_DARK)
    for x, y, r in ((568, sy(700), 70), (520, sy(650), 50), (612, sy(650), 56), (568, sy(620), 60)):
        c.circle(x, y, r + 3, INK)
    for x, y, r in ((568, sy(700), 70), (520, sy(650), 50), (612, sy(650), 56), (568, sy(620), 60)):
        c.circle(x, y, r, (70, 170, 80))
    for x, y in ((540, sy(690)), (590, sy(660)), (560, sy(630))):
        c.circle(x, y, 8, (240, 80, 90))
    # Flowers in the grass, kept away from the tray and the path.
    for i, (x, y) in enumerate(((40, 300), (90, 250), (600, 320), (560, 260), (200, 270), (480, 230))):
        colour = ((255, 110, 150), (255, 220, 80), (180, 120, 255))[i % 3]
        for k in range(5):
            a = 2 * math.pi * k / 5
            c.circle(x + 7 * math.cos(a), sy(y) + 7 * math.sin(a), 6, colour)
        c.circle(x, sy(y), 5, (255, 240, 150))
    # The swing's frame: a top bar on two slanting legs either side of her.
    top = sy(SWING_PIVOT[1])
    for foot_x, head_x in ((170, 215), (510, 465)):
        c.line([(foot_x, sy(330)), (head_x, top)], INK, 20)
        c.line([(foot_x, sy(330)), (head_x, top)], WOOD, 14)
    c.rounded(200, top - 12, 480, top + 12, 10, INK)
    c.rounded(203, top - 9, 477, top + 9, 8, WOOD)
    return c.image()


def swing():
    """Two ropes from the bar and the seat plank, seen behind her; the sprite's top middle hangs on
    the bar."""
    w, h = SWING_SIZE
    c = Canvas(w, h)
    m = w / 2
    for x in (m - ROPE_DX, m + ROPE_DX):
        c.line([(x, 4), (x, SEAT_DROP)], INK, 8)
        c.line([(x, 4), (x, SEAT_DROP)], ROPE, 4.5)
        c.circle(x, 6, 7, WOOD_DARK)
    outlined(c, [("rounded", m - ROPE_DX - 14, SEAT_DROP - 8, m + ROPE_DX + 14, SEAT_DROP + 16, 8)], WOOD, width=4)
    c.line([(m - ROPE_DX, SEAT_DROP + 4), (m + ROPE_DX, SEAT_DROP + 4)], WOOD_DARK, 2)
    return c.image()


def tray():
    w, h = TRAY_SIZE
    c = Canvas(w, h)
    c.rounded(2, 6, w - 2, h - 2, 26, INK)
    c.rounded(6, 10, w - 6, h - 6, 22, (255, 250, 240))
    for x in range(6, w - 6, 36):
        c.rect(x, 10, x + 18, h - 6, (255, 160, 170, 150))
    for y in range(10, h - 6, 36):
        c.rect(6, y, w - 6, y + 18, (255, 160, 170, 120))
    return c.image()


def pad():
    c = Canvas(112, 112)
    c.circle(56, 56, 54, (255, 255, 255, 200))
    c.circle(56, 56, 44, (255, 240, 150, 220))
    return c.image()


def ice_cream():
    c = Canvas(64, 104)
    outlined(c, [("polygon", [(14, 48), (50, 48), (32, 100)])], (232, 176, 100), width=3)
    for i in range(3):
        c.line([(18 + 8 * i, 52), (30 + 6 * i, 88)], (190, 130, 70), 2)
    outlined(c, [("circle", 32, 40, 20)], (255, 170, 200), width=3)
    outlined(c, [("circle", 32, 22, 16)], (255, 244, 214), width=3)
    c.circle(32, 6, 6, (230, 40, 70))
    return c.image()


def basket():
    c = Canvas(104, 96)
    for x, y, colour in ((30, 30, (255, 110, 150)), (52, 22, (255, 220, 80)), (74, 30, (180, 120, 255)),
                         (42, 40, ROSE_RED), (64, 40, (255, 150, 60))):
        outlined(c, [("circle", x, y, 12)], colour, width=2.5)
        c.circle(x, y, 4, (255, 240, 170))
    outlined(c, [("polygon", [(8, 50), (96, 50), (84, 92), (20, 92)])], BASKET, width=4)
    for y in (62, 76):
        c.line([(14, y), (90, y)], shade(BASKET, 0.75), 2.5)
    c.arc(52, 52, 40, 180, 360, INK, 7)
    c.arc(52, 52, 40, 180, 360, shade(BASKET, 0.85), 4)
    return c.image()


def gift():
    c = Canvas(76, 80)
    outlined(c, [("polygon", [(8, 30), (68, 30), (68, 76), (8, 76)])], GIFT_PINK, width=4)
    outlined(c, [("polygon", [(4, 22), (72, 22), (72, 36), (4, 36)])], mix(GIFT_PINK, WHITE, 0.3), width=3)
    c.rect(33, 22, 43, 76, GOLD)
    for side in (-1, 1):
        outlined(c, [("polygon", [(38, 22), (38 + side * 24, 6), (38 + side * 22, 24)])], GOLD, width=2.5)
    return c.image()


def rose():
    c = Canvas(48, 88)
    c.line([(24, 34), (26, 84)], INK, 6)
    c.line([(24, 34), (26, 84)], LEAF, 3.5)
    outlined(c, [("polygon", [(26, 60), (44, 50), (30, 66)])], LEAF, width=2)
    outlined(c, [("circle", 24, 22, 17)], ROSE_RED, width=3)
    c.arc(24, 22, 9, 180, 470, shade(ROSE_RED, 0.7), 2.5)
    return c.image()


def cushion():
    c = Canvas(150, 120)
    outlined(c, [("polygon", heart_outline(75, 64, 130))], (230, 60, 110), width=4)
    c.polygon(heart_outline(75, 60, 70), (255, 120, 160))
    return c.image()


def ring_box(part):
    c = Canvas(90, 70) if part == "box" else Canvas(94, 30) if part == "lid" else Canvas(50, 56)
    if part == "box":
        outlined(c, [("rounded", 4, 6, 86, 66, 10)], (150, 40, 90), width=4)
        c.rounded(14, 8, 76, 26, 8, (90, 20, 60))
        c.rect(4, 40, 86, 44, GOLD)
    elif part == "lid":
        outlined(c, [("rounded", 4, 4, 90, 26, 10)], (170, 50, 104), width=4)
        c.rect(40, 4, 54, 10, GOLD)
    else:
        c.circle(25, 36, 17, INK)
        c.circle(25, 36, 14, GOLD)
        c.circle(25, 36, 9, (0, 0, 0, 0))
        outlined(c, [("polygon", [(25, 2), (37, 14), (25, 24), (13, 14)])], (190, 236, 255), width=2.5)
    return c.image()


def sparkle():
    c = Canvas(40, 40)
    c.polygon(star_points(20, 20, 19, 5, points=4), (255, 250, 200))
    return c.image()


def book_cover():
    c = Canvas(150, 180)
    outlined(c, [("polygon", [(10, 10), (140, 10), (140, 170), (10, 170)])], (110, 190, 110), width=5)
    c.rect(22, 10, 30, 170, GOLD)
    outlined(c, [("polygon", heart_outline(85, 84, 66))], (255, 110, 150), width=3)
    outlined(c, [("polygon", star_points(85, 140, 16, 7))], GOLD, width=2)
    return c.image()


# --- the bowing prince -----------------------------------------------------------------------------

def boy_tree(out):
    """The prince's own tree as characters.py wrote it (that module runs before this one), for the
    bowing pose: the same parts and bones, turned."""
    path = out.root / "scenes" / "Boy.csb"
    if not path.exists():
        raise GeneratorError("park: the bowing prince needs scenes/Boy.csb, which characters.py writes first")
    return json.loads(path.read_text(encoding="utf-8"))["root"]


def child(node, name):
    for c in node.get("children", ()):
        if c.get("name") == name:
            return c
    raise GeneratorError(f"park: the prince has no bone {name!r}")


def at_path(node, path):
    for name in path.split("/"):
        node = child(node, name)
    return node


def to_parent(node, p):
    """A point of the node's own space in its parent's: anchor, scale, clockwise rotation, position."""
    size = node.get("size", [0, 0])
    anchor = node.get("anchor", [0, 0])
    sx, sy_ = node.get("scale", [1, 1]) if isinstance(node.get("scale"), list) else (node.get("scale", 1),) * 2
    x, y = (p[0] - anchor[0] * size[0]) * sx, (p[1] - anchor[1] * size[1]) * sy_
    a = math.radians(node.get("rotation", 0))
    x, y = x * math.cos(a) + y * math.sin(a), -x * math.sin(a) + y * math.cos(a)
    pos = node.get("position", [0, 0])
    return (x + pos[0], y + pos[1])


def point_on_screen(chain, p=(0.0, 0.0)):
    """`p` in the last node's space, carried up the chain of nodes from it to the screen."""
    for node in reversed(chain):
        p = to_parent(node, p)
    return p


# The bow: the body leans a little towards her, the arm nearer her holds the rose out and up.
LEAN = 6
ARM = ("MainCenterBone", "rightUpperBone", "rightCenterBone", "rightDownBone")


def bowing_prince(out):
    figure = boy_tree(out)
    figure["name"] = "figure"
    figure["position"] = [0, 0]
    spine = child(figure, "MainCenterBone")
    spine["rotation"] = spine.get("rotation", 0) + LEAN
    root = es.node("parposingBoy", position=list(BOY_AT), scale=BOY_SCALE, visible=False, z=2, children=[figure])
    chain = [root, figure] + [at_path(figure, "/".join(ARM[:i + 1])) for i in range(len(ARM))]
    # The upper arm turned until the hand is under the rose.
    upper, fore = chain[3], chain[4]
    fore["rotation"] = fore.get("rotation", 0) - 20
    best = min(range(-180, 1, 2), key=lambda r: _hand_gap(chain, upper, r))
    upper["rotation"] = upper.get("rotation", 0) + best
    return root


def _hand_gap(chain, upper, turn_by):
    before = upper.get("rotation", 0)
    upper["rotation"] = before + turn_by
    x, y = point_on_screen(chain)
    upper["rotation"] = before
    return math.hypot(x - ROSE_AT[0], y - (ROSE_AT[1] - 36))


# --- editor scenes ---------------------------------------------------------------------------------

def scene_tree(out):
    children = [
        es.sprite("bg", "Park/bg.png", (320, 480)),
        es.sprite("Butterfly1", "playingScence/bettefly/1.png", BUTTERFLIES["Butterfly1"], z=2),
        es.sprite("Butterfly2", "playingScence/bettefly/1.png", BUTTERFLIES["Butterfly2"], z=2, scale=0.8),
        es.node("boy", position=list(BOY_AT), type="file", file="Boy.csb", scale=BOY_SCALE, z=2),
        es.node("dummyThing", position=list(DROP_AT), size=list(DROP_SIZE), z=2),
        bowing_prince(out),
        es.node("girl", position=list(GIRL_AT), type="file", file="girl.csb", scale=GIRL_SCALE, z=3),
        es.sprite("jholagirl", "Park/swing.png", SWING_PIVOT, anchor=[0.5, 1], z=2),
        es.sprite("flower", "Park/rose.png", ROSE_AT, visible=False, z=5),
        es.sprite("grid", "Park/tray.png", TRAY_AT, z=6),
    ]
    for i, at in enumerate(ITEM_AT, 1):
        children.append(es.sprite(f"back{i}", "Park/pad.png", at, z=7))
    for i, (at, image) in enumerate(zip(ITEM_AT, ("icecream", "basket", "gift")), 1):
        children.append(es.sprite(f"workingItem{i}", f"Park/{image}.png", at, z=8))
    return es.node("ParkScence", size=list(SCREEN), children=children)


def swing_angle(t):
    """The swing's turn (clockwise degrees) t seconds into the ride: higher for the first four
    seconds, then lower, and still at the end; one swing back and forth every two seconds."""
    seconds = (CLIPS["GirlJholaa"][1] - CLIPS["GirlJholaa"][0]) / FPS
    reach = 18 * math.sin(math.pi * t / seconds)
    return reach * math.sin(2 * math.pi * t / 2.0)


def scene_timeline():
    s0, s1 = CLIPS["GirlJholaa"]
    e0, e1 = CLIPS["EatingIceCream"]
    offset = (GIRL_AT[0] - SWING_PIVOT[0], GIRL_AT[1] - SWING_PIVOT[1])
    swing_keys, girl_at, girl_turn = [], [], []
    for f in range(s0, s1 + 1, 5):
        a = swing_angle((f - s0) / FPS)
        r = math.radians(a)
        x = offset[0] * math.cos(r) + offset[1] * math.sin(r)
        y = -offset[0] * math.sin(r) + offset[1] * math.cos(r)
        swing_keys.append(es.key(f, round(a, 3)))
        girl_turn.append(es.key(f, round(a, 3)))
        girl_at.append(es.key(f, [round(SWING_PIVOT[0] + x, 2), round(SWING_PIVOT[1] + y, 2)]))
    tracks = [
        es.track("jholagirl", "rotation", swing_keys),
        es.track("girl", "rotation", girl_turn),
        es.track("girl", "position", girl_at),
        es.track("workingItem1", "position", [es.key(0, list(ITEM_AT[0])), es.key(e0, list(ITEM_AT[0]), "sineInOut"),
                                              es.key(e0 + 60, list(ICE_CREAM_EATEN_AT)),
                                              es.key(e1, list(ICE_CREAM_EATEN_AT))]),
        es.track("workingItem1", "opacity", [es.key(0, 255), es.key(e0 + 60, 255), es.key(e1, 0)]),
    ]
    return {"fps": FPS, "duration": e1,
            "animations": [{"name": n, "start": a, "end": b} for n, (a, b) in CLIPS.items()], "tracks": tracks}


RING_CLIPS = {"AnimateBox": (0, 60), "MoveRing": (62, 242)}
CEREMONY_SIZE = (320, 260)
BOX_AT = (150, 150)


def ceremony_tree():
    return es.node("ParkRingCeremony", size=list(CEREMONY_SIZE), children=[
        es.sprite("cushion", "Park/cushion.png", (BOX_AT[0], BOX_AT[1] - 34)),
        es.sprite("ringboxfull", "Park/ringbox.png", BOX_AT, z=1, children=[
            es.sprite("ring", "Park/ring.png", (45, 40), z=-1),
            es.sprite("lid", "Park/ringlid.png", (-2, 66), anchor=[0, 0]),
            es.sprite("sparkle", "Park/sparkle.png", (45, 150), opacity=0, z=2),
        ]),
    ])


def ceremony_timeline():
    b0, b1 = RING_CLIPS["AnimateBox"]
    m0, m1 = RING_CLIPS["MoveRing"]
    box = "ringboxfull"
    return {"fps": FPS, "duration": m1,
            "animations": [{"name": n, "start": a, "end": b} for n, (a, b) in RING_CLIPS.items()],
            "tracks": [
                es.track(box, "scale", [es.key(b0, [1, 1], "sineInOut"), es.key(b0 + 30, [1.15, 1.15], "sineInOut"),
                                        es.key(b1, [1, 1])]),
                es.track(f"{box}/lid", "rotation", [es.key(0, 0), es.key(m0, 0, "out"), es.key(m0 + 30, -110)]),
                es.track(f"{box}/ring", "position", [es.key(0, [45, 40]), es.key(m0 + 30, [45, 40], "sineInOut"),
                                                     es.key(m0 + 120, [45, 150])]),
                es.track(f"{box}/ring", "scale", [es.key(0, [1, 1]), es.key(m0 + 30, [1, 1], "sineInOut"),
                                                  es.key(m0 + 120, [1.6, 1.6])]),
                es.track(f"{box}/sparkle", "opacity", [es.key(0, 0), es.key(m0 + 110, 0), es.key(m0 + 130, 255),
                                                       es.key(m1, 0)]),
                es.track(f"{box}/sparkle", "rotation", [es.key(0, 0), es.key(m0 + 110, 0), es.key(m1, 180)]),
            ]}


BOOK_SIZE = 200


def book_tree():
    return es.node("BookSpa3", size=[BOOK_SIZE, BOOK_SIZE], anchor=[0.5, 0.5], children=[
        es.sprite("glow", "Party/bookglow.png", (BOOK_SIZE / 2, BOOK_SIZE / 2), opacity=0),
        es.sprite("book", "BookButton/park.png", (BOOK_SIZE / 2, BOOK_SIZE / 2), z=1),
    ])


# --- speech ----------------------------------------------------------------------------------------

# Where the game writes each line in its popup.
BOY_LINES = [("Will you be my best friend?", (360.09, 129.49)),
             ("This ring is for you,", (365.41, 83.37)),
             ("my lovely princess!", (345.9, 42.57))]
GIRL_LINES = [("Yes, of course!", (347.67, 95.79))]


# The prince's last line sits low in the bubble, so the park's lines are a little smaller than the
# other popups' and cut to LINE_HEIGHT.
LINE_SIZE, LINE_HEIGHT = 20, 24


def speech_image(text, kind):
    image = popups.text_line(text, LINE_SIZE, popups.SPEAKERS[kind].ink)
    cut = (image.height - LINE_HEIGHT) // 2
    return image.crop((0, cut, image.width, cut + LINE_HEIGHT))


def speech_images(out):
    for kind, lines, names in (("boy", BOY_LINES, ["1", "2", "3"]), ("girl", GIRL_LINES, ["girlpopUp"])):
        images = [speech_image(text, kind) for text, _ in lines]
        popups.check_writing(kind, lines, images)
        for name, image in zip(names, images):
            save_png(out, f"playingScence/PopUp/{name}.png", image)


# --- sounds ----------------------------------------------------------------------------------------

def birdsong(seconds=6.0):
    """A few chirps over a soft breeze: the park's loop."""
    notes = []
    for start, top in ((0.4, "E7"), (0.55, "G7"), (2.1, "D7"), (2.25, "F7"), (2.4, "D7"), (4.0, "G7"), (4.2, "E7")):
        notes.append(sound.Note(start=start, length=0.05, freq=sound.note_freq(top), gain=0.18, attack=0.005,
                                decay=0.04, sustain=0.3, release=0.05))
    chirps = sound.render(notes, seconds)
    breeze = noise(seconds, 10, 0.02, swell=False, gain=0.12)
    return [a + b for a, b in zip(chirps, breeze)]


def sounds(out):
    sound.write_mp3(out, "sounds/parkstart.mp3", tune(["C5", "E5", "G5", "E5", "C6"], 0.16))
    sound.write_mp3(out, "sounds/parkbgmer.mp3", birdsong())
    sound.write_mp3(out, "sounds/parkitemsel.mp3", tune(["A5", "E6"], 0.06, length=0.05, tail=0.15))
    sound.write_mp3(out, "sounds/swing-move.mp3", noise(2.0, 11, 0.05, swell=True, gain=0.4))
    sound.write_mp3(out, "sounds/ice-cream-eating.mp3", taps(4, 0.22, 320, gain=0.3))
    sound.write_mp3(out, "sounds/completion.mp3", tune(["G5", "C6", "E6", "G6"], 0.1))
    sound.write_mp3(out, "sounds/parkat-last.mp3", tune(["C5", "E5", "G5", "C6", "G5", "C6", "E6"], 0.14))
    boy, girl = popups.ASSISTANT_VOICE, popups.PRINCESS_VOICE
    rel = "sounds/parkboypopp.mp3"
    sound.write_mp3(out, rel, popups.speech(rel, [BOY_LINES[0][0]], [0.1], 2.3, 2.5, boy))
    rel = "sounds/parkyes.mp3"
    sound.write_mp3(out, rel, popups.speech(rel, [GIRL_LINES[0][0]], [0.1], 2.3, 2.5, girl))
    rel = "sounds/parkpopup2.mp3"
    sound.write_mp3(out, rel, popups.speech(rel, [t for t, _ in BOY_LINES[1:]], [0.2, 2.6], 2.3, 5.0, boy))


# --- everything ------------------------------------------------------------------------------------

def generate(out):
    images = {
        "Park/bg.png": park(),
        "Park/swing.png": swing(),
        "Park/tray.png": tray(),
        "Park/pad.png": pad(),
        "Park/icecream.png": ice_cream(),
        "Park/basket.png": basket(),
        "Park/gift.png": gift(),
        "Park/rose.png": rose(),
        "Park/cushion.png": cushion(),
        "Park/ringbox.png": ring_box("box"),
        "Park/ringlid.png": ring_box("lid"),
        "Park/ring.png": ring_box("ring"),
        "Park/sparkle.png": sparkle(),
        "BookButton/park.png": book_cover(),
    }
    for rel, image in images.items():
        save_png(out, rel, image)
    speech_images(out)
    es.write_scene(out, "scenes/ParkScence.csb", scene_tree(out), scene_timeline())
    es.write_scene(out, "scenes/ParkRingCeremony.csb", ceremony_tree(), ceremony_timeline())
    es.write_scene(out, "scenes/BookSpa3.csb", book_tree(), book_timeline())
    sounds(out)
