"""The young man in his blue jacket with gold epaulettes ("Boy.csb"): his measurements, his parts,
his skeleton and his timeline."""

from lib.colour import GOLD, mix, shade
from lib.draw import WHITE
from lib.figure.princess import eye_lines_image, lens_image, lids_image
from lib.figure.rig import (BLUSH, BOOT, BOW_TIE, BOY_HAIR, BOY_HAIR_SHINE, EYE_SHADOW, EYE_WHITE,
                            GOLD_SHADE, JACKET, JACKET_DARK, JACKET_LIGHT, LEFT_ARM, LEFT_LEG, LIDS_OPEN,
                            LINE, MOUTH, RIGHT_ARM, RIGHT_LEG, SKIN, SKIN_DEEP, SKIN_SHADE, TONGUE,
                            TROUSERS, TROUSERS_DARK, Bone, Maker, Motion, Poser, Sheet, arc_points, blink,
                            limb, mirrored, save_part, spline)

BOY_SIZE = (400, 720)
BOY_FEET = (0.0, -350.0)
# Shown larger too, so he stays a match for the princess where they stand together (the main menu's
# pair, the party, the park), yet with his head clear of the main menu's play button.
BOY_SCALE = 1.65
BOY_HIPS_AT = (0.0, -40.0)
BOY_FACE_PIVOT = (0.0, 150.0)
BOY_EYES = ((-28.0, 226.0), (28.0, 226.0))
BOY_EYE_R = (13.5, 16.5)
BOY_IRIS_R = 11.5
BOY_LENS_CENTRE = (0.0, 226.0)
BOY_MOUTH_AT = (0.0, 182.0)
BOY_SHOULDERS = ((-68.0, 116.0), (68.0, 116.0))
BOY_ELBOWS = ((-80.0, 20.0), (80.0, 20.0))
BOY_WRISTS = ((-86.0, -64.0), (86.0, -64.0))
BOY_HIPS = ((-26.0, -40.0), (26.0, -40.0))
BOY_KNEES = ((-28.0, -190.0), (28.0, -190.0))
BOY_ANKLES = ((-29.0, -318.0), (29.0, -318.0))
BOY_IRIS = (128, 82, 44)

BOY_FACE = spline(mirrored([(0, 306), (-46, 300), (-70, 274), (-76, 232), (-72, 196), (-56, 168), (-30, 151),
                            (0, 146)]), steps=6)


def boy_face_image():
    sh = Sheet.around(-92, 136, 92, 316)
    ears = [("ellipse", side * 73, 224, 11, 16) for side in (-1, 1)]
    sh.figure(ears, SKIN)
    for side in (-1, 1):
        sh.fill([("ellipse", side * 74, 224, 5, 9)], SKIN_SHADE)
    sh.figure([("poly", BOY_FACE)], SKIN)
    return sh


def boy_eye_whites_image():
    sh = Sheet.around(-50, 204, 50, 248)
    for x, y in BOY_EYES:
        shape = ("ellipse", x, y, BOY_EYE_R[0] + 0.6, BOY_EYE_R[1] + 0.6)
        sh.fill([shape], EYE_SHADOW)
        sh.clipped([shape], lambda l, x=x, y=y: l.fill([("ellipse", x, y - 3, BOY_EYE_R[0] + 1, BOY_EYE_R[1])],
                                                       EYE_WHITE))
    return sh


def boy_brows_image():
    sh = Sheet.around(-52, 244, 52, 268)
    for side in (-1, 1):
        pts = [(side * 44, 253), (side * 31, 259), (side * 16, 256)]
        sh.stroke(spline(pts, closed=False, steps=6), BOY_HAIR, 6.5)
    return sh


def boy_nose_image():
    sh = Sheet.around(-12, 192, 12, 218)
    sh.stroke(spline([(-2, 212), (-5, 202), (0, 197), (5, 200)], closed=False, steps=5), SKIN_DEEP, 3.4)
    return sh


