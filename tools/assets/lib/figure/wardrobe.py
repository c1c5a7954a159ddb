"""The wardrobe's items, drawn to fit the princess: dresses, necklaces, shoes, purses, the park's
rose, and the eyelashes and eye blush of the makeup table."""

import math

from lib.colour import GOLD, mix, shade
from lib.draw import WHITE, star_points
from lib.figure.princess import (ANKLES, BODICE, BODICE_OUTLINE, DRESS_SHEET, EYES, EYE_R, NECKLACE_CENTRE,
                                 NECK_SCALE, NECK_SHEET, SPINE_SCALE, WRISTS, dress_centre)
from lib.figure.rig import LINE, PINK_GEM, SKIN, Sheet, arc_points, heart, sparkle, spline
from lib.output import GeneratorError

DRESSES = {
    # name: (main, light, dark, trim, decoration)
    "default": ((244, 112, 178), (255, 184, 218), (206, 70, 140), GOLD, "sparkles"),
    1: ((110, 180, 250), (192, 226, 255), (62, 124, 214), WHITE, "lace"),
    2: ((186, 140, 240), (228, 206, 255), (138, 94, 206), GOLD, "stars"),
    3: ((110, 210, 164), (196, 244, 220), (58, 160, 116), (255, 150, 200), "flowers"),
    4: ((255, 204, 70), (255, 236, 156), (224, 150, 30), WHITE, "hearts"),
    5: ((232, 64, 84), (255, 150, 160), (182, 34, 56), GOLD, "dots"),
    6: ((240, 240, 252), (255, 255, 255), (190, 192, 226), (130, 190, 255), "bows"),
}

SKIRT_SIDE = [(-38, -18), (-56, -52), (-82, -104), (-112, -166), (-140, -222), (-156, -256)]
HEM_Y = -256.0
SCALLOPS = 8


def skirt_outline():
    left = spline(SKIRT_SIDE, closed=False, steps=6)
    hem = []
    for i in range(SCALLOPS):
        x0 = -156 + 312 * i / SCALLOPS
        x1 = -156 + 312 * (i + 1) / SCALLOPS
        mid = (x0 + x1) / 2
        hem += arc_points(mid, HEM_Y, (x1 - x0) / 2, 11, 180, 360, 8)[1:]
    right = [(-x, y) for x, y in reversed(left)]
    return left + hem + right


DECO_SPOTS = [(-96, -190), (-40, -120), (36, -100), (92, -170), (-120, -234), (0, -204), (120, -232), (-62, -230),
              (58, -226), (-70, -150), (70, -140), (-20, -60), (24, -170)]


def decoration(sh, kind, trim, light, dark):
    for i, (x, y) in enumerate(DECO_SPOTS):
        if kind == "sparkles":
            sparkle(sh, x, y, 7 if i % 2 else 5, WHITE if i % 3 else trim)
        elif kind == "stars":
            sh.figure([("poly", star_points(x, y, 8, 3.4))], trim, width=2)
        elif kind == "flowers":
            petals = [("circle", x + 5 * math.cos(a), y + 5 * math.sin(a), 4) for a in
                      (math.radians(90 + 72 * j) for j in range(5))]
            sh.fill(petals, trim)
            sh.fill([("circle", x, y, 2.8)], GOLD)
        elif kind == "hearts":
            sh.figure([("poly", heart(x, y, 14))], (255, 120, 150), width=2)
        elif kind == "dots":
            sh.fill([("circle", x, y, 5)], light)
        elif kind == "bows":
            sh.figure([("poly", [(x, y), (x - 9, y + 6), (x - 9, y - 6)]), ("poly", [(x, y), (x + 9, y + 6),
                                                                                     (x + 9, y - 6)])],
                      trim, width=2)
            sh.fill([("circle", x, y, 2.5)], trim)
        elif kind == "lace":
            pass
        else:
            raise GeneratorError(f"unknown dress decoration {kind!r}")


