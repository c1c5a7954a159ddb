"""The princess's measurements (where the wardrobe's numbers put her parts) and her own parts: her
head (face, eyes, lenses, lips, masks, hair, tiara) and her body and limbs."""

import math

from lib.colour import GOLD, mix, shade
from lib.draw import WHITE
from lib.figure.rig import (BLUSH, EYE_SHADOW, EYE_WHITE, GOLD_SHADE, GOLD_SHINE, HAIR, HAIR_SHADE,
                            HAIR_SHINE, LINE, MOUTH, PINK_GEM, PUPIL, SKIN, SKIN_DEEP, SKIN_SHADE, TONGUE,
                            Sheet, arc_points, heart, limb, mirrored, sparkle, spline, turn)

GIRL_SIZE = (420, 680)
GIRL_FEET = (0.0, -330.0)
# She is drawn in figure pixels and shown twice as large, so at the screens' scales she is a real
# presence: about 420 points tall by the dress rack (0.3), next to its 900-point assistant, and on
# the main menu (0.5) a close-up down to her shins with her parts at their image size. The images
# keep their resolution, since no screen shows her above 0.5.
GIRL_SCALE = 2.0

# The wardrobe puts a dress and a necklace straight under "MainCenterBone" at these numbers.
DRESS_AT = (1026.69, -65.04)
DRESS_SCALE = 2.71
NECK_AT = (1573.05, -27.97)
NECK_SCALE = 2.82
LENS_AT = (-9.17, 75.66)
LENS_SCALE = 1.1
LIPS_SCALE = 1.15
PURSE_SCALE = 3.0

SPINE_SCALE = 1 / DRESS_SCALE  # "MainCenterBone": a dress at 2.71 shows at its image size
NECKLACE_CENTRE = (0.0, 46.0)  # where the middle of a necklace image lies on her
FACE_PIVOT = (0.0, 100.0)  # the head turns about the top of the neck
FACE_K = 0.36  # the face bone's scale: lips at 1.15 are 0.414 figure pixels an image pixel
LENS_BONE_K = 1.4  # one step of the game's eye move is 1.4 figure pixels

HEAD = (0.0, 182.0)
EYES = ((-34.0, 168.0), (34.0, 168.0))
EYE_R = (18.0, 22.0)
IRIS_R = 13.5
LENS_CENTRE = (0.0, 168.0)
MOUTH_AT = (0.0, 121.0)
SHOULDERS = ((-52.0, 46.0), (52.0, 46.0))
ELBOWS = ((-64.0, -16.0), (64.0, -16.0))
WRISTS = ((-70.0, -76.0), (70.0, -76.0))
HIPS = ((-24.0, -40.0), (24.0, -40.0))
KNEES = ((-26.0, -170.0), (26.0, -170.0))
ANKLES = ((-28.0, -296.0), (28.0, -296.0))


def _spine_origin():
    """Where "MainCenterBone" must be so that a necklace at NECK_AT lies on her neck."""
    x, y = turn((NECK_AT[0] * SPINE_SCALE, NECK_AT[1] * SPINE_SCALE), -90)
    return (NECKLACE_CENTRE[0] - x, NECKLACE_CENTRE[1] - y)


SPINE_ORIGIN = _spine_origin()


def dress_centre():
    x, y = turn((DRESS_AT[0] * SPINE_SCALE, DRESS_AT[1] * SPINE_SCALE), -90)
    return (SPINE_ORIGIN[0] + x, SPINE_ORIGIN[1] + y)


DRESS_SHEET = (360, 424)
NECK_SHEET = (100, 80)

# --- her head ----------------------------------------------------------------------------------------

FACE_OUTLINE = spline(mirrored([(0, 272), (-52, 263), (-80, 232), (-87, 186), (-81, 142), (-60, 110), (-30, 93),
                                (0, 89)]), steps=6)


