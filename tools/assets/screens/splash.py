"""The maker's splash: a little theatre (curtains, bunting, a spotlight) with a round candy podium on
which the letters of "Quindle" arrive one by one - dropping in, popping up, flying in from the sides -
then the whole word bounces, the star lands on the i, a ribbon unrolls on the podium, a shine runs
across the letters and twinkles settle around them. Also the confetti that shoots up from the podium
and the jingle with the maker's name sung out in it.

"splashPortQuindle.csb" is as big as the screen and is placed centred on it, so its own coordinates
are the screen's design points. Its one animation, "timeLineSN", plays once and ends on the held pose.
"""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from lib import editor_scene as es, particles, sound, spoken
from lib.colour import GOLD, mix, shade
from lib.draw import INK, SUPERSAMPLE, WHITE, Canvas, outlined, save_png, star_points
from lib.lettering import WordLayout, fitted_size, lettering
from lib.output import GeneratorError
from lib.sound import Note, note_freq

SCENE = "scenes/splashPortQuindle.csb"
SCREEN = (640, 960)

WORD = "Qu\u0131ndle"  # a dotless i: the star that lands on it is its dot
WORD_WIDTH = 430  # the letters' advance, so the word sits well inside the podium's top
WORD_SIZE = 120  # the largest size tried
# A candy colour per letter: (top, bottom) of the fill.
LETTER_COLOURS = [
    ((186, 132, 255), (112, 64, 214)),  # Q purple
    ((255, 140, 200), (230, 56, 146)),  # u pink
    ((255, 204, 80), (250, 128, 24)),  # i orange
    ((140, 230, 110), (44, 168, 64)),  # n green
    ((120, 200, 255), (40, 110, 230)),  # d blue
    ((255, 130, 120), (222, 44, 60)),  # l red
    ((255, 226, 90), (236, 164, 20)),  # e gold
]

PODIUM_SIZE = (500, 250)
PODIUM_AT = (320, 370)
PODIUM_TOP = 60  # the middle of the podium's top, from the image's upper edge
LOGO_AT = (320, 442)  # the word's baseline, on the back half of the podium's top
TAGLINE_SIZE = (320, 70)
TAGLINE_AT = (320, 318)
HALO_SIZE = (640, 380)
SPOTLIGHT_SIZE = (600, 760)
SPOTLIGHT_AT = (320, 560)
STAR_SIZE = 48
TWINKLE_SIZE = 56
SHINE_FRAMES = 10

CURTAIN = (196, 30, 74)
PODIUM_RED = (236, 70, 128)
PODIUM_TOP_FACE = (255, 236, 200)
SKY_TOP = (34, 20, 84)
SKY_BOTTOM = (108, 54, 170)
FLOOR = (66, 30, 104)
BUNTING = [(250, 96, 170), (255, 206, 48), (80, 180, 250), (96, 210, 96), (186, 132, 255)]


# --- the word's layout -----------------------------------------------------------------------------


def layout():
    size = fitted_size(WORD, WORD_SIZE, WORD_WIDTH)
    return WordLayout(WORD, size)


def letter_image(word, i):
    c = Canvas(word.letter_width(i), word.height)
    top, bottom = LETTER_COLOURS[i]
    lettering(c, word.word[i], c.width / 2, c.height / 2, word.size, top, bottom, outline_width=6,
              rim_width=2.5, shadow=0.5)
    image = c.image()
    check_inside(image, f"splash letter {word.word[i]!r}")
    return image


def check_inside(image, what):
    """A letter cut off at its canvas edge would show as a hard line on screen."""
    alpha = image.getchannel("A")
    w, h = image.size
    for box in ((0, 0, w, 1), (0, h - 1, w, h), (0, 0, 1, h), (w - 1, 0, w, h)):
        if alpha.crop(box).getbbox() is not None:
            raise GeneratorError(f"{what} touches the edge of its image")