def boy_cheeks_image():
    sh = Sheet.around(-66, 186, 66, 206)
    for side in (-1, 1):
        sh.fill([("ellipse", side * 50, 196, 11, 6)], BLUSH)
    return sh


BOY_MOUTHS = ("smile", "laugh", "talk")


def boy_mouth_image(kind):
    sh = Sheet((BOY_MOUTH_AT[0], BOY_MOUTH_AT[1]), (60, 40))
    x, y = BOY_MOUTH_AT
    if kind == "smile":
        smile = arc_points(x, y + 8, 15, 12, 200, 340, 14)
        sh.stroke(smile, LINE, 4.6)
        for side in (-1, 1):
            sh.stroke([(x + side * 16, y + 5), (x + side * 18, y + 9)], LINE, 3.4)
        return sh
    if kind == "laugh":
        shape = [(x - 18, y + 6), (x + 18, y + 6)] + arc_points(x, y + 6, 18, 17, 0, -180, 16)[1:-1]
    else:
        shape = arc_points(x, y, 10, 11, 0, 360, 20)
    sh.figure([("poly", shape)], MOUTH, width=3)

    def inside(l):
        l.fill([("ellipse", x, y - 12, 11, 7)], TONGUE)
        if kind == "laugh":
            l.fill([("poly", [(x - 16, y + 6), (x + 16, y + 6), (x + 13, y + 1), (x - 13, y + 1)])], WHITE)
    sh.clipped([("poly", shape)], inside)
    return sh


BOY_CAP = [(78, 216), (86, 262), (66, 302), (22, 324), (-28, 322), (-70, 302), (-88, 262), (-80, 214)]
BOY_FRINGE = [(-74, 232), (-64, 264), (-40, 276), (-14, 270), (16, 284), (44, 276), (64, 264), (75, 232)]
BOY_QUIFF = [(-40, 312), (-8, 336), (34, 344), (66, 332), (82, 304), (70, 292), (58, 312), (28, 318), (-4, 318)]


def boy_hair_image():
    sh = Sheet.around(-100, 200, 100, 356)
    cap = spline(BOY_CAP + BOY_FRINGE, steps=6)
    quiff = spline(BOY_QUIFF, steps=5)
    sideburns = [("poly", [(side * 80, 236), (side * 70, 236), (side * 71, 206), (side * 78, 206)]) for side in (-1, 1)]
    shapes = [("poly", cap), ("poly", quiff)] + sideburns
    sh.figure(shapes, BOY_HAIR)

    def shine(l):
        l.stroke(spline([(-50, 300), (-16, 316), (20, 316)], closed=False, steps=6), BOY_HAIR_SHINE, 7)
        l.stroke(spline([(24, 330), (48, 334), (62, 318)], closed=False, steps=5), BOY_HAIR_SHINE, 4)
        for pts in ([(-40, 310), (-48, 288), (-40, 272)], [(10, 316), (6, 292), (14, 276)], [(50, 300), (56, 282), (50, 270)]):
            l.stroke(spline(pts, closed=False, steps=5), shade(BOY_HAIR, 0.7), 3)
    sh.clipped(shapes, shine)
    return sh


JACKET_HALF = [(-20, 140), (-58, 132), (-78, 116), (-76, 70), (-70, 20), (-66, -30), (-74, -92), (-44, -84),
               (-12, -56), (0, -52)]


