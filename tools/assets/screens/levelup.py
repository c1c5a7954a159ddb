"""The level-complete panel: a festive plate with a "Well done!" ribbon, the number of the level just
finished, three star slots of which one or two fill with gold, and three big round buttons (home,
play again, next level). Also the level numbers, the star sparkle and the short fanfare.

The panel's editor scene, "levelUpMenu.csb", holds three animations on one timeline: "enter" (the
plate pops in), "star1" (the same entrance, then one gold star) and "star2" (the entrance, then two).
The game plays "enter" and at once one of the star animations in its place, so each star animation
carries the whole entrance itself. They all start at frame 0 and only grow longer, and each star
stays hidden until after the end of every shorter animation.
"""

import math

from PIL import Image, ImageChops

from lib import editor_scene as es, particles, sound
from lib.buttons import arrow_icon, house_icon, round_button
from lib.colour import CREAM, GOLD, HOME_BLUE, NEXT_GREEN, shade
from lib.draw import INK, WHITE, Canvas, save_png, star_points
from lib.lettering import fitted_size, lettering
from lib.output import GeneratorError
from lib.sound import Note, note_freq

SCENE = "scenes/levelUpMenu.csb"
DESIGN = (640, 960)

PLATE_SIZE = (560, 640)
RIM = (244, 112, 178)
RAYS = (255, 232, 196)
SHELF = (255, 226, 238)
AGAIN_ORANGE = (250, 150, 30)
RIBBON = (70, 156, 250)
BUTTON_SIZE = 120
STAR_SIZE = (116, 112)
DIGITS_SIZE = (140, 120)
HEADING_SIZE = (460, 124)

# Where things sit on the plate, in its own space (origin at the lower-left corner, y up).
HEADING_AT = (280, 626)
LEVEL_WORD_Y = 150  # drawn on the plate, from its top edge
LEVEL_AT = (280, 405)
STARS_AT = [(150, 262), (280, 284), (410, 262)]
BUTTONS_Y = 104
BUTTONS_X = {"home": 130, "refresh": 280, "next": 430}


# --- buttons ---------------------------------------------------------------------------------------


def again_icon(d):
    """A circular arrow going round clockwise, its head at the top left pointing onwards."""
    cx, cy, r = 50, 42, 15  # r: the middle of the stroke
    start, end = -30, 235
    a = math.radians(end)
    px, py = cx + r * math.cos(a), cy + r * math.sin(a)
    tx, ty = -math.sin(a), math.cos(a)  # the way round, clockwise on screen
    nx, ny = math.cos(a), math.sin(a)
    head = [(px + tx * 13, py + ty * 13), (px + nx * 11 - tx * 2, py + ny * 11 - ty * 2),
            (px - nx * 11 - tx * 2, py - ny * 11 - ty * 2)]
    # An arc's stroke grows inwards from its radius.
    d.arc(cx, cy, r + 6.5, start, end, INK, 13)
    d.polygon(head, INK)
    d.line(head + [head[0]], INK, 6)
    d.arc(cx, cy, r + 3.25, start, end, WHITE, 6.5)
    d.polygon(head, WHITE)


def home_button():
    return round_button(BUTTON_SIZE, HOME_BLUE, "HOME", house_icon, label_y=79, label_size=13)


def again_button():
    return round_button(BUTTON_SIZE, AGAIN_ORANGE, "AGAIN", again_icon, label_y=79, label_size=13)


def next_button():
    return round_button(BUTTON_SIZE, NEXT_GREEN, "NEXT", arrow_icon, label_y=79, label_size=13)


# --- stars -----------------------------------------------------------------------------------------

def star_shape(c, fill, outline, inner, width):
    w, h = STAR_SIZE
    cx, cy = w / 2, h / 2 + 3
    outer = star_points(cx, cy, 52, 23)
    c.polygon(outer, outline)
    c.line(outer + [outer[0]], outline, 2 * width)
    c.polygon(outer, fill)
    c.polygon(star_points(cx, cy + 2, 38, 17), inner)
    return cx, cy


def gold_star():
    c = Canvas(*STAR_SIZE)
    cx, cy = star_shape(c, (255, 196, 30), INK, (255, 222, 80), 4.5)
    c.ellipse(cx - 13, cy - 27, cx - 5, cy - 11, (255, 255, 255, 150))
    return c.image()


def empty_star():
    """A slot waiting for its star: pale and soft-edged, so the gold one is clearly the prize."""
    c = Canvas(*STAR_SIZE)
    star_shape(c, (222, 216, 238), (150, 140, 188), (206, 198, 226), 4.0)
    return c.image()


# --- the plate and its ribbon ----------------------------------------------------------------------

