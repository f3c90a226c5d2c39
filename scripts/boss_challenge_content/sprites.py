# The boss-challenge and star-war popups' sprites: the currency icons of the boss rows and the victory
# popup (small, plain and big), the rebirth-buff icons of the continue popup, the won mark, the video
# mark and the outlined icons of the weapons that bosses give.
import math

from racer_content import items
from racer_content.icons import draw_weapon
from racer_content.raster import Canvas, shade

WHITE = (1, 1, 1, 1)
DARK = (0.08, 0.09, 0.14, 1)
GOLD = (1, 0.8, 0.2, 1)
RED = (0.95, 0.25, 0.3, 1)
GREEN = (0.3, 0.85, 0.35, 1)


def diamond(c, cx, cy, r):
    top, mid, bottom = cy - r * 0.7, cy - r * 0.2, cy + r * 0.85
    c.poly([(cx - r, mid), (cx - r * 0.55, top), (cx + r * 0.55, top), (cx + r, mid), (cx, bottom)],
           (0.35, 0.85, 1, 1))
    c.poly([(cx - r, mid), (cx + r, mid), (cx, bottom)], (0.2, 0.6, 0.98, 1))
    c.poly([(cx - r * 0.55, top), (cx, mid), (cx + r * 0.55, top)], (0.75, 0.97, 1, 1))
    c.poly([(cx - r * 0.35, mid), (cx + r * 0.35, mid), (cx, bottom - r * 0.2)], (0.45, 0.8, 1, 1))


def coin(c, cx, cy, r):
    c.circle(cx, cy, r, (0.85, 0.55, 0.1, 1))
    c.circle(cx, cy, r * 0.86, GOLD)
    c.ring(cx, cy, r * 0.62, r * 0.7, (0.9, 0.6, 0.12, 1))
    c.rect(cx - r * 0.12, cy - r * 0.42, r * 0.24, r * 0.84, (0.9, 0.6, 0.12, 1))
    c.circle(cx - r * 0.45, cy - r * 0.45, r * 0.14, (1, 0.97, 0.8, 1))


def flag(c, x, y, s):
    """A pennant on a pole, its foot at (x, y), s pixels tall."""
    c.rect(x, y - s, s * 0.08, s, (0.55, 0.55, 0.6, 1))
    c.circle(x + s * 0.04, y - s, s * 0.07, GOLD)
    c.poly([(x + s * 0.08, y - s * 0.92), (x + s * 0.75, y - s * 0.72), (x + s * 0.08, y - s * 0.5)], RED)
    c.circle(x + s * 0.3, y - s * 0.71, s * 0.08, WHITE)


def sparkle(c, cx, cy, r):
    c.poly([(cx, cy - r), (cx + r * 0.25, cy), (cx, cy + r), (cx - r * 0.25, cy)], WHITE)
    c.poly([(cx - r, cy), (cx, cy - r * 0.25), (cx + r, cy), (cx, cy + r * 0.25)], WHITE)


# Row icons: the currency over a soft disc, so they read on the row's dark banner.
def game_diamond1():
    c = Canvas(64, 64)
    c.circle(32, 32, 30, (1, 1, 1, 0.18))
    diamond(c, 32, 32, 22)
    return c


def game_coin1():
    c = Canvas(64, 64)
    c.circle(32, 32, 30, (1, 1, 1, 0.18))
    coin(c, 32, 32, 22)
    return c


def home_flag1():
    c = Canvas(64, 64)
    c.circle(32, 32, 30, (1, 1, 1, 0.18))
    flag(c, 18, 54, 44)
    return c


def home_flag():
    c = Canvas(64, 64)
    flag(c, 14, 60, 56)
    return c


# Big pictures: a heap of the currency.
def game_diamond10():
    c = Canvas(128, 128)
    c.circle(64, 64, 60, (1, 0.95, 0.6, 0.22))
    for cx, cy, r in ((36, 86, 22), (92, 86, 22), (64, 92, 24), (48, 58, 24), (82, 58, 24), (64, 40, 28)):
        diamond(c, cx, cy, r)
    sparkle(c, 102, 28, 10)
    sparkle(c, 24, 40, 7)
    return c


def game_coin5():
    c = Canvas(128, 128)
    c.circle(64, 64, 60, (1, 0.95, 0.6, 0.22))
    for cx, cy in ((38, 92), (90, 92), (64, 98), (50, 66), (80, 66), (64, 40)):
        coin(c, cx, cy, 22)
    sparkle(c, 104, 30, 10)
    return c


def home_flag2():
    c = Canvas(128, 128)
    c.circle(64, 64, 60, (1, 0.95, 0.6, 0.22))
    flag(c, 30, 116, 96)
    flag(c, 66, 112, 80)
    sparkle(c, 104, 30, 10)
    return c


def buff_tile(c, colour):
    c.rounded_rect(2, 2, 60, 60, 14, shade(colour, 0.55) + (1,))
    c.rounded_rect(5, 5, 54, 54, 12, tuple(colour) + (1,))


