"""The speech popups: a bubble beside a round portrait, its lines written in by the game while the
portrait's lips move, and the spoken lines that go with them. The shop assistant speaks in the shop, at
the party and in the park; the princess in the shop and in the park."""

import math
from collections import namedtuple

from lib import editor_scene as es, sound, spoken, voice
from lib.colour import GOLD, mix
from lib.draw import INK, WHITE, Canvas, font, outlined, save_png, star_points
from lib.heads import (JACKET, MOUTH_AT, SKIN, Pen, boy_head, clip_to_circle, ellipse_points, girl_back_hair,
                       girl_head, lips)
from lib.lettering import fitted_size, text_width
from lib.output import GeneratorError
from lib.shapes import heart_outline

FPS = 60
POPUP_SIZE = (570, 360)
BUBBLE = (166, 14, 562, 206)  # x0, y0, x1, y1 in the popup's space (y up)
FACE_AT = (112, 250)
FACE_R = 102

# The middle of the bubble, kept clear for the lines the game writes there (popup space, y up).
WRITING_AREA = (186, 30, 548, 178)
TEXT_HEIGHT = 30
TEXT_MAX_WIDTH = 334

# file, animation, image folder, head, ring colour, portrait background, ink of the lines
Speaker = namedtuple("Speaker", "file animation folder head ring ground ink")
SPEAKERS = {
    "boy": Speaker("scenes/popUp.csb", "lipsAnimation", "popUp", boy_head, (70, 156, 250), (226, 242, 255),
                   (36, 64, 160)),
    "girl": Speaker("scenes/ShoppingPopUp.csb", "lipAnimation", "ShoppingPopUp", girl_head, (244, 112, 178),
                    (255, 232, 244), (170, 40, 120)),
}
FACE_K = 0.92  # head units to portrait pixels
FACE_HEAD_AT = (0, -4)  # the head's middle from the portrait's middle, pixels (y down)

# Hearts and stars sewn along the bubble's lower edge (popup space, y up: kind, x, y, size, colour or
# None for a paler ring colour). Nothing rises above the bubble: the popup comes down in front of
# whoever stands beside it (the princess by the rack, the assistant), and above the bubble is where
# their faces are.
DECORATIONS = [
    ("heart", 554, 16, 24, (255, 110, 170)),
    ("star", 514, 15, 12, GOLD),
    ("heart", 470, 12, 14, (255, 160, 200)),
    ("star", 214, 16, 10, GOLD),
    ("star", 248, 11, 7, None),
]


def decoration_points(kind, x, y, size):
    """The outline of one decoration in the popup image's rows (y down)."""
    row = POPUP_SIZE[1] - y
    return heart_outline(x, row, size) if kind == "heart" else star_points(x, row, size, size * 0.45)


def check_decorations():
    """Every decoration keeps below the bubble's top edge, off the writing and inside the image."""
    w, h = POPUP_SIZE
    ax0, ay0, ax1, ay1 = WRITING_AREA
    grow = 3  # the outline
    for kind, x, y, size, _ in DECORATIONS:
        pts = decoration_points(kind, x, y, size)
        left, right = min(p[0] for p in pts) - grow, max(p[0] for p in pts) + grow
        low, high = h - max(p[1] for p in pts) - grow, h - min(p[1] for p in pts) + grow
        if left < 0 or right > w or low < 0 or high > h:
            raise GeneratorError(f"the popups' {kind} at ({x}, {y}) runs out of the image")
        if high > BUBBLE[3]:
            raise GeneratorError(f"the popups' {kind} at ({x}, {y}) rises above the bubble")
        if left < ax1 and right > ax0 and low < ay1 and high > ay0:
            raise GeneratorError(f"the popups' {kind} at ({x}, {y}) lies on the writing")