def dress_image(main, light, dark, trim, deco):
    """A ball gown: a bodice with a sweetheart neckline, a trimmed waist and a bell skirt with a
    scalloped hem, drawn where the wardrobe's numbers put it on her."""
    sh = Sheet(dress_centre(), DRESS_SHEET)
    skirt = skirt_outline()
    bodice = BODICE_OUTLINE
    sh.figure([("poly", skirt)], main)

    def skirt_details(l):
        l.fill([("poly", [(-12, -18), (12, -18), (74, -270), (-74, -270)])], light)
        for side in (-1, 1):
            l.fill([("poly", [(side * 40, -18), (side * 170, -280), (side * 200, -280), (side * 60, -10)])], dark)
        for x in (-108, -52, 52, 108):
            l.stroke(spline([(x * 0.25, -30), (x * 0.6, -140), (x, -262)], closed=False, steps=6), dark, 3)
        decoration(l, deco, trim, light, dark)
        if deco == "lace":
            for i in range(SCALLOPS * 2):
                x = -150 + 300 * i / (SCALLOPS * 2 - 1)
                l.fill([("circle", x, HEM_Y - 2, 9)], WHITE)
                l.fill([("circle", x, HEM_Y - 2, 4)], light)
        l.stroke([(x, y + 8) for x, y in skirt if y < HEM_Y + 12], trim, 5)
    sh.clipped([("poly", skirt)], skirt_details)
    sh.figure([("poly", bodice)], main)
    sh.clipped([("poly", bodice)], lambda l: (l.fill([("poly", [(14, 50), (50, 40), (46, -20), (20, -20)])], dark),
                                              l.fill([("ellipse", -24, 26, 8, 14)], light)))
    sh.stroke(spline(BODICE[:7], closed=False, steps=4), trim, 4.5)
    band = [(-42, -6), (42, -6), (40, -28), (-40, -28)]
    sh.figure([("poly", band)], trim, width=3)
    sh.figure([("poly", [(0, -17), (-14, -8), (-14, -26)]), ("poly", [(0, -17), (14, -8), (14, -26)])],
              trim if trim != WHITE else light, width=2.5)
    sh.figure([("circle", 0, -17, 5)], PINK_GEM if trim == GOLD else trim, width=2)
    return sh


NECKLACES = {
    "default": "heart",
    1: "pearls",
    2: "drop",
    3: "rainbow",
    4: "star",
    5: "collar",
    6: "flowers",
}


def necklace_image(kind):
    k = NECK_SCALE * SPINE_SCALE
    sh = Sheet(NECKLACE_CENTRE, NECK_SHEET, k)
    chain = arc_points(0, 62, 30, 32, 190, 350, 24)
    if kind in ("heart", "drop", "star"):
        sh.stroke(chain, LINE, 5.2)
        sh.stroke(chain, GOLD, 2.6)
        if kind == "heart":
            sh.figure([("poly", heart(0, 24, 20))], PINK_GEM, width=2.5)
            sh.fill([("circle", -3.5, 28, 2)], WHITE)
        elif kind == "drop":
            drop = spline([(0, 33), (7, 20), (0, 10), (-7, 20)], steps=5)
            sh.figure([("poly", drop)], (70, 150, 240), width=2.5)
            sh.fill([("circle", -2, 21, 2)], WHITE)
            sh.figure([("circle", 0, 32, 3)], GOLD, width=1.8)
        else:
            sh.figure([("poly", star_points(0, 22, 11, 4.6))], GOLD, width=2.5)
            sh.fill([("circle", -2, 25, 1.8)], WHITE)
    elif kind in ("pearls", "rainbow", "flowers"):
        colours = [WHITE] if kind == "pearls" else [(255, 80, 90), (255, 170, 40), (255, 230, 60), (90, 200, 90),
                                                     (70, 150, 240), (170, 90, 230)]
        for i, (x, y) in enumerate(chain[::2]):
            colour = colours[i % len(colours)]
            if kind == "flowers":
                petals = [("circle", x + 3 * math.cos(a), y + 3 * math.sin(a), 2.6) for a in
                          (math.radians(90 + 72 * j) for j in range(5))]
                sh.figure(petals, (255, 150, 200), width=1.6)
                sh.fill([("circle", x, y, 1.8)], GOLD)
            else:
                sh.figure([("circle", x, y, 3.6)], colour, width=1.8)
                sh.fill([("circle", x - 1, y + 1, 1.1)], WHITE)
        if kind == "pearls":
            sh.figure([("circle", 0, 22, 6)], WHITE, width=2)
            sh.fill([("circle", -1.8, 24, 1.8)], (220, 226, 250))
    elif kind == "collar":
        sh.stroke(chain, LINE, 11)
        sh.stroke(chain, (200, 30, 60), 7)
        for x, y in chain[2::4]:
            sh.fill([("circle", x, y, 2)], GOLD)
        sh.figure([("poly", spline([(0, 32), (8, 22), (0, 12), (-8, 22)], steps=4))], (220, 30, 70), width=2.5)
        sh.fill([("circle", -2, 24, 2)], WHITE)
    else:
        raise GeneratorError(f"unknown necklace {kind!r}")
    return sh


