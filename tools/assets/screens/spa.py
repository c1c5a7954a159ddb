"""The face spa (level 4): the princess lies on a spa bed under a towel, seen from above, her head on
a pillow; two brushes lie on the towel, the tray of seven tools stands down the right edge, and a
round close-up of her face grows over her head for the hair and dark-spot steps. Also the close-up
("SpaPopUp.csb"), the book badge of the level ("BookCakeMaking4.csb", its cover "BookButton/spa.png")
and the scene's sounds.

"Spa.csb" is as big as the screen and placed at (0, 0), so its coordinates are the screen's:

| child | what it is |
| --- | --- |
| "bg" | the spa room: tiled wall, the bed, the pillow, candles |
| "girl" | an instance of "girl.csb", her face in the middle of the bed at GIRL_SCALE |
| "towel" | the towel over her, up to her chin |
| "dummyMask" | a plain sized node over her face: the brushes rub over it; its opacity is the progress |
| "water" | the shower over her face, seen in "waterDropAnimation" and "waterDropAnimation2" |
| "Button1" - "Button7" | the tray's tools; 3 (water), 5 (hair remover) and 6 (dark-spot remover) are tapped; 5 and 6 slide in with "ComingThing" |
| "bowl1", "bowl2" | the pots the two masks come from, beside the brushes |
| "Brush1", "Brush2" | the mask brushes, at the game's home positions; the game moves them |
| "PopUp" | an instance of "SpaPopUp.csb", grown to scale 1 by the game |

The timeline pulses the brushes' scale for the hints (the game moves them, so it never keys their
position before "RemoveThing", when they are put away for good).
"""

import math
import random

from lib import editor_scene as es, sound
from lib.colour import CREAM, GOLD, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.jingles import noise, twinkle
from lib.shapes import drop_points, heart_points, sy, tiled_wall
from lib.spoken import with_word

SCREEN = (640, 960)
W, H = SCREEN
FPS = 60

# Her root and scale: the face (figure (0, 182), 174 x 180 figure pixels) is 2 * GIRL_SCALE points
# a figure pixel, so at 0.6 it is about 210 points across, centred GIRL_AT.y + 218 up.
GIRL_AT = (380, 330)
GIRL_SCALE = 0.6
FACE_CENTRE = (GIRL_AT[0], GIRL_AT[1] + 182 * 2 * GIRL_SCALE)
FACE_BOX = (FACE_CENTRE[0] - 104, FACE_CENTRE[1] - 106, 208, 214)  # x, y, w, h: the rub target
TOWEL_TOP = 400
BRUSH_HOMES = {1: (160.2, 236.87), 2: (371.83, 304.62)}
BOWLS = {1: (80, 330), 2: (250, 160)}
TRAY_X = 582
TOOL_Y = {1: 860, 2: 750, 3: 640, 4: 530, 5: 420, 6: 310, 7: 200}
TOOL_OFF_X = 720  # where tools 5 and 6 wait, right of the screen, until "ComingThing"
POPUP_AT = (370, 800)
POPUP_SIZE = 230
BOOK_SIZE = 180

# Frames of the root timeline.
CLIPS = {
    "Brush1Animate": (0, 60),
    "Brush2Animate": (70, 130),
    "waterDropAnimation": (140, 320),
    "waterDropAnimation2": (330, 510),
    "RemoveThing": (520, 580),
    "ComingThing": (590, 650),
}
POPUP_CLIPS = {
    "RemoveHair1": (0, 90),
    "RemoveHair2": (100, 190),
    "RemoveDarkSpot1": (200, 380),
    "RemoveDarkSpot2": (390, 570),
}

TILE = (190, 232, 222)
TILE_LINE = (160, 210, 200)
WOOD = (214, 160, 110)
SHEET = (250, 250, 255)
PILLOW = (255, 236, 246)
TOWEL = (255, 184, 214)
TOWEL_STRIPE = (255, 226, 238)
CLAY = (140, 200, 120)
CREAM_PINK = (255, 214, 226)
WATER = (120, 196, 255)
HAIR = (150, 96, 50)
SPOT = (150, 110, 140)


