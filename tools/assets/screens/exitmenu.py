"""The "leave the game?" panel that Back brings up over every activity: a lavender candy plate with
the question and two big round buttons, a green tick (YES) and a red cross (NO). The promotional
version is taller: under the question a "More games" ribbon over two framed app icons from the maker,
and a gold "Rate us" button with five stars.

Both editor scenes, "exitMenu.csb" and "exitMenuPort.csb", are screen-sized and placed centred on the
screen, so their own coordinates are the screen's design points. The root holds a dimming "shade" and
the plate "text", whose direct children are the buttons (the game tests touches against their boxes
in the plate's space). One timeline has the two animations: "exitIn" (frames 0-30: the plate springs
up from below the screen) and "exitOut" (frames 40-64: it hops and drops back down). Frame 0 and the
end of "exitOut" are the closed pose: the plate and everything on it below the screen, the shade
clear.
"""

from PIL import Image

from lib import editor_scene as es
from lib.buttons import round_button
from lib.cards import candy_card, check_on_face
from lib.colour import CROSS_RED, GOLD, NEXT_GREEN, shade
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.lettering import fitted_size, lettering
from lib.output import GeneratorError

DESIGN = (640, 960)

RIM = (136, 116, 240)
RIBBON = (250, 96, 170)
RATE_GOLD = (255, 176, 40)
QUESTION_TOP = (120, 104, 250)
QUESTION_BOTTOM = (76, 52, 196)

BUTTON_SIZE = 130
RATE_SIZE = (300, 110)
ICON_SIZE = 200
ICON_FRAME_SIZE = 228
QUESTION_SIZE = (480, 96)
MORE_SIZE = (380, 78)

CLOSED_Y = -700  # the plate's middle in the closed pose: its top edge stays below the screen
OPEN_Y = DESIGN[1] / 2

# The two plates and where things sit on them (own space: origin at the lower-left corner, y up).
PANELS = {
    "default": {
        "scene": "scenes/exitMenu.csb",
        "plate": (540, 440),
        "question": (270, 320),
        "yes": (165, 142),
        "no": (375, 142),
    },
    "promo": {
        "scene": "scenes/exitMenuPort.csb",
        "plate": (580, 840),
        "question": (290, 740),
        "more": (290, 640),
        "icons": [(158, 468), (422, 468)],
        "rateus": (290, 282),
        "yes": (160, 124),
        "no": (420, 124),
    },
}


# --- buttons ---------------------------------------------------------------------------------------


def tick_icon(d):
    pts = [(31, 43), (45, 57), (70, 27)]
    d.line(pts, INK, 15)
    d.line(pts, WHITE, 8)


def cross_icon(d):
    for pts in ([(35, 26), (65, 56)], [(65, 26), (35, 56)]):
        d.line(pts, INK, 15)
    for pts in ([(35, 26), (65, 56)], [(65, 26), (35, 56)]):
        d.line(pts, WHITE, 8)


def yes_button():
    return round_button(BUTTON_SIZE, NEXT_GREEN, "YES", tick_icon, label_y=80, label_size=16)


def no_button():
    return round_button(BUTTON_SIZE, CROSS_RED, "NO", cross_icon, label_y=80, label_size=16)


def rate_button():
    """A gold pill: five stars over the words RATE US."""
    w, h = RATE_SIZE
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 44, INK)
    c.rounded(6, 10, w - 6, h - 6, 40, shade(RATE_GOLD, 0.72))
    c.rounded(6, 6, w - 6, h - 12, 40, RATE_GOLD)
    c.rounded(30, 11, w - 30, 30, 9, (255, 255, 255, 90))
    for i in range(5):
        x = w / 2 + (i - 2) * 38
        outlined(c, [("polygon", star_points(x, 36, 16, 7))], (255, 240, 120), width=2.5)
    text = "RATE US"
    lettering(c, text, w / 2, 74, fitted_size(text, 34, w - 70, 4), WHITE, (255, 236, 200), outline_width=3.5,
              rim=None, shadow=0.35)
    return c.image()


# --- the plates ------------------------------------------------------------------------------------

