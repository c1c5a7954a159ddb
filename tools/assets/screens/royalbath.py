"""The royal bath (level 5): the princess sits in a golden tub, seen from the front, in a tiled bath
room with two ceiling fans; the six tools stand down the right edge and the two sponges lie on the
rug in front of the tub. Also the four floating flowers ("Flower1.csb" - "Flower4.csb"), the hair
dryer ("Drayer.csb"), the level's book badge ("BookRoyalBath.csb"), the wave frames and the sounds.

"RoyalBath.csb" is as big as the screen and placed at (0, 0), so its coordinates are the screen's:

| child | what it is |
| --- | --- |
| "bg" | the bath room: tiles, a window, the rug |
| "fan1", "fan2" | ceiling fans; the game turns them |
| "girl" | an instance of "girl.csb", sitting in the tub |
| "tub" | the front of the tub, over her legs |
| "wavewater1", "wavewater2" | the water's surface; the game plays their frames |
| "bubble" | the shampoo foam on her hair, transparent until sponge 1 rubs it |
| "Hairgel" | the gel on her hair, transparent until sponge 2 rubs it |
| "flower1" - "flower4" | flowers on the water, hidden until the flower tap |
| "Drayer" | the hair dryer over her head, hidden until the dryer tap |
| "shampoo", "gelpot" | the bottles that pour in "ShampooDrop" and "jellDrop" |
| "water" | the shower head and its drops, seen in "waterDropAnimation" and "waterDropAnimation1" |
| "btn1" - "btn6" | flowers, shampoo, shower, hair gel, towel (no role), dryer; slide in with "ButtonCome" |
| "Sponage1", "Sponage2" | the sponges at the game's rest positions; the game moves them |
"""

import math

from lib import editor_scene as es, sound
from lib.colour import GOLD, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.jingles import noise, twinkle
from lib.shapes import heart_points, sy, tiled_wall
from lib.spoken import with_word

SCREEN = (640, 960)
W, H = SCREEN
FPS = 60

GIRL_AT = (330, 330)
GIRL_SCALE = 0.6
HAIR_CENTRE = (330, 690)
TUB_TOP = 420
SPONGE_RESTS = {1: (207.45, 130.48), 2: (324.43, 95.73)}
BTN_X = 572
BTN_OFF_X = 720  # where the tools wait, right of the screen, until "ButtonCome"
BTN_Y = {1: 880, 2: 770, 3: 660, 4: 550, 5: 440, 6: 330}
FLOWERS = {1: (210, 400), 2: (290, 385), 3: (380, 392), 4: (455, 402)}
FANS = {1: (230, 905), 2: (420, 905)}
WAVE_FRAMES = 16
BOOK_SIZE = 180

CLIPS = {
    "ButtonCome": (0, 60),
    "ShampooDrop": (70, 190),
    "waterDropAnimation": (200, 440),
    "jellDrop": (450, 570),
    "waterDropAnimation1": (580, 820),
}
# The game owns these nodes' position, scale, opacity or visibility: the timeline leaves them alone.
CODE_OWNED = {"Sponage1", "Sponage2", "bubble", "Hairgel", "Drayer", "flower1", "flower2", "flower3", "flower4"}

TILE = (200, 226, 250)
TILE_LINE = (170, 200, 236)
RUG = (240, 170, 200)
TUB = (250, 246, 236)
WATER = (120, 196, 255)
FOAM = (255, 255, 255)
GEL = (150, 230, 170)
SPONGE = {1: (255, 224, 110), 2: (255, 160, 190)}


def room():
    c = tiled_wall(W, H, TILE, TILE_LINE)
    outlined(c, [("rounded", 170, sy(840), 300, sy(700), 12)], (190, 230, 255), width=4)
    c.rect(233, sy(840), 237, sy(700), INK)
    c.ellipse(52, sy(228), 528, sy(12), INK)
    c.ellipse(60, sy(220), 520, sy(20), RUG)
    return c.image()


def fan():
    c = Canvas(120, 120)
    for a, b in ((0, 0), (1, 1)):
        pts = [(60, 60), (60 + (50 if a else 0), 60 - (0 if a else 50)), (60 + (40 if a else 14), 60 - (14 if a else 40))]
        outlined(c, [("polygon", pts)], (230, 230, 240), width=3)
        pts = [(60, 60), (60 - (50 if b else 0), 60 + (0 if b else 50)), (60 - (40 if b else 14), 60 + (14 if b else 40))]
        outlined(c, [("polygon", pts)], (230, 230, 240), width=3)
    outlined(c, [("circle", 60, 60, 12)], GOLD, width=3)
    return c.image()


