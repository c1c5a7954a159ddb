"""Images and particle effects every screen shares: the round menu buttons (home, next, camera), the
sound toggle, the black strip above the banner, the pointer hand, the photo frame, the celebration
burst and the finger sparkle. The shared sounds are in common.py.
"""

import math

from PIL import Image

from lib import particles
from lib.buttons import Grid, arrow_icon, house_icon
from lib.colour import CROSS_RED, GOLD, HOME_BLUE, NAIL, NEXT_GREEN, SKIN, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.shapes import heart_points

# The menus put their round buttons as close as 60 points apart (home and sound in the shopping, the
# cake making and the drive to the spa; 70 on the level map and in the face spa), so a button is 56
# points across and neighbours never touch. That is too small for words, so each button says what it
# does with its colour and one big icon.
BUTTON_SIZE = 56
# The icons were drawn for a button with a word under them; with the word gone they fill the face.
ICON_GROW = 1.22

CAMERA_PINK = (232, 72, 158)
SOUND_ORANGE = (250, 150, 30)
SOUND_OFF_GREY = (140, 136, 160)
LENS_BLUE = (120, 200, 255)
FLASH_YELLOW = (255, 214, 60)
SLEEVE_PINK = (246, 130, 190)
FRAME_PINK = (244, 128, 186)
FRAME_GOLD = GOLD


def button_base(fill):
    """A round candy button: dark rim, a darker lower edge that makes it look pressable and a shine on
    top, on the 100-unit grid."""
    c = Canvas(BUTTON_SIZE, BUTTON_SIZE)
    d = Grid(c, BUTTON_SIZE)
    d.circle(50, 50, 49, INK)
    d.circle(50, 50, 45, shade(fill, 0.72))
    d.circle(50, 48, 43, fill)
    d.ellipse(26, 11, 74, 31, (255, 255, 255, 80))
    return c


def with_icon(c, centre, draw, grow=ICON_GROW):
    """`draw` paints an icon drawn around `centre` on the 100-unit grid; it lands `grow` times larger
    in the middle of the button (a touch above it, where the button's face is)."""
    draw(Grid(c, BUTTON_SIZE, centre=(centre[0], centre[1] - 1), grow=grow))
    return c.image()


def camera_icon(c):
    outlined(c, [("rounded", 35, 22, 53, 34, 3), ("rounded", 22, 29, 78, 63, 7)], WHITE, width=3)
    c.circle(50, 46, 14, INK)
    c.circle(50, 46, 10, LENS_BLUE)
    c.circle(46, 42, 3, WHITE)
    outlined(c, [("rounded", 64, 34, 72, 39, 1)], FLASH_YELLOW, width=2)


def save_icon(c):
    # An arrow down into a tray: the photo goes into the gallery.
    outlined(c, [("rounded", 44, 18, 56, 44, 2), ("polygon", [(32, 42), (68, 42), (50, 60)])], WHITE, width=3)
    outlined(c, [("rounded", 24, 58, 30, 72, 2), ("rounded", 70, 58, 76, 72, 2), ("rounded", 24, 66, 76, 72, 2)],
             WHITE, width=3)


def speaker_icon(c):
    outlined(c, [("polygon", [(16, 36), (28, 36), (42, 23), (42, 63), (28, 50), (16, 50)])], WHITE, width=3)


def outlined_arc(c, r, start, end):
    """One sound wave coming out of the speaker (centred just behind its mouth): ink, then white."""
    c.arc(46, 43, r + 2.5, start, end, INK, 9)
    c.arc(46, 43, r, start, end, WHITE, 4)


def outlined_stroke(c, pts, colour):
    c.line(pts, INK, 9)
    c.line(pts, colour, 4)


def sound_on_icon(c):
    speaker_icon(c)
    outlined_arc(c, 14, -50, 50)
    outlined_arc(c, 25, -50, 50)


def sound_off_icon(c):
    speaker_icon(c)
    outlined_stroke(c, [(56, 33), (76, 53)], CROSS_RED)
    outlined_stroke(c, [(76, 33), (56, 53)], CROSS_RED)


# Each button names its icon's middle on the 100-unit grid.
def home_button():
    return with_icon(button_base(HOME_BLUE), (50, 40), house_icon)


def next_button():
    return with_icon(button_base(NEXT_GREEN), (49, 42), arrow_icon)