# --- the room --------------------------------------------------------------------------------------

def room():
    c = tiled_wall(W, H, TILE, TILE_LINE)
    # The bed: a wooden frame with a white sheet, its head end at the top.
    outlined(c, [("rounded", 200, sy(900), 560, sy(-20), 30)], WOOD, width=4)
    outlined(c, [("rounded", 214, sy(884), 546, sy(-20), 24)], SHEET, width=3)
    # The pillow under her head.
    outlined(c, [("rounded", 250, sy(800), 510, sy(560), 50)], PILLOW, width=3)
    for x in (290, 470):
        c.circle(x, sy(780), 6, shade(PILLOW, 0.9))
    # Candles and a flower in the corners.
    for x, y in ((120, 120), (120, 560), (120, 640)):
        outlined(c, [("rounded", x - 18, sy(y + 40), x + 18, sy(y), 6)], CREAM, width=3)
        outlined(c, [("polygon", [(x, sy(y + 66)), (x - 8, sy(y + 46)), (x + 8, sy(y + 46))])], (255, 190, 60),
                 width=2)
    for i in range(5):
        a = math.radians(90 + 72 * i)
        outlined(c, [("circle", 150 + 22 * math.cos(a), sy(440) - 22 * math.sin(a), 14)], (255, 150, 200), width=2)
    outlined(c, [("circle", 150, sy(440), 10)], GOLD, width=2)
    return c.image()


def towel():
    c = Canvas(W, TOWEL_TOP + 10)
    h = TOWEL_TOP + 10
    outlined(c, [("rounded", 206, sy(TOWEL_TOP, h), 554, sy(-30, h), 20)], TOWEL, width=4)
    for y in range(40, TOWEL_TOP - 20, 70):
        c.rect(210, sy(y + 18, h), 550, sy(y, h), TOWEL_STRIPE)
    c.rounded(206, sy(TOWEL_TOP, h), 554, sy(TOWEL_TOP - 30, h), 14, shade(TOWEL, 0.9))
    return c.image()


# --- the tools -------------------------------------------------------------------------------------

TOOL = 84


def tool_base(colour):
    c = Canvas(TOOL, TOOL)
    m = TOOL / 2
    c.circle(m, m, m - 1, INK)
    c.circle(m, m, m - 4, WHITE)
    c.circle(m, m, m - 8, colour)
    return c


def cotton_tool():
    c = tool_base((200, 230, 255))
    for x, y in ((30, 40), (52, 38), (42, 52)):
        outlined(c, [("circle", x, y, 12)], WHITE, width=2)
    return c.image()


def jar_tool():
    c = tool_base((255, 220, 150))
    outlined(c, [("rounded", 24, 34, 60, 64, 6)], CREAM_PINK, width=3)
    outlined(c, [("rounded", 20, 24, 64, 36, 4)], GOLD, width=3)
    return c.image()


def water_tool():
    """A watering can of clear water with drops falling from its spout."""
    c = tool_base((170, 220, 255))
    outlined(c, [("rounded", 22, 36, 54, 64, 8)], WATER, width=3)
    outlined(c, [("polygon", [(52, 44), (68, 28), (72, 32), (56, 52)])], WATER, width=3)
    for x, y in ((66, 44), (70, 56)):
        outlined(c, [("polygon", drop_points(x, y, 5))], WHITE, width=2)
    return c.image()


def towel_tool():
    c = tool_base((255, 200, 220))
    outlined(c, [("rounded", 20, 26, 64, 58, 6)], TOWEL, width=3)
    c.rect(22, 40, 62, 46, TOWEL_STRIPE)
    return c.image()


def tweezers_tool():
    c = tool_base((255, 236, 170))
    c.line([(26, 62), (58, 22)], INK, 8)
    c.line([(26, 62), (58, 22)], (200, 200, 214), 5)
    c.line([(32, 66), (62, 28)], INK, 8)
    c.line([(32, 66), (62, 28)], (220, 220, 232), 5)
    return c.image()