# Confetti on the plate's face around the "LEVEL" word: (x, y, colour, turn in degrees).
CONFETTI = [
    (78, 78, (70, 156, 250), 20), (118, 128, (250, 96, 170), -35), (70, 196, (255, 196, 30), 60),
    (482, 80, (60, 185, 75), -20), (446, 132, (255, 196, 30), 35), (492, 200, (250, 96, 170), -60),
    (132, 230, (60, 185, 75), 10), (430, 236, (70, 156, 250), -15),
]


def confetto(c, x, y, colour, turn):
    a = math.radians(turn)
    ux, uy = math.cos(a) * 9, math.sin(a) * 9
    vx, vy = -math.sin(a) * 4, math.cos(a) * 4
    pts = [(x - ux - vx, y - uy - vy), (x + ux - vx, y + uy - vy), (x + ux + vx, y + uy + vy),
           (x - ux + vx, y - uy + vy)]
    c.polygon(pts, colour)


def plate():
    """The panel: a pink candy rim with light bulbs, a gold trim, and a cream face with soft rays
    behind the level number, a shelf for the stars and the word LEVEL."""
    w, h = PLATE_SIZE
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 50, INK)
    c.rounded(6, 12, w - 6, h - 6, 46, shade(RIM, 0.75))
    c.rounded(6, 6, w - 6, h - 12, 46, RIM)
    c.rounded(44, 10, w - 44, 22, 6, (255, 255, 255, 80))
    c.rounded(24, 24, w - 24, h - 28, 32, INK)
    c.rounded(27, 27, w - 27, h - 31, 30, GOLD)
    c.rounded(33, 33, w - 33, h - 37, 25, INK)
    c.rounded(36, 36, w - 36, h - 40, 23, CREAM)
    bulbs = []
    for x in range(64, w - 50, 36):
        bulbs += [(x, 15), (x, h - 18)]
    for y in range(70, h - 56, 36):
        bulbs += [(15, y), (w - 15, y)]
    for i, (x, y) in enumerate(bulbs):
        c.circle(x, y, 4.5, WHITE if i % 4 < 2 else (255, 240, 130))
    image = c.image()

    # Rays from behind the number, kept inside the cream face.
    rays = Canvas(w, h)
    ox, oy = LEVEL_AT[0], h - LEVEL_AT[1]
    for i in range(18):
        a0 = 2 * math.pi * i / 18
        a1 = a0 + math.pi / 18
        rays.polygon([(ox, oy), (ox + 700 * math.cos(a0), oy + 700 * math.sin(a0)),
                      (ox + 700 * math.cos(a1), oy + 700 * math.sin(a1))], RAYS)
    face = Canvas(w, h)
    face.rounded(36, 36, w - 36, h - 40, 23, WHITE)
    rays_image = rays.image()
    rays_image.putalpha(ImageChops.multiply(rays_image.getchannel("A"), face.image().getchannel("A")))
    image.alpha_composite(rays_image)

    top = Canvas(w, h)
    (sx0, _), (_, sy1) = STARS_AT[0], STARS_AT[1]
    shelf_top, shelf_bottom = h - sy1 - 64, h - STARS_AT[0][1] + 62
    top.rounded(sx0 - 92, shelf_top, w - sx0 + 92, shelf_bottom, 66, (246, 168, 204))
    top.rounded(sx0 - 89, shelf_top + 3, w - sx0 + 89, shelf_bottom - 3, 63, SHELF)
    for x, y, colour, turn in CONFETTI:
        confetto(top, x, y, colour, turn)
    word = "LEVEL"
    lettering(top, word, w / 2, LEVEL_WORD_Y, fitted_size(word, 44, 260, 7), (110, 190, 255), (40, 104, 226),
              outline_width=4.5)
    image.alpha_composite(top.image())
    return image


def heading():
    """A blue ribbon with folded tails across the top of the plate, "Well done!" on it."""
    w, h = HEADING_SIZE
    c = Canvas(w, h)
    tail = shade(RIBBON, 0.72)
    fold = shade(RIBBON, 0.5)
    left = [(6, 40), (84, 40), (84, 108), (6, 108), (30, 74)]
    right = [(w - x, y) for x, y in left]
    for shape in (left, right):
        c.polygon(shape, INK)
        c.line(shape + [shape[0]], INK, 8)
        c.polygon(shape, tail)
    for f in ([(56, 92), (84, 92), (84, 110)], [(w - 56, 92), (w - 84, 92), (w - 84, 110)]):
        c.polygon(f, INK)
        c.line(f + [f[0]], INK, 6)
        c.polygon(f, fold)
    c.rounded(48, 12, w - 48, 96, 20, INK)
    c.rounded(52, 16, w - 52, 92, 17, RIBBON)
    c.rounded(64, 20, w - 64, 36, 8, (255, 255, 255, 70))
    text = "Well done!"
    lettering(c, text, w / 2, 53, fitted_size(text, 52, w - 120, 7), WHITE, (255, 226, 120), outline_width=4.5,
              rim=None)
    return c.image()


