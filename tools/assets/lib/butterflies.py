"""The shop's butterflies, one picture a wing position in three colourings, which the dress rack and the
tailor's room both show."""

from lib.draw import INK, WHITE, Canvas, outlined


BUTTERFLY_SIZE = (60, 52)

# Per folder: (upper wing, lower wing, spots).
BUTTERFLY_COLOURS = {
    1: ((255, 110, 180), (255, 170, 210), WHITE),
    2: ((90, 170, 255), (150, 210, 255), (255, 240, 150)),
    3: ((255, 190, 40), (255, 140, 60), WHITE),
}
WING_OPEN = [1.0, 0.62, 0.28]  # frames 1, 2, 3: open, half way, almost shut


def butterfly(colours, spread):
    upper, lower, spot = colours
    w, h = BUTTERFLY_SIZE
    c = Canvas(w, h)
    mid, cy = w / 2, h / 2 + 2
    for side in (-1, 1):
        def at(x, y):
            return (mid + side * x * spread, cy + y)
        up = [at(1, -2), at(8, -18), at(22, -22), at(28, -12), at(24, -2), at(1, 2)]
        low = [at(1, 1), at(18, 2), at(22, 12), at(12, 19), at(2, 10)]
        outlined(c, [("polygon", low)], lower, width=2.5)
        outlined(c, [("polygon", up)], upper, width=2.5)
        for x, y, r in ((18, -12, 3.5), (12, 8, 2.5)):
            px, py = at(x, y)
            c.ellipse(px - r * spread, py - r, px + r * spread, py + r, spot)
    c.rounded(mid - 3, cy - 14, mid + 3, cy + 16, 3, INK)
    c.circle(mid, cy - 16, 4, INK)
    for side in (-1, 1):
        c.line([(mid + side * 1.5, cy - 18), (mid + side * 8, cy - 25)], INK, 1.8)
        c.circle(mid + side * 8, cy - 25, 2, INK)
    return c.image()