def roller_tool():
    """The dark-spot remover: a little jade roller."""
    c = tool_base((210, 190, 255))
    c.line([(28, 64), (50, 40)], INK, 8)
    c.line([(28, 64), (50, 40)], GOLD, 5)
    outlined(c, [("rounded", 44, 20, 68, 40, 8)], (150, 220, 170), width=3)
    return c.image()


def cucumber_tool():
    c = tool_base((200, 240, 200))
    for x, y in ((32, 36), (52, 50)):
        outlined(c, [("circle", x, y, 15)], (110, 190, 90), width=2)
        c.circle(x, y, 10, (200, 240, 170))
    return c.image()


TOOLS = {1: cotton_tool, 2: jar_tool, 3: water_tool, 4: towel_tool, 5: tweezers_tool, 6: roller_tool,
         7: cucumber_tool}


def brush(colour):
    """A wide mask brush lying slantwise, its bristles dipped in the mask."""
    c = Canvas(110, 110)
    c.line([(20, 96), (62, 52)], INK, 14)
    c.line([(20, 96), (62, 52)], WOOD, 10)
    outlined(c, [("rounded", 54, 38, 74, 62, 4)], (210, 210, 222), width=3)
    outlined(c, [("polygon", [(62, 36), (78, 52), (100, 22), (90, 10)])], colour, width=3)
    return c.image()


def bowl(colour):
    c = Canvas(110, 70)
    outlined(c, [("polygon", ellipse_points(55, 30, 48, 18))], shade(colour, 0.8), width=3)
    c.polygon(ellipse_points(55, 30, 40, 12), colour)
    outlined(c, [("polygon", [(10, 34), (100, 34), (84, 64), (26, 64)])], (250, 250, 255), width=3)
    return c.image()


def ellipse_points(cx, cy, rx, ry, steps=40):
    return [(cx + rx * math.cos(2 * math.pi * i / steps), cy + ry * math.sin(2 * math.pi * i / steps))
            for i in range(steps)]


def shower():
    """The spray head over her face."""
    c = Canvas(200, 60)
    outlined(c, [("rounded", 30, 6, 170, 40, 16)], (200, 210, 226), width=3)
    for x in range(50, 160, 20):
        c.circle(x, 30, 3, INK)
    return c.image()


def water_drop():
    c = Canvas(20, 30)
    outlined(c, [("polygon", drop_points(10, 18, 7))], WATER, width=2)
    c.circle(7, 17, 2, WHITE)
    return c.image()


# --- the close-up ----------------------------------------------------------------------------------

def close_up():
    """Her eyes and brows, large, in a round gold frame."""
    s = POPUP_SIZE
    c = Canvas(s, s)
    m = s / 2
    c.circle(m, m, m, INK)
    c.circle(m, m, m - 3, GOLD)
    c.circle(m, m, m - 10, (255, 216, 184))
    for x in (m - 50, m + 50):
        outlined(c, [("polygon", ellipse_points(x, m + 6, 32, 18))], WHITE, width=3)
        c.circle(x, m + 6, 13, (90, 140, 220))
        c.circle(x, m + 6, 6, INK)
        c.circle(x - 4, m + 2, 3, WHITE)
        c.line([(x - 34, m - 30), (x, m - 40), (x + 34, m - 30)], HAIR, 7)
    return c.image()


def stray_hairs(seed):
    rng = random.Random(seed)
    c = Canvas(80, 40)
    for _ in range(9):
        x = rng.uniform(8, 72)
        c.line([(x, 36), (x + rng.uniform(-8, 8), rng.uniform(6, 16))], HAIR, 3)
    return c.image()


def dark_spot():
    c = Canvas(70, 30)
    c.ellipse(2, 2, 68, 28, SPOT + (150,))
    c.ellipse(12, 8, 58, 22, shade(SPOT, 0.85) + (170,))
    return c.image()


def tweezers():
    c = Canvas(40, 110)
    c.line([(14, 6), (18, 104)], INK, 8)
    c.line([(14, 6), (18, 104)], (200, 200, 214), 5)
    c.line([(26, 6), (22, 104)], INK, 8)
    c.line([(26, 6), (22, 104)], (220, 220, 232), 5)
    return c.image()