def bubble_image(ring):
    """The popup's picture: a big white speech bubble with a coloured rim and a soft shadow, a few
    hearts and stars along its lower edge. The portrait is a sprite of its own."""
    w, h = POPUP_SIZE
    c = Canvas(w, h)
    x0, y0, x1, y1 = BUBBLE
    top, bottom = h - y1, h - y0
    c.rounded(x0 + 4, top + 10, x1, bottom, 54, (40, 30, 80, 60))
    c.rounded(x0 - 4, top - 4, x1 - 4, bottom - 6, 56, INK)
    c.rounded(x0, top, x1 - 8, bottom - 10, 52, ring)
    c.rounded(x0 + 8, top + 8, x1 - 16, bottom - 18, 46, WHITE)
    c.rounded(x0 + 40, top + 14, x1 - 60, top + 24, 5, mix(ring, WHITE, 0.75))
    # The tail: from the bubble's upper left edge towards the portrait.
    tail = [(x0 + 6, top + 40), (x0 - 20, top - 6), (x0 + 40, top + 14)]
    c.polygon(tail, INK)
    c.line(tail + [tail[0]], INK, 8)
    c.polygon([(x0 + 10, top + 36), (x0 - 12, top + 2), (x0 + 36, top + 18)], ring)
    c.polygon([(x0 + 16, top + 30), (x0 + 2, top + 12), (x0 + 34, top + 24)], WHITE)
    check_decorations()
    for kind, x, y, size, colour in DECORATIONS:
        outlined(c, [("polygon", decoration_points(kind, x, y, size))], colour or mix(ring, WHITE, 0.3), width=3)
    return c.image()


def face_image(kind):
    """The speaker's portrait in a round frame: a coloured ring, a pale ground, head and shoulders."""
    who = SPEAKERS[kind]
    head, ring, ground = who.head, who.ring, who.ground
    size = 2 * FACE_R + 8
    m = size / 2
    c = Canvas(size, size)
    c.circle(m, m, FACE_R + 2, INK)
    c.circle(m, m, FACE_R - 2, ring)
    c.circle(m, m, FACE_R - 12, INK)
    inside = Canvas(size, size)
    inside.circle(m, m, FACE_R - 14, ground)
    for i in range(12):
        a = 2 * math.pi * i / 12
        inside.polygon([(m, m), (m + 140 * math.cos(a), m + 140 * math.sin(a)),
                        (m + 140 * math.cos(a + 0.26), m + 140 * math.sin(a + 0.26))], mix(ground, WHITE, 0.6))
    hx, hy = m + FACE_HEAD_AT[0], m + FACE_HEAD_AT[1]
    shoulders = JACKET if kind == "boy" else (246, 130, 190)
    if kind == "girl":
        girl_back_hair(Pen(inside, hx, hy, FACE_K))
    Pen(inside, hx, hy, FACE_K).outlined([("rounded", -15, 40, 15, 90, 8)], SKIN)
    Pen(inside, hx, hy, FACE_K).outlined([("polygon", ellipse_points(0, 150, 92, 76, 180, 360))], shoulders)
    if kind == "boy":
        Pen(inside, hx, hy, FACE_K).polygon([(-22, 76), (22, 76), (0, 110)], WHITE)
        Pen(inside, hx, hy, FACE_K).outlined([("polygon", [(0, 84), (-24, 74), (-24, 98), (0, 88), (24, 98),
                                                          (24, 74)])], (236, 60, 110), width=3)
    else:
        Pen(inside, hx, hy, FACE_K).line([(-30, 86), (0, 100), (30, 86)], GOLD, 4)
    head(Pen(inside, hx, hy, FACE_K))
    image = c.image()
    image.alpha_composite(clip_to_circle(inside.image(), m, m, FACE_R - 14))
    shine = Canvas(size, size)
    shine.arc(m, m, FACE_R - 6, 200, 250, (255, 255, 255, 200), 4)
    image.alpha_composite(shine.image())
    return image


def text_line(text, size, colour):
    """One line of speech as an image just wider than its words, so the game's left-to-right reveal
    writes it at an even pace from its first letter to its last."""
    width = int(math.ceil(text_width(text, size))) + 8
    c = Canvas(width, TEXT_HEIGHT)
    c.label(text, width / 2, TEXT_HEIGHT / 2, size, fill=colour, outline=colour, outline_width=0.4)
    return c.image()


def line_size(lines):
    """One font size for all of a speaker's lines: the largest at which the longest fits."""
    if font(20) is None:
        raise GeneratorError("the speech lines need fonts-dejavu-core (DejaVuSans-Bold.ttf)")
    return min(fitted_size(text, 24, TEXT_MAX_WIDTH - 8) for text, _ in lines)