def shine_image(word, step):
    """One frame of the shine: a slanted band of light, `step` of SHINE_FRAMES - 1 of the way across,
    showing only where the letters are."""
    w, h = word.word_width(), word.height
    s = SUPERSAMPLE
    mask = Image.new("L", (w * s, h * s), 0)
    draw = ImageDraw.Draw(mask)
    for i, letter in enumerate(word.word):
        x = w / 2 + word.centre_x(i)
        draw.text((x * s, h / 2 * s), letter, font=word.face, fill=255, anchor="mm", stroke_width=int(2.5 * s),
                  stroke_fill=255)
    mask = mask.resize((w, h), Image.BOX)
    band = Image.new("L", (w, h), 0)
    slant = 0.45 * h
    x = -90 + (w + 180) * step / (SHINE_FRAMES - 1)
    ImageDraw.Draw(band).polygon([(x, 0), (x + 46, 0), (x + 46 - slant, h), (x - slant, h)], fill=230)
    ImageDraw.Draw(band).polygon([(x + 62, 0), (x + 74, 0), (x + 74 - slant, h), (x + 62 - slant, h)], fill=150)
    band = band.filter(ImageFilter.GaussianBlur(4))
    light = Image.new("RGBA", (w, h), (255, 255, 240, 0))
    light.putalpha(ImageChops.multiply(band, mask))
    return light


# --- the stage -------------------------------------------------------------------------------------

def backdrop():
    """The theatre: a violet sky lit warm from behind the podium, soft rays, twinkles, red curtains
    tied back at the sides, a scalloped valance with a gold fringe, bunting and a stage floor."""
    w, h = SCREEN
    glow_x, glow_y = PODIUM_AT[0], h - LOGO_AT[1] - 60
    sky = Image.new("RGB", SCREEN)
    px = sky.load()
    for y in range(h):
        base = mix(SKY_TOP, SKY_BOTTOM, min(1.0, y / (h * 0.72)))
        for x in range(w):
            dx, dy = x + 0.5 - glow_x, y + 0.5 - glow_y
            d = math.hypot(dx, dy)
            glow = max(0.0, 1.0 - d / 520) ** 2
            ray = 0.5 + 0.5 * math.cos(18 * math.atan2(dy, dx))
            colour = mix(base, (255, 160, 210), 0.55 * glow)
            px[x, y] = mix(colour, (255, 255, 255), 0.07 * ray * min(1.0, d / 160))
    image = sky.convert("RGBA")

    c = Canvas(w, h)
    # Stage floor: the boards' front edge, a band of planks, the light under the podium.
    floor_top = 770
    c.rect(0, floor_top, w, h, FLOOR)
    for y in range(floor_top + 26, h, 34):
        c.rect(0, y, w, y + 3, shade(FLOOR, 0.8))
    c.ellipse(60, floor_top - 30, w - 60, floor_top + 90, (255, 200, 240, 70))
    c.rect(0, floor_top - 6, w, floor_top + 4, (255, 255, 255, 60))
    # Twinkles in the sky, placed by hand so the letters keep a quiet patch.
    for x, y, r in ((120, 230, 9), (520, 210, 11), (210, 150, 6), (430, 140, 7), (320, 250, 6), (90, 420, 6),
                    (560, 400, 8), (170, 330, 5), (470, 320, 5), (300, 175, 4)):
        c.polygon(star_points(x, y, r, r * 0.35, points=4, turn=0), (255, 255, 255, 190))
        c.circle(x, y, r * 0.3, WHITE)
    # Bunting: two strings of flags sagging between the curtains.
    for sag, top, phase in ((70, 150, 0), (44, 124, 2)):
        pts = [(x, top + sag * math.sin(math.pi * x / w)) for x in range(90, w - 89, 10)]
        c.line(pts, (255, 240, 210), 2.5)
        for i, x in enumerate(range(110, w - 100, 46)):
            y = top + sag * math.sin(math.pi * x / w)
            slope = sag * math.pi / w * math.cos(math.pi * x / w)
            a = math.atan(slope)
            ux, uy = math.cos(a) * 15, math.sin(a) * 15
            tip = (x - 26 * math.sin(a), y + 26 * math.cos(a))  # hanging straight off the string
            flag = [(x - ux, y - uy), (x + ux, y + uy), tip]
            c.polygon(flag, INK)
            c.line(flag + [flag[0]], INK, 3)
            c.polygon(flag, BUNTING[(i + phase) % len(BUNTING)])
    image.alpha_composite(c.image())
    image.alpha_composite(curtains())
    image.alpha_composite(valance())
    return image


