# The race HUD's sprites: theme badges, urgent-task icons, the boss tag and the plain shapes the HUD
# layouts tint (dot, ring, bar, crosshair), each 64 x 64, drawn flat so they read at a glance.
import math

from racer_content.raster import Canvas, shade

WHITE = (1, 1, 1, 1)
DARK = (0.08, 0.09, 0.14, 1)


def badge(c, colour):
    c.circle(32, 32, 30, shade(colour, 0.55) + (1,))
    c.circle(32, 32, 27, tuple(colour) + (1,))


def theme_desert():
    c = Canvas(64, 64)
    badge(c, (0.95, 0.68, 0.35))
    c.circle(42, 22, 8, (1, 0.93, 0.55, 1))
    c.poly([(8, 48), (26, 28), (40, 48)], (0.78, 0.45, 0.2, 1))
    c.poly([(24, 48), (42, 32), (58, 48)], (0.66, 0.36, 0.16, 1))
    c.rect(29, 30, 5, 18, (0.25, 0.55, 0.25, 1))
    c.rect(24, 36, 5, 3, (0.25, 0.55, 0.25, 1))
    return c


def theme_city():
    c = Canvas(64, 64)
    badge(c, (0.25, 0.22, 0.55))
    for x, h, col in ((12, 22, (0.9, 0.3, 0.8)), (22, 32, (0.3, 0.85, 1)), (34, 26, (0.55, 0.5, 1)), (44, 18, (1, 0.4, 0.6))):
        c.rect(x, 52 - h, 9, h, col + (1,))
        for wy in range(52 - h + 4, 50, 6):
            c.rect(x + 3, wy, 3, 2, (1, 1, 0.7, 1))
    return c


def theme_snow():
    c = Canvas(64, 64)
    badge(c, (0.55, 0.78, 0.95))
    c.poly([(8, 50), (28, 16), (48, 50)], (0.85, 0.92, 1, 1))
    c.poly([(22, 26), (28, 16), (34, 26), (30, 24), (26, 27)], WHITE)
    c.poly([(30, 50), (44, 28), (58, 50)], (0.7, 0.82, 0.95, 1))
    return c


def theme_volcano():
    c = Canvas(64, 64)
    badge(c, (0.45, 0.2, 0.15))
    c.poly([(8, 52), (24, 22), (40, 22), (56, 52)], (0.3, 0.16, 0.14, 1))
    c.poly([(24, 22), (32, 12), (40, 22)], (1, 0.45, 0.1, 1))
    c.line(30, 22, 26, 40, 3, (1, 0.5, 0.1, 1))
    c.line(35, 22, 39, 36, 3, (1, 0.5, 0.1, 1))
    return c


def icon_tile(c, colour):
    c.rounded_rect(2, 2, 60, 60, 12, shade(colour, 0.55) + (1,))
    c.rounded_rect(5, 5, 54, 54, 10, tuple(colour) + (1,))


def urgent_accelerate():
    c = Canvas(64, 64)
    icon_tile(c, (1, 0.55, 0.12))
    for x in (14, 28):
        c.poly([(x, 16), (x + 14, 32), (x, 48), (x + 6, 32)], WHITE)
    c.poly([(42, 16), (54, 32), (42, 48), (46, 32)], WHITE)
    return c


def urgent_beat():
    c = Canvas(64, 64)
    icon_tile(c, (0.85, 0.2, 0.25))
    c.line(16, 48, 46, 18, 6, WHITE)
    c.line(18, 18, 48, 48, 6, WHITE)
    c.rect(12, 42, 10, 10, (1, 0.85, 0.3, 1))
    c.rect(42, 42, 10, 10, (1, 0.85, 0.3, 1))
    return c


def urgent_gem():
    c = Canvas(64, 64)
    icon_tile(c, (0.25, 0.5, 0.95))
    c.poly([(18, 26), (26, 16), (38, 16), (46, 26), (32, 50)], (0.55, 0.95, 1, 1))
    c.poly([(18, 26), (46, 26), (32, 50)], (0.3, 0.8, 1, 1))
    c.poly([(26, 16), (32, 26), (38, 16)], WHITE)
    return c


def urgent_obstacle():
    c = Canvas(64, 64)
    icon_tile(c, (0.95, 0.75, 0.15))
    c.poly([(32, 12), (54, 50), (10, 50)], DARK)
    c.poly([(32, 19), (48, 46), (16, 46)], (1, 0.85, 0.2, 1))
    c.rect(30, 26, 4, 11, DARK)
    c.rect(30, 40, 4, 4, DARK)
    return c


def urgent_jump():
    c = Canvas(64, 64)
    icon_tile(c, (0.3, 0.75, 0.35))
    c.poly([(8, 52), (40, 52), (40, 36)], (0.15, 0.4, 0.2, 1))
    c.poly([(26, 30), (40, 14), (54, 30), (45, 30), (45, 40), (35, 40), (35, 30)], WHITE)
    return c