def camera_button():
    return with_icon(button_base(CAMERA_PINK), (50, 42.5), camera_icon)


def save_button():
    return with_icon(button_base(NEXT_GREEN), (50, 45), save_icon)


def sound_on_button():
    # The waves reach further out than the other icons: a little smaller, so they keep off the rim.
    return with_icon(button_base(SOUND_ORANGE), (45, 43), sound_on_icon, grow=1.12)


def sound_off_button():
    # The same middle as "on", so the speaker stays put when the button is pressed.
    return with_icon(button_base(SOUND_OFF_GREY), (45, 43), sound_off_icon, grow=1.12)


HAND_SIZE = (80, 100)


def pointer_hand():
    """A cartoon fist with the index finger straight up at its left edge and the thumb folded across
    the front: the fingertip (top, x 26) is what points, so a scene puts the hand just below the thing
    to tap."""
    c = Canvas(*HAND_SIZE)
    fist = [
        ("rounded", 18, 3, 35, 56, 8.5),  # index finger
        ("rounded", 13, 40, 71, 86, 15),  # fist
        ("rounded", 31, 38, 46, 58, 7.5),  # knuckles of the three curled fingers
        ("rounded", 43, 40, 58, 60, 7.5),
        ("rounded", 55, 44, 70, 62, 7.5),
    ]
    outlined(c, fist, SKIN, width=4)
    c.rounded(21, 6, 32, 18, 5, NAIL)
    # Gaps between the curled fingers, running down from the knuckles.
    for x in (44.5, 56.5):
        c.line([(x, 50), (x, 60)], INK, 2.2)
    outlined(c, [("rounded", 9, 61, 52, 76, 7.5)], SKIN, width=3)  # the thumb, folded over them
    outlined(c, [("rounded", 15, 83, 69, 97, 5)], SLEEVE_PINK, width=3)
    c.line([(24, 90), (60, 90)], WHITE, 2.5)
    return c.image()


FRAME_SIZE = (640, 960)
FRAME_BAND = 40