TIE_Y = 690  # the curtains' tie-backs, below the podium's band so the two do not line up


def curtain_edge(y):
    """How far the left curtain reaches into the stage at row y: wide at the top, gathered at the
    tie-back, falling a little wider to the floor."""
    tie = TIE_Y
    if y < tie:
        t = y / tie
        return 150 - 90 * math.sin(t * math.pi / 2) ** 1.5
    t = (y - tie) / (SCREEN[1] - tie)
    return 60 + 48 * math.sin(t * math.pi / 2)


def curtains():
    """Both curtains: velvet folds shaded per column, a dark lip at the inner edge and a gold rope
    at the tie-back. Drawn per pixel for the left one and mirrored for the right."""
    w, h = SCREEN
    half = Image.new("RGBA", (170, h), (0, 0, 0, 0))
    px = half.load()
    for y in range(h):
        edge = curtain_edge(y)
        for x in range(170):
            if x > edge + 1:
                continue
            fold = 0.5 + 0.5 * math.cos(2 * math.pi * x * (150 / max(edge, 1)) / 38)
            light = 0.62 + 0.38 * fold
            colour = shade(CURTAIN, light * (1.0 - 0.3 * (x / max(edge, 1)) ** 6))
            if x > edge - 4:
                colour = shade(CURTAIN, 0.45)
            alpha = 255 if x <= edge else int(255 * (edge + 1 - x))
            px[x, y] = colour + (alpha,)
    c = Canvas(170, h)
    t = TIE_Y
    c.rounded(0, t - 9, 72, t + 9, 8, INK)
    c.rounded(2, t - 6, 68, t + 6, 6, GOLD)
    outlined(c, [("circle", 68, t, 10)], GOLD, width=3)
    outlined(c, [("polygon", [(63, t + 8), (73, t + 8), (80, t + 44), (56, t + 44)])], GOLD, width=3)
    for x in (61, 68, 75):
        c.line([(x, t + 16), (x, t + 40)], shade(GOLD, 0.75), 1.5)
    half.alpha_composite(c.image())
    both = Image.new("RGBA", SCREEN, (0, 0, 0, 0))
    both.alpha_composite(half, (0, 0))
    both.alpha_composite(half.transpose(Image.FLIP_LEFT_RIGHT), (w - 170, 0))
    return both


def valance():
    """The pelmet across the top: a red band with scallops, gold piping and a gold bobble on each."""
    w, _ = SCREEN
    c = Canvas(w, 140)
    c.rect(0, 0, w, 64, INK)
    c.rect(0, 0, w, 60, CURTAIN)
    for i in range(9):
        cx = (i + 0.5) * w / 9
        c.ellipse(cx - w / 18 - 2, 30, cx + w / 18 + 2, 98, INK)
    for i in range(9):
        cx = (i + 0.5) * w / 9
        c.ellipse(cx - w / 18 + 1, 30, cx + w / 18 - 1, 94, CURTAIN)
        c.ellipse(cx - w / 18 + 14, 44, cx + w / 18 - 14, 64, (255, 255, 255, 40))
        c.circle(cx, 96, 6, INK)
        c.circle(cx, 96, 4, GOLD)
    c.rect(0, 56, w, 64, GOLD)
    c.rect(0, 12, w, 16, (255, 255, 255, 50))
    return c.image()