def face_image():
    sh = Sheet.around(-96, 80, 96, 280)
    sh.figure([("poly", FACE_OUTLINE)], SKIN)
    return sh


def eye_whites_image():
    sh = Sheet.around(-60, 140, 60, 196)
    for x, y in EYES:
        shape = ("ellipse", x, y, EYE_R[0] + 0.6, EYE_R[1] + 0.6)
        sh.fill([shape], EYE_SHADOW)
        sh.clipped([shape], lambda l, x=x, y=y: l.fill([("ellipse", x, y - 4, EYE_R[0] + 1, EYE_R[1])], EYE_WHITE))
    return sh


def eye_lines_image(eyes=EYES, r=EYE_R, ring=10.0, skin=SKIN, lashes=True):
    """The skin round each eye with the eye's outline and lash line: laid over the lens, it hides
    whatever of the lens the game moves past the eye's edge."""
    rx, ry = r
    x0 = min(x for x, _ in eyes) - rx - ring - 6
    sh = Sheet.around(x0, eyes[0][1] - ry - ring - 2, -x0, eyes[0][1] + ry + ring + 2)
    for x, y in eyes:
        sh.fill([("ellipse", x, y, rx + ring, ry + ring)], skin)
        sh.fill([("ellipse", x, y, rx + 1.8, ry + 1.8)], LINE)
        sh.cut([("ellipse", x, y, rx - 1.2, ry - 1.2)])
        outer = -1 if x < 0 else 1
        top = arc_points(x, y, rx + 0.5, ry + 0.5, 20, 160, 16)
        sh.stroke(top, LINE, 5.0)
        if lashes:
            cx, cy = x + outer * (rx - 1), y + ry * 0.45
            sh.stroke([(cx, cy), (cx + outer * 7, cy + 5)], LINE, 3.6)
            sh.stroke([(cx - outer * 3, cy + 6), (cx + outer * 4, cy + 12)], LINE, 3.2)
    return sh


def lids_image(eyes=EYES, r=EYE_R, skin=SKIN, lashes=True):
    """Closed eyelids: skin over the whole eye with the closed lash line low on it. The sprite hangs
    from its top edge, so scaling it down from 1 opens the eyes."""
    rx, ry = r[0] + 3.5, r[1] + 3.5
    x0 = min(x for x, _ in eyes) - rx - 8
    top = eyes[0][1] + ry + 2
    sh = Sheet.around(x0, eyes[0][1] - ry - 2, -x0, top)
    for x, y in eyes:
        sh.fill([("ellipse", x, y, rx, ry)], skin)
        line = arc_points(x, y + r[1] * 0.15, r[0] * 0.95, r[1] * 0.55, 200, 340, 14)
        sh.stroke(line, LINE, 4.0)
        if lashes:
            outer = -1 if x < 0 else 1
            ex, ey = line[0] if outer < 0 else line[-1]
            sh.stroke([(ex, ey), (ex + outer * 6, ey - 5)], LINE, 3.0)
    return sh, (0.0, top)


IRIS_COLOURS = {
    "default": (60, 130, 230),
    1: (40, 170, 90),
    2: (150, 80, 220),
    3: (220, 140, 30),
    4: (240, 90, 170),
    5: (40, 196, 214),
    6: (136, 80, 44),
}


