"""The parental gate that stands before every link out of the game (a store page, the maker's web
page): a sky-blue candy card over a dimmed screen, "Grown-ups only" at its top, three number words on
cream plaques ("SEVEN", "TWO", "NINE": the game picks them and puts the word images on the plaques),
a dot under each word that turns into a green tick as its number is tapped, a keypad of the digits
1 to 9 in big round buttons and a red X in the top-right corner.

"parentalGate.csb" is screen-sized, so its own coordinates are the screen's design points. The root
holds a dimming "shade" and the card "card", whose direct children are what the game tests touches
against ("key1" ... "key9", "close") and what it changes ("word1" ... "word3", "slot1" ... "slot3"),
in the card's own space. One animation, "gateIn" (frames 0-14): the card pops up and the shade
darkens. The card sits low enough to stay clear of a banner across the top of the screen.
"""

from PIL import Image

from lib import editor_scene as es
from lib.buttons import Scaled
from lib.cards import candy_card, check_on_face
from lib.colour import CROSS_RED, NEXT_GREEN, shade
from lib.draw import INK, WHITE, Canvas, save_png
from lib.lettering import fitted_size, lettering
from lib.output import GeneratorError

DESIGN = (640, 960)

RIM = (64, 170, 236)
KEY_BLUE = (84, 150, 246)
WORD_TOP = (150, 84, 236)
WORD_BOTTOM = (96, 44, 190)
TITLE_TOP = (255, 132, 196)
TITLE_BOTTOM = (214, 58, 140)

WORDS = ["ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"]

CARD_SIZE = (560, 720)
CARD_AT = (320, 440)  # its top edge at 800: under a banner of up to a sixth of the screen
KEY_SIZE = 124
CLOSE_SIZE = 84
WORD_SIZE = (150, 64)
SLOT_SIZE = 34
TITLE_SIZE = (400, 70)
HINT_SIZE = (440, 40)

# Where things sit on the card (its own space: origin at the lower-left corner, y up).
TITLE_AT = (280, 660)
HINT_AT = (280, 598)
CLOSE_AT = (530, 690)  # a sticker on the corner, half over the rim
WORD_XS = (115, 280, 445)
WORD_Y = 530
SLOT_Y = 472
KEY_XS = (130, 280, 430)
KEY_YS = (380, 245, 110)  # 1 2 3 on top, as on a phone


def key_at(digit):
    row, column = divmod(digit - 1, 3)
    return KEY_XS[column], KEY_YS[row]


# --- the pieces ------------------------------------------------------------------------------------

def card():
    """A sky-blue candy rim with a gold trim and a cream face with soft dots."""
    return candy_card(CARD_SIZE, RIM, 90, (232, 244, 255)).image()


def key(digit):
    """A round blue candy button with its digit in big white lettering."""
    s = KEY_SIZE
    c = Canvas(s, s)
    d = Scaled(c, s / 100)
    d.circle(50, 50, 48, INK)
    d.circle(50, 50, 44, shade(KEY_BLUE, 0.72))
    d.circle(50, 48, 42, KEY_BLUE)
    d.ellipse(26, 12, 74, 32, (255, 255, 255, 80))
    text = str(digit)
    lettering(c, text, s / 2, s * 0.48, fitted_size(text, 76, s - 40, 5), WHITE, (214, 232, 255),
              outline_width=5, rim=None, shadow=0.35)
    return c.image()


def close_button():
    s = CLOSE_SIZE
    c = Canvas(s, s)
    d = Scaled(c, s / 100)
    d.circle(50, 50, 48, INK)
    d.circle(50, 50, 43, shade(CROSS_RED, 0.72))
    d.circle(50, 48, 41, CROSS_RED)
    d.ellipse(26, 12, 74, 30, (255, 255, 255, 80))
    strokes = ([(34, 32), (66, 64)], [(66, 32), (34, 64)])
    for colour, width in ((INK, 17), (WHITE, 9)):
        for pts in strokes:
            d.line(pts, colour, width)
    return c.image()


def word(n):
    """A cream plaque with the number's word in purple lettering."""
    w, h = WORD_SIZE
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 18, INK)
    c.rounded(5, 5, w - 5, h - 5, 15, (255, 255, 255))
    c.rounded(8, 8, w - 8, h - 8, 12, (255, 244, 214))
    text = WORDS[n - 1]
    lettering(c, text, w / 2, h / 2, fitted_size(text, 40, w - 26, 3.5), WORD_TOP, WORD_BOTTOM,
              outline_width=3.5, shadow=0.25)
    return c.image()