def spotlight():
    """A soft cone of warm light from the top onto the podium (the timeline fades it in)."""
    w, h = SPOTLIGHT_SIZE
    layer = Image.new("L", (w, h), 0)
    top_half, bottom_half = 60, 270
    ImageDraw.Draw(layer).polygon([(w / 2 - top_half, 0), (w / 2 + top_half, 0), (w / 2 + bottom_half, h - 80),
                                   (w / 2 - bottom_half, h - 80)], fill=255)
    ImageDraw.Draw(layer).ellipse([w / 2 - bottom_half, h - 150, w / 2 + bottom_half, h - 10], fill=255)
    layer = layer.filter(ImageFilter.GaussianBlur(18))
    fade = Image.new("L", (1, h))
    for y in range(h):
        fade.putpixel((0, y), int(40 + 60 * y / h))
    alpha = ImageChops.multiply(layer, fade.resize((w, h)))
    light = Image.new("RGBA", (w, h), (255, 246, 210, 0))
    light.putalpha(alpha)
    return light


def halo():
    """The glow that comes up behind the finished word."""
    w, h = HALO_SIZE
    img = Image.new("RGBA", (w, h), (255, 244, 200, 0))
    px = img.load()
    for y in range(h):
        for x in range(w):
            d = math.hypot((x + 0.5 - w / 2) / (w / 2), (y + 0.5 - h / 2) / (h / 2))
            px[x, y] = (255, 244, 200, int(round(200 * max(0.0, 1.0 - d) ** 1.8)))
    return img


def podium():
    """A round candy podium: a cream top with a gold rim, a pink side with a gold band, light bulbs
    and a darker step at the foot."""
    w, h = PODIUM_SIZE
    c = Canvas(w, h)
    top_h = 2 * PODIUM_TOP - 10  # the top ellipse's height, its middle PODIUM_TOP from the upper edge
    # The outline of the whole drum first, then the faces.
    c.ellipse(4, h - 104, w - 4, h - 4, INK)
    c.rect(4, PODIUM_TOP, w - 4, h - 54, INK)
    c.ellipse(4, 4, w - 4, 10 + top_h + 6, INK)
    c.ellipse(9, h - 108, w - 9, h - 9, shade(PODIUM_RED, 0.6))  # the step's shadowed front
    c.rect(9, PODIUM_TOP, w - 9, h - 70, PODIUM_RED)
    c.ellipse(9, h - 140, w - 9, h - 30, PODIUM_RED)
    # Side shading: darker towards both ends, a light stripe left of the middle.
    for i in range(12):
        t = i / 11
        x0 = 9 + (w - 18) * t * 0.09
        c.rect(x0, PODIUM_TOP, x0 + 5, h - 70, (0, 0, 0, 14))
        c.rect(w - x0 - 5, PODIUM_TOP, w - x0, h - 70, (0, 0, 0, 14))
    c.rect(140, PODIUM_TOP + 30, 170, h - 80, (255, 255, 255, 45))
    # The gold band round the middle, following the drum's curve.
    band = [(9 + (w - 18) * i / 40, PODIUM_TOP + 74 + 26 * math.sin(math.pi * i / 40)) for i in range(41)]
    c.line(band, INK, 20)
    c.line(band, GOLD, 13)
    for i in range(1, 40, 3):
        x, y = band[i]
        c.circle(x, y, 3.2, (255, 246, 190))
    # Bulbs along the foot.
    for i in range(2, 39, 3):
        x = 9 + (w - 18) * i / 40
        y = h - 58 + 40 * math.sin(math.pi * i / 40)
        c.circle(x, y, 5.5, INK)
        c.circle(x, y, 4, WHITE if i % 2 else (255, 236, 120))
    # The top: gold rim, cream face, a paler ring.
    c.ellipse(9, 9, w - 9, 10 + top_h + 1, GOLD)
    c.ellipse(22, 17, w - 22, 10 + top_h - 7, INK)
    c.ellipse(25, 19, w - 25, 10 + top_h - 9, PODIUM_TOP_FACE)
    c.ellipse(70, 30, w - 70, 10 + top_h - 24, (255, 250, 236))
    c.ellipse(120, 24, 220, 40, (255, 255, 255, 150))
    return c.image()