def tub():
    # Tall enough to hide her from the waist down, its feet below the screen's edge: a white tub with a
    # gold rim, a rounded belly and gold feet.
    c = Canvas(460, 470)
    outlined(c, [("rounded", 6, 6, 454, 300, 50), ("rounded", 26, 150, 434, 430, 150)], TUB, width=5)
    outlined(c, [("rounded", 0, 6, 460, 40, 18)], GOLD, width=4)
    for x in (90, 370):
        outlined(c, [("circle", x, 446, 20)], GOLD, width=4)
    for x, y, r in ((110, 140, 14), (150, 180, 9), (340, 130, 11), (372, 168, 7)):
        outlined(c, [("circle", x, y, r)], (225, 240, 255), width=2)
    return c.image()


def wave(frame, width, height, colour):
    c = Canvas(width, height)
    pts = [(0, height)]
    for x in range(0, width + 1, 10):
        pts.append((x, height / 2 + (height / 4) * math.sin(2 * math.pi * (x / 80 + frame / WAVE_FRAMES))))
    pts.append((width, height))
    c.polygon(pts, colour)
    return c.image()


def blob(width, height, colour, seed):
    c = Canvas(width, height)
    c.ellipse(8, height * 0.3, width - 8, height - 6, colour)
    for i in range(6):
        x = 20 + (width - 40) * i / 5
        c.circle(x, height * 0.35 + 10 * ((i + seed) % 2), 18, colour)
    return c.image()


def flower(k):
    c = Canvas(70, 70)
    colour = [(255, 120, 170), (255, 180, 80), (200, 140, 255), (255, 90, 110)][k - 1]
    outlined(c, [("polygon", star_points(35, 35, 32, 14, points=5 + k % 2))], colour, width=3)
    c.circle(35, 35, 9, GOLD)
    return c.image()


def dryer():
    c = Canvas(160, 160)
    outlined(c, [("rounded", 10, 30, 120, 90, 26)], (255, 140, 190), width=4)
    outlined(c, [("rounded", 60, 80, 90, 150, 10)], (255, 140, 190), width=4)
    outlined(c, [("rounded", 116, 40, 150, 80, 8)], (230, 230, 240), width=3)
    return c.image()


def gust():
    c = Canvas(80, 40)
    for y in (8, 20, 32):
        c.line([(4, y), (76, y)], WHITE, 4)
    return c.image()


def bottle(colour):
    c = Canvas(70, 120)
    outlined(c, [("rounded", 10, 30, 60, 116, 12)], colour, width=4)
    outlined(c, [("rounded", 24, 4, 46, 32, 4)], WHITE, width=3)
    return c.image()


def drop(colour):
    c = Canvas(24, 32)
    outlined(c, [("polygon", [(12, 2), (22, 20), (12, 30), (2, 20)])], colour, width=2)
    return c.image()


def shower_head():
    c = Canvas(140, 80)
    outlined(c, [("rounded", 10, 30, 130, 70, 16)], (200, 210, 220), width=4)
    c.rect(60, 0, 80, 32, (170, 180, 190))
    return c.image()


def sponge(k):
    c = Canvas(100, 70)
    outlined(c, [("rounded", 4, 4, 96, 66, 18)], SPONGE[k], width=4)
    for x, y in ((26, 24), (56, 40), (76, 22), (36, 50)):
        c.circle(x, y, 5, shade(SPONGE[k], 0.8))
    return c.image()


TOOL = 84


def tool(colour, draw):
    c = Canvas(TOOL, TOOL)
    m = TOOL / 2
    c.circle(m, m, m - 1, INK)
    c.circle(m, m, m - 4, WHITE)
    c.circle(m, m, m - 8, colour)
    draw(c)
    return c.image()


def flower_icon(c):
    # Five round petals and a gold heart: the flowers for the water.
    for i in range(5):
        a = math.radians(-90 + 72 * i)
        outlined(c, [("circle", 42 + 13 * math.cos(a), 42 + 13 * math.sin(a), 10)], (255, 120, 170), width=2)
    c.circle(42, 42, 8, GOLD)


