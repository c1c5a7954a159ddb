"""The hand spa (level 6): the princess's two hands lie on a spa table, palms down, under a shower; a
shelf of seven tools runs along the bottom. Also the nail cutter ("HandNailCutter.csb"), the remover
bottle ("HandBottle.csb") and the scene's sounds. The book badge, "BookCakeMaking4.csb", is the face
spa's.

"HandSpa.csb" is as big as the screen and placed at (0, 0), so its coordinates are the screen's:

| child | what it is |
| --- | --- |
| "bg" | the spa table and the tiled wall |
| "hand1", "hand2" | the left and right hand, fingers up, old red polish on the nails |
| "bubble1/2", "Mask1/2", "waterdrop1/2" | foam, mask and water over each hand; the game fades them |
| "whiteNail1/2", "polish1/2" | the nails bare, then newly painted, over each hand's nails |
| "Shower", "ShowerDrop" | the shower head over the hands and its water (hidden) |
| "Button1" - "Button7" | the tools on the shelf; 1, 2, 6 and 7 are dragged, 3, 4 and 5 tapped |
| "towal" | the towel, hidden until button 3 hands it over |
| "NailCutter" | an instance of "HandNailCutter.csb", shown over a hand by "NailCutter1" / "NailCutter2" |
| "Bottle" | an instance of "HandBottle.csb" over the nails, hidden until the game shows it |

Each hand's targets are wide enough that a tool held in the gap between the hands lies on both.
The timeline only keys the tools' scale and opacity and the cutter; the game moves the tools and
fades the layers itself.
"""

import random

from lib import editor_scene as es, sound
from lib.buttons import Grid
from lib.colour import GOLD, NAIL, SKIN, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png
from lib.jingles import noise, twinkle
from lib.shapes import drop_points, sy, tiled_wall
from lib.spoken import with_word

SCREEN = (640, 960)
W, H = SCREEN
FPS = 60

HANDS = {1: (200, 520), 2: (440, 520)}  # centre of each hand
HAND_SIZE = (200, 300)
NAIL_BAND = (200, 60)
# The bare and new nails lie exactly over the old polish: the band's nails start 4 rows down where
# the hand's start 16 rows below its top, so the band's top is 12 rows under the hand's.
NAILS_Y = HANDS[1][1] + HAND_SIZE[1] / 2 - 12 - NAIL_BAND[1] / 2
TOOL = 80  # big enough for a small finger; the shelf has room for it between the rest positions
# The shelf: dragged tools at the game's rest positions, the tapped ones between them.
TOOL_AT = {1: (121.38, 130.53), 2: (365.29, 182.46), 3: (507.21, 143.19), 4: (240, 110), 5: (295, 250),
           6: (428.78, 114.57), 7: (568.57, 228.26)}
SHOWER_AT = (320, 800)
CUTTER_AT = {1: (200, NAILS_Y), 2: (440, NAILS_Y)}
CUTTER_AWAY = (320, 340)
BOTTLE_AT = (320, 680)  # under the shower head (its bottom edge at 765), dripping onto the nails

CLIPS = {
    "ItemComing": (0, 60),
    "ButtonAni1": (70, 90),
    "ButtonAni2": (130, 160),
    "ButtonAni3": (170, 200),
    "ItemBack": (210, 260),
    "ItemComingNew": (270, 330),
    "ButtonAni4": (340, 370),
    # The cutter works along the nails for most of the six seconds a cut lasts.
    "NailCutter1": (400, 690),
    "NailCutter2": (700, 985),
    "ButtonAni4again": (1190, 1220),
    "ButtonAni5": (990, 1030),
    "ButtonAni6": (1090, 1130),
    "ButtonAni7": (1140, 1180),
}
# Frames the game holds while a tool is in the hand: each shows that tool lifted (or the cutter on
# its hand), never a tool still on its way in.
HOLD_FRAMES = {80: "Button1", 145: "Button2", 410: "NailCutter", 710: "NailCutter", 1010: "Button5",
               1110: "Button6", 1160: "Button7"}
LIFT = 1.2

