"""The candy card the panels share (exit menu, parental gate) and the check that what lies on it stays
on its face."""

from lib.colour import CREAM, GOLD, shade
from lib.draw import INK, Canvas
from lib.output import GeneratorError


def candy_card(size, rim, sheen, dots):
    """The candy panel the game's cards share: an ink outline, a rim of `rim` with a darker lower lip and
    a sheen of white at `sheen` alpha, a gold trim and a cream face with `dots` polka dots on a grid
    clear of the rim. The caller draws on the returned canvas."""
    w, h = size
    c = Canvas(w, h)
    c.rounded(2, 2, w - 2, h - 2, 50, INK)
    c.rounded(6, 12, w - 6, h - 6, 46, shade(rim, 0.72))
    c.rounded(6, 6, w - 6, h - 12, 46, rim)
    c.rounded(44, 10, w - 44, 22, 6, (255, 255, 255, sheen))
    c.rounded(24, 24, w - 24, h - 28, 32, INK)
    c.rounded(27, 27, w - 27, h - 31, 30, GOLD)
    c.rounded(33, 33, w - 33, h - 37, 25, INK)
    c.rounded(36, 36, w - 36, h - 40, 23, CREAM)
    for y in range(62, h - 60, 44):
        for x in range(62 + (22 if (y // 44) % 2 else 0), w - 56, 44):
            c.circle(x, y, 5, dots)
    return c


def check_on_face(scene, named, images, size, margin=24, may_overhang=()):
    """The pieces of a card (name, image, centre) stay on its face, `margin` in from every edge (but
    those named in `may_overhang`), and no two of them overlap: a tap meant for one never lands on
    another."""
    w, h = size
    boxes = {}
    for name, rel, (x, y) in named:
        iw, ih = images[rel].size
        box = (x - iw / 2, y - ih / 2, x + iw / 2, y + ih / 2)
        if name not in may_overhang and (box[0] < margin or box[1] < margin or box[2] > w - margin
                                         or box[3] > h - margin):
            raise GeneratorError(f"{scene}: {name} hangs over the card's rim")
        boxes[name] = box
    names = sorted(boxes)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            ax0, ay0, ax1, ay1 = boxes[a]
            bx0, by0, bx1, by1 = boxes[b]
            if ax0 < bx1 and bx0 < ax1 and ay0 < by1 and by0 < ay1:
                raise GeneratorError(f"{scene}: {a} and {b} overlap")
