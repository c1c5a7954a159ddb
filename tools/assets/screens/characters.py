"""The two characters most screens share: the princess ("girl.csb") and the young man in his blue
jacket with gold epaulettes who serves her in the shops and is her prince at the party and in the park
("Boy.csb"). Each is a skeleton of plain named nodes (bones) carrying sprites, with one timeline whose
animations the screens play by name. The wardrobe's applied items (dresses, necklaces, purses, shoes,
lenses, eyelashes, lipsticks and eye blush) are made here too, since they must fit the princess.

Both roots are sized boxes with anchor (0.5, 0.5): the position a screen gives is the middle of the
figure, from the top of her tiara (or his hair) down to the soles of the shoes. The figures are drawn
in figure pixels (girl 420 x 680, boy 400 x 720) and their roots show them GIRL_SCALE and BOY_SCALE
times as large (boxes 840 x 1360 and 660 x 1188 at scale 1; the screens show them at 0.15 to 0.5). Frame 0 of each timeline is the figure
standing at rest, and every animation starts and ends in that pose, except the two dances, which
start and end on their own dance pose so that they loop.

Every name the screens use (paths are child names from the root, S = "MainCenterBone"; the screens:
menu = main menu, rack = dress rack, drive = the three car rides, tailor, cake, spa = face spa,
makeup, dressup, party = birthday, park):

| girl.csb | Kind | Used by |
| --- | --- | --- |
| the root (box 840 x 1360, anchor 0.5) | node | every screen below; drive holds frame 0 |
| S/faceBone/eyelensBone/eyelens | sprite, both irises, at (-9.17, 75.66) x1.1; moved by the game | menu, rack, tailor, cake, spa, makeup (lenses "MakeUp/lense/N.png"), dressup, party, park |
| S/faceBone/kharbHair | sprite, tangled hair, hidden | makeup (shown, then hidden once combed) |
| S/faceBone/mask1, mask2 | sprites, face masks, opacity 0 | spa (rubbed in through their opacity) |
| S/faceBone/eyelashes1 | sprite, hidden | makeup (eyelashes "MakeUp/eyebrow/N.png") |
| S/faceBone/lip1, lip2, lip3 | sprites, x1.15 | makeup (lipsticks "MakeUp/lips/N.png") |
| S/faceBone/eyeShade | sprite, hidden | makeup (eye blush "MakeUp/eyeblush/N.png") |
| S/dress | sprite at (1026.69, -65.04) x2.71 | dressup ("DressUp/dress/N.png") |
| S/neckle | sprite at (1573.05, -27.97) x2.82 | dressup ("DressUp/neck/N.png") |
| S/leftUpperBone/leftCenterBone/leftDownBone/purse | sprite x3, hidden | dressup ("DressUp/purse/N.png") |
| S/leftUpperBone/leftCenterBone/leftDownBone/flower | sprite, hidden | park (shown when she takes the rose) |
| S/leftlegUpperBone/leftlegCenterBone/leftlegDownBone/leftLegShoes | sprite | dressup ("DressUp/Shoes1/N.png") |
| S/RightLegUpperBone/RightLegCenterBone/RightLegDownBone/RightLegShoes | sprite | dressup ("DressUp/Shoes2/N.png") |
| "BreathAnimation" 0-108 | a slow breath | menu, cake, spa, makeup, dressup, party, park |
| "Neweyeandlips" 110-260 | blinks and a giggle | menu, cake, spa, dressup, party, park |
| "NewHandAnimation" 262-462 | waves her right hand, then rests | menu, rack and tailor (looped), cake, makeup, dressup, party, park |
| "GirlDance" 464-524 | dances; loops on its own pose | party |

| Boy.csb | Kind | Used by |
| --- | --- | --- |
| the root (box 660 x 1188, anchor 0.5) | node | menu, party, park |
| S/FaceBone/eyelenBone/eyelens | sprite, both irises, at (0, 0); moved by the game | menu, party, park |
| "Eyeclose" 0-40 | closes his eyes for a moment | menu, party, park |
| "lipAnimation" 42-138 | laughs | menu, party, park |
| "BreathAnimation" 140-248 | a slow breath | menu, party, park |
| "HandAnimation" 250-430 | waves his right hand | menu, party, park |
| "DanceAnimation" 432-492 | dances; loops on its own pose | party |

The other bones are the figures' own: "hairBackBone" (her long hair, turning with the head), the
right arm "rightUpperBone" / "rightCenterBone" / "rightDownBone", his legs under the girl's leg bone
names, and his "leftUpperBone" chain. Their parts' images are in "girl/" and "boy/". The wardrobe's
thumbnails other than the lipsticks and necklaces ("DressUp/dress/tN.png" and the like) belong to the
panels and are not made here; `dress_image` and the other item drawings can draw them.

"Left" and "right" are the sides of the picture. The timelines never key what the game sets: the
roots, the eye lenses, the masks' opacity, the lips' scale and image, or the visibility of the sprites
the game shows and hides; they move the bones above them instead. The girl's bones have the odd
transforms the wardrobe's numbers need: "MainCenterBone" points up her spine (rotation -90) at
1 / 2.71 scale, so a dress at scale 2.71 and a necklace at 2.82 show at about their image size; her
face is at 0.36, so the lipstick images, which are also the wardrobe's thumbnails, are thumbnail-sized;
her eye-lens bone is at 1.4, so the lens's small moves show at the screens' small scales.

The giggle opens her mouth without changing the lipstick's image: "lip1" is the closed mouth; "lip2"
(raised) and "lip3" (lowered) are the upper and lower lip of the open mouth, and "mouthOpen" is laid
over their inner halves.
"""