TILE = (214, 236, 250)
TILE_LINE = (186, 214, 236)
TABLE = (250, 230, 240)
OLD_POLISH = (214, 40, 60)
NEW_POLISH = (240, 110, 200)
FOAM = (245, 250, 255)
MASK = (150, 210, 130)
WATER = (120, 196, 255)
TOWEL = (255, 184, 214)
METAL = (200, 204, 220)


def room():
    c = tiled_wall(W, H, TILE, TILE_LINE)
    outlined(c, [("rounded", 40, sy(760), 600, sy(300), 30)], TABLE, width=4)
    outlined(c, [("rounded", 10, sy(290), 630, sy(60), 16)], (230, 200, 160), width=4)
    return c.image()


def finger_xs(w):
    return [w * f for f in (0.18, 0.38, 0.6, 0.8)]


def hand(mirror):
    w, h = HAND_SIZE
    c = Canvas(w, h)

    def x(v):
        return w - v if mirror else v

    # The thumb first, so the palm covers its root: it stands out of the side towards the other hand.
    thumb = [(x(148), 276), (x(138), 200), (x(176), 148), (x(196), 160), (x(174), 252)]
    outlined(c, [("polygon", thumb), ("circle", x(186), 154, 11)], SKIN, width=3)
    palm = [("rounded", 30, 120, 170, 290, 40)]
    outlined(c, palm, SKIN, width=3)
    for i, fx in enumerate(finger_xs(w)):
        top = 10 + (0, 0, 8, 26)[i if not mirror else 3 - i]
        outlined(c, [("rounded", fx - 17, top, fx + 17, 160, 17)], SKIN, width=3)
        c.rounded(fx - 11, top + 6, fx + 11, top + 34, 9, OLD_POLISH)
    return c.image()


def nails(colour, mirror):
    """A band the width of a hand with the four nails in `colour` where the hand has them."""
    w, h = NAIL_BAND
    c = Canvas(w, h)
    for i, x in enumerate(finger_xs(w)):
        top = (0, 0, 8, 26)[i if not mirror else 3 - i]
        c.rounded(x - 12, top + 2, x + 12, min(h - 2, top + 34), 9, INK)
        c.rounded(x - 10, top + 4, x + 10, min(h - 4, top + 32), 8, colour)
    return c.image()


def blobs(colour, seed, size=HAND_SIZE, r=(16, 30), count=26):
    rng = random.Random(seed)
    w, h = size
    c = Canvas(w, h)
    for _ in range(count):
        x, y, rad = rng.uniform(30, w - 30), rng.uniform(30, h - 30), rng.uniform(*r)
        outlined(c, [("circle", x, y, rad)], colour, width=2)
    return c.image()


def drops(seed):
    rng = random.Random(seed)
    w, h = HAND_SIZE
    c = Canvas(w, h)
    for _ in range(18):
        x, y = rng.uniform(20, w - 20), rng.uniform(20, h - 20)
        outlined(c, [("polygon", drop_points(x, y, 7))], WATER, width=2)
    return c.image()


def shower_head():
    c = Canvas(170, 70)
    outlined(c, [("rounded", 70, 0, 100, 30, 6)], METAL, width=3)
    outlined(c, [("rounded", 10, 24, 160, 62, 18)], METAL, width=3)
    for x in range(30, 150, 20):
        c.circle(x, 50, 3, INK)
    return c.image()


def shower_water():
    c = Canvas(460, 120)
    for i in range(40):
        x = 10 + 11 * i
        c.line([(x, 4 + (i % 3) * 20), (x - 4, 30 + (i % 3) * 20)], WATER, 4)
        c.line([(x + 3, 64 + (i % 2) * 20), (x - 1, 90 + (i % 2) * 20)], WATER, 4)
    return c.image()


def tool_base(colour):
    c = Canvas(TOOL, TOOL)
    m = TOOL / 2
    c.circle(m, m, m - 1, INK)
    c.circle(m, m, m - 4, WHITE)
    c.circle(m, m, m - 7, colour)
    return c