def photo_frame():
    """The princess's photo border: a pink band with a gold inner trim, pearls along it, a gold star in
    each corner and a heart in the middle of each side; the middle is fully transparent."""
    w, h = FRAME_SIZE
    b = FRAME_BAND
    c = Canvas(w, h)
    c.rect(0, 0, w, h, INK)
    c.rounded(3, 3, w - 3, h - 3, 10, FRAME_PINK)
    c.rounded(b - 8, b - 8, w - b + 8, h - b + 8, 26, INK)
    c.rounded(b - 5, b - 5, w - b + 5, h - b + 5, 24, FRAME_GOLD)
    c.rounded(b - 1, b - 1, w - b + 1, h - b + 1, 21, INK)
    c.rounded(b + 1, b + 1, w - b - 1, h - b - 1, 20, (0, 0, 0, 0))  # drawn pixels replace, so this cuts
    mid = (b - 8) / 2 + 1.5  # centre line of the pink band
    for x0, x1, y in ((60, w - 60, mid), (60, w - 60, h - mid)):
        count = int((x1 - x0) // 34)
        for i in range(count + 1):
            c.circle(x0 + (x1 - x0) * i / count, y, 4, WHITE)
    for y0, y1, x in ((60, h - 60, mid), (60, h - 60, w - mid)):
        count = int((y1 - y0) // 34)
        for i in range(count + 1):
            c.circle(x, y0 + (y1 - y0) * i / count, 4, WHITE)
    for cx, cy in ((29, 30), (w - 29, 30), (29, h - 28), (w - 29, h - 28)):
        outlined(c, [("polygon", star_points(cx, cy, 25, 10.5))], FRAME_GOLD, width=3)
    for cx, cy in ((w / 2, mid), (w / 2, h - mid), (mid, h / 2), (w - mid, h / 2)):
        outlined(c, [("polygon", heart_points(cx, cy, 12))], (255, 70, 120), width=3)
    return c.image()


# The strip is drawn at 9.8 x 10 from the top edge of the design area: 66 x 10 pixels cover the full
# 640-point width (647 points) and a 100-point band, more than any banner takes.
BLACK_SIZE = (66, 10)


def black_strip():
    return Image.new("RGBA", BLACK_SIZE, (0, 0, 0, 255))


def star_texture():
    """White, so the emitter's colours tint it; a soft halo keeps small stars from looking jagged."""
    c = Canvas(64, 64)
    c.polygon(star_points(32, 33, 31, 14), (255, 255, 255, 90))
    c.polygon(star_points(32, 33, 27, 11.5), WHITE)
    return c.image()


def spark_texture():
    """A round glow with a four-point twinkle, white for tinting."""
    size = 32
    img = Image.new("RGBA", (size, size), (255, 255, 255, 0))
    centre = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            dx, dy = abs(x - centre), abs(y - centre)
            glow = max(0.0, 1.0 - math.hypot(dx, dy) / centre) ** 2
            ray = max(0.0, 1.0 - min(dx, dy) / 1.6) * max(0.0, 1.0 - max(dx, dy) / centre)
            alpha = min(1.0, glow + ray)
            img.putpixel((x, y), (255, 255, 255, int(round(alpha * 255))))
    return img


# A short bright burst of stars in every colour, thrown out from the middle and falling a little: the
# "well done" after each step. Each restart throws one burst.
EXPLOSION = {
    "maxParticles": 90,
    "emissionRate": 600.0,  # all 90 within the 0.15 s
    "duration": 0.15,
    "sourcePositionVariancex": 24.0, "sourcePositionVariancey": 24.0,
    "angle": 90.0, "angleVariance": 180.0,
    "speed": 330.0, "speedVariance": 140.0,
    "gravityy": -380.0,
    "radialAcceleration": -90.0, "radialAccelVariance": 30.0,
    "tangentialAccelVariance": 60.0,
    "particleLifespan": 1.1, "particleLifespanVariance": 0.35,
    "startParticleSize": 44.0, "startParticleSizeVariance": 18.0,
    "finishParticleSize": 14.0, "finishParticleSizeVariance": 6.0,
    "rotationStartVariance": 180.0,
    "rotationEnd": 360.0, "rotationEndVariance": 180.0,
    **particles.colour("start", 1.0, 0.75, 0.55, 1.0, (0.0, 0.25, 0.45, 0.0)),
    **particles.colour("finish", 1.0, 0.85, 0.9, 0.0, (0.0, 0.15, 0.1, 0.0)),
    # Normal blending: the coloured stars stay visible on the game's pale backgrounds.
    "blendFuncSource": particles.GL_SRC_ALPHA, "blendFuncDestination": particles.GL_ONE_MINUS_SRC_ALPHA,
    "textureFileName": "star.png",
}

# Gold twinkles that rise from under the finger for as long as it touches (endless; the scene stops it).
TINY_EXP = {
    "maxParticles": 36,
    "emissionRate": 60.0,
    "duration": -1.0,
    "sourcePositionVariancex": 10.0, "sourcePositionVariancey": 10.0,
    "angle": 90.0, "angleVariance": 180.0,
    "speed": 55.0, "speedVariance": 30.0,
    "gravityy": 40.0,
    "particleLifespan": 0.55, "particleLifespanVariance": 0.2,
    "startParticleSize": 26.0, "startParticleSizeVariance": 8.0,
    "finishParticleSize": 6.0, "finishParticleSizeVariance": 2.0,
    "rotationStartVariance": 45.0,
    "rotationEnd": 90.0, "rotationEndVariance": 45.0,
    **particles.colour("start", 1.0, 0.9, 0.45, 1.0, (0.0, 0.1, 0.3, 0.0)),
    **particles.colour("finish", 1.0, 0.6, 0.85, 0.0),
    "blendFuncSource": particles.GL_SRC_ALPHA, "blendFuncDestination": particles.GL_ONE_MINUS_SRC_ALPHA,
    "textureFileName": "spark.png",
}

IMAGES = {
    "misc/home.png": home_button,
    "misc/next.png": next_button,
    "misc/camera.png": camera_button,
    "misc/save.png": save_button,
    "misc/SoundOn.png": sound_on_button,
    "misc/SoundOff.png": sound_off_button,
    "misc/black.png": black_strip,
    "misc/hand-XS.png": pointer_hand,
    "misc/frame.png": photo_frame,
    "particles/star.png": star_texture,
    "particles/spark.png": spark_texture,
}


def generate(out):
    for rel, make in IMAGES.items():
        save_png(out, rel, make())
    particles.write_plist(out, "particles/explosion.plist", EXPLOSION)
    particles.write_plist(out, "particles/tinyExp.plist", TINY_EXP)
