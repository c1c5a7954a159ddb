"""What both figures are made of: their colours, nodes placed in figure space (`Frame`, `Bone`),
parts drawn on sheets in figure pixels (`Sheet`, `spline`, `limb`), the part images saved with their
edges bled (`save_part`, `Maker`), and their timelines (`Motion`, `Clip`) with the poses and blinks
both animate with (`Poser`, `spine_pose`, `blink`)."""

import math

from PIL import Image, ImageChops, ImageFilter

from lib import editor_scene as es
from lib.draw import INK, WHITE, Canvas, save_png, star_points
from lib.output import GeneratorError

FPS = 60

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


def save_part(out, rel, image):
    """Saves a part with the colour of its see-through pixels taken from their neighbours: the parts lie
    on each other skin on skin, and the game's smooth texture filtering would otherwise draw a dark
    seam where an edge fades into black see-through pixels."""
    alpha = image.getchannel("A")
    spread = image.convert("RGBa").filter(ImageFilter.BoxBlur(3)).convert("RGBA")
    bled = Image.composite(image, spread, alpha.point(lambda a: 255 if a else 0))
    bled.putalpha(alpha)
    save_png(out, rel, bled)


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


# --- making a figure's parts ---------------------------------------------------------------------

class Maker:
    """Writes a figure's part images while its skeleton is built."""

    def __init__(self, out, folder):
        self.out, self.folder = out, folder

    def put(self, bone, name, sheet, at=None, file=None, k=None, **extra):
        """Saves `sheet` and hangs it on `bone`, by default where and at the size it was drawn; `at`
        and `k` place a part drawn in its own pixels (the mouth)."""
        rel = f"{self.folder}/{file or name}.png"
        save_part(self.out, rel, sheet.image())
        return bone.sprite(name, rel, sheet.centre if at is None else at, sheet.k if k is None else k, **extra)


# The limbs' bone names; the young man's legs use the girl's names too.
LEFT_ARM = ("leftUpperBone", "leftCenterBone", "leftDownBone")
RIGHT_ARM = ("rightUpperBone", "rightCenterBone", "rightDownBone")
LEFT_LEG = ("leftlegUpperBone", "leftlegCenterBone", "leftlegDownBone", "leftLegShoes")
RIGHT_LEG = ("RightLegUpperBone", "RightLegCenterBone", "RightLegDownBone", "RightLegShoes")


# --- posing -------------------------------------------------------------------------------------------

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


LIDS_OPEN = 0.12  # how much of the lids shows when the eyes are open (the lids are hidden then anyway)


def blink(clip, lids_path, lid_scale, at, lashes_path=None, hold=2):
    open_, shut = [lid_scale, tidy(lid_scale * LIDS_OPEN, 5)], [lid_scale, lid_scale]
    clip.key(lids_path, "visible", at, True)
    clip.keys(lids_path, "scale", [(at, open_), (at + 4, shut), (at + 4 + hold, shut), (at + 8 + hold, open_)], "sineInOut")
    clip.key(lids_path, "visible", at + 9 + hold, False)
    if lashes_path:
        snap(clip, lashes_path, "opacity", at + 2, 255, 0)
        snap(clip, lashes_path, "opacity", at + 7 + hold, 0, 255)