def tagline():
    """A ribbon across the podium's front: "KIDS GAMES" between two stars."""
    w, h = TAGLINE_SIZE
    c = Canvas(w, h)
    blue = (70, 156, 250)
    c.rounded(4, 6, w - 4, h - 6, 22, INK)
    c.rounded(8, 10, w - 8, h - 10, 19, blue)
    c.rounded(24, 13, w - 24, 24, 6, (255, 255, 255, 80))
    for x in (34, w - 34):
        outlined(c, [("polygon", star_points(x, h / 2 + 1, 14, 6))], (255, 214, 60), width=2.5)
    text = "KIDS GAMES"
    lettering(c, text, w / 2, h / 2, fitted_size(text, 34, w - 110, 4), WHITE, (255, 232, 150), outline_width=3.5,
              rim=None, shadow=0.3)
    return c.image()


def dot_star():
    c = Canvas(STAR_SIZE, STAR_SIZE)
    m = STAR_SIZE / 2
    outlined(c, [("polygon", star_points(m, m + 1, 20, 8.5))], (255, 206, 48), width=3)
    c.polygon(star_points(m, m + 2, 12, 5), (255, 232, 120))
    c.circle(m - 4, m - 5, 2.5, (255, 255, 255, 200))
    return c.image()


def twinkle():
    c = Canvas(TWINKLE_SIZE, TWINKLE_SIZE)
    m = TWINKLE_SIZE / 2
    c.circle(m, m, 12, (255, 255, 220, 90))
    c.polygon(star_points(m, m, 27, 5, points=4, turn=-90), (255, 236, 150))
    c.polygon(star_points(m, m, 21, 3.5, points=4, turn=-90), WHITE)
    c.circle(m, m, 5, WHITE)
    return c.image()


def confetti_texture():
    """One white paper strip (the emitter tints it); transparent round it so it stays a strip."""
    c = Canvas(32, 32)
    c.rounded(3, 10, 29, 22, 2.5, (230, 230, 230))
    c.rect(3, 12, 29, 15, WHITE)
    return c.image()


# Paper confetti shooting up off the podium and raining down round it, for as long as the splash
# is up. The emitter sits on the middle of the podium's top.
ON_PODIUM = {
    "maxParticles": 110,
    "emissionRate": 48.0,
    "duration": -1.0,
    "sourcePositionVariancex": 210.0, "sourcePositionVariancey": 14.0,
    "angle": 90.0, "angleVariance": 32.0,
    "speed": 470.0, "speedVariance": 150.0,
    "gravityy": -560.0,
    "tangentialAccelVariance": 40.0,
    "particleLifespan": 2.1, "particleLifespanVariance": 0.5,
    "startParticleSize": 24.0, "startParticleSizeVariance": 8.0,
    "finishParticleSize": 20.0, "finishParticleSizeVariance": 6.0,
    "rotationStartVariance": 180.0,
    "rotationEnd": 540.0, "rotationEndVariance": 360.0,
    # Bright on average with wide spreads that clamp at 1: candy colours, few dark or grey strips.
    **particles.colour("start", 0.78, 0.72, 0.78, 1.0, (0.5, 0.6, 0.5, 0.0)),
    **particles.colour("finish", 0.78, 0.72, 0.78, 0.4, (0.5, 0.6, 0.5, 0.0)),
    "blendFuncSource": particles.GL_SRC_ALPHA, "blendFuncDestination": particles.GL_ONE_MINUS_SRC_ALPHA,
    "textureFileName": "onPodium.png",
}