def shampoo_icon(c):
    # A bottle with a pump and a bubble: the shampoo.
    outlined(c, [("rounded", 30, 34, 54, 68, 7), ("rounded", 36, 24, 48, 36, 2), ("rounded", 40, 16, 58, 22, 2)],
             (140, 190, 255), width=3)
    c.rect(34, 46, 50, 54, WHITE)
    outlined(c, [("circle", 22, 30, 6)], FOAM, width=2)


def shower_icon(c):
    # A shower head with water falling from it.
    outlined(c, [("rounded", 18, 20, 66, 36, 8), ("rounded", 38, 12, 46, 22, 2)], (200, 210, 220), width=3)
    for x in (26, 38, 50, 62):
        outlined(c, [("polygon", [(x - 1, 44), (x + 4, 54), (x - 1, 60), (x - 6, 54)])], WATER, width=2)


def gel_icon(c):
    # A squeezed tube of green hair gel.
    outlined(c, [("polygon", [(24, 30), (56, 22), (62, 48), (30, 56)]), ("rounded", 58, 30, 70, 44, 3)], GEL, width=3)
    c.line([(30, 36), (54, 30)], WHITE, 3)


def towel_icon(c):
    # A folded towel (it has no part in the bath).
    outlined(c, [("rounded", 20, 26, 64, 60, 6)], RUG, width=3)
    c.rect(22, 36, 62, 42, WHITE)


def dryer_icon(c):
    # A hair dryer with its handle down.
    outlined(c, [("rounded", 18, 24, 56, 46, 11), ("rounded", 34, 40, 46, 68, 5), ("rounded", 54, 28, 68, 42, 3)],
             (255, 140, 190), width=3)
    for y in (28, 35, 42):
        c.line([(70, y), (76, y)], WHITE, 2)


TOOLS = {
    1: ((255, 226, 238), flower_icon),
    2: ((255, 240, 196), shampoo_icon),
    3: ((206, 232, 255), shower_icon),
    4: ((220, 250, 228), gel_icon),
    5: ((255, 224, 234), towel_icon),
    6: ((255, 234, 244), dryer_icon),
}


def book_cover():
    s = BOOK_SIZE
    c = Canvas(s, s)
    outlined(c, [("rounded", 22, 16, s - 16, s - 14, 12)], (120, 200, 250), width=4)
    c.rect(22, 16, 40, s - 14, shade((120, 200, 250), 0.8))
    outlined(c, [("polygon", heart_points(s / 2 + 10, s / 2 - 6, 56))], (255, 255, 255), width=3)
    c.polygon(star_points(s - 40, 44, 16, 7), GOLD)
    return c.image()


def scene_tree():
    children = [
        es.sprite("bg", "RoyalBath/bg.png", (W / 2, H / 2), z=0),
        es.node("girl", position=GIRL_AT, type="file", file="girl.csb", scale=[GIRL_SCALE, GIRL_SCALE], z=1),
        es.sprite("bubble", "RoyalBath/bubble.png", HAIR_CENTRE, z=2, opacity=0),
        es.sprite("Hairgel", "RoyalBath/hairgel.png", HAIR_CENTRE, z=2, opacity=0),
        es.sprite("wavewater2", "RoyalBath/wavesSmall/1.png", (330, TUB_TOP - 10), z=3),
        es.sprite("tub", "RoyalBath/tub.png", (330, TUB_TOP - 235), z=4),
        es.sprite("wavewater1", "RoyalBath/wave/1.png", (330, TUB_TOP - 20), z=5),
        es.node("Drayer", position=(HAIR_CENTRE[0] + 40, HAIR_CENTRE[1] + 160), type="file", file="Drayer.csb",
                visible=False, z=7),
        es.sprite("shampoo", "RoyalBath/shampoo.png", (330, 900), z=7, visible=False, children=[
            es.sprite("drop", "RoyalBath/dropShampoo.png", (35, -10))]),
        es.sprite("gelpot", "RoyalBath/gelpot.png", (330, 900), z=7, visible=False, children=[
            es.sprite("drop", "RoyalBath/dropGel.png", (35, -10))]),
        es.node("water", position=(HAIR_CENTRE[0], HAIR_CENTRE[1] + 230), visible=False, z=7, children=[
            es.sprite("head", "RoyalBath/shower.png", (0, 0)),
            es.node("drops", position=(0, 0), children=[
                es.sprite(f"drop{i}", "RoyalBath/dropWater.png", (-50 + 20 * i, -40 - 24 * (i % 2))) for i in range(6)
            ]),
        ]),
    ]
    for k, at in FANS.items():
        children.append(es.sprite(f"fan{k}", "RoyalBath/fan.png", at, z=1))
    for k, at in FLOWERS.items():
        children.append(es.node(f"flower{k}", position=at, type="file", file=f"Flower{k}.csb", visible=False, z=6))
    for k, y in BTN_Y.items():
        children.append(es.sprite(f"btn{k}", f"RoyalBath/btn/{k}.png", (BTN_OFF_X, y), z=8))
    for k, at in SPONGE_RESTS.items():
        children.append(es.sprite(f"Sponage{k}", f"RoyalBath/sponge{k}.png", at, z=8))
    return es.node("RoyalBath", size=SCREEN, children=children)