SHOES = {
    "default": ((244, 112, 178), GOLD),
    1: ((222, 36, 60), WHITE),
    2: ((60, 110, 230), GOLD),
    3: ((250, 196, 60), PINK_GEM),
    4: ((200, 236, 255), WHITE),
    5: ((150, 80, 210), GOLD),
    6: ((90, 200, 150), (255, 150, 200)),
}


def shoe_image(side, colour, bow):
    """A little slipper seen from the front, its toe turned out a touch."""
    ax = ANKLES[side > 0][0]
    sh = Sheet.around(ax - 26, -330, ax + 26, -290)
    body = ("ellipse", ax + side * 3, -313, 17, 11.5)
    sh.figure([body], colour)
    sh.fill([("ellipse", ax + side * 1, -305, 9, 4.2)], SKIN)
    sh.clipped([body], lambda l: l.fill([("ellipse", ax + side * 3, -325, 20, 6)], shade(colour, 0.8)))
    sh.fill([("ellipse", ax - side * 6, -309, 4, 2)], mix(colour, WHITE, 0.6))
    sh.figure([("circle", ax + side * 5, -314, 3.6)], bow, width=1.8)
    return sh


PURSES = {
    "default": ("bag", (244, 112, 178), GOLD),
    1: ("heart", (230, 40, 70), GOLD),
    2: ("round", (70, 140, 236), WHITE),
    3: ("clutch", (250, 196, 60), PINK_GEM),
    4: ("bag", (160, 90, 220), (255, 180, 220)),
    5: ("round", (250, 248, 255), (150, 200, 255)),
    6: ("bag", (80, 190, 140), GOLD),
}


def purse_image(shape, colour, trim):
    """A handbag hanging from her left hand (the hand itself is drawn over its handle)."""
    hx, hy = WRISTS[0][0], WRISTS[0][1] - 14
    sh = Sheet.around(hx - 36, hy - 70, hx + 36, hy + 12)
    cx, cy = hx - 2, hy - 42
    sh.stroke(arc_points(cx, cy + 8, 15, 32, 10, 170, 14), LINE, 7)
    sh.stroke(arc_points(cx, cy + 8, 15, 32, 10, 170, 14), trim, 3)
    if shape == "heart":
        body = [("poly", heart(cx, cy - 4, 46))]
    elif shape == "round":
        body = [("circle", cx, cy - 4, 20)]
    elif shape == "clutch":
        body = [("poly", [(cx - 26, cy + 10), (cx + 26, cy + 10), (cx + 24, cy - 18), (cx - 24, cy - 18)])]
    else:
        body = [("poly", [(cx - 18, cy + 12), (cx + 18, cy + 12), (cx + 25, cy - 22), (cx - 25, cy - 22)])]
    sh.figure(body, colour)
    sh.clipped(body, lambda l: l.fill([("ellipse", cx + 14, cy - 24, 24, 14)], shade(colour, 0.82)))
    if shape in ("bag", "clutch"):
        flap = [(cx - 24, cy + 12), (cx + 24, cy + 12), (cx, cy - 4)]
        sh.figure([("poly", flap)], mix(colour, WHITE, 0.25), width=2.5)
    sh.figure([("circle", cx, cy - 2, 4)], trim, width=2)
    return sh


