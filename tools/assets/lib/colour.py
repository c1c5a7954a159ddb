"""The house colours more than one screen draws with, and the two ways a colour is changed: darkened
or lightened by a factor (`shade`), and blended towards another (`mix`)."""



# The house gold and cream: rims, stars, plates and panels on every screen.
GOLD = (250, 200, 60)
CREAM = (255, 249, 236)
# The party's table and the park's swing.
WOOD = (176, 112, 70)
# The round buttons' faces: home, yes / next, no / close.
HOME_BLUE = (52, 140, 235)
NEXT_GREEN = (60, 185, 75)
CROSS_RED = (230, 40, 56)
# A hand and its nails, as the hand spa draws them.
SKIN = (255, 214, 170)
NAIL = (255, 236, 226)


def shade(colour, factor):
    """`colour` (its alpha dropped) with each channel times `factor`, kept to 0..255."""
    return tuple(max(0, min(255, int(round(c * factor)))) for c in colour[:3])


def mix(a, b, t):
    """The colour `t` of the way from `a` to `b` (0: a, 1: b), without alpha."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a[:3], b[:3]))