def tool_icon(k):
    """1 foam sponge, 2 mask cream, 3 towel, 4 nail cutter, 5 remover bottle, 6 cotton pad, 7 polish."""
    colours = {1: (200, 230, 255), 2: (200, 240, 190), 3: (255, 210, 226), 4: (230, 230, 240),
               5: (255, 236, 190), 6: (250, 250, 250), 7: (255, 200, 236)}
    # The icons are drawn on a 60-unit button and grown to the button's size.
    c = Grid(tool_base(colours[k]), TOOL * 100 / 60)
    if k == 1:
        outlined(c, [("rounded", 14, 20, 46, 42, 6)], (255, 230, 120), width=2)
        for x, y in ((20, 18), (32, 14), (42, 20)):
            outlined(c, [("circle", x, y, 6)], FOAM, width=2)
    elif k == 2:
        outlined(c, [("rounded", 16, 24, 44, 46, 5)], MASK, width=2)
        outlined(c, [("rounded", 14, 16, 46, 26, 3)], GOLD, width=2)
    elif k == 3:
        outlined(c, [("rounded", 12, 18, 48, 44, 5)], TOWEL, width=2)
        c.rect(14, 28, 46, 32, WHITE)
    elif k == 4:
        c.line([(16, 44), (44, 18)], INK, 7)
        c.line([(16, 44), (44, 18)], METAL, 4)
        c.line([(18, 30), (44, 24)], INK, 5)
    elif k == 5:
        outlined(c, [("rounded", 20, 22, 40, 48, 5)], (180, 220, 255), width=2)
        outlined(c, [("rounded", 24, 12, 36, 22, 3)], WHITE, width=2)
    elif k == 6:
        outlined(c, [("circle", 30, 30, 15)], WHITE, width=2)
        c.circle(30, 30, 6, shade(OLD_POLISH, 1.2))
    else:
        outlined(c, [("rounded", 20, 26, 40, 48, 5)], NEW_POLISH, width=2)
        outlined(c, [("rounded", 24, 10, 36, 26, 3)], INK, width=1)
    return c.c.image()


def towel():
    c = Canvas(110, 80)
    outlined(c, [("rounded", 4, 4, 106, 76, 10)], TOWEL, width=3)
    for y in (22, 44):
        c.rect(8, y, 102, y + 8, WHITE)
    return c.image()


def cutter():
    c = Canvas(90, 60)
    outlined(c, [("rounded", 4, 18, 86, 34, 6)], METAL, width=3)
    outlined(c, [("rounded", 10, 30, 80, 44, 6)], shade(METAL, 0.9), width=3)
    return c.image()


def bottle():
    c = Canvas(70, 100)
    outlined(c, [("rounded", 14, 30, 56, 96, 10)], (180, 220, 255), width=3)
    outlined(c, [("rounded", 24, 4, 46, 32, 4)], WHITE, width=3)
    return c.image()


def small_drop():
    c = Canvas(16, 26)
    outlined(c, [("polygon", drop_points(8, 16, 6))], (180, 220, 255), width=2)
    return c.image()


# --- the scene files -------------------------------------------------------------------------------

def scene_tree():
    children = [es.sprite("bg", "HandSpa/bg.png", (W / 2, H / 2))]
    for k, at in HANDS.items():
        mirror = k == 2
        children.append(es.sprite(f"hand{k}", f"HandSpa/hand{k}.png", at, z=1))
        nails_at = (at[0], NAILS_Y)
        children += [
            es.sprite(f"whiteNail{k}", f"HandSpa/whitenails{k}.png", nails_at, z=2, opacity=0),
            es.sprite(f"polish{k}", f"HandSpa/polish{k}.png", nails_at, z=3, opacity=0),
            es.sprite(f"bubble{k}", f"HandSpa/foam{k}.png", at, z=4, opacity=0),
            es.sprite(f"Mask{k}", f"HandSpa/mask{k}.png", at, z=4, opacity=0),
            es.sprite(f"waterdrop{k}", f"HandSpa/drops{k}.png", at, z=4, opacity=0),
        ]
        del mirror
    children += [
        es.sprite("Shower", "HandSpa/shower.png", SHOWER_AT, z=5),
        es.sprite("ShowerDrop", "HandSpa/showerwater.png", (W / 2, SHOWER_AT[1] - 100), z=5, visible=False),
        es.node("NailCutter", position=CUTTER_AWAY, type="file", file="HandNailCutter.csb", z=6, visible=False),
        es.node("Bottle", position=BOTTLE_AT, type="file", file="HandBottle.csb", z=6, visible=False),
    ]
    for k, at in TOOL_AT.items():
        children.append(es.sprite(f"Button{k}", f"HandSpa/Button/{k}.png", at, z=6, opacity=0))
    children.append(es.sprite("towal", "HandSpa/towel.png", TOOL_AT[3], z=7, visible=False))
    return es.node("HandSpa", size=SCREEN, children=children)