def plate(size):
    """A lavender candy rim with light bulbs, a gold trim and a cream face with soft dots."""
    w, h = size
    c = candy_card(size, RIM, 80, (246, 236, 255))
    bulbs = []
    for x in range(64, w - 50, 36):
        bulbs += [(x, 15), (x, h - 18)]
    for y in range(70, h - 56, 36):
        bulbs += [(15, y), (w - 15, y)]
    for i, (x, y) in enumerate(bulbs):
        c.circle(x, y, 4.5, WHITE if i % 4 < 2 else (255, 240, 130))
    return c.image()


def question():
    w, h = QUESTION_SIZE
    c = Canvas(w, h)
    text = "Leave the game?"
    lettering(c, text, w / 2, h / 2, fitted_size(text, 56, w - 24, 7), QUESTION_TOP, QUESTION_BOTTOM,
              outline_width=4.5)
    return c.image()


def more_games():
    """A pink ribbon with folded tails: "More games"."""
    w, h = MORE_SIZE
    c = Canvas(w, h)
    tail = shade(RIBBON, 0.72)
    left = [(4, 22), (64, 22), (64, h - 4), (4, h - 4), (22, (22 + h - 4) / 2)]
    right = [(w - x, y) for x, y in left]
    for shape in (left, right):
        c.polygon(shape, INK)
        c.line(shape + [shape[0]], INK, 6)
        c.polygon(shape, tail)
    c.rounded(38, 4, w - 38, h - 14, 16, INK)
    c.rounded(41, 7, w - 41, h - 17, 13, RIBBON)
    c.rounded(52, 10, w - 52, 22, 6, (255, 255, 255, 70))
    text = "More games"
    lettering(c, text, w / 2, (h - 10) / 2, fitted_size(text, 40, w - 110, 4), WHITE, (255, 226, 240),
              outline_width=3.5, rim=None, shadow=0.3)
    return c.image()


def icon_frame():
    """The gold frame behind each app icon (its middle is covered by the icon)."""
    s = ICON_FRAME_SIZE
    c = Canvas(s, s)
    c.rounded(1, 1, s - 1, s - 1, 34, INK)
    c.rounded(4, 4, s - 4, s - 4, 31, GOLD)
    c.rounded(8, 8, s - 8, s - 8, 27, shade(GOLD, 0.8))
    c.rounded(11, 11, s - 11, s - 11, 24, INK)
    for x, y in ((20, 20), (s - 20, 20), (20, s - 20), (s - 20, s - 20)):
        c.circle(x, y, 3, WHITE)
    return c.image()


def icon_placeholder():
    """What an app icon shows before the sheet from the server is put on it: a purple tile with a
    gold star and GAMES."""
    s = ICON_SIZE
    c = Canvas(s, s)
    c.rounded(0, 0, s, s, 26, (150, 110, 236))
    c.rounded(10, 10, s - 10, s / 2, 20, (255, 255, 255, 40))
    outlined(c, [("polygon", star_points(s / 2, 86, 52, 22))], (255, 206, 48), width=4)
    text = "GAMES"
    lettering(c, text, s / 2, 160, fitted_size(text, 38, s - 30, 4), WHITE, (230, 220, 255), outline_width=3.5,
              rim=None, shadow=0.3)
    return c.image()


def shade_square():
    """Dims the scene behind the panel (scaled up to the whole screen)."""
    return Image.new("RGBA", (8, 8), INK[:3] + (255,))


# --- the editor scenes -----------------------------------------------------------------------------

FPS = 60
IN_END = 30
OUT_START = 40
OUT_END = 64
SHADE_OPEN = 150


def panel_tree(kind):
    p = PANELS[kind]
    children = [es.sprite("question", "exitMenu/question.png", p["question"])]
    if kind == "promo":
        children.append(es.sprite("more", "exitMenu/moreGames.png", p["more"]))
        for i, at in enumerate(p["icons"]):
            children.append(es.sprite(f"adFrame{i}", "exitMenu/iconFrame.png", at))
        for i, at in enumerate(p["icons"]):
            children.append(es.sprite(f"exitAd_{i}", "exitMenu/adPlaceholder.png", at))
        children.append(es.sprite("rateus", "exitMenu/rateus.png", p["rateus"]))
    children += [es.sprite("yes", "exitMenu/yes.png", p["yes"]), es.sprite("no", "exitMenu/no.png", p["no"])]
    text = es.sprite("text", f"exitMenu/plate_{kind}.png", (DESIGN[0] / 2, CLOSED_Y), children=children,
                     size=list(p["plate"]))
    shade_node = es.sprite("shade", "exitMenu/shade.png", (DESIGN[0] / 2, DESIGN[1] / 2),
                           scale=[DESIGN[0] / 8, DESIGN[1] / 8], opacity=0)
    return es.node("exitMenu" if kind == "default" else "exitMenuPort", size=DESIGN, children=[shade_node, text])