# --- the editor scene ------------------------------------------------------------------------------

FPS = 60
PODIUM_IN = 32
LETTER_STARTS = [36 + 9 * i for i in range(len(WORD))]
LETTER_TIME = 30
SQUASH_AT = 124
STAR_AT = 140
TAGLINE_AT_FRAME = 156
SHINE_AT = 182
SHINE_STEP = 3
TWINKLES = [  # (where, around the word's baseline middle; first frame)
    ((-236, 150), 196), ((224, 168), 206), ((-150, -10), 216), ((250, 24), 226),
]
END = 270  # 4.5 s; the last frames hold the finished pose

# How each letter comes in, in order: from above, popping up, or flying in from one side.
ENTRANCES = ["drop", "pop", "left", "drop", "pop", "right", "drop"]


def letter_tracks(i, at, start):
    """Letter i waits where it comes from until `start`, then lands on `at` LETTER_TIME frames later."""
    path = f"logo/letter{i + 1}"
    land = start + LETTER_TIME
    kind = ENTRANCES[i]
    x, y = at
    if kind == "drop":
        tilt = 14 if i == 0 else -14
        high = [x, y + 640]  # above the screen
        return [
            es.track(path, "position", [es.key(0, high), es.key(start, high, "bounceOut"), es.key(land, [x, y])]),
            es.track(path, "rotation", [es.key(0, tilt), es.key(start, tilt, "out"), es.key(start + 18, 0)]),
        ]
    if kind == "pop":
        return [
            es.track(path, "scale", [
                es.key(0, [0, 0]), es.key(start, [0, 0], "cubicOut"),
                es.key(start + 14, [1.35, 1.35], "sineInOut"),
                es.key(start + 22, [0.92, 0.92], "sineInOut"),
                es.key(land, [1, 1]),
            ]),
            es.track(path, "rotation", [es.key(0, -200), es.key(start, -200, "cubicOut"), es.key(start + 16, 0)]),
        ]
    side = -1 if kind == "left" else 1
    far = [x + side * 760, y + 120]  # off the screen at that side, a little high
    return [
        es.track(path, "position", [
            es.key(0, far), es.key(start, far, "cubicOut"),
            es.key(start + 20, [x - side * 12, y], "sineInOut"),  # a little past its place
            es.key(land, [x, y]),
        ]),
        es.track(path, "rotation", [
            es.key(0, side * 360), es.key(start, side * 360, "cubicOut"),
            es.key(start + 20, -side * 8, "sineInOut"),
            es.key(land, 0),
        ]),
    ]


def splash_tree(word):
    centre_y = round(word.centre_above_baseline, 2)
    letters = [es.sprite(f"letter{i + 1}", f"splash/letter{i + 1}.png", (round(word.centre_x(i), 2), centre_y))
               for i in range(len(word.word))]
    star_at = (round(word.centre_x(2), 2), round(word.top_of(2) + 21, 2))  # the dot of the i
    logo = es.node("logo", position=LOGO_AT, children=[
        *letters,
        es.sprite("star", "splash/star.png", star_at, scale=0),
        es.sprite("shine", "splash/shine0.png", (0, centre_y), visible=False),
    ])
    twinkles = [es.sprite(f"twinkle{n + 1}", "splash/twinkle.png", (LOGO_AT[0] + dx, LOGO_AT[1] + dy), scale=0)
                for n, ((dx, dy), _) in enumerate(TWINKLES)]
    return es.node("splashPortQuindle", size=SCREEN, children=[
        es.sprite("backdrop", "splash/backdrop.png", (SCREEN[0] / 2, SCREEN[1] / 2)),
        es.sprite("spotlight", "splash/spotlight.png", SPOTLIGHT_AT, opacity=0),
        es.sprite("halo", "splash/halo.png", (LOGO_AT[0], LOGO_AT[1] + 60), opacity=0),
        es.sprite("podium", "splash/podium.png", PODIUM_AT),
        logo,
        es.sprite("tagline", "splash/tagline.png", TAGLINE_AT, scale=[0, 1]),
        *twinkles,
    ])