def pulse(start, end, peak=None):
    mid = peak if peak is not None else (start + end) // 2
    return [es.key(start, [1, 1], "sineInOut"), es.key(mid, [LIFT, LIFT], "sineInOut"), es.key(end, [1, 1])]


def scene_timeline():
    tracks = []
    first, later = (1, 2, 3), (4, 5, 6, 7)
    s, e = CLIPS["ItemComing"]
    b, be = CLIPS["ItemBack"]
    n, ne = CLIPS["ItemComingNew"]
    for k in first:
        tracks.append(es.track(f"Button{k}", "opacity", [es.key(s, 0), es.key(e, 255), es.key(b, 255), es.key(be, 0)]))
    for k in later:
        tracks.append(es.track(f"Button{k}", "opacity", [es.key(0, 0), es.key(n, 0), es.key(ne, 255)]))
    hints = {1: ["ButtonAni1"], 2: ["ButtonAni2"], 3: ["ButtonAni3"], 4: ["ButtonAni4", "ButtonAni4again"],
             5: ["ButtonAni5"], 6: ["ButtonAni6"], 7: ["ButtonAni7"]}
    peaks = {CLIPS[HOLD_FRAMES_CLIP[f]][0]: f for f in HOLD_FRAMES_CLIP}
    for k, clips in hints.items():
        keys = []
        for clip in clips:
            cs, ce = CLIPS[clip]
            keys += pulse(cs, ce, peaks.get(cs))
        tracks.append(es.track(f"Button{k}", "scale", keys))
    # The cutter comes to a hand, clips along its nails and goes back to the shelf.
    keys, shown = [], []
    for k, clip in ((1, "NailCutter1"), (2, "NailCutter2")):
        cs, ce = CLIPS[clip]
        x, y = CUTTER_AT[k]
        keys += [es.key(cs - 1, list(CUTTER_AWAY)), es.key(cs, [x - 60, y], "sineInOut"), es.key(ce - 40, [x + 60, y], "sineInOut"),
                 es.key(ce, list(CUTTER_AWAY))]
        shown += [es.key(cs, True), es.key(ce, False)]
    # Shown and hidden as a whole: an instance's opacity is its own, not its children's.
    tracks += [es.track("NailCutter", "position", keys), es.track("NailCutter", "visible", [es.key(0, False)] + shown)]
    return {"fps": FPS, "duration": max(end for _, end in CLIPS.values()),
            "animations": [{"name": name, "start": a, "end": z} for name, (a, z) in CLIPS.items()],
            "tracks": tracks}


# The hint clip each held frame sits in (the cutter's are its own clips).
HOLD_FRAMES_CLIP = {80: "ButtonAni1", 145: "ButtonAni2", 1010: "ButtonAni5", 1110: "ButtonAni6",
                    1160: "ButtonAni7"}


def cutter_tree():
    return es.node("HandNailCutter", size=[90, 60], anchor=[0.5, 0.5], children=[
        es.sprite("cutter", "HandSpa/cutter.png", (45, 30)),
    ])


def cutter_timeline():
    return {"fps": FPS, "duration": 30, "animations": [{"name": "CutterAnimation", "start": 0, "end": 30}],
            "tracks": [es.track("cutter", "rotation", [es.key(0, 0, "sineInOut"), es.key(15, -14, "sineInOut"),
                                                        es.key(30, 0)])]}


def bottle_tree():
    return es.node("HandBottle", size=[70, 160], anchor=[0.5, 0.5], children=[
        es.sprite("bottle", "HandSpa/bottle.png", (35, 110), rotation=180),
        es.sprite("drop", "HandSpa/drop.png", (35, 50), opacity=0),
    ])


def bottle_timeline():
    return {"fps": FPS, "duration": 40, "animations": [{"name": "DropingAnimation", "start": 0, "end": 40}],
            "tracks": [es.track("drop", "position", [es.key(0, [35, 56], "in"), es.key(40, [35, 0])]),
                       es.track("drop", "opacity", [es.key(0, 255), es.key(34, 255), es.key(40, 0)])]}