def lens_image(colour, eyes=EYES, iris=IRIS_R, k=LENS_SCALE * LENS_BONE_K, centre=LENS_CENTRE, heart_pupils=False):
    """Both irises on one sprite, so the game moves the pair with one node."""
    span = max(abs(x - centre[0]) for x, _ in eyes) + iris + 2
    sh = Sheet(centre, (int(math.ceil(2 * span / k)), int(math.ceil(2 * (iris + 2) / k))), k)
    for x, y in eyes:
        x, y = x, centre[1]
        sh.fill([("circle", x, y, iris)], shade(colour, 0.55))
        sh.fill([("circle", x, y, iris - 1.6)], colour)
        sh.clipped([("circle", x, y, iris - 1.6)],
                   lambda l, x=x, y=y: l.fill([("ellipse", x, y - iris * 0.55, iris * 0.9, iris * 0.6)],
                                              mix(colour, WHITE, 0.4)))
        if heart_pupils:
            sh.fill([("poly", heart(x, y - 0.5, iris * 1.0))], PUPIL)
        else:
            sh.fill([("circle", x, y, iris * 0.46)], PUPIL)
        sh.fill([("circle", x - iris * 0.33, y + iris * 0.36, iris * 0.3)], WHITE)
        sh.fill([("circle", x + iris * 0.32, y - iris * 0.34, iris * 0.14)], WHITE)
    return sh


def brows_image():
    sh = Sheet.around(-60, 196, 60, 222)
    for side in (-1, 1):
        pts = [(side * 52, 203), (side * 37, 209), (side * 21, 205)]
        sh.stroke(spline(pts, closed=False, steps=6), HAIR_SHADE, 5.0)
    return sh


def nose_image():
    sh = Sheet.around(-10, 138, 10, 156)
    sh.stroke(spline([(-4, 150), (-1, 145), (4, 148)], closed=False, steps=5), SKIN_DEEP, 3.2)
    return sh


def cheeks_image():
    sh = Sheet.around(-74, 128, 74, 152)
    for side in (-1, 1):
        sh.fill([("ellipse", side * 56, 140, 13, 8)], BLUSH)
        sh.fill([("circle", side * 52, 143, 2.2)], WHITE)
    return sh


# The lips are drawn in their own image pixels (y up, origin in the middle); the wardrobe's lipsticks
# are also its thumbnails, so they are a good size to look at.
LIPS_SHEET = (112, 60)
LIPS_HALF = 44.0
LIPS_LINE = 6.5
LIPS_OPEN = 19.0  # how far "lip2" is raised and "lip3" lowered, in lips pixels


def seam(x):
    return -1 + 7 * (x / LIPS_HALF) ** 2


def _upper(x):
    t = max(0.0, 1 - (x / LIPS_HALF) ** 2)
    return (12 - 3 * math.exp(-(x / 7) ** 2)) * t ** 0.6


def _lower(x):
    t = max(0.0, 1 - (x / LIPS_HALF) ** 2)
    return 16 * t ** 0.55


def lips_outline():
    xs = [LIPS_HALF * (i / 20 - 1) for i in range(41)]
    upper = [(x, seam(x) + _upper(x)) for x in xs] + [(x, seam(x)) for x in reversed(xs)]
    lower = [(x, seam(x)) for x in xs] + [(x, seam(x) - _lower(x)) for x in reversed(xs)]
    return upper, lower


LIPSTICKS = {
    "default": ((232, 70, 120), False),
    1: ((222, 32, 52), False),
    2: ((255, 112, 92), False),
    3: ((236, 40, 160), False),
    4: ((150, 60, 196), False),
    5: ((238, 150, 128), False),
    6: ((176, 30, 86), True),
}


def lips_image(colour, glitter=False):
    sh = Sheet((0, 0), LIPS_SHEET)
    upper, lower = lips_outline()
    sh.figure([("poly", upper), ("poly", lower)], colour, width=LIPS_LINE / 2)
    sh.fill([("poly", upper)], shade(colour, 0.86))
    sh.clipped([("poly", lower)], lambda l: l.fill([("ellipse", -6, -13, 22, 6)], mix(colour, WHITE, 0.35)))
    sh.fill([("ellipse", -12, -10, 5, 2.6)], WHITE)
    sh.fill([("ellipse", 14, 7, 4, 2)], mix(colour, WHITE, 0.5))
    if glitter:
        for x, y in ((-24, -8), (8, -15), (22, -6), (-8, 8), (26, 8), (-30, 4)):
            sparkle(sh, x, y, 3.2, (255, 236, 250))
    xs = [LIPS_HALF * (i / 20 - 1) for i in range(41)]
    sh.stroke([(x, seam(x)) for x in xs], LINE, 4.0)
    return sh