def roller():
    c = Canvas(70, 110)
    c.line([(35, 106), (35, 40)], INK, 8)
    c.line([(35, 106), (35, 40)], GOLD, 5)
    outlined(c, [("rounded", 8, 10, 62, 40, 12)], (150, 220, 170), width=3)
    return c.image()


# --- the book badge --------------------------------------------------------------------------------

def book_cover(colour, title_colour):
    s = BOOK_SIZE
    c = Canvas(s, s)
    outlined(c, [("rounded", 22, 16, s - 16, s - 14, 12)], colour, width=4)
    c.rect(22, 16, 40, s - 14, shade(colour, 0.8))
    outlined(c, [("polygon", heart_points(s / 2 + 10, s / 2 - 6, 56))], title_colour, width=3)
    c.polygon(star_points(s - 40, 44, 16, 7), GOLD)
    return c.image()


def glow():
    c = Canvas(240, 240)
    for r, a in ((118, 40), (96, 70), (70, 100)):
        c.circle(120, 120, r, (255, 240, 160, a))
    return c.image()


# --- the scene files -------------------------------------------------------------------------------

# Nodes the game moves, grows or fades itself: the timeline leaves them alone (the brushes' position
# only once they are put away, in "RemoveThing").
CODE_OWNED = {"", "girl", "dummyMask", "PopUp"}


def scene_tree():
    children = [
        es.sprite("bg", "Spa/bg.png", (W / 2, H / 2)),
        es.node("girl", position=GIRL_AT, type="file", file="girl.csb", scale=[GIRL_SCALE, GIRL_SCALE], z=1),
        es.sprite("towel", "Spa/towel.png", (W / 2, (TOWEL_TOP + 10) / 2), z=2),
        es.node("dummyMask", position=FACE_BOX[:2], size=FACE_BOX[2:], opacity=0, z=2),
        es.node("water", position=(FACE_CENTRE[0], FACE_CENTRE[1] + 150), visible=False, z=3, children=[
            es.sprite("head", "Spa/shower.png", (0, 0)),
            es.node("drops", position=(0, 0), children=[
                es.sprite(f"drop{i}", "Spa/drop.png", (-60 + 24 * i, -30 - 28 * (i % 2))) for i in range(6)
            ]),
        ]),
    ]
    for k, y in TOOL_Y.items():
        x = TOOL_OFF_X if k in (5, 6) else TRAY_X
        children.append(es.sprite(f"Button{k}", f"Spa/Button/{k}.png", (x, y), z=3))
    for k in (1, 2):
        children.append(es.sprite(f"bowl{k}", f"Spa/bowl{k}.png", BOWLS[k], z=3))
        children.append(es.sprite(f"Brush{k}", f"Spa/brush{k}.png", BRUSH_HOMES[k], z=4))
    children.append(es.node("PopUp", position=POPUP_AT, type="file", file="SpaPopUp.csb", scale=[0.01, 0.01],
                            z=6))
    return es.node("Spa", size=SCREEN, children=children)


def pulse_keys(start, end):
    mid = (start + end) // 2
    return [es.key(start, [1, 1], "sineInOut"), es.key(mid, [1.2, 1.2], "sineInOut"), es.key(end, [1, 1])]


def rain(start, end):
    """The shower on, drops falling a fall every half second, then off (a node's opacity is its own, so
    the shower shows and hides as a whole)."""
    shown = [es.key(start, True), es.key(end, False)]
    drops = []
    for f in range(start, end, 30):
        drops += [es.key(f, [0, 0]), es.key(f + 29, [0, -110])]
    return shown, drops