def pop(start, peak, rest, big, small=(0, 0)):
    """Scale keys: `small` until `start`, past full size to `big` at `peak`, settling at 1 by `rest`."""
    return [es.key(0, list(small)), es.key(start, list(small), "cubicOut"), es.key(peak, big, "sineInOut"),
            es.key(rest, [1, 1])]


def splash_timeline(word):
    px, py = PODIUM_AT
    tracks = [
        es.track("spotlight", "opacity", [es.key(0, 0, "sineInOut"), es.key(30, 255)]),
        # The podium rises from below the screen, overshoots a little and settles.
        es.track("podium", "position", [es.key(0, [px, -170], "cubicOut"), es.key(24, [px, py + 14], "sineInOut"),
                                        es.key(PODIUM_IN, [px, py])]),
    ]
    for i in range(len(word.word)):
        at = (round(word.centre_x(i), 2), round(word.centre_above_baseline, 2))
        tracks += letter_tracks(i, at, LETTER_STARTS[i])
    s = SQUASH_AT
    shine_end = SHINE_AT + SHINE_STEP * SHINE_FRAMES
    tracks += [
        # Every letter down: the word squashes onto the podium and springs back up.
        es.track("logo", "scale", [
            es.key(0, [1, 1]), es.key(s, [1, 1], "cubicOut"),
            es.key(s + 6, [1.1, 0.84], "sineInOut"),
            es.key(s + 14, [0.94, 1.1], "sineInOut"),
            es.key(s + 21, [1.03, 0.97], "sineInOut"),
            es.key(s + 28, [1, 1]),
        ]),
        es.track("halo", "opacity", [es.key(0, 0), es.key(s + 10, 0, "sineInOut"), es.key(s + 40, 255)]),
        es.track("logo/star", "scale", pop(STAR_AT, STAR_AT + 12, STAR_AT + 22, [1.6, 1.6])),
        es.track("logo/star", "rotation", [es.key(0, -220), es.key(STAR_AT, -220, "cubicOut"),
                                           es.key(STAR_AT + 18, 0)]),
        # The ribbon unrolls sideways from the middle of the podium's front.
        es.track("tagline", "scale", pop(TAGLINE_AT_FRAME, TAGLINE_AT_FRAME + 14, TAGLINE_AT_FRAME + 20,
                                         [1.08, 1.08], small=(0, 1))),
        es.track("logo/shine", "visible", [es.key(0, False), es.key(SHINE_AT, True), es.key(shine_end, False)]),
        es.track("logo/shine", "image", [es.key(SHINE_AT + SHINE_STEP * n, f"splash/shine{n}.png")
                                         for n in range(SHINE_FRAMES)]),
    ]
    for n, (_, start) in enumerate(TWINKLES):
        path = f"twinkle{n + 1}"
        rest = 0.8 if n % 2 == 0 else 0.6  # they stay on, a little smaller, in the held pose
        tracks += [
            es.track(path, "scale", [es.key(0, [0, 0]), es.key(start, [0, 0], "cubicOut"),
                                     es.key(start + 9, [1.3, 1.3], "sineInOut"), es.key(start + 22, [rest, rest])]),
            es.track(path, "rotation", [es.key(0, 0), es.key(start, 0, "out"), es.key(start + 22, 90)]),
        ]
    animations = [{"name": "timeLineSN", "start": 0, "end": END}]
    return {"fps": FPS, "duration": END, "animations": animations, "tracks": tracks}