def panel_timeline(kind):
    x = DESIGN[0] / 2
    tracks = [
        es.track("text", "position", [
            # In: springs up past its place, dips under it and settles.
            es.key(0, [x, CLOSED_Y], "cubicOut"), es.key(18, [x, OPEN_Y + 26], "sineInOut"),
            es.key(24, [x, OPEN_Y - 10], "sineInOut"), es.key(IN_END, [x, OPEN_Y]),
            # Out: a little hop, then down and away.
            es.key(OUT_START, [x, OPEN_Y], "sineInOut"), es.key(OUT_START + 6, [x, OPEN_Y + 30], "cubicIn"),
            es.key(OUT_END, [x, CLOSED_Y]),
        ]),
        es.track("shade", "opacity", [es.key(0, 0, "sineInOut"), es.key(20, SHADE_OPEN),
                                      es.key(OUT_START, SHADE_OPEN, "sineInOut"), es.key(OUT_END, 0)]),
    ]
    # The buttons wobble as the plate lands, so the eye goes to them.
    for n, name in enumerate(("yes", "no")):
        at = 18 + 2 * n
        tracks.append(es.track(f"text/{name}", "scale", [
            es.key(0, [1, 1]), es.key(at, [1, 1], "sineInOut"), es.key(at + 5, [1.14, 1.14], "sineInOut"),
            es.key(at + 10, [1, 1])]))
    if kind == "promo":
        tracks.append(es.track("text/rateus", "scale", [
            es.key(0, [1, 1]), es.key(16, [1, 1], "sineInOut"), es.key(21, [1.08, 1.08], "sineInOut"),
            es.key(26, [1, 1])]))
    animations = [
        {"name": "exitIn", "start": 0, "end": IN_END},
        {"name": "exitOut", "start": OUT_START, "end": OUT_END},
    ]
    return {"fps": FPS, "duration": OUT_END, "animations": animations, "tracks": tracks}


def check_layout(kind, images):
    """Everything on the plate stays on its face, nothing overlaps a button, and the closed pose keeps
    the whole plate below the screen."""
    p = PANELS[kind]
    if CLOSED_Y + p["plate"][1] / 2 >= 0:
        raise GeneratorError(f"{p['scene']}: the closed plate reaches onto the screen")
    named = [("question", "exitMenu/question.png", p["question"]), ("yes", "exitMenu/yes.png", p["yes"]),
             ("no", "exitMenu/no.png", p["no"])]
    if kind == "promo":
        named += [("more", "exitMenu/moreGames.png", p["more"]), ("rateus", "exitMenu/rateus.png", p["rateus"])]
        named += [(f"exitAd_{i}", "exitMenu/iconFrame.png", at) for i, at in enumerate(p["icons"])]
    check_on_face(p["scene"], named, images, p["plate"])


IMAGES = {
    "exitMenu/yes.png": yes_button,
    "exitMenu/no.png": no_button,
    "exitMenu/rateus.png": rate_button,
    "exitMenu/question.png": question,
    "exitMenu/moreGames.png": more_games,
    "exitMenu/iconFrame.png": icon_frame,
    "exitMenu/adPlaceholder.png": icon_placeholder,
    "exitMenu/shade.png": shade_square,
    "exitMenu/plate_default.png": lambda: plate(PANELS["default"]["plate"]),
    "exitMenu/plate_promo.png": lambda: plate(PANELS["promo"]["plate"]),
}


def generate(out):
    images = {rel: make() for rel, make in IMAGES.items()}
    if images["exitMenu/adPlaceholder.png"].size != (ICON_SIZE, ICON_SIZE):
        raise GeneratorError("the app icon placeholder must be one 200 x 200 cell of the icon sheet")
    for rel, image in images.items():
        save_png(out, rel, image)
    for kind, p in PANELS.items():
        check_layout(kind, images)
        es.write_scene(out, p["scene"], panel_tree(kind), panel_timeline(kind))
