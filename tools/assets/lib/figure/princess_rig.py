"""The princess's skeleton ("girl.csb"), her parts hung on it, and her timeline."""

import math

from lib.figure.princess import (ANKLES, DRESS_AT, DRESS_SCALE, ELBOWS, FACE_K, FACE_PIVOT, GIRL_FEET,
                                 GIRL_SCALE, GIRL_SIZE, HIPS, IRIS_COLOURS, KNEES, LENS_AT, LENS_BONE_K,
                                 LENS_CENTRE, LENS_SCALE, LIPSTICKS, LIPS_OPEN, LIPS_SCALE, MOUTH_AT,
                                 NECKLACE_CENTRE, NECK_AT, NECK_SCALE, PURSE_SCALE, SHOULDERS,
                                 SPINE_ORIGIN, SPINE_SCALE, WRISTS, arm_images, body_image, brows_image,
                                 cheeks_image, dress_centre, eye_lines_image, eye_whites_image, face_image,
                                 hair_back_image, hair_front_image, leg_images, lens_image, lids_image,
                                 lips_image, masks_images, messy_hair_image, mouth_open_image, nose_image,
                                 tiara_image)
from lib.figure.rig import (LEFT_ARM, LEFT_LEG, LIDS_OPEN, RIGHT_ARM, RIGHT_LEG, Bone, Maker, Motion,
                            Poser, blink, save_part, snap, tidy)
from lib.figure.wardrobe import (DRESSES, EYE_BLUSH, LASHES, NECKLACES, PURSES, SHOES, dress_image,
                                 eye_blush_image, flower_image, lashes_image, necklace_image, purse_image,
                                 shoe_image)
from lib.output import GeneratorError


HAND_K = 1 / PURSE_SCALE  # the hand bones' scale: a purse at scale 3 shows at its image size