def slot(done):
    """The dot under a word: an empty ring until its number is tapped, then a green tick."""
    s = SLOT_SIZE
    c = Canvas(s, s)
    d = Scaled(c, s / 100)
    d.circle(50, 50, 46, INK)
    if done:
        d.circle(50, 50, 38, NEXT_GREEN)
        pts = [(29, 51), (44, 66), (72, 36)]
        d.line(pts, INK, 17)
        d.line(pts, WHITE, 9)
    else:
        d.circle(50, 50, 38, (255, 255, 255))
        d.circle(50, 50, 22, (214, 222, 240))
    return c.image()


def title():
    w, h = TITLE_SIZE
    c = Canvas(w, h)
    text = "Grown-ups only"
    lettering(c, text, w / 2, h / 2, fitted_size(text, 52, w - 20, 5), TITLE_TOP, TITLE_BOTTOM, outline_width=4.5)
    return c.image()


def hint():
    w, h = HINT_SIZE
    c = Canvas(w, h)
    text = "Tap these numbers in order"
    lettering(c, text, w / 2, h / 2, fitted_size(text, 28, w - 16, 3), (90, 110, 150), (60, 76, 112),
              outline_width=0.01, rim=None, shadow=0, shine=False)
    return c.image()


def shade_square():
    """Dims the screen behind the card (scaled up to the whole screen)."""
    return Image.new("RGBA", (8, 8), INK[:3] + (255,))


# --- the editor scene ------------------------------------------------------------------------------

IN_END = 14
SHADE = 170


def tree():
    children = [
        es.sprite("title", "gate/title.png", TITLE_AT),
        es.sprite("hint", "gate/hint.png", HINT_AT),
    ]
    for i, x in enumerate(WORD_XS, start=1):
        children.append(es.sprite(f"word{i}", "gate/word1.png", (x, WORD_Y)))
        children.append(es.sprite(f"slot{i}", "gate/slot.png", (x, SLOT_Y)))
    for digit in range(1, 10):
        children.append(es.sprite(f"key{digit}", f"gate/key{digit}.png", key_at(digit)))
    children.append(es.sprite("close", "gate/close.png", CLOSE_AT))
    card_node = es.sprite("card", "gate/card.png", CARD_AT, children=children, size=list(CARD_SIZE))
    shade_node = es.sprite("shade", "gate/shade.png", (DESIGN[0] / 2, DESIGN[1] / 2),
                           scale=[DESIGN[0] / 8, DESIGN[1] / 8], opacity=SHADE)
    return es.node("parentalGate", size=DESIGN, children=[shade_node, card_node])


def timeline():
    tracks = [
        es.track("card", "scale", [es.key(0, [0.7, 0.7], "cubicOut"), es.key(9, [1.05, 1.05], "sineInOut"),
                                   es.key(IN_END, [1, 1])]),
        es.track("shade", "opacity", [es.key(0, 0, "sineInOut"), es.key(10, SHADE)]),
    ]
    return {"fps": 60, "duration": IN_END, "animations": [{"name": "gateIn", "start": 0, "end": IN_END}],
            "tracks": tracks}


def check_layout(images):
    """Everything but the corner X stays on the card's face, nothing overlaps, and the card stays
    under a banner of a sixth of the screen."""
    if CARD_AT[1] + CARD_SIZE[1] / 2 > DESIGN[1] * 5 / 6:
        raise GeneratorError("parentalGate.csb: the card reaches under the banner")
    named = [("title", "gate/title.png", TITLE_AT), ("hint", "gate/hint.png", HINT_AT),
             ("close", "gate/close.png", CLOSE_AT)]
    named += [(f"word{i}", "gate/word1.png", (x, WORD_Y)) for i, x in enumerate(WORD_XS, start=1)]
    named += [(f"slot{i}", "gate/slot.png", (x, SLOT_Y)) for i, x in enumerate(WORD_XS, start=1)]
    named += [(f"key{d}", f"gate/key{d}.png", key_at(d)) for d in range(1, 10)]
    check_on_face("parentalGate.csb", named, images, CARD_SIZE, may_overhang=("close",))


def images():
    made = {
        "gate/card.png": card(),
        "gate/close.png": close_button(),
        "gate/title.png": title(),
        "gate/hint.png": hint(),
        "gate/slot.png": slot(False),
        "gate/slotDone.png": slot(True),
        "gate/shade.png": shade_square(),
    }
    for n in range(1, 10):
        made[f"gate/key{n}.png"] = key(n)
        made[f"gate/word{n}.png"] = word(n)
    return made


def generate(out):
    made = images()
    for rel, image in made.items():
        save_png(out, rel, image)
    check_layout(made)
    es.write_scene(out, "scenes/parentalGate.csb", tree(), timeline())