import math

from PIL import Image, ImageChops, ImageFilter

from lib import editor_scene as es
from lib.colour import GOLD, mix, shade
from lib.draw import INK, WHITE, Canvas, save_png as _save_png, star_points
from lib.output import GeneratorError

FPS = 60
GIRL_SCENE = "scenes/girl.csb"
BOY_SCENE = "scenes/Boy.csb"

# --- colours (the same people as in the shop's popups and the assistant picture) --------------------

LINE = INK
OUT = 4.0  # outline width in figure pixels: still about a pixel at the screens' smallest scale
SKIN = (255, 216, 184)
SKIN_SHADE = (240, 184, 150)
SKIN_DEEP = (214, 140, 112)
BLUSH = (255, 176, 170)
HAIR = (248, 196, 84)
HAIR_SHADE = (222, 156, 52)
HAIR_SHINE = (255, 230, 150)
GOLD_SHADE = (214, 148, 30)
GOLD_SHINE = (255, 240, 170)
PINK_GEM = (255, 90, 160)
EYE_WHITE = (255, 255, 255)
EYE_SHADOW = (222, 226, 246)
PUPIL = (30, 24, 52)
MOUTH = (150, 30, 60)
TONGUE = (255, 120, 140)
BOY_HAIR = (122, 74, 42)
BOY_HAIR_SHINE = (160, 104, 60)
JACKET = (64, 120, 220)
JACKET_DARK = (44, 88, 176)
JACKET_LIGHT = (110, 160, 240)
TROUSERS = (52, 54, 100)
TROUSERS_DARK = (38, 40, 78)
BOOT = (92, 52, 34)
BOW_TIE = (236, 60, 110)


def save_png(out, rel, image):
    """Saves a part with the colour of its see-through pixels taken from their neighbours: the parts lie
    on each other skin on skin, and the game's smooth texture filtering would otherwise draw a dark
    seam where an edge fades into black see-through pixels."""
    alpha = image.getchannel("A")
    spread = image.convert("RGBa").filter(ImageFilter.BoxBlur(3)).convert("RGBA")
    bled = Image.composite(image, spread, alpha.point(lambda a: 255 if a else 0))
    bled.putalpha(alpha)
    _save_png(out, rel, bled)