def _band(half_height):
    """The open mouth between a raised and a lowered lip: the seam curve widened up and down by
    `half_height`, with round corners."""
    xs = [LIPS_HALF * (i / 20 - 1) for i in range(41)]
    top = [(x, seam(x) + half_height) for x in xs]
    right = arc_points(LIPS_HALF, seam(LIPS_HALF), half_height, half_height, 90, -90, 10)[1:-1]
    bottom = [(x, seam(x) - half_height) for x in reversed(xs)]
    left = arc_points(-LIPS_HALF, seam(-LIPS_HALF), half_height, half_height, 270, 90, 10)[1:-1]
    return top + right + bottom + left


def mouth_open_image():
    sh = Sheet((0, 0), (int(LIPS_SHEET[0] + 2 * LIPS_OPEN + 6), LIPS_SHEET[1]))
    outer = _band(LIPS_OPEN)
    inner = _band(LIPS_OPEN - 2.4)
    sh.fill([("poly", outer)], LINE)
    sh.fill([("poly", inner)], MOUTH)

    def teeth_and_tongue(l):
        xs = [30 * (i / 10 - 1) for i in range(21)]
        teeth = [(x, seam(x) + LIPS_OPEN) for x in xs] + [(x, seam(x) + LIPS_OPEN - 8) for x in reversed(xs)]
        l.fill([("poly", spline(teeth, steps=3))], WHITE)
        l.fill([("ellipse", 0, seam(0) - LIPS_OPEN + 2, 22, 11)], TONGUE)
        l.fill([("ellipse", -6, seam(0) - LIPS_OPEN + 7, 6, 2.5)], mix(TONGUE, WHITE, 0.4))
    sh.clipped([("poly", inner)], teeth_and_tongue)
    return sh


def masks_images():
    """The spa's two face masks: the clay one (green) and the moisturising cream (pale pink), over the
    face but leaving the eyes free."""
    face = [(HEAD[0] + (x - HEAD[0]) * 0.97, HEAD[1] + (y - HEAD[1]) * 0.97) for x, y in FACE_OUTLINE]
    holes = [("ellipse", x, y, EYE_R[0] + 7, EYE_R[1] + 7) for x, y in EYES]
    out = []
    for base, light, spots in (((150, 210, 120), (186, 232, 150), (112, 176, 92)),
                               ((255, 242, 238), (255, 255, 255), (255, 200, 214))):
        sh = Sheet.around(-96, 80, 96, 280)
        sh.fill([("poly", face)], base)

        def dabs(l, light=light, spots=spots):
            for x, y, r in ((-50, 240, 16), (30, 250, 12), (62, 200, 10), (-66, 120, 12), (40, 104, 14),
                            (0, 196, 9), (-20, 110, 8), (72, 140, 9)):
                l.fill([("circle", x, y, r)], light)
            for x, y in ((-40, 226), (50, 228), (-70, 176), (68, 166), (-34, 128), (20, 96), (0, 230), (58, 120)):
                l.fill([("circle", x, y, 2.6)], spots)
        sh.clipped([("poly", face)], dabs)
        sh.cut(holes)
        out.append(sh)
    return out


HAIR_CAP = [(92, 186), (101, 236), (78, 282), (30, 302), (-30, 302), (-78, 282), (-101, 236), (-92, 186)]


def _bangs():
    """The fringe's lower edge, left to right: five rounded locks hanging over the forehead along the
    curve of the hairline."""
    edges = [-88, -56, -22, 14, 50, 88]
    pts = [(-90, 192)]
    for x0, x1 in zip(edges, edges[1:]):
        mid = (x0 + x1) / 2
        base = 240 - 42 * (mid / 90) ** 2
        pts += arc_points(mid, base, (x1 - x0) / 2, 17, 180, 360, 10)[1:-1]
    return pts + [(90, 192)]