def flower_image():
    """The rose the prince gives her, held up in her left hand."""
    hx, hy = WRISTS[0][0], WRISTS[0][1] - 14
    sh = Sheet.around(hx - 56, hy - 20, hx + 14, hy + 92)
    stem = spline([(hx + 2, hy - 8), (hx - 12, hy + 30), (hx - 30, hy + 62)], closed=False, steps=6)
    sh.stroke(stem, LINE, 8)
    sh.stroke(stem, (70, 170, 70), 4)
    for lx, ly, ang in ((hx - 10, hy + 30, 30), (hx - 22, hy + 48, -30)):
        leaf = [(lx, ly), (lx + 12 * math.cos(math.radians(ang)) + 4, ly + 10 * math.sin(math.radians(ang)) + 6),
                (lx + 18 * math.cos(math.radians(ang)), ly + 12 * math.sin(math.radians(ang)))]
        sh.figure([("poly", spline(leaf, steps=4))], (90, 190, 80), width=2.4)
    fx, fy = hx - 32, hy + 72
    sh.figure([("circle", fx, fy, 17)], (236, 50, 90))
    for r, a0 in ((12, 30), (8, 200), (4, 60)):
        sh.stroke(arc_points(fx, fy, r, r, a0, a0 + 250, 12), (170, 20, 60), 2.6)
    sh.fill([("circle", fx - 6, fy + 7, 2.5)], (255, 180, 200))
    return sh


# --- the eyelashes and eye blush the makeup table puts on ------------------------------------------------

LASHES = {
    "default": ("classic", LINE),
    1: ("classic", LINE),
    2: ("long", LINE),
    3: ("doll", LINE),
    4: ("wing", (60, 30, 40)),
    5: ("long", (120, 60, 200)),
    6: ("gems", LINE),
}


def lashes_image(style, colour):
    sh = Sheet.around(-78, 136, 78, 214)
    for x, y in EYES:
        outer = -1 if x < 0 else 1
        rx, ry = EYE_R[0] + 1.5, EYE_R[1] + 1.5
        count = {"classic": 5, "long": 7, "doll": 6, "wing": 4, "gems": 5}[style]
        length = {"classic": 9, "long": 14, "doll": 11, "wing": 8, "gems": 9}[style]
        sh.stroke(arc_points(x, y, rx, ry, 20, 160, 16), colour, 5.5)
        for i in range(count):
            t = i / max(1, count - 1)
            a = math.radians(90 + outer * (20 + 70 * t))
            px, py = x + rx * math.cos(a), y + ry * math.sin(a)
            nx, ny = math.cos(a), math.sin(a)
            tip = (px + nx * length + outer * length * 0.35, py + ny * length * 0.9 + 2)
            mid = (px + nx * length * 0.55, py + ny * length * 0.55)
            sh.stroke(spline([(px, py), mid, tip], closed=False, steps=4), colour, 3.2)
        if style == "doll":
            for i in range(4):
                a = math.radians(270 + outer * (10 + 22 * i))
                px, py = x + (rx - 1) * math.cos(a), y + (ry - 1) * math.sin(a)
                sh.stroke([(px, py), (px + outer * 2.5, py - 6)], colour, 2.4)
        if style == "wing":
            cx, cy = x + outer * rx, y + 4
            sh.fill([("poly", [(cx - outer * 6, cy + 4), (cx + outer * 14, cy + 12), (cx, cy - 3)])], colour)
        if style == "gems":
            for i in range(3):
                a = math.radians(90 + outer * (30 + 25 * i))
                sh.figure([("circle", x + (rx + 4) * math.cos(a), y + (ry + 4) * math.sin(a), 2.6)],
                          (120, 220, 255), width=1.4)
    return sh


EYE_BLUSH = {
    "default": (255, 150, 196),
    1: (255, 130, 186),
    2: (186, 126, 240),
    3: (106, 166, 250),
    4: (110, 206, 146),
    5: (246, 196, 80),
    6: (255, 166, 116),
}


def eye_blush_image(colour):
    sh = Sheet.around(-66, 176, 66, 206)
    for x, y in EYES:
        outer = ("ellipse", x, y + 1, EYE_R[0] + 6, EYE_R[1] + 9.5)
        light = ("ellipse", x, y, EYE_R[0] + 3.5, EYE_R[1] + 6.5)
        inner = ("ellipse", x, y, EYE_R[0] + 1.5, EYE_R[1] + 3.2)
        band = sh.like()
        band.fill([outer], colour)
        band.fill([light], mix(colour, WHITE, 0.4))
        band.cut([inner, ("poly", [(-70, 176), (70, 176), (70, y + 4), (-70, y + 4)])])
        sh.c.big.alpha_composite(band.c.big)
        if colour == EYE_BLUSH[5]:
            for dx, dy in ((-8, 27), (6, 29), (14, 25)):
                sparkle(sh, x + dx * (1 if x > 0 else -1), y + dy, 2.8)
    return sh