def pour(node, start, end):
    """A bottle comes in above her head, tips, lets a drop fall on her hair and goes."""
    return [
        es.track(node, "visible", [es.key(0, False), es.key(start, True), es.key(end, False)]),
        es.track(node, "rotation", [es.key(start, 0, "sineInOut"), es.key(start + 30, 150), es.key(end - 20, 150, "sineInOut"),
                                    es.key(end, 0)]),
        es.track(f"{node}/drop", "position", [es.key(start, [35, -10]), es.key(start + 30, [35, -10]),
                                              es.key(end - 20, [35, 200])]),
    ]


def scene_timeline():
    s, e = CLIPS["ButtonCome"]
    tracks = [es.track(f"btn{k}", "position", [es.key(s + 5 * (k - 1), [BTN_OFF_X, y], "bounceOut"),
                                                es.key(e, [BTN_X, y])]) for k, y in BTN_Y.items()]
    tracks += pour("shampoo", *CLIPS["ShampooDrop"])
    tracks += pour("gelpot", *CLIPS["jellDrop"])
    shown, drops = [es.key(0, False)], []
    for clip in ("waterDropAnimation", "waterDropAnimation1"):
        start, end = CLIPS[clip]
        shown += [es.key(start, True), es.key(end, False)]
        for f in range(start, end, 30):
            drops += [es.key(f, [0, 0]), es.key(f + 29, [0, -130])]
    tracks += [es.track("water", "visible", shown), es.track("water/drops", "position", drops)]
    for t in tracks:
        assert t["node"] not in CODE_OWNED, t["node"]
    return {"fps": FPS, "duration": max(e for _, e in CLIPS.values()),
            "animations": [{"name": n, "start": s, "end": e} for n, (s, e) in CLIPS.items()], "tracks": tracks}