BANGS = _bangs()
SIDE_LOCK = [(-99, 236), (-104, 180), (-107, 128), (-101, 94), (-86, 80), (-78, 92), (-86, 100), (-87, 140),
             (-84, 190), (-80, 222)]


def hair_front_image():
    sh = Sheet.around(-118, 70, 118, 314)
    cap = spline(HAIR_CAP, closed=False, steps=6) + BANGS
    left = spline(SIDE_LOCK, steps=5)
    right = [(-x, y) for x, y in left]
    shapes = [("poly", cap), ("poly", left), ("poly", right)]
    sh.figure(shapes, HAIR)

    def strands(l):
        for pts in ([(-60, 290), (-64, 262), (-52, 234)], [(-20, 300), (-24, 270), (-14, 240)],
                    [(24, 300), (30, 270), (24, 242)], [(64, 288), (70, 262), (64, 238)],
                    [(-96, 200), (-98, 150), (-94, 104)], [(96, 200), (98, 150), (94, 104)]):
            l.stroke(spline(pts, closed=False, steps=5), HAIR_SHADE, 3.2)
        l.stroke(spline([(-58, 276), (-24, 292), (18, 292), (46, 282)], closed=False, steps=6), HAIR_SHINE, 7)
    sh.clipped(shapes, strands)
    return sh


def hair_back_image():
    sh = Sheet.around(-140, -80, 140, 312)
    half = [(0, 304), (-78, 292), (-112, 240), (-122, 160), (-120, 80), (-126, 0), (-130, -40), (-114, -64),
            (-98, -46), (-82, -66), (-64, -44), (-40, -20)]
    back = spline(mirrored(half), steps=6)
    base = mix(HAIR, HAIR_SHADE, 0.45)
    sh.figure([("poly", back)], base)

    def strands(l):
        for side in (-1, 1):
            for pts in ([(92, 230), (106, 140), (108, 40), (100, -40)], [(76, 200), (90, 110), (84, 10), (80, -44)]):
                l.stroke(spline([(side * x, y) for x, y in pts], closed=False, steps=6), HAIR_SHADE, 3.2)
            l.stroke(spline([(side * x, y) for x, y in [(112, 200), (118, 120), (116, 40)]], closed=False, steps=6),
                     HAIR, 6)
    sh.clipped([("poly", back)], strands)
    return sh


def messy_hair_image():
    """Tangled tufts standing out all round her head and loops across the fringe, before the comb."""
    sh = Sheet.around(-136, 70, 136, 340)
    tufts = [
        [(-60, 284), (-76, 326), (-58, 306), (-52, 332), (-40, 298)],
        [(6, 296), (2, 334), (18, 312), (30, 336), (32, 298)],
        [(62, 286), (88, 318), (80, 292), (104, 300), (86, 270)],
        [(96, 236), (130, 254), (112, 232), (132, 220), (100, 214)],
        [(100, 170), (128, 180), (112, 160), (126, 140), (102, 146)],
        [(-98, 226), (-130, 240), (-114, 218), (-134, 204), (-100, 200)],
        [(-102, 150), (-130, 150), (-112, 134), (-124, 112), (-100, 120)],
        [(-92, 270), (-120, 292), (-106, 266), (-124, 262), (-98, 248)],
    ]
    shapes = [("poly", t) for t in tufts]
    sh.figure(shapes, HAIR)
    for t in tufts:
        sh.stroke(t[1:4], HAIR_SHADE, 2.6)
    for cx, cy, r in ((-40, 246, 10), (4, 254, 9), (44, 244, 11), (-70, 262, 8), (70, 262, 8)):
        loop = arc_points(cx, cy, r, r * 0.8, 200, 560, 18)
        sh.stroke(loop, LINE, 5.5)
        sh.stroke(loop, HAIR_SHADE, 2.4)
    return sh