# --- placing nodes ---------------------------------------------------------------------------------

def turn(v, degrees):
    """`v` turned clockwise by `degrees` (y up), the way a node's rotation turns its children."""
    a = math.radians(degrees)
    x, y = v
    return (x * math.cos(a) + y * math.sin(a), -x * math.sin(a) + y * math.cos(a))


class Frame:
    """Where a node's own coordinates land in the figure's space (y up, origin at the middle of the
    figure, figure pixels): its origin, its rotation (clockwise degrees) and its uniform scale."""

    def __init__(self, origin=(0.0, 0.0), rotation=0.0, scale=1.0):
        self.origin, self.rotation, self.scale = origin, rotation, scale

    def to_figure(self, p):
        x, y = turn((p[0] * self.scale, p[1] * self.scale), self.rotation)
        return (self.origin[0] + x, self.origin[1] + y)

    def from_figure(self, q):
        x, y = turn((q[0] - self.origin[0], q[1] - self.origin[1]), -self.rotation)
        return (x / self.scale, y / self.scale)

    def local(self, origin, rotation, scale):
        """The position, rotation and scale a child needs to sit at `origin` of the figure with that
        rotation and scale in the figure."""
        return self.from_figure(origin), rotation - self.rotation, scale / self.scale


def tidy(v, digits=3):
    return round(v, digits) + 0.0


class Bone:
    """A plain named node of the skeleton, built together with its place in the figure."""

    def __init__(self, name, frame, position, rotation=0.0, scale=1.0, node=None):
        self.name = name
        self.frame = frame
        self.rest = {"position": [tidy(position[0]), tidy(position[1])], "rotation": tidy(rotation),
                     "scale": [scale, scale]}
        self.node = node if node is not None else es.node(name, position=self.rest["position"])
        if rotation:
            self.node["rotation"] = self.rest["rotation"]
        if scale != 1:
            self.node["scale"] = [scale, scale]
        self.path = name

    @classmethod
    def root(cls, name, size, scale=1.0):
        """A figure's root: a box of `size` figure pixels shown `scale` times as large, whose anchor
        (its middle) is the figure's origin."""
        node = es.node(name, size=[size[0] * scale, size[1] * scale], anchor=[0.5, 0.5])
        bone = cls(name, Frame((-size[0] / 2, -size[1] / 2), scale=1 / scale), (0, 0), node=node)
        bone.path = ""
        return bone

    def _add(self, child):
        self.node.setdefault("children", []).append(child)

    def bone(self, name, pivot, rotation=0.0, scale=1.0):
        """A child bone turning about `pivot` (figure space), at that rotation and scale in the figure."""
        position, r, s = self.frame.local(pivot, rotation, scale)
        child = Bone(name, Frame(pivot, rotation, scale), position, r, s)
        child.path = f"{self.path}/{name}" if self.path else name
        self._add(child.node)
        return child

    def sprite(self, name, image, centre, k=1.0, anchor=None, **extra):
        """A sprite whose anchor point lands on `centre` (figure space), each image pixel `k` figure
        pixels, upright in the figure."""
        position, r, s = self.frame.local(centre, 0.0, k)
        node = es.sprite(name, image, [tidy(position[0]), tidy(position[1])])
        if anchor is not None:
            node["anchor"] = list(anchor)
        if abs(r) > 1e-9:
            node["rotation"] = tidy(r)
        if abs(s - 1) > 1e-9:
            node["scale"] = [tidy(s, 5), tidy(s, 5)]
        node.update(extra)
        self._add(node)
        return node

    def fixed_sprite(self, name, image, position, scale, rotation=0.0, **extra):
        """A sprite at a position and scale the game also gives it (a wardrobe item); answers where its
        middle lands in the figure and how many figure pixels one image pixel covers."""
        node = es.sprite(name, image, list(position), scale=[scale, scale], **extra)
        if rotation:
            node["rotation"] = rotation
        self._add(node)
        return self.frame.to_figure(position), scale * self.frame.scale