def check_timing():
    """The finished pose must be reached well before the end, so the last part of the animation is a
    held pose and not a cut."""
    last = max([SHINE_AT + SHINE_STEP * SHINE_FRAMES, TAGLINE_AT_FRAME + 20, STAR_AT + 22,
                LETTER_STARTS[-1] + LETTER_TIME, SQUASH_AT + 40] + [start + 22 for _, start in TWINKLES])
    if last > END - 20:
        raise GeneratorError(f"{SCENE}: the logo is still moving at frame {last} of {END}")
    if LETTER_STARTS[-1] + LETTER_TIME > SQUASH_AT:
        raise GeneratorError(f"{SCENE}: the word bounces before its last letter has landed")


# --- the jingle ------------------------------------------------------------------------------------

def jingle():
    """About two seconds: a bouncy marimba run up to the top C, the maker's name sung out over a warm
    chord, and a sparkly "ta-da" with two twinkles to finish."""
    marimba = dict(shape=sound.sine, overtone=0.25, attack=0.004, decay=0.09, sustain=0.25, release=0.12)
    notes = []
    for i, name in enumerate(("C5", "E5", "G5", "C6", "E6")):
        notes.append(Note(start=0.09 * i, length=0.08, freq=note_freq(name), gain=0.42, **marimba))
    for name, gain in (("C4", 0.2), ("E4", 0.16), ("G4", 0.16)):
        notes.append(Note(start=0.5, length=0.75, freq=note_freq(name), gain=gain, shape=sound.triangle,
                          attack=0.08, decay=0.3, sustain=0.6, release=0.2))
    chord_at = 1.3
    for name, gain in (("C6", 0.36), ("G5", 0.28), ("E5", 0.26), ("C5", 0.24)):
        notes.append(Note(start=chord_at, length=0.4, freq=note_freq(name), gain=gain, shape=sound.triangle,
                          overtone=0.3, attack=0.012, decay=0.2, sustain=0.55, release=0.3))
    notes.append(Note(start=chord_at, length=0.5, freq=note_freq("C3"), gain=0.32, attack=0.02, decay=0.3,
                      sustain=0.5, release=0.25))
    for start, name in ((1.55, "G6"), (1.68, "C7")):
        notes.append(Note(start=start, length=0.05, freq=note_freq(name), gain=0.2, attack=0.003, decay=0.04,
                          sustain=0.4, release=0.25, overtone=0.2))
    seconds = 2.1
    if max(n.end() for n in notes) > seconds:
        raise GeneratorError("the splash jingle rings past its end")
    samples = sound.render(notes, seconds)
    word = spoken.spoken("Quindle!", speed=150, pitch=80)
    if len(word) / sound.SAMPLE_RATE > chord_at - 0.5:
        raise GeneratorError("the maker's name runs into the closing chord")
    spoken.mix_in(samples, word, 0.52, gain=0.9)
    peak = max(abs(s) for s in samples)
    return [s * 0.95 / peak for s in samples] if peak > 0.95 else samples


def generate(out):
    word = layout()
    images = {
        "splash/backdrop.png": backdrop,
        "splash/spotlight.png": spotlight,
        "splash/halo.png": halo,
        "splash/podium.png": podium,
        "splash/tagline.png": tagline,
        "splash/star.png": dot_star,
        "splash/twinkle.png": twinkle,
        "particles/onPodium.png": confetti_texture,
    }
    for rel, make in images.items():
        save_png(out, rel, make())
    for i in range(len(word.word)):
        save_png(out, f"splash/letter{i + 1}.png", letter_image(word, i))
    for n in range(SHINE_FRAMES):
        save_png(out, f"splash/shine{n}.png", shine_image(word, n))
    particles.write_plist(out, "particles/onPodium.plist", ON_PODIUM)
    check_timing()
    es.write_scene(out, SCENE, splash_tree(word), splash_timeline(word))
    sound.write_mp3(out, "allPubSounds/quindle.mp3", jingle())