def digits(number):
    """The level number, big and bold: gold to orange with a white rim and a dark outline."""
    w, h = DIGITS_SIZE
    c = Canvas(w, h)
    text = str(number)
    size = fitted_size(text, 106, w - 8, outline_width=8)
    lettering(c, text, w / 2, h / 2 + 2, size, (255, 224, 70), (255, 128, 24), outline_width=5.5, rim_width=2.5)
    return c.image()


def shade_square():
    """Dims the finished scene behind the panel (scaled up to the whole screen)."""
    return Image.new("RGBA", (8, 8), INK[:3] + (255,))


def sparkle_texture():
    """A four-point twinkle, white in the middle with a grey rim: tinted gold by the emitter, the rim
    comes out a deeper gold, so the twinkles stand out on the pale plate."""
    c = Canvas(32, 32)
    c.polygon(star_points(16, 16, 15.5, 5.5, points=4, turn=-90), (150, 150, 150))
    c.polygon(star_points(16, 16, 12.5, 3.5, points=4, turn=-90), WHITE)
    c.circle(16, 16, 4, WHITE)
    return c.image()


# Gold twinkles thrown out of an awarded star, all the while the panel is shown. The game starts the
# effect with the panel; the timeline keeps each one hidden until its star has landed.
STAR_SPARKLE = {
    "maxParticles": 28,
    "emissionRate": 20.0,
    "duration": -1.0,
    "sourcePositionVariancex": 26.0, "sourcePositionVariancey": 26.0,
    "angle": 90.0, "angleVariance": 180.0,
    "speed": 85.0, "speedVariance": 30.0,
    "gravityy": -50.0,
    "particleLifespan": 1.0, "particleLifespanVariance": 0.3,
    "startParticleSize": 32.0, "startParticleSizeVariance": 8.0,
    "finishParticleSize": 8.0, "finishParticleSizeVariance": 3.0,
    "rotationStartVariance": 45.0,
    "rotationEnd": 120.0, "rotationEndVariance": 60.0,
    **particles.colour("start", 1.0, 0.86, 0.32, 1.0, (0.0, 0.12, 0.3, 0.0)),
    **particles.colour("finish", 1.0, 0.6, 0.2, 0.0),
    "blendFuncSource": particles.GL_SRC_ALPHA, "blendFuncDestination": particles.GL_ONE_MINUS_SRC_ALPHA,
    "textureFileName": "sparkle.png",
}


# --- the editor scene ------------------------------------------------------------------------------

FPS = 60
ENTER_END = 36  # the plate, the ribbon and the number are all in place
STAR_POPS = [38, 64]  # first frame of each gold star's pop (hidden before it)
STAR1_END = 62
STAR2_END = 88


def panel_tree():
    stars = [es.sprite(f"slot{i + 1}", "levelUp/starEmpty.png", at) for i, at in enumerate(STARS_AT)]
    stars += [es.sprite(f"star{i + 1}", "levelUp/starGold.png", at, visible=False) for i, at in enumerate(STARS_AT)]
    sparkles = [es.particle(f"particleStar{i + 1}", "levelUp/starSparkle.plist", at, z=1)
                for i, at in enumerate(STARS_AT)]
    buttons = [es.sprite(name, f"levelUp/{name}.png", (x, BUTTONS_Y)) for name, x in BUTTONS_X.items()]
    bg = es.sprite("bg", "levelUp/plate.png", (DESIGN[0] / 2, DESIGN[1] / 2), children=[
        es.sprite("heading", "levelUp/heading.png", HEADING_AT),
        es.sprite("level", "levelupNumebrs/lev-1.png", LEVEL_AT),
        *stars, *sparkles, *buttons,
    ], size=list(PLATE_SIZE))
    shade_node = es.sprite("shade", "levelUp/shade.png", (DESIGN[0] / 2, DESIGN[1] / 2),
                           scale=[DESIGN[0] / 8, DESIGN[1] / 8], opacity=0)
    return es.node("levelUpMenu", size=DESIGN, children=[shade_node, bg])


def pop(start, overshoot, settle, big=1.2):
    """Scale keys: nothing until `start`, grows past full size by `overshoot`, settles at `settle`."""
    return [es.key(0, [0, 0]), es.key(start, [0, 0], "cubicOut"), es.key(overshoot, [big, big], "sineInOut"),
            es.key(settle, [1, 1])]