# --- drawing in figure space -------------------------------------------------------------------------

def spline(points, closed=True, steps=8):
    """A smooth curve through `points` (Catmull-Rom), as a polygon."""
    n = len(points)
    out = []
    last = n if closed else n - 1
    for i in range(last):
        p0 = points[(i - 1) % n] if closed else points[max(i - 1, 0)]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed else points[min(i + 2, n - 1)]
        for j in range(steps):
            t = j / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2
                                    + (-a + 3 * b - 3 * c + d) * t3) for a, b, c, d in zip(p0, p1, p2, p3)))
    if not closed:
        out.append(points[-1])
    return out


def mirrored(points):
    """A left half drawn from top to bottom, completed by its mirror image: a closed outline."""
    return list(points) + [(-x, y) for x, y in reversed(points)]


def arc_points(cx, cy, rx, ry, start, end, steps=24):
    """Points on an ellipse from `start` to `end` degrees (counter-clockwise, 0 = right, y up)."""
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def heart(cx, cy, size):
    pts = []
    for i in range(32):
        t = 2 * math.pi * i / 32
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 32, cy + y * size / 32))
    return pts


class Sheet:
    """One part's image, drawn in figure coordinates (y up): the image's middle is `centre`, and each
    of its `size` pixels covers `k` figure pixels."""

    def __init__(self, centre, size, k=1.0):
        self.centre, self.size, self.k = centre, size, k
        self.c = Canvas(int(size[0]), int(size[1]))

    @classmethod
    def around(cls, x0, y0, x1, y1, k=1.0):
        w, h = int(math.ceil((x1 - x0) / k)), int(math.ceil((y1 - y0) / k))
        return cls(((x0 + x1) / 2, (y0 + y1) / 2), (w, h), k)

    def like(self):
        return Sheet(self.centre, self.size, self.k)

    def xy(self, x, y):
        return (self.size[0] / 2 + (x - self.centre[0]) / self.k, self.size[1] / 2 - (y - self.centre[1]) / self.k)

    def pts(self, points):
        return [self.xy(x, y) for x, y in points]

    def shape(self, s, colour, grow=0.0):
        kind = s[0]
        g = grow
        if kind == "ellipse":
            _, cx, cy, rx, ry = s
            x0, y0 = self.xy(cx - rx - g, cy + ry + g)
            x1, y1 = self.xy(cx + rx + g, cy - ry - g)
            self.c.ellipse(x0, y0, x1, y1, colour)
        elif kind == "circle":
            _, cx, cy, r = s
            self.shape(("ellipse", cx, cy, r, r), colour, grow)
        elif kind == "poly":
            pts = self.pts(s[1])
            self.c.polygon(pts, colour)
            if g:
                self.c.line(pts + [pts[0]], colour, 2 * g / self.k)
        elif kind == "capsule":
            _, a, b, r = s
            self.c.line(self.pts([a, b]), colour, 2 * (r + g) / self.k)
        elif kind == "stroke":
            _, pts, width = s
            self.c.line(self.pts(pts), colour, (width + 2 * g) / self.k)
        else:
            raise GeneratorError(f"unknown shape kind: {kind}")

    def fill(self, shapes, colour):
        for s in shapes:
            self.shape(s, colour)

    def figure(self, shapes, colour, line=LINE, width=OUT):
        """Shapes that read as one piece: one outline around all of them, then their fill."""
        if width:
            for s in shapes:
                self.shape(s, line, width)
        self.fill(shapes, colour)

    def stroke(self, pts, colour, width):
        self.c.line(self.pts(pts), colour, width / self.k)

    def clipped(self, shapes, paint, holes=()):
        """Paints details with `paint(sheet)` that stay inside `shapes` and out of `holes` (shading
        inside an outline)."""
        layer = self.like()
        paint(layer)
        mask = self.like()
        mask.fill(shapes, WHITE)
        for h in holes:
            mask.shape(h, (0, 0, 0, 0), OUT)
        layer.c.big.putalpha(ImageChops.multiply(layer.c.big.getchannel("A"), mask.c.big.getchannel("A")))
        self.c.big.alpha_composite(layer.c.big)

    def cut(self, shapes):
        """Makes `shapes` see-through again (holes)."""
        self.fill(shapes, (0, 0, 0, 0))

    def image(self):
        return self.c.image()