def scene_timeline():
    tracks = [
        es.track("Brush1", "scale", pulse_keys(*CLIPS["Brush1Animate"])),
        es.track("Brush2", "scale", pulse_keys(*CLIPS["Brush2Animate"])),
    ]
    shown, drops = [es.key(0, False)], []
    for clip in ("waterDropAnimation", "waterDropAnimation2"):
        v, d = rain(*CLIPS[clip])
        shown += v
        drops += d
    tracks += [es.track("water", "visible", shown), es.track("water/drops", "position", drops)]
    start, end = CLIPS["RemoveThing"]
    for name, at in [("Brush1", BRUSH_HOMES[1]), ("Brush2", BRUSH_HOMES[2]), ("bowl1", BOWLS[1]),
                     ("bowl2", BOWLS[2])]:
        tracks.append(es.track(name, "position", [es.key(start, list(at), "cubicIn"), es.key(end, [at[0], -150])]))
    start, end = CLIPS["ComingThing"]
    for k in (5, 6):
        tracks.append(es.track(f"Button{k}", "position", [es.key(start, [TOOL_OFF_X, TOOL_Y[k]], "bounceOut"),
                                                           es.key(end, [TRAY_X, TOOL_Y[k]])]))
    for t in tracks:
        assert t["node"] not in CODE_OWNED, t["node"]
    return {"fps": FPS, "duration": max(e for _, e in CLIPS.values()),
            "animations": [{"name": n, "start": s, "end": e} for n, (s, e) in CLIPS.items()], "tracks": tracks}


def popup_tree():
    m = POPUP_SIZE / 2
    return es.node("SpaPopUp", size=[POPUP_SIZE, POPUP_SIZE], anchor=[0.5, 0.5], children=[
        es.sprite("face", "Spa/popup/face.png", (m, m)),
        es.sprite("hair1", "Spa/popup/hair1.png", (m - 50, m + 52), z=1),
        es.sprite("hair2", "Spa/popup/hair2.png", (m + 50, m + 52), z=1),
        es.sprite("spot1", "Spa/popup/spot.png", (m - 50, m - 30), z=1),
        es.sprite("spot2", "Spa/popup/spot.png", (m + 50, m - 30), z=1),
        es.sprite("tweezers", "Spa/popup/tweezers.png", (m + 150, m + 90), z=2, opacity=0),
        es.sprite("roller", "Spa/popup/roller.png", (m + 150, m - 40), z=2, opacity=0),
    ])


def popup_timeline():
    m = POPUP_SIZE / 2
    tracks = {}

    def add(node, prop, keys):
        tracks.setdefault((node, prop), []).extend(keys)

    for n, clip in ((1, "RemoveHair1"), (2, "RemoveHair2")):
        s, e = POPUP_CLIPS[clip]
        x = m - 50 if n == 1 else m + 50
        add("tweezers", "opacity", [es.key(s, 0), es.key(s + 10, 255), es.key(e - 10, 255), es.key(e, 0)])
        add("tweezers", "position", [es.key(s, [m + 150, m + 90], "out"), es.key(s + 30, [x, m + 90]),
                                     es.key(s + 60, [x + 10, m + 110], "out"), es.key(e, [m + 150, m + 140])])
        add(f"hair{n}", "opacity", [es.key(s + 30, 255), es.key(s + 60, 0)])
    for n, clip in ((1, "RemoveDarkSpot1"), (2, "RemoveDarkSpot2")):
        s, e = POPUP_CLIPS[clip]
        x = m - 50 if n == 1 else m + 50
        add("roller", "opacity", [es.key(s, 0), es.key(s + 10, 255), es.key(e - 10, 255), es.key(e, 0)])
        keys = [es.key(s, [m + 150, m - 40], "out")]
        for i, f in enumerate(range(s + 30, e - 20, 20)):
            keys.append(es.key(f, [x + (-20 if i % 2 else 20), m - 20], "sineInOut"))
        keys.append(es.key(e, [m + 150, m - 40]))
        add("roller", "position", keys)
        add(f"spot{n}", "opacity", [es.key(s + 30, 255), es.key(e - 30, 0)])
    return {"fps": FPS, "duration": max(e for _, e in POPUP_CLIPS.values()),
            "animations": [{"name": n, "start": s, "end": e} for n, (s, e) in POPUP_CLIPS.items()],
            "tracks": [es.track(node, prop, keys) for (node, prop), keys in tracks.items()]}