def tiara_image():
    sh = Sheet.around(-52, 264, 52, 334)
    crown = [(-40, 282), (-32, 308), (-17, 294), (0, 322), (17, 294), (32, 308), (40, 282), (20, 277), (0, 275),
             (-20, 277)]
    sh.figure([("poly", crown)], GOLD)
    sh.clipped([("poly", crown)], lambda l: l.fill([("poly", [(-44, 270), (44, 270), (44, 284), (0, 280),
                                                              (-44, 284)])], GOLD_SHADE))
    sh.figure([("circle", 0, 294, 7)], PINK_GEM, width=2.5)
    sh.fill([("circle", -2, 296.5, 2.3)], WHITE)
    for x, y in ((-32, 308), (0, 322), (32, 308)):
        sh.figure([("circle", x, y, 4)], GOLD_SHINE, width=2.2)
    return sh


# --- her body ------------------------------------------------------------------------------------------

BODY_HALF = [(-16, 112), (-16, 72), (-30, 63), (-50, 57), (-60, 44), (-56, 22), (-46, -4), (-42, -24), (0, -26)]


BODY_OUTLINE = spline(mirrored(BODY_HALF), steps=5)

# The dresses' bodice, which the upper arms are tucked under.
BODICE = [(-44, 40), (-24, 47), (-9, 41), (0, 34), (9, 41), (24, 47), (44, 40), (48, 26), (44, 4), (38, -18),
          (-38, -18), (-44, 4), (-48, 26)]
BODICE_OUTLINE = spline(BODICE, steps=4)


def body_image():
    sh = Sheet.around(-72, -36, 72, 122)
    body = BODY_OUTLINE
    sh.figure([("poly", body)], SKIN)
    sh.clipped([("poly", body)], lambda l: l.fill([("ellipse", 0, 100, 18, 12)], SKIN_SHADE))
    for side in (-1, 1):
        sh.stroke([(side * 10, 58), (side * 24, 56)], SKIN_SHADE, 2.4)
    return sh


def arm_images(side):
    """Upper arm, forearm and hand of one side (side -1 is the left of the picture)."""
    s, e, w = SHOULDERS[side > 0], ELBOWS[side > 0], WRISTS[side > 0]
    upper = Sheet.around(min(s[0], e[0]) - 20, e[1] - 20, max(s[0], e[0]) + 20, s[1] + 20)
    limb(upper, s, e, 12, SKIN, tuck=[("poly", BODY_OUTLINE)], holes=[("poly", BODICE_OUTLINE)])
    fore = Sheet.around(min(e[0], w[0]) - 18, w[1] - 18, max(e[0], w[0]) + 18, e[1] + 18)
    limb(fore, e, w, 10.5, SKIN, tuck=[("capsule", s, e, 12)])
    hand = Sheet.around(w[0] - 18, w[1] - 34, w[0] + 18, w[1] + 6)
    palm = ("ellipse", w[0] + side * 1, w[1] - 14, 11, 13.5)
    thumb = ("ellipse", w[0] - side * 8, w[1] - 9, 5, 7.5)
    hand.figure([palm, thumb], SKIN)
    hand.stroke([(w[0] - side * 4, w[1] - 20), (w[0] - side * 2, w[1] - 25)], SKIN_SHADE, 2.4)
    return upper, fore, hand


def leg_images(side):
    h, k, a = HIPS[side > 0], KNEES[side > 0], ANKLES[side > 0]
    thigh = Sheet.around(h[0] - 22, k[1] - 22, h[0] + 22, h[1] + 22)
    thigh.figure([("capsule", h, k, 15)], SKIN)
    shin = Sheet.around(k[0] - 18, a[1] - 18, k[0] + 18, k[1] + 18)
    limb(shin, k, a, 10.5, SKIN, tuck=[("capsule", h, k, 15)])
    return thigh, shin