def sparkle(sheet, x, y, r, colour=WHITE):
    sheet.fill([("poly", star_points(x, y, r, r * 0.3, points=4))], colour)


def limb(sheet, a, b, r, colour, tuck=None, holes=()):
    """A rounded limb from joint `a` to `b`. With `tuck` (the shapes of the part it hangs from), the
    outline round its end at `a` is painted over where that part lies under it, so the joint reads as
    one piece instead of a doll's."""
    sheet.figure([("capsule", a, b, r)], colour)
    if tuck is None:
        return
    away = math.degrees(math.atan2(a[1] - b[1], a[0] - b[0]))
    cap = arc_points(a[0], a[1], r + OUT + 0.5, r + OUT + 0.5, away - 90, away + 90, 12)
    sheet.clipped(tuck, lambda l: l.fill([("poly", cap)], colour), holes)


# --- the timelines -----------------------------------------------------------------------------------

class Motion:
    """One timeline being written: animations one after another, each track holding its rest value at
    every animation's first and last frame unless the animation says otherwise."""

    GAP = 2

    def __init__(self):
        self.rest = {}
        self.keys = {}
        self.animations = []
        self.cursor = 0

    def track(self, path, prop, rest):
        self.rest[(path, prop)] = rest
        self.keys.setdefault((path, prop), {})

    def animation(self, name, length):
        start = self.cursor
        self.animations.append({"name": name, "start": start, "end": start + length})
        self.cursor = start + length + self.GAP
        return Clip(self, start, length)

    def timeline(self):
        for a in self.animations:
            for (path, prop), keys in self.keys.items():
                for frame in (a["start"], a["end"]):
                    if frame not in keys:
                        keys[frame] = (self.rest[(path, prop)], "sineInOut")
        tracks = []
        for (path, prop), keys in self.keys.items():
            if not keys:
                continue
            tracks.append(es.track(path, prop, [es.key(f, v, e if prop not in ("visible", "image") else None)
                                                for f, (v, e) in sorted(keys.items())]))
        return {"fps": FPS, "duration": self.cursor - self.GAP, "animations": self.animations, "tracks": tracks}


class Clip:
    def __init__(self, motion, start, length):
        self.m, self.start, self.length = motion, start, length

    def key(self, path, prop, frame, value, ease="sineInOut"):
        if (path, prop) not in self.m.rest:
            raise GeneratorError(f"a key for {path!r} {prop} before its track was declared")
        if not 0 <= frame <= self.length:
            raise GeneratorError(f"a key for {path!r} at frame {frame} falls outside its animation")
        self.m.keys[(path, prop)][self.start + frame] = (value, ease)

    def keys(self, path, prop, pairs, ease="sineInOut"):
        for frame, value in pairs:
            self.key(path, prop, frame, value, ease)


# === the princess ===================================================================================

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


def body_image():
    sh = Sheet.around(-72, -36, 72, 122)
    body = BODY_OUTLINE
    sh.figure([("poly", body)], SKIN)
    sh.clipped([("poly", body)], lambda l: l.fill([("ellipse", 0, 100, 18, 12)], SKIN_SHADE))
    for side in (-1, 1):
        sh.stroke([(side * 10, 58), (side * 24, 56)], SKIN_SHADE, 2.4)
    return sh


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