def check_writing(kind, lines, images):
    """Every line must lie in the bubble's blank middle, clear of the portrait."""
    ax0, ay0, ax1, ay1 = WRITING_AREA
    for (text, (x, y)), image in zip(lines, images):
        w, h = image.size
        if x - w / 2 < ax0 or x + w / 2 > ax1 or y - h / 2 < ay0 or y + h / 2 > ay1:
            raise GeneratorError(f"{SPEAKERS[kind].file}: the line {text!r} runs out of the bubble")
        nearest_x = min(max(FACE_AT[0], x - w / 2), x + w / 2)
        nearest_y = min(max(FACE_AT[1], y - h / 2), y + h / 2)
        if math.hypot(nearest_x - FACE_AT[0], nearest_y - FACE_AT[1]) < FACE_R + 4:
            raise GeneratorError(f"{SPEAKERS[kind].file}: the line {text!r} runs into the portrait")


# Mouth poses while talking, one switch every few frames; frame 0 and the last frame are the quiet
# face the game rewinds to.
LIPS_KEYS = [(0, "closed"), (5, "open"), (10, "half"), (15, "open"), (21, "half"), (26, "closed")]
LIPS_END = 30


def popup_scene(kind):
    folder, animation = SPEAKERS[kind].folder, SPEAKERS[kind].animation
    w, h = POPUP_SIZE
    # The portrait's middle plus the mouth's place on the head, turned into the portrait's own space.
    face_size = 2 * FACE_R + 8
    mouth = (MOUTH_AT[0] * FACE_K + FACE_HEAD_AT[0], MOUTH_AT[1] * FACE_K + FACE_HEAD_AT[1])
    lips_at = (round(face_size / 2 + mouth[0], 2), round(face_size / 2 - mouth[1], 2))
    root = es.node(folder, size=POPUP_SIZE, children=[
        es.sprite("bubble", f"{folder}/bubble.png", (w / 2, h / 2)),
        es.sprite("face", f"{folder}/face.png", FACE_AT, children=[
            es.sprite("lips", f"{folder}/lips_closed.png", lips_at),
        ]),
    ])
    tracks = [
        es.track("face/lips", "image", [es.key(f, f"{folder}/lips_{pose}.png") for f, pose in LIPS_KEYS]),
        # A small nod while talking.
        es.track("face", "rotation", [es.key(0, 0, "sineInOut"), es.key(LIPS_END // 2, -3, "sineInOut"),
                                      es.key(LIPS_END, 0)]),
    ]
    timeline = {"fps": FPS, "duration": LIPS_END, "animations": [{"name": animation, "start": 0, "end": LIPS_END}],
                "tracks": tracks}
    return root, timeline


def write_popup(out, kind, lines, text_folder):
    who = SPEAKERS[kind]
    folder = who.folder
    save_png(out, f"{folder}/bubble.png", bubble_image(who.ring))
    save_png(out, f"{folder}/face.png", face_image(kind))
    for pose in ("closed", "half", "open"):
        save_png(out, f"{folder}/lips_{pose}.png", lips(kind, pose, FACE_K))
    size = line_size(lines)
    images = [text_line(text, size, who.ink) for text, _ in lines]
    check_writing(kind, lines, images)
    for number, image in enumerate(images, 1):
        save_png(out, f"{text_folder}/{number}.png", image)
    root, timeline = popup_scene(kind)
    es.write_scene(out, who.file, root, timeline)


ASSISTANT_VOICE = ("en-us+m3", 128, 52)  # a young man's voice: espeak-ng voice, words a minute, pitch
PRINCESS_VOICE = (voice.VOICE, 128, voice.PITCH)


def speech(rel, lines, starts, slot, total, speaker):
    """Several lines in one file, each starting when the game starts writing it, and each done before
    the next begins (or, for the last, within `slot` seconds)."""
    name, speed, pitch = speaker
    samples = [0.0] * int(total * sound.SAMPLE_RATE)
    for i, (text, start) in enumerate(zip(lines, starts)):
        said = spoken.spoken(text, voice_name=name, speed=speed, pitch=pitch)
        room = (starts[i + 1] if i + 1 < len(starts) else start + slot) - start
        if len(said) / sound.SAMPLE_RATE > room:
            raise GeneratorError(f"{rel}: {text!r} takes longer than the {room:.1f} s the popup gives it")
        spoken.mix_in(samples, said, start)
    # Brought up to full loudness: the voice must carry over the shop's music.
    peak = max(abs(s) for s in samples)
    return [s * 0.9 / peak for s in samples]
