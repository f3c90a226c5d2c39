# Sprites of the bottom bar, the grade rewards, the time-limited gift and the daily share: atlas sprites
# of 64 x 64, and the grade tier plates (number picture and its backing) as textures of their own.
import math

from racer_content.raster import Canvas, shade

WHITE = (1, 1, 1, 1)
DARK = (0.1, 0.1, 0.16, 1)
GOLD = (1, 0.8, 0.2)
GEM = (0.35, 0.8, 1)
FLAG = (1, 0.35, 0.35)


def grey(colour):
    v = 0.3 * colour[0] + 0.59 * colour[1] + 0.11 * colour[2]
    return (v, v, v)


def coin(c, colour):
    c.circle(32, 32, 28, shade(colour, 0.6) + (1,))
    c.circle(32, 32, 23, tuple(colour) + (1,))
    c.ring(32, 32, 15, 18, shade(colour, 0.75) + (1,))
    c.rect(29, 22, 6, 20, shade(colour, 0.7) + (1,))


def diamond(c, colour):
    top = [(14, 24), (22, 12), (42, 12), (50, 24)]
    c.poly(top + [(32, 54)], shade(colour, 0.6) + (1,))
    c.poly([(17, 24), (24, 15), (40, 15), (47, 24), (32, 49)], tuple(colour) + (1,))
    c.poly([(24, 15), (32, 24), (40, 15)], shade(colour, 1.3) + (1,))
    c.poly([(17, 24), (47, 24), (32, 49)], shade(colour, 0.85) + (1,))


def flag(c, colour):
    c.rect(16, 8, 5, 50, (0.55, 0.4, 0.25, 1))
    c.poly([(21, 10), (52, 18), (21, 32)], tuple(colour) + (1,))
    c.poly([(21, 18), (40, 20), (21, 26)], shade(colour, 1.25) + (1,))


def game_coin3(gray=False):
    c = Canvas(64, 64)
    coin(c, grey(GOLD) if gray else GOLD)
    return c


def game_diamond3(gray=False):
    c = Canvas(64, 64)
    diamond(c, grey(GEM) if gray else GEM)
    return c


def home_flag2(gray=False):
    c = Canvas(64, 64)
    flag(c, grey(FLAG) if gray else FLAG)
    return c


def boxdiamond():
    c = Canvas(64, 64)
    c.rounded_rect(8, 28, 48, 30, 4, (0.55, 0.3, 0.12, 1))
    c.rect(8, 36, 48, 5, (0.95, 0.75, 0.25, 1))
    c.rect(29, 28, 6, 30, (0.95, 0.75, 0.25, 1))
    c.poly([(20, 28), (26, 14), (38, 14), (44, 28)], shade(GEM, 0.7) + (1,))
    c.poly([(24, 26), (28, 17), (36, 17), (40, 26)], GEM + (1,))
    return c


def bar_motor():
    c = Canvas(64, 64)
    c.ring(16, 44, 7, 12, DARK)
    c.ring(48, 44, 7, 12, DARK)
    c.poly([(16, 44), (28, 26), (44, 26), (48, 44), (40, 44), (36, 32), (28, 32), (20, 44)], DARK)
    c.rect(38, 18, 10, 5, DARK)
    return c


def bar_weapon():
    c = Canvas(64, 64)
    c.line(14, 50, 46, 18, 7, DARK)
    c.poly([(42, 12), (54, 10), (52, 22)], DARK)
    c.line(18, 38, 26, 46, 5, DARK)
    return c


def star_points(cx, cy, r0, r1):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r1 if i % 2 == 0 else r0
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def bar_grade():
    c = Canvas(64, 64)
    c.poly([(14, 8), (50, 8), (50, 34), (32, 56), (14, 34)], DARK)
    c.poly(star_points(32, 28, 6, 13), WHITE)
    return c


def bar_home():
    c = Canvas(64, 64)
    c.poly([(8, 32), (32, 10), (56, 32)], DARK)
    c.rect(16, 30, 32, 24, DARK)
    c.rect(28, 40, 8, 14, WHITE)
    return c


def grade_star():
    c = Canvas(64, 64)
    c.poly(star_points(32, 33, 12, 28), WHITE)
    return c


def grade_check():
    c = Canvas(64, 64)
    c.circle(32, 32, 28, (0.2, 0.75, 0.35, 1))
    c.line(18, 33, 28, 43, 7, WHITE)
    c.line(27, 43, 47, 21, 7, WHITE)
    return c


def share_arrow():
    c = Canvas(64, 64)
    c.circle(46, 16, 8, WHITE)
    c.circle(18, 32, 8, WHITE)
    c.circle(46, 48, 8, WHITE)
    c.line(18, 32, 46, 16, 5, WHITE)
    c.line(18, 32, 46, 48, 5, WHITE)
    return c


SPRITES = [
    ("boxdiamond", boxdiamond),
    ("game_coin3", game_coin3),
    ("game_coin3_gray", lambda: game_coin3(True)),
    ("home_flag2", home_flag2),
    ("home_flag2_gray", lambda: home_flag2(True)),
    ("game_diamond3", game_diamond3),
    ("game_diamond3_gray", lambda: game_diamond3(True)),
    ("bar_motor", bar_motor),
    ("bar_weapon", bar_weapon),
    ("bar_grade", bar_grade),
    ("bar_home", bar_home),
    ("grade_star", grade_star),
    ("grade_check", grade_check),
    ("share_arrow", share_arrow),
]

# The tiers in grade-type order: (type name, file stem, colour).
TIERS = [
    ("青铜", "bronze", (0.8, 0.5, 0.25)),
    ("白银", "silver", (0.78, 0.8, 0.86)),
    ("黄金", "gold", (1, 0.8, 0.2)),
    ("铂金", "platinum", (0.55, 0.9, 0.85)),
    ("钻石", "diamond", (0.4, 0.7, 1)),
    ("大师", "master", (0.75, 0.45, 1)),
    ("巅峰", "peak", (1, 0.35, 0.35)),
]


def tier_badge(colour, level):
    """The number picture of a tier: a shield whose points grow with the tier."""
    c = Canvas(96, 96)
    c.poly([(16, 10), (80, 10), (80, 52), (48, 88), (16, 52)], shade(colour, 0.55) + (1,))
    c.poly([(21, 15), (75, 15), (75, 50), (48, 82), (21, 50)], tuple(colour) + (1,))
    for i in range(level + 1):
        x = 48 + (i - level / 2) * 9
        c.poly(star_points(x, 24, 2, 4), WHITE)
    return c


def tier_plate(colour):
    """The backing of a row's number: a soft round plate in the tier colour."""
    c = Canvas(96, 96)
    c.circle(48, 48, 46, shade(colour, 0.35) + (0.9,))
    c.circle(48, 48, 40, shade(colour, 0.6) + (0.9,))
    return c