BODICE = [(-44, 40), (-24, 47), (-9, 41), (0, 34), (9, 41), (24, 47), (44, 40), (48, 26), (44, 4), (38, -18),
          (-38, -18), (-44, 4), (-48, 26)]
BODICE_OUTLINE = spline(BODICE, steps=4)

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


# --- her skeleton --------------------------------------------------------------------------------------

class Maker:
    """Writes a figure's part images while its skeleton is built."""

    def __init__(self, out, folder):
        self.out, self.folder = out, folder

    def put(self, bone, name, sheet, at=None, file=None, k=None, **extra):
        """Saves `sheet` and hangs it on `bone`, by default where and at the size it was drawn; `at`
        and `k` place a part drawn in its own pixels (the mouth)."""
        rel = f"{self.folder}/{file or name}.png"
        save_png(self.out, rel, sheet.image())
        return bone.sprite(name, rel, sheet.centre if at is None else at, sheet.k if k is None else k, **extra)


LEFT_ARM = ("leftUpperBone", "leftCenterBone", "leftDownBone")
RIGHT_ARM = ("rightUpperBone", "rightCenterBone", "rightDownBone")
LEFT_LEG = ("leftlegUpperBone", "leftlegCenterBone", "leftlegDownBone", "leftLegShoes")
RIGHT_LEG = ("RightLegUpperBone", "RightLegCenterBone", "RightLegDownBone", "RightLegShoes")
HAND_K = 1 / PURSE_SCALE  # the hand bones' scale: a purse at scale 3 shows at its image size
LIDS_OPEN = 0.12  # how much of the lids shows when the eyes are open (the lids are hidden then anyway)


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
    save_png(out, rel, dress_image(*DRESSES["default"]).image())
    centre, k = spine.fixed_sprite("dress", rel, DRESS_AT, DRESS_SCALE, rotation=90)
    _check_placement("dress", centre, k, dress_centre(), 1.0)
    rel = "girl/neckle.png"
    save_png(out, rel, necklace_image(NECKLACES["default"]).image())
    centre, k = spine.fixed_sprite("neckle", rel, NECK_AT, NECK_SCALE, rotation=90)
    _check_placement("neckle", centre, k, NECKLACE_CENTRE, NECK_SCALE * SPINE_SCALE)

    face = spine.bone("faceBone", FACE_PIVOT, scale=FACE_K)
    bones["face"] = face
    mk.put(face, "face", face_image())
    mk.put(face, "eyeWhites", eye_whites_image())
    lens_pivot = (LENS_CENTRE[0] - LENS_BONE_K * LENS_AT[0], LENS_CENTRE[1] - LENS_BONE_K * LENS_AT[1])
    lens_bone = face.bone("eyelensBone", lens_pivot, scale=LENS_BONE_K)
    rel = "girl/eyelens.png"
    save_png(out, rel, lens_image(IRIS_COLOURS["default"]).image())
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
    save_png(out, "girl/lips.png", lips.image())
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

def spine_pose(rest, feet, axis, root, lean=0.0, stretch=1.0, lift=0.0):
    """Position, rotation and scale of a "MainCenterBone" leaning `lean` degrees about the feet and
    stretched upwards by `stretch` (the feet stay put), raised by `lift`. `rest` is the bone's Frame at
    rest, `axis` the bone's own axis that points up (0 = x, 1 = y) and `root` the root's Frame, in
    whose space the keys are."""
    q = rest.from_figure(feet)
    scale = [rest.scale, rest.scale]
    scale[axis] *= stretch
    lx, ly = turn((q[0] * scale[0], q[1] * scale[1]), rest.rotation + lean)
    x, y = root.from_figure((feet[0] - lx, feet[1] - ly + lift))
    return ([tidy(x), tidy(y)], tidy(rest.rotation + lean - root.rotation),
            [tidy(v / root.scale, 6) for v in scale])