def build_girl(out):
    """The princess's node tree; answers the root and the bones the timeline moves."""
    mk = Maker(out, "girl")
    root = Bone.root("girl", GIRL_SIZE, GIRL_SCALE)
    spine = root.bone("MainCenterBone", SPINE_ORIGIN, rotation=-90, scale=SPINE_SCALE)
    bones = {"root": root, "spine": spine}

    back = spine.bone("hairBackBone", FACE_PIVOT)
    mk.put(back, "hairBack", hair_back_image())
    bones["hairBack"] = back

    for i, (side, names) in enumerate(((-1, LEFT_LEG), (1, RIGHT_LEG))):
        thigh, shin = leg_images(side)
        hip = spine.bone(names[0], HIPS[i])
        mk.put(hip, "thigh", thigh, file=f"thigh{i + 1}")
        knee = hip.bone(names[1], KNEES[i])
        mk.put(knee, "shin", shin, file=f"shin{i + 1}")
        ankle = knee.bone(names[2], ANKLES[i])
        colour, bow = SHOES["default"]
        mk.put(ankle, names[3], shoe_image(side, colour, bow), file=f"shoe{i + 1}")
        bones[names[0]], bones[names[1]] = hip, knee

    mk.put(spine, "body", body_image())
    rel = "girl/dress.png"
    save_part(out, rel, dress_image(*DRESSES["default"]).image())
    centre, k = spine.fixed_sprite("dress", rel, DRESS_AT, DRESS_SCALE, rotation=90)
    _check_placement("dress", centre, k, dress_centre(), 1.0)
    rel = "girl/neckle.png"
    save_part(out, rel, necklace_image(NECKLACES["default"]).image())
    centre, k = spine.fixed_sprite("neckle", rel, NECK_AT, NECK_SCALE, rotation=90)
    _check_placement("neckle", centre, k, NECKLACE_CENTRE, NECK_SCALE * SPINE_SCALE)

    face = spine.bone("faceBone", FACE_PIVOT, scale=FACE_K)
    bones["face"] = face
    mk.put(face, "face", face_image())
    mk.put(face, "eyeWhites", eye_whites_image())
    lens_pivot = (LENS_CENTRE[0] - LENS_BONE_K * LENS_AT[0], LENS_CENTRE[1] - LENS_BONE_K * LENS_AT[1])
    lens_bone = face.bone("eyelensBone", lens_pivot, scale=LENS_BONE_K)
    rel = "girl/eyelens.png"
    save_part(out, rel, lens_image(IRIS_COLOURS["default"]).image())
    centre, k = lens_bone.fixed_sprite("eyelens", rel, LENS_AT, LENS_SCALE)
    _check_placement("eyelens", centre, k, LENS_CENTRE, LENS_SCALE * LENS_BONE_K)
    mk.put(face, "eyeLines", eye_lines_image())
    lids, top = lids_image()
    bones["lids"] = mk.put(face, "eyelids", lids, at=top, anchor=[0.5, 1], visible=False)
    mk.put(face, "cheeks", cheeks_image())
    mk.put(face, "nose", nose_image())
    mk.put(face, "brows", brows_image())
    for i, mask in enumerate(masks_images()):
        mk.put(face, f"mask{i + 1}", mask, opacity=0)
    mk.put(face, "eyeShade", eye_blush_image(EYE_BLUSH["default"]), visible=False)
    mk.put(face, "eyelashes1", lashes_image(*LASHES["default"]), visible=False)
    k = LIPS_SCALE * FACE_K
    lips = lips_image(*LIPSTICKS["default"])
    save_part(out, "girl/lips.png", lips.image())
    shift = LIPS_OPEN * k
    for name, dy, opacity in (("lip1", 0, None), ("lip2", shift, 0), ("lip3", -shift, 0)):
        extra = {} if opacity is None else {"opacity": opacity}
        face.sprite(name, "girl/lips.png", (MOUTH_AT[0], MOUTH_AT[1] + dy), k, **extra)
    mk.put(face, "mouthOpen", mouth_open_image(), at=MOUTH_AT, k=k, opacity=0)
    mk.put(face, "hairFront", hair_front_image())
    mk.put(face, "kharbHair", messy_hair_image(), visible=False)
    mk.put(face, "crown", tiara_image())

    for i, (side, names) in enumerate(((-1, LEFT_ARM), (1, RIGHT_ARM))):
        upper, fore, hand = arm_images(side)
        shoulder = spine.bone(names[0], SHOULDERS[i])
        mk.put(shoulder, "upperArm", upper, file=f"upperArm{i + 1}")
        elbow = shoulder.bone(names[1], ELBOWS[i])
        mk.put(elbow, "foreArm", fore, file=f"foreArm{i + 1}")
        wrist = elbow.bone(names[2], WRISTS[i], scale=HAND_K)
        if side < 0:
            mk.put(wrist, "purse", purse_image(*PURSES["default"]), visible=False)
            mk.put(wrist, "flower", flower_image(), visible=False)
        mk.put(wrist, "hand", hand, file=f"hand{i + 1}")
        bones[names[0]], bones[names[1]], bones[names[2]] = shoulder, elbow, wrist
    return root, bones


def _check_placement(name, centre, k, want, want_k):
    if math.dist(centre, want) > 0.05 or abs(k - want_k) > 1e-6:
        raise GeneratorError(f"girl.csb: {name} lands at {centre} x{k}, its art is drawn for {want} x{want_k}")


# --- her animations ------------------------------------------------------------------------------------