def panel_timeline():
    tracks = [
        es.track("shade", "opacity", [es.key(0, 0, "sineInOut"), es.key(20, 130)]),
        es.track("bg", "scale", [es.key(0, [0, 0], "cubicOut"), es.key(20, [1.1, 1.1], "sineInOut"),
                                 es.key(30, [1, 1])]),
        es.track("bg", "rotation", [es.key(0, -12, "cubicOut"), es.key(20, 3, "sineInOut"), es.key(30, 0)]),
        es.track("bg/heading", "scale", pop(10, 24, 34, 1.15)),
        es.track("bg/level", "scale", pop(12, 26, 34)),
    ]
    for i, start in enumerate(STAR_POPS):
        star, sparkle = f"bg/star{i + 1}", f"bg/particleStar{i + 1}"
        tracks += [
            es.track(star, "visible", [es.key(0, False), es.key(start, True)]),
            es.track(star, "scale", pop(start, start + 10, start + 18, 1.3)),
            es.track(star, "rotation", [es.key(0, -120), es.key(start, -120, "cubicOut"), es.key(start + 14, 0)]),
            es.track(sparkle, "visible", [es.key(0, False), es.key(start + 6, True)]),
        ]
    animations = [
        {"name": "enter", "start": 0, "end": ENTER_END},
        {"name": "star1", "start": 0, "end": STAR1_END},
        {"name": "star2", "start": 0, "end": STAR2_END},
    ]
    return {"fps": FPS, "duration": STAR2_END, "animations": animations, "tracks": tracks}


def check_timing():
    """Each star must still be hidden at the last frame of every animation that does not award it,
    and have landed before the end of those that do."""
    awards = {"enter": (ENTER_END, 0), "star1": (STAR1_END, 1), "star2": (STAR2_END, 2)}
    for number, start in enumerate(STAR_POPS, 1):
        for name, (end, count) in awards.items():
            if number <= count and start + 18 > end:
                raise GeneratorError(f"{SCENE}: star {number} has not landed by the end of {name}")
            if number > count and start <= end:
                raise GeneratorError(f"{SCENE}: star {number} shows in {name}")


# --- the fanfare -----------------------------------------------------------------------------------

def fanfare():
    """A bright little "ta-da": a rising arpeggio, a held major chord and two twinkles on top."""
    brass = dict(shape=sound.triangle, overtone=0.35, attack=0.01, decay=0.08, sustain=0.75, release=0.12)
    notes = []
    for i, name in enumerate(("G4", "C5", "E5")):
        notes.append(Note(start=0.13 * i, length=0.1, freq=note_freq(name), gain=0.45, **brass))
    notes.append(Note(start=0.39, length=0.22, freq=note_freq("G5"), gain=0.45, **brass))
    notes.append(Note(start=0.66, length=0.1, freq=note_freq("E5"), gain=0.4, **brass))
    chord_at = 0.8
    for name, gain in (("C6", 0.42), ("G5", 0.3), ("E5", 0.28), ("C5", 0.26)):
        notes.append(Note(start=chord_at, length=0.75, freq=note_freq(name), gain=gain, shape=sound.triangle,
                          overtone=0.3, attack=0.015, decay=0.25, sustain=0.6, release=0.4))
    notes.append(Note(start=chord_at, length=0.9, freq=note_freq("C3"), gain=0.35, shape=sound.sine, attack=0.02,
                      decay=0.4, sustain=0.5, release=0.4))
    for start, name in ((1.25, "G6"), (1.4, "C7")):
        notes.append(Note(start=start, length=0.05, freq=note_freq(name), gain=0.22, attack=0.003, decay=0.04,
                          sustain=0.4, release=0.3, overtone=0.2))
    return sound.render(notes, 2.0)


IMAGES = {
    "levelUp/plate.png": plate,
    "levelUp/heading.png": heading,
    "levelUp/home.png": home_button,
    "levelUp/refresh.png": again_button,
    "levelUp/next.png": next_button,
    "levelUp/starGold.png": gold_star,
    "levelUp/starEmpty.png": empty_star,
    "levelUp/shade.png": shade_square,
    "levelUp/sparkle.png": sparkle_texture,
}


def generate(out):
    for rel, make in IMAGES.items():
        save_png(out, rel, make())
    for number in range(1, 11):
        save_png(out, f"levelupNumebrs/lev-{number}.png", digits(number))
    particles.write_plist(out, "levelUp/starSparkle.plist", STAR_SPARKLE)
    check_timing()
    es.write_scene(out, SCENE, panel_tree(), panel_timeline())
    sound.write_mp3(out, "sounds/congratulation2.mp3", fanfare())