def boy_body_image():
    """Neck, white shirt front and bow tie, and the blue jacket with gold buttons, a gold belt and a
    red sash across it: the shop's assistant dressed up as a prince."""
    sh = Sheet.around(-96, -92, 96, 176)
    neck = ("poly", [(-17, 168), (17, 168), (17, 124), (-17, 124)])
    sh.figure([neck], SKIN)
    sh.fill([("ellipse", 0, 148, 18, 10)], SKIN_SHADE)
    jacket = spline(mirrored(JACKET_HALF), steps=5)
    sh.figure([("poly", jacket)], JACKET)

    def details(l):
        l.fill([("poly", [(-24, 142), (24, 142), (0, 56)])], WHITE)
        for side in (-1, 1):
            lapel = [(side * 24, 142), (side * 42, 130), (side * 22, 84), (0, 56)]
            l.figure([("poly", lapel)], JACKET_LIGHT, width=2.4)
        l.fill([("poly", [(40, 138), (78, 118), (80, 40), (60, -70), (30, -60)])], JACKET_DARK)
        sash = [(-60, 126), (-40, 136), (64, -6), (52, -26)]
        l.figure([("poly", sash)], (220, 50, 70), width=2.4)
        l.stroke([(-50, 124), (56, -12)], (250, 120, 130), 3)
        l.figure([("poly", [(-72, -18), (72, -18), (72, -36), (-72, -36)])], GOLD, width=2.4)
        l.figure([("poly", [(-10, -16), (10, -16), (10, -38), (-10, -38)])], GOLD_SHADE, width=2)
        for y in (40, 14):
            for x in (-14, 14):
                l.figure([("circle", x, y, 4.4)], GOLD, width=2)
        l.stroke([(0, 56), (0, -18)], JACKET_DARK, 2.4)
    sh.clipped([("poly", jacket)], details)
    tie = [("poly", [(0, 140), (-22, 150), (-22, 128)]), ("poly", [(0, 140), (22, 150), (22, 128)]),
           ("circle", 0, 140, 6)]
    sh.figure(tie, BOW_TIE, width=3)
    return sh


def boy_arm_images(side):
    i = side > 0
    s, e, w = BOY_SHOULDERS[i], BOY_ELBOWS[i], BOY_WRISTS[i]
    upper = Sheet.around(min(s[0], e[0]) - 26, e[1] - 22, max(s[0], e[0]) + 26, s[1] + 26)
    upper.figure([("capsule", s, e, 16)], JACKET)
    upper.clipped([("capsule", s, e, 16)], lambda l: l.stroke([(s[0] + side * 10, s[1]), (e[0] + side * 10, e[1])],
                                                              JACKET_DARK, 9))
    epaulette = [("ellipse", s[0] + side * 2, s[1] + 8, 20, 9)]
    upper.figure(epaulette, GOLD, width=3)
    for j in range(5):
        x = s[0] + side * 2 - 14 + 7 * j
        upper.stroke([(x, s[1] + 1), (x, s[1] - 8)], GOLD_SHADE, 2.6)
    fore = Sheet.around(min(e[0], w[0]) - 22, w[1] - 22, max(e[0], w[0]) + 22, e[1] + 22)
    limb(fore, e, w, 14, JACKET, tuck=[("capsule", s, e, 16)])
    fore.clipped([("capsule", e, w, 14)], lambda l: l.fill([("ellipse", w[0], w[1] + 4, 18, 9)], GOLD))
    hand = Sheet.around(w[0] - 22, w[1] - 38, w[0] + 22, w[1] + 6)
    palm = ("ellipse", w[0] + side, w[1] - 16, 13, 15)
    thumb = ("ellipse", w[0] - side * 10, w[1] - 10, 6, 8.5)
    hand.figure([palm, thumb], SKIN)
    return upper, fore, hand


def boy_leg_images(side):
    i = side > 0
    h, k, a = BOY_HIPS[i], BOY_KNEES[i], BOY_ANKLES[i]
    thigh = Sheet.around(h[0] - 28, k[1] - 28, h[0] + 28, h[1] + 28)
    thigh.figure([("capsule", h, k, 23)], TROUSERS)
    shin = Sheet.around(k[0] - 24, a[1] - 24, k[0] + 24, k[1] + 24)
    limb(shin, k, a, 19, TROUSERS, tuck=[("capsule", h, k, 23)])
    shin.clipped([("capsule", k, a, 19)], lambda l: l.stroke([(k[0] + side * 10, k[1] - 8), (a[0] + side * 10, a[1])],
                                                             TROUSERS_DARK, 7))
    boot = Sheet.around(a[0] - 34, -352, a[0] + 34, -290)
    body = [("ellipse", a[0] + side * 5, -334, 25, 14), ("poly", [(a[0] - 17, -300), (a[0] + 17, -300),
                                                                  (a[0] + 19, -332), (a[0] - 19, -332)])]
    boot.figure(body, BOOT)
    boot.fill([("ellipse", a[0] - side * 6, -328, 7, 3)], mix(BOOT, WHITE, 0.35))
    boot.stroke([(a[0] - 17, -306), (a[0] + 17, -306)], GOLD, 3)
    return thigh, shin, boot