def girl_motion(bones):
    m = Motion()
    pose = Poser(m, bones, GIRL_FEET, 0, bones["root"].frame)
    pose.turns("face", "hairBack", *LEFT_ARM, *RIGHT_ARM, LEFT_LEG[0], RIGHT_LEG[0], LEFT_LEG[1], RIGHT_LEG[1])
    face = bones["face"].path
    lids = f"{face}/eyelids"
    lashes = f"{face}/eyelashes1"
    lid_scale = bones["lids"]["scale"][0]
    m.track(lids, "visible", False)
    m.track(lids, "scale", [lid_scale, tidy(lid_scale * LIDS_OPEN, 5)])
    m.track(lashes, "opacity", 255)
    mouth = {f"{face}/lip1": (255, 0), f"{face}/lip2": (0, 255), f"{face}/lip3": (0, 255),
             f"{face}/mouthOpen": (0, 255)}
    for path, (shut, _) in mouth.items():
        m.track(path, "opacity", shut)

    def head(clip, pairs, ease="sineInOut"):
        pose.turn(clip, "face", pairs, ease)
        pose.turn(clip, "hairBack", pairs, ease)

    def mouth_at(clip, frame, opened):
        for path, (shut, wide) in mouth.items():
            snap(clip, path, "opacity", frame, shut if opened else wide, wide if opened else shut)

    # A slow breath: she grows a touch taller from her feet, her head and arms lift a little.
    c = m.animation("BreathAnimation", 108)
    pose.spine(c, 54, stretch=1.014)
    head(c, [(54, 1.2)])
    pose.turn(c, LEFT_ARM[0], [(54, 2.5)])
    pose.turn(c, RIGHT_ARM[0], [(54, -2.5)])

    # Blinks and a giggle: the mouth pops open and shut while her head and shoulders shake.
    c = m.animation("Neweyeandlips", 150)
    blink(c, lids, lid_scale, 2, lashes)
    opened = False
    for frame in range(22, 106, 7):
        opened = not opened
        mouth_at(c, frame, opened)
    if opened:
        mouth_at(c, 106, False)
    head(c, [(20, 0)] + [(22 + 14 * i + 7, 2.5 if i % 2 else -2.5) for i in range(6)] + [(112, 0)])
    for i in range(6):
        pose.spine(c, 22 + 14 * i, lift=0)
        pose.spine(c, 29 + 14 * i, lift=2.5)
    pose.spine(c, 110, lift=0)
    blink(c, lids, lid_scale, 126, lashes)

    # She lifts her right hand, waves four times, lowers it and rests a moment (it loops in two shops).
    c = m.animation("NewHandAnimation", 200)
    up, down = 24, 148
    pose.turn(c, RIGHT_ARM[0], [(0, 0), (up, -95), (down, -95), (down + 28, 0)])
    waves = [(up, -42)] + [(up + 15 * (i + 1), -62 if i % 2 == 0 else -24) for i in range(8)]
    pose.turn(c, RIGHT_ARM[1], [(0, 0)] + waves + [(down, -42), (down + 28, 0)])
    pose.turn(c, RIGHT_ARM[2], [(0, 0), (up, 0)] + [(up + 15 * (i + 1), -12 if i % 2 == 0 else 10) for i in range(8)]
              + [(down, 0)])
    head(c, [(0, 0), (up, 4), (down, 4), (down + 28, 0)])
    blink(c, lids, lid_scale, 92, lashes)

    # A dance for the party, looping on its own pose: swaying and bouncing with both arms up and a
    # happy open mouth.
    c = m.animation("GirlDance", 60)
    for frame, lean, lift in ((0, 4, 0), (15, 0, 10), (30, -4, 0), (45, 0, 10), (60, 4, 0)):
        pose.spine(c, frame, lean=lean, lift=lift)
    head(c, [(0, -6), (30, 6), (60, -6)])
    pose.turn(c, LEFT_ARM[0], [(0, 140), (30, 108), (60, 140)])
    pose.turn(c, LEFT_ARM[1], [(0, 12), (30, 40), (60, 12)])
    pose.turn(c, RIGHT_ARM[0], [(0, -108), (30, -140), (60, -108)])
    pose.turn(c, RIGHT_ARM[1], [(0, -40), (30, -12), (60, -40)])
    pose.turn(c, LEFT_LEG[0], [(0, -3), (30, 3), (60, -3)])
    pose.turn(c, RIGHT_LEG[0], [(0, -3), (30, 3), (60, -3)])
    for path, (_, wide) in mouth.items():
        c.keys(path, "opacity", [(0, wide), (60, wide)], "linear")
    blink(c, lids, lid_scale, 36, lashes, hold=1)
    return m