def check_hold_frames(timeline):
    """Each held frame must show its tool lifted (or the cutter out), else the player sees nothing pick up."""
    for frame, name in HOLD_FRAMES.items():
        prop = "visible" if name == "NailCutter" else "scale"
        track = next(t for t in timeline["tracks"] if t["node"] == name and t["property"] == prop)
        assert any(k["frame"] == frame for k in track["keys"]) or name == "NailCutter", (frame, name)
        if name == "NailCutter":
            at = [k for k in track["keys"] if k["frame"] <= frame][-1]
            assert at["value"] is True, (frame, name)


# --- sounds ----------------------------------------------------------------------------------------

def sounds(out):
    lines = {
        "sounds/handSpastart.mp3": (("C5", "E5", "G5", "C6"), "Let's pamper her hands!"),
        "sounds/warm-water.mp3": (("E6", "C6"), "Tap the shower!"),
        "sounds/cream.mp3": (("D5", "F#5", "A5"), "Now rub in the cream!"),
        "sounds/dry-hands.mp3": (("A5", "F5"), "Dry her hands with the towel!"),
        "sounds/NailCutterStr.mp3": (("G5", "D5"), "Trim the nails!"),
        "sounds/nail-polish-remover.mp3": (("F5", "A5"), "Wipe off the old polish!"),
        "sounds/nail-polish-new-apply.mp3": (("C5", "G5", "E6"), "Paint on the new polish!"),
        "sounds/handspaLast.mp3": (("C5", "E5", "G5", "C6", "E6", "G6"), "Beautiful hands!"),
    }
    for rel, (notes, text) in lines.items():
        sound.write_mp3(out, rel, with_word(twinkle(notes), text, 0.35))
    sound.write_mp3(out, "sounds/paint-brush.mp3", noise(0.4, 11, 0.08))
    sound.write_mp3(out, "sounds/maskrubapp.mp3", noise(0.4, 13, 0.06))
    sound.write_mp3(out, "sounds/towelrubhan.mp3", noise(0.5, 17, 0.12))
    sound.write_mp3(out, "sounds/polish-remover.mp3", noise(0.4, 19, 0.2))
    sound.write_mp3(out, "sounds/hanshowerrun.mp3", noise(1.5, 23, 0.5, swell=False, gain=0.5))
    sound.write_mp3(out, "sounds/nail-cut.mp3", twinkle(("C7", "C7", "C7"), gap=0.2, gain=0.3))


# --- everything ------------------------------------------------------------------------------------

def generate(out):
    images = {
        "HandSpa/bg.png": room(),
        "HandSpa/shower.png": shower_head(),
        "HandSpa/showerwater.png": shower_water(),
        "HandSpa/towel.png": towel(),
        "HandSpa/cutter.png": cutter(),
        "HandSpa/bottle.png": bottle(),
        "HandSpa/drop.png": small_drop(),
    }
    for k in (1, 2):
        mirror = k == 2
        images[f"HandSpa/hand{k}.png"] = hand(mirror)
        images[f"HandSpa/whitenails{k}.png"] = nails(NAIL, mirror)
        images[f"HandSpa/polish{k}.png"] = nails(NEW_POLISH, mirror)
        images[f"HandSpa/foam{k}.png"] = blobs(FOAM, 30 + k)
        images[f"HandSpa/mask{k}.png"] = blobs(MASK, 40 + k, r=(24, 40), count=30)
        images[f"HandSpa/drops{k}.png"] = drops(50 + k)
    for k in TOOL_AT:
        images[f"HandSpa/Button/{k}.png"] = tool_icon(k)
    for rel, image in images.items():
        save_png(out, rel, image)
    timeline = scene_timeline()
    check_hold_frames(timeline)
    es.write_scene(out, "scenes/HandSpa.csb", scene_tree(), timeline)
    es.write_scene(out, "scenes/HandNailCutter.csb", cutter_tree(), cutter_timeline())
    es.write_scene(out, "scenes/HandBottle.csb", bottle_tree(), bottle_timeline())
    sounds(out)
