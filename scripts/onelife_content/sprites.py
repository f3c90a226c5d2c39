# The prize sprites of the star-war lottery and the one-life challenge: the gem pile of the big prize,
# the gem and coin boxes of the opened cells, and the rays behind the prize. 96 x 96, drawn flat.
import math

from racer_content.raster import Canvas, shade

SIZE = 96
GEM = (0.3, 0.8, 1)
GOLD = (1, 0.78, 0.2)


def gem(c, x, y, s, colour=GEM):
    c.poly([(x - s, y - s * 0.3), (x - s * 0.5, y - s), (x + s * 0.5, y - s), (x + s, y - s * 0.3), (x, y + s)],
           shade(colour, 1.15) + (1,))
    c.poly([(x - s, y - s * 0.3), (x + s, y - s * 0.3), (x, y + s)], tuple(colour) + (1,))
    c.poly([(x - s * 0.5, y - s), (x, y - s * 0.3), (x + s * 0.5, y - s)], (1, 1, 1, 0.9))


def coin(c, x, y, r):
    c.circle(x, y, r, shade(GOLD, 0.7) + (1,))
    c.circle(x, y, r * 0.8, GOLD + (1,))
    c.rect(x - r * 0.15, y - r * 0.45, r * 0.3, r * 0.9, (1, 0.95, 0.6, 1))


def game_diamond5():
    c = Canvas(SIZE, SIZE)
    for x, y, s in ((30, 62, 16), (66, 62, 16), (48, 66, 18), (38, 38, 15), (60, 38, 15)):
        gem(c, x, y, s)
    return c


def box(c, colour):
    c.rounded_rect(10, 44, 76, 42, 8, shade(colour, 0.6) + (1,))
    c.rounded_rect(14, 48, 68, 34, 6, tuple(colour) + (1,))
    c.rect(10, 56, 76, 6, (1, 0.82, 0.25, 1))
    c.rect(42, 52, 12, 16, (1, 0.88, 0.3, 1))


def boxdiamond():
    c = Canvas(SIZE, SIZE)
    for x, y, s in ((30, 36, 13), (50, 30, 15), (68, 38, 12)):
        gem(c, x, y, s)
    box(c, (0.45, 0.28, 0.7))
    return c


def boxcoin():
    c = Canvas(SIZE, SIZE)
    for x, y, r in ((30, 38, 13), (50, 30, 15), (68, 38, 12)):
        coin(c, x, y, r)
    box(c, (0.7, 0.4, 0.15))
    return c


def lottery_light():
    c = Canvas(SIZE, SIZE)
    cx = cy = SIZE / 2
    for i in range(12):
        a = i * math.pi / 6
        b = a + math.pi / 16
        c.poly([(cx, cy), (cx + math.cos(a) * 48, cy + math.sin(a) * 48), (cx + math.cos(b) * 48, cy + math.sin(b) * 48)],
               (1, 0.95, 0.6, 0.55))
    c.circle(cx, cy, 20, (1, 0.95, 0.7, 0.6))
    return c


# Name, drawing and the top-left corner in the atlas: the first row of its lower half.
SPRITES = [
    ("game_diamond5", game_diamond5, (4, 1028)),
    ("boxdiamond", boxdiamond, (104, 1028)),
    ("boxcoin", boxcoin, (204, 1028)),
    ("lottery_light", lottery_light, (304, 1028)),
]