def arrow(c, x, y, up, colour):
    if up:
        c.poly([(x - 9, y + 2), (x, y - 10), (x + 9, y + 2)], colour)
        c.rect(x - 4, y + 1, 8, 9, colour)
    else:
        c.poly([(x - 9, y - 2), (x, y + 10), (x + 9, y - 2)], colour)
        c.rect(x - 4, y - 10, 8, 9, colour)


def sword(c, colour):
    c.line(16, 48, 42, 22, 7, colour)
    c.poly([(38, 18), (48, 14), (44, 26)], colour)
    c.line(12, 40, 24, 52, 5, GOLD)
    c.line(10, 54, 16, 48, 5, (0.6, 0.4, 0.2, 1))


def heart(c, colour):
    c.circle(22, 28, 11, colour)
    c.circle(38, 28, 11, colour)
    c.poly([(12, 32), (48, 32), (30, 52)], colour)


def skull(c):
    c.circle(30, 28, 15, WHITE)
    c.rect(20, 36, 20, 10, WHITE)
    c.circle(24, 28, 5, DARK)
    c.circle(36, 28, 5, DARK)
    for x in (23, 29, 35):
        c.rect(x, 40, 3, 5, DARK)


def buff_host_atk_up():
    c = Canvas(64, 64)
    buff_tile(c, (0.95, 0.5, 0.15))
    sword(c, WHITE)
    arrow(c, 48, 44, True, GREEN)
    return c


def buff_host_hp_up():
    c = Canvas(64, 64)
    buff_tile(c, (0.9, 0.3, 0.45))
    heart(c, WHITE)
    arrow(c, 48, 44, True, GREEN)
    return c


def buff_rocket_more():
    c = Canvas(64, 64)
    buff_tile(c, (0.3, 0.55, 0.95))
    c.poly([(14, 46), (38, 22), (46, 14), (42, 30), (20, 52)], WHITE)
    c.poly([(14, 46), (8, 46), (20, 34)], (1, 0.55, 0.2, 1))
    c.poly([(20, 52), (20, 58), (30, 46)], (1, 0.55, 0.2, 1))
    c.circle(36, 30, 4, (0.3, 0.55, 0.95, 1))
    c.circle(46, 48, 6, GOLD)
    c.circle(54, 40, 4, GOLD)
    return c


def buff_boss_atk_down():
    c = Canvas(64, 64)
    buff_tile(c, (0.45, 0.25, 0.6))
    skull(c)
    arrow(c, 50, 46, False, RED)
    return c


def buff_boss_hp_down():
    c = Canvas(64, 64)
    buff_tile(c, (0.3, 0.3, 0.38))
    skull(c)
    c.rect(8, 52, 30, 6, DARK)
    c.rect(8, 52, 15, 6, RED)
    arrow(c, 50, 46, False, RED)
    return c


def boss_win():
    c = Canvas(64, 64)
    c.circle(32, 32, 30, shade(GREEN, 0.6))
    c.circle(32, 32, 26, GREEN)
    c.line(18, 33, 28, 43, 7, WHITE)
    c.line(27, 44, 46, 22, 7, WHITE)
    return c


def ad_video():
    c = Canvas(64, 64)
    c.rounded_rect(4, 12, 56, 40, 10, WHITE)
    c.poly([(26, 22), (42, 32), (26, 42)], (0.2, 0.6, 0.3, 1))
    return c


def outlined(weapon):
    """The weapon drawn loose on a clear ground with a white outline: the '_miaobian' icon."""
    def draw():
        c = Canvas(64, 64)
        plain = dict(weapon, colour=(1, 1, 1), accent=(1, 1, 1))
        ends = (14, 52, 52, 12) if weapon["type"] == "stick" else (8, 38, 58, 28)
        for k in range(8):
            a = k * math.pi / 4
            dx, dy = 2.5 * math.cos(a), 2.5 * math.sin(a)
            draw_weapon(c, plain, ends[0] + dx, ends[1] + dy, ends[2] + dx, ends[3] + dy)
        draw_weapon(c, weapon, *ends)
        return c
    return draw


def weapon_by_key(key):
    for w in items.WEAPONS:
        if w["key"] == key:
            return w
    return None


def sprites(reward_weapons):
    """(name, size, draw) of every sprite, the outlined icons of `reward_weapons` (weapon keys) last."""
    out = [
        ("game_diamond1", 64, game_diamond1), ("game_coin1", 64, game_coin1), ("home_flag1", 64, home_flag1),
        ("home_flag", 64, home_flag), ("buff_host_atk_up", 64, buff_host_atk_up),
        ("buff_host_hp_up", 64, buff_host_hp_up), ("buff_rocket_more", 64, buff_rocket_more),
        ("buff_boss_atk_down", 64, buff_boss_atk_down), ("buff_boss_hp_down", 64, buff_boss_hp_down),
        ("boss_win", 64, boss_win), ("ad_video", 64, ad_video),
        ("game_diamond10", 128, game_diamond10), ("game_coin5", 128, game_coin5), ("home_flag2", 128, home_flag2),
    ]
    for key in reward_weapons:
        w = weapon_by_key(key)
        if w:
            out.append(("weapon_" + w["slug"] + "_miaobian", 64, outlined(w)))
    return out