def flower_file(k):
    tree = es.node(f"Flower{k}", size=[70, 70], anchor=[0.5, 0.5], children=[
        es.sprite("petals", f"RoyalBath/flower{k}.png", (35, 35))])
    bob = 90 + 10 * k
    timeline = {"fps": FPS, "duration": bob, "animations": [{"name": "FlowerAnimation", "start": 0, "end": bob}],
                "tracks": [
                    es.track("petals", "position", [es.key(0, [35, 35], "sineInOut"), es.key(bob // 2, [35, 43], "sineInOut"),
                                                    es.key(bob, [35, 35])]),
                    es.track("petals", "rotation", [es.key(0, -8, "sineInOut"), es.key(bob // 2, 8, "sineInOut"),
                                                    es.key(bob, -8)]),
                ]}
    return tree, timeline


def dryer_file():
    tree = es.node("Drayer", size=[160, 160], anchor=[0.5, 0.5], children=[
        es.sprite("dryer", "RoyalBath/dryer.png", (80, 80), z=1),
        es.sprite("gust", "RoyalBath/gust.png", (20, 20), z=0, opacity=0),
    ])
    timeline = {"fps": FPS, "duration": 40, "animations": [{"name": "dryerAnimation", "start": 0, "end": 40}],
                "tracks": [
                    es.track("dryer", "rotation", [es.key(0, -4, "sineInOut"), es.key(20, 4, "sineInOut"), es.key(40, -4)]),
                    es.track("gust", "position", [es.key(0, [30, 30]), es.key(40, [-10, -40])]),
                    es.track("gust", "opacity", [es.key(0, 255), es.key(40, 0)]),
                ]}
    return tree, timeline


def book_tree():
    return es.node("BookRoyalBath", size=[BOOK_SIZE, BOOK_SIZE], anchor=[0.5, 0.5], children=[
        es.sprite("book", "BookButton/royalbath.png", (BOOK_SIZE / 2, BOOK_SIZE / 2), z=1),
    ])


def book_timeline():
    return {"fps": FPS, "duration": 120, "animations": [{"name": "BookComplete", "start": 0, "end": 120}],
            "tracks": [
                es.track("book", "scale", [es.key(0, [0.6, 0.6], "elasticInOut"), es.key(40, [1.15, 1.15], "sineInOut"),
                                           es.key(80, [1, 1])]),
                es.track("book", "rotation", [es.key(0, -12, "sineInOut"), es.key(40, 8, "sineInOut"), es.key(80, 0)]),
            ]}


def sounds(out):
    spoken_lines = {
        "sounds/royalBathstart.mp3": (("C5", "E5", "G5", "C6"), "Time for a royal bath!"),
        "sounds/flowerssmil.mp3": (("E5", "G5", "B5"), "Lovely flowers!"),
        "sounds/nice-shampoostr.mp3": (("D5", "F5", "A5"), "Now the shampoo!"),
        "sounds/royalshower.mp3": (("E6", "C6"), "Rinse with the shower!"),
        "sounds/gelstr.mp3": (("G5", "B5", "D6"), "Put on some hair gel!"),
        "sounds/drierstr.mp3": (("A5", "C6", "E6"), "Dry her hair!"),
        "sounds/royalat-last.mp3": (("C5", "E5", "G5", "C6", "E6", "G6"), "Clean and shining!"),
    }
    for rel, (notes, text) in spoken_lines.items():
        sound.write_mp3(out, rel, with_word(twinkle(notes), text, 0.35))
    sound.write_mp3(out, "sounds/when-bubbles.mp3", twinkle(("C6", "E6", "G6", "C7", "G6", "E6"), gap=0.06))
    sound.write_mp3(out, "sounds/rub-shampoo.mp3", noise(0.4, 11, 0.1))
    sound.write_mp3(out, "sounds/shampoo-drop.mp3", noise(1.0, 13, 0.05, swell=False, gain=0.5))
    sound.write_mp3(out, "sounds/showerrrtun.mp3", noise(1.5, 17, 0.5, swell=False, gain=0.5))
    sound.write_mp3(out, "sounds/hair-dryer.mp3", noise(1.0, 19, 0.35, swell=False, gain=0.45))


def generate(out):
    images = {
        "RoyalBath/bg.png": room(),
        "RoyalBath/fan.png": fan(),
        "RoyalBath/tub.png": tub(),
        "RoyalBath/bubble.png": blob(240, 130, FOAM, 0),
        "RoyalBath/hairgel.png": blob(240, 130, GEL, 1),
        "RoyalBath/dryer.png": dryer(),
        "RoyalBath/gust.png": gust(),
        "RoyalBath/shampoo.png": bottle((140, 190, 255)),
        "RoyalBath/gelpot.png": bottle(GEL),
        "RoyalBath/dropShampoo.png": drop((140, 190, 255)),
        "RoyalBath/dropGel.png": drop(GEL),
        "RoyalBath/dropWater.png": drop(WATER),
        "RoyalBath/shower.png": shower_head(),
        "BookButton/royalbath.png": book_cover(),
    }
    for k in (1, 2):
        images[f"RoyalBath/sponge{k}.png"] = sponge(k)
    for k in range(1, 5):
        images[f"RoyalBath/flower{k}.png"] = flower(k)
    for k, (colour, draw) in TOOLS.items():
        images[f"RoyalBath/btn/{k}.png"] = tool(colour, draw)
    for f in range(1, WAVE_FRAMES + 1):
        images[f"RoyalBath/wave/{f}.png"] = wave(f, 480, 60, (*WATER, 220))
        images[f"RoyalBath/wavesSmall/{f}.png"] = wave(f + 8, 420, 40, (*shade(WATER, 0.85), 200))
    for rel, image in images.items():
        save_png(out, rel, image)
    es.write_scene(out, "scenes/RoyalBath.csb", scene_tree(), scene_timeline())
    for k in range(1, 5):
        es.write_scene(out, f"scenes/Flower{k}.csb", *flower_file(k))
    es.write_scene(out, "scenes/Drayer.csb", *dryer_file())
    es.write_scene(out, "scenes/BookRoyalBath.csb", book_tree(), book_timeline())
    sounds(out)