class Poser:
    """Keys for one figure's bones in figure terms: turns added to a bone's rest, the spine's lean."""

    def __init__(self, motion, bones, feet, axis, root):
        self.m, self.b, self.feet, self.axis, self.root = motion, bones, feet, axis, root
        spine = bones["spine"]
        for prop in ("position", "rotation", "scale"):
            motion.track(spine.path, prop, spine.rest[prop])

    def turns(self, *names):
        for n in names:
            self.m.track(self.b[n].path, "rotation", self.b[n].rest["rotation"])

    def turn(self, clip, name, pairs, ease="sineInOut"):
        bone = self.b[name]
        clip.keys(bone.path, "rotation", [(f, tidy(bone.rest["rotation"] + d)) for f, d in pairs], ease)

    def spine(self, clip, frame, ease="sineInOut", **pose):
        spine = self.b["spine"]
        position, rotation, scale = spine_pose(spine.frame, self.feet, self.axis, self.root, **pose)
        clip.key(spine.path, "position", frame, position, ease)
        clip.key(spine.path, "rotation", frame, rotation, ease)
        clip.key(spine.path, "scale", frame, scale, ease)


def snap(clip, path, prop, frame, before, after):
    """A value that changes at once at `frame` (keyed on the frame before, too)."""
    clip.key(path, prop, frame - 1, before, "linear")
    clip.key(path, prop, frame, after, "linear")


def blink(clip, lids_path, lid_scale, at, lashes_path=None, hold=2):
    open_, shut = [lid_scale, tidy(lid_scale * LIDS_OPEN, 5)], [lid_scale, lid_scale]
    clip.key(lids_path, "visible", at, True)
    clip.keys(lids_path, "scale", [(at, open_), (at + 4, shut), (at + 4 + hold, shut), (at + 8 + hold, open_)], "sineInOut")
    clip.key(lids_path, "visible", at + 9 + hold, False)
    if lashes_path:
        snap(clip, lashes_path, "opacity", at + 2, 255, 0)
        snap(clip, lashes_path, "opacity", at + 7 + hold, 0, 255)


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


# === the young man ====================================================================================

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
        save_png(out, f"boy/mouth{n}.png", boy_mouth_image(kind).image())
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


# === the wardrobe's items =============================================================================

def wardrobe(out):
    """The items the makeup table and the dressing room put on her, numbered as their panels list
    them. The lipsticks and necklaces are also the panels' thumbnails."""
    for n in range(1, 7):
        save_png(out, f"MakeUp/lense/{n}.png", lens_image(IRIS_COLOURS[n], heart_pupils=(n == 4)).image())
        save_png(out, f"MakeUp/eyebrow/{n}.png", lashes_image(*LASHES[n]).image())
        save_png(out, f"MakeUp/lips/{n}.png", lips_image(*LIPSTICKS[n]).image())
        save_png(out, f"MakeUp/eyeblush/{n}.png", eye_blush_image(EYE_BLUSH[n]).image())
        save_png(out, f"DressUp/dress/{n}.png", dress_image(*DRESSES[n]).image())
        save_png(out, f"DressUp/neck/{n}.png", necklace_image(NECKLACES[n]).image())
        save_png(out, f"DressUp/purse/{n}.png", purse_image(*PURSES[n]).image())
        colour, bow = SHOES[n]
        save_png(out, f"DressUp/Shoes1/{n}.png", shoe_image(-1, colour, bow).image())
        save_png(out, f"DressUp/Shoes2/{n}.png", shoe_image(1, colour, bow).image())


def generate(out):
    root, bones = build_girl(out)
    es.write_scene(out, GIRL_SCENE, root.node, girl_motion(bones).timeline())
    root, bones = build_boy(out)
    es.write_scene(out, BOY_SCENE, root.node, boy_motion(bones).timeline())
    wardrobe(out)