BOY_LEFT_LEG = LEFT_LEG[:3]
BOY_RIGHT_LEG = RIGHT_LEG[:3]


def build_boy(out):
    mk = Maker(out, "boy")
    root = Bone.root("Boy", BOY_SIZE, BOY_SCALE)
    spine = root.bone("MainCenterBone", BOY_HIPS_AT)
    bones = {"root": root, "spine": spine}
    for i, (side, names) in enumerate(((-1, BOY_LEFT_LEG), (1, BOY_RIGHT_LEG))):
        thigh, shin, boot = boy_leg_images(side)
        hip = spine.bone(names[0], BOY_HIPS[i])
        mk.put(hip, "thigh", thigh, file=f"thigh{i + 1}")
        knee = hip.bone(names[1], BOY_KNEES[i])
        mk.put(knee, "shin", shin, file=f"shin{i + 1}")
        ankle = knee.bone(names[2], BOY_ANKLES[i])
        mk.put(ankle, "boot", boot, file=f"boot{i + 1}")
        bones[names[0]], bones[names[1]] = hip, knee
    mk.put(spine, "body", boy_body_image())

    face = spine.bone("FaceBone", BOY_FACE_PIVOT)
    bones["face"] = face
    mk.put(face, "face", boy_face_image())
    mk.put(face, "eyeWhites", boy_eye_whites_image())
    lens_bone = face.bone("eyelenBone", BOY_LENS_CENTRE)
    mk.put(lens_bone, "eyelens", lens_image(BOY_IRIS, BOY_EYES, BOY_IRIS_R, 1.0, BOY_LENS_CENTRE))
    mk.put(face, "eyeLines", eye_lines_image(BOY_EYES, BOY_EYE_R, ring=8.0, lashes=False))
    lids, top = lids_image(BOY_EYES, BOY_EYE_R, lashes=False)
    bones["lids"] = mk.put(face, "eyelids", lids, at=top, anchor=[0.5, 1], visible=False)
    mk.put(face, "cheeks", boy_cheeks_image())
    mk.put(face, "nose", boy_nose_image())
    mk.put(face, "brows", boy_brows_image())
    for n, kind in enumerate(BOY_MOUTHS, 1):
        save_part(out, f"boy/mouth{n}.png", boy_mouth_image(kind).image())
    face.sprite("mouth", "boy/mouth1.png", BOY_MOUTH_AT)
    mk.put(face, "hair", boy_hair_image())

    for i, (side, names) in enumerate(((-1, LEFT_ARM), (1, RIGHT_ARM))):
        upper, fore, hand = boy_arm_images(side)
        shoulder = spine.bone(names[0], BOY_SHOULDERS[i])
        mk.put(shoulder, "upperArm", upper, file=f"upperArm{i + 1}")
        elbow = shoulder.bone(names[1], BOY_ELBOWS[i])
        mk.put(elbow, "foreArm", fore, file=f"foreArm{i + 1}")
        wrist = elbow.bone(names[2], BOY_WRISTS[i])
        mk.put(wrist, "hand", hand, file=f"hand{i + 1}")
        bones[names[0]], bones[names[1]], bones[names[2]] = shoulder, elbow, wrist
    return root, bones