def book_tree():
    return es.node("BookCakeMaking4", size=[BOOK_SIZE, BOOK_SIZE], anchor=[0.5, 0.5], children=[
        es.sprite("glow", "Spa/bookglow.png", (BOOK_SIZE / 2, BOOK_SIZE / 2), opacity=0),
        es.sprite("book", "BookButton/cover4.png", (BOOK_SIZE / 2, BOOK_SIZE / 2), z=1),
    ])


def book_timeline():
    return {"fps": FPS, "duration": 120, "animations": [{"name": "BookComplete", "start": 0, "end": 120}],
            "tracks": [
                es.track("book", "scale", [es.key(0, [0.6, 0.6], "elasticInOut"), es.key(40, [1.15, 1.15], "sineInOut"),
                                           es.key(80, [1, 1])]),
                es.track("book", "rotation", [es.key(0, -12, "sineInOut"), es.key(40, 8, "sineInOut"),
                                              es.key(80, 0)]),
                es.track("glow", "opacity", [es.key(0, 0), es.key(40, 255), es.key(100, 255), es.key(120, 0)]),
                es.track("glow", "rotation", [es.key(0, 0), es.key(120, 90)]),
            ]}


# --- sounds ----------------------------------------------------------------------------------------


def sounds(out):
    spoken_lines = {
        "sounds/mask.mp3": (("C5", "E5", "G5", "C6"), "Let's put on a face mask!"),
        "sounds/mosturizing-mask.mp3": (("D5", "F#5", "A5", "D6"), "Now the moisturising mask!"),
        "sounds/waterstr.mp3": (("E6", "C6"), "Wash it off with water!"),
        "sounds/dark-circles.mp3": (("A5", "F5"), "Tap the tool!"),
        "sounds/spaat-last.mp3": (("C5", "E5", "G5", "C6", "E6", "G6"), "Your face is glowing!"),
    }
    for rel, (notes, text) in spoken_lines.items():
        sound.write_mp3(out, rel, with_word(twinkle(notes), text, 0.35))
    sound.write_mp3(out, "sounds/spreading_mask.mp3", noise(0.4, 3, 0.08))
    sound.write_mp3(out, "sounds/showerrun.mp3", noise(1.5, 5, 0.5, swell=False, gain=0.5))
    sound.write_mp3(out, "sounds/dark-circles-remover.mp3", noise(1.0, 9, 0.2, swell=False, gain=0.45))


# --- everything ------------------------------------------------------------------------------------

def generate(out):
    images = {
        "Spa/bg.png": room(),
        "Spa/towel.png": towel(),
        "Spa/brush1.png": brush(CLAY),
        "Spa/brush2.png": brush(CREAM_PINK),
        "Spa/bowl1.png": bowl(CLAY),
        "Spa/bowl2.png": bowl(CREAM_PINK),
        "Spa/shower.png": shower(),
        "Spa/drop.png": water_drop(),
        "Spa/popup/face.png": close_up(),
        "Spa/popup/hair1.png": stray_hairs(1),
        "Spa/popup/hair2.png": stray_hairs(2),
        "Spa/popup/spot.png": dark_spot(),
        "Spa/popup/tweezers.png": tweezers(),
        "Spa/popup/roller.png": roller(),
        "BookButton/cover4.png": book_cover((120, 170, 240), (255, 255, 255)),
        "BookButton/spa.png": book_cover((250, 130, 180), (140, 210, 130)),
        "Spa/bookglow.png": glow(),
    }
    for k, make in TOOLS.items():
        images[f"Spa/Button/{k}.png"] = make()
    for rel, image in images.items():
        save_png(out, rel, image)
    es.write_scene(out, "scenes/Spa.csb", scene_tree(), scene_timeline())
    es.write_scene(out, "scenes/SpaPopUp.csb", popup_tree(), popup_timeline())
    es.write_scene(out, "scenes/BookCakeMaking4.csb", book_tree(), book_timeline())
    sounds(out)