def urgent_treasure():
    c = Canvas(64, 64)
    icon_tile(c, (0.6, 0.35, 0.85))
    c.rect(12, 28, 40, 22, (0.6, 0.35, 0.12, 1))
    c.rounded_rect(12, 16, 40, 16, 6, (0.75, 0.45, 0.16, 1))
    c.rect(12, 28, 40, 3, (1, 0.8, 0.2, 1))
    c.rect(28, 26, 8, 10, (1, 0.85, 0.25, 1))
    return c


def home_levelboss():
    c = Canvas(64, 64)
    c.circle(32, 30, 22, (0.95, 0.25, 0.3, 1))
    c.rect(20, 44, 24, 10, (0.95, 0.25, 0.3, 1))
    c.circle(24, 30, 6, DARK)
    c.circle(40, 30, 6, DARK)
    for x in (24, 30, 36):
        c.rect(x, 46, 4, 6, DARK)
    c.poly([(12, 16), (20, 4), (24, 14)], (1, 0.85, 0.3, 1))
    c.poly([(52, 16), (44, 4), (40, 14)], (1, 0.85, 0.3, 1))
    return c


# Tinted shapes: white so the layouts give the colour.
def hud_dot():
    c = Canvas(64, 64)
    c.circle(32, 32, 30, WHITE)
    return c


def hud_ring():
    c = Canvas(64, 64)
    c.ring(32, 32, 24, 31, WHITE)
    return c


def hud_bar():
    c = Canvas(64, 64)
    c.rounded_rect(0, 0, 64, 64, 16, WHITE)
    return c


def hud_crosshair():
    c = Canvas(64, 64)
    c.ring(32, 32, 20, 25, WHITE)
    c.ring(32, 32, 3, 6, WHITE)
    for (x0, y0, x1, y1) in ((32, 2, 32, 16), (32, 48, 32, 62), (2, 32, 16, 32), (48, 32, 62, 32)):
        c.line(x0, y0, x1, y1, 4, WHITE)
    return c


def hud_heart():
    c = Canvas(64, 64)
    red = (0.95, 0.2, 0.3, 1)
    c.circle(22, 24, 13, red)
    c.circle(42, 24, 13, red)
    c.poly([(10, 29), (54, 29), (32, 54)], red)
    c.circle(18, 20, 4, (1, 0.7, 0.75, 1))
    return c


def hud_bullet():
    c = Canvas(64, 64)
    c.rounded_rect(24, 8, 16, 20, 8, (1, 0.8, 0.3, 1))
    c.rect(24, 18, 16, 30, (1, 0.8, 0.3, 1))
    c.rect(22, 48, 20, 8, (0.8, 0.55, 0.2, 1))
    return c


def hud_marker():
    c = Canvas(64, 64)
    c.circle(32, 26, 20, WHITE)
    c.poly([(18, 38), (46, 38), (32, 60)], WHITE)
    c.circle(32, 26, 10, (0.95, 0.3, 0.25, 1))
    return c


SPRITES = [
    ("theme_desert", theme_desert), ("theme_city", theme_city), ("theme_snow", theme_snow),
    ("theme_volcano", theme_volcano), ("home_levelboss", home_levelboss),
    ("urgent_accelerate", urgent_accelerate), ("urgent_beat", urgent_beat), ("urgent_gem", urgent_gem),
    ("urgent_obstacle", urgent_obstacle), ("urgent_jump", urgent_jump), ("urgent_treasure", urgent_treasure),
    ("hud_dot", hud_dot), ("hud_ring", hud_ring), ("hud_bar", hud_bar), ("hud_crosshair", hud_crosshair),
    ("hud_heart", hud_heart), ("hud_bullet", hud_bullet), ("hud_marker", hud_marker),
]

# Sliced shapes: left, bottom, right, top.
BORDERS = {"hud_bar": [16, 16, 16, 16]}


def flow_line(width=128, height=16):
    """Diagonal light stripes on a clear band, to scroll along the banner."""
    out = bytearray(width * height * 4)
    for y in range(height):
        for x in range(width):
            t = ((x + y) % 32) / 32.0
            a = max(0.0, 1 - abs(t - 0.5) * 4)
            i = (y * width + x) * 4
            out[i:i + 4] = bytes((255, 255, 255, int(200 * a)))
    return width, height, out


def stamp(size=128):
    """A round 'done' stamp: green ring with a tick."""
    c = Canvas(size, size)
    s = size / 64.0
    green = (0.25, 0.8, 0.3, 1)
    c.ring(32 * s, 32 * s, 24 * s, 30 * s, green)
    c.circle(32 * s, 32 * s, 21 * s, (0.25, 0.8, 0.3, 0.25))
    c.line(20 * s, 33 * s, 29 * s, 42 * s, 6 * s, green)
    c.line(28 * s, 43 * s, 45 * s, 22 * s, 6 * s, green)
    return size, size, c.rgba()