def boy_motion(bones):
    m = Motion()
    pose = Poser(m, bones, BOY_FEET, 1, bones["root"].frame)
    pose.turns("face", *LEFT_ARM, *RIGHT_ARM, BOY_LEFT_LEG[0], BOY_RIGHT_LEG[0], BOY_LEFT_LEG[1], BOY_RIGHT_LEG[1])
    face = bones["face"].path
    lids = f"{face}/eyelids"
    mouth = f"{face}/mouth"
    m.track(lids, "visible", False)
    m.track(lids, "scale", [1.0, LIDS_OPEN])
    m.track(mouth, "image", "boy/mouth1.png")

    # He closes his eyes for a moment, as if enjoying the day.
    c = m.animation("Eyeclose", 40)
    blink(c, lids, 1.0, 4, hold=16)

    # A hearty laugh: the mouth opens and closes, the head and shoulders bob.
    c = m.animation("lipAnimation", 96)
    for j, frame in enumerate(range(6, 90, 8)):
        c.key(mouth, "image", frame, "boy/mouth2.png" if j % 2 == 0 else "boy/mouth3.png" if j % 4 == 1 else
              "boy/mouth1.png")
    c.key(mouth, "image", 90, "boy/mouth1.png")
    pose.turn(c, "face", [(4, 0)] + [(10 + 16 * i, -3 if i % 2 else 3) for i in range(5)] + [(92, 0)])
    for i in range(5):
        pose.spine(c, 6 + 16 * i, lift=0)
        pose.spine(c, 14 + 16 * i, lift=3)
    pose.spine(c, 90, lift=0)

    c = m.animation("BreathAnimation", 108)
    pose.spine(c, 54, stretch=1.012)
    pose.turn(c, "face", [(54, -1.2)])
    pose.turn(c, LEFT_ARM[0], [(54, 2.5)])
    pose.turn(c, RIGHT_ARM[0], [(54, -2.5)])

    # He raises his right hand and waves.
    c = m.animation("HandAnimation", 180)
    up, down = 22, 132
    pose.turn(c, RIGHT_ARM[0], [(0, 0), (up, -118), (down, -118), (down + 26, 0)])
    waves = [(up, -42)] + [(up + 14 * (i + 1), -70 if i % 2 == 0 else -30) for i in range(7)]
    pose.turn(c, RIGHT_ARM[1], [(0, 0)] + waves + [(down, -42), (down + 26, 0)])
    pose.turn(c, RIGHT_ARM[2], [(0, 0), (up, 0)] + [(up + 14 * (i + 1), -12 if i % 2 == 0 else 10) for i in range(7)]
              + [(down, 0)])
    pose.turn(c, "face", [(0, 0), (up, 3), (down, 3), (down + 26, 0)])
    blink(c, lids, 1.0, 70)

    # His dance: swaying and bouncing, elbows bent and fists pumping in turn, laughing.
    c = m.animation("DanceAnimation", 60)
    for frame, lean, lift in ((0, -4, 0), (15, 0, 10), (30, 4, 0), (45, 0, 10), (60, -4, 0)):
        pose.spine(c, frame, lean=lean, lift=lift)
    pose.turn(c, "face", [(0, 5), (30, -5), (60, 5)])
    pose.turn(c, LEFT_ARM[0], [(0, 40), (30, 75), (60, 40)])
    pose.turn(c, LEFT_ARM[1], [(0, 95), (30, 125), (60, 95)])
    pose.turn(c, RIGHT_ARM[0], [(0, -75), (30, -40), (60, -75)])
    pose.turn(c, RIGHT_ARM[1], [(0, -125), (30, -95), (60, -125)])
    pose.turn(c, BOY_LEFT_LEG[0], [(0, 3), (30, -3), (60, 3)])
    pose.turn(c, BOY_RIGHT_LEG[0], [(0, 3), (30, -3), (60, 3)])
    c.keys(mouth, "image", [(0, "boy/mouth2.png"), (60, "boy/mouth2.png")])
    blink(c, lids, 1.0, 20, hold=1)
    return m
