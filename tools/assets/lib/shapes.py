"""Shapes and conversions more than one screen draws with."""

import math

from lib.draw import Canvas


def sy(y, h=960):
    """Screen points (y up) to image rows (y down)."""
    return h - y


def tiled_wall(width, height, tile, line, step=64):
    """A bath-room wall of square tiles: the canvas to draw the room on."""
    c = Canvas(width, height)
    c.rect(0, 0, width, height, tile)
    for x in range(0, width, step):
        c.rect(x, 0, x + 2, height, line)
    for y in range(0, height, step):
        c.rect(0, y, width, y + 2, line)
    return c


def heart_points(cx, cy, size):
    """A heart about 2 * size across, centred on (cx, cy), point down."""
    pts = []
    for i in range(64):
        t = 2 * math.pi * i / 64
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 16, cy - (y + 2) * size / 16))
    return pts


def drop_points(cx, cy, r):
    pts = [(cx, cy - 2.2 * r)]
    for i in range(13):
        a = math.radians(-20 + 220 * i / 12)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_outline(cx, cy, size):
    """A heart `size` across, centred on (cx, cy), point down: the smaller, plainer one of the shop
    and the park."""
    pts = []
    for i in range(40):
        t = 2 * math.pi * i / 40
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 32, cy - y * size / 32))
    return pts
