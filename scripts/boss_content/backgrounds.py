# The boss-challenge list's row backgrounds, one per boss kind: a banner in the boss's colour with the
# boss's silhouette on the right, where the row's text on the left does not cover it.
from racer_content.raster import Canvas, mix, shade

WIDTH, HEIGHT = 480, 160

COLOURS = {
    "beast": (0.85, 0.42, 0.1), "car": (0.72, 0.12, 0.08), "copter": (0.2, 0.3, 0.45),
    "dragon": (0.45, 0.16, 0.6), "drone": (0.1, 0.6, 0.7), "fighter": (0.45, 0.47, 0.55),
    "tank": (0.3, 0.42, 0.2),
}


class Scaled:
    """Draws on a canvas with coordinates scaled by `s` about (cx, cy)."""

    def __init__(self, canvas, cx, cy, s):
        self.c, self.cx, self.cy, self.s = canvas, cx, cy, s

    def _p(self, x, y):
        return self.cx + (x - self.cx) * self.s, self.cy + (y - self.cy) * self.s

    def rect(self, x, y, w, h, colour):
        self.c.rect(*self._p(x, y), w * self.s, h * self.s, colour)

    def rounded_rect(self, x, y, w, h, r, colour):
        self.c.rounded_rect(*self._p(x, y), w * self.s, h * self.s, r * self.s, colour)

    def circle(self, x, y, r, colour):
        self.c.circle(*self._p(x, y), r * self.s, colour)

    def ellipse(self, x, y, rx, ry, colour):
        self.c.ellipse(*self._p(x, y), rx * self.s, ry * self.s, colour)

    def poly(self, points, colour):
        self.c.poly([self._p(x, y) for x, y in points], colour)

    def line(self, x0, y0, x1, y1, width, colour):
        self.c.line(*self._p(x0, y0), *self._p(x1, y1), width * self.s, colour)


def silhouette(c, kind, ink):
    """The boss side on, about 160 wide, standing on y = 130, its centre at x = 370."""
    x0, ground = 370, 130
    if kind == "car":
        c.rounded_rect(x0 - 80, ground - 55, 160, 40, 6, ink)
        c.rect(x0 - 20, ground - 80, 70, 28, ink)
        c.rect(x0 - 10, ground - 95, 34, 16, ink)
        c.line(x0 + 10, ground - 88, x0 - 70, ground - 100, 7, ink)
        for x in (x0 - 50, x0 + 50):
            c.circle(x, ground - 14, 18, ink)
    elif kind == "tank":
        c.rounded_rect(x0 - 90, ground - 34, 180, 34, 16, ink)
        c.rect(x0 - 80, ground - 60, 160, 28, ink)
        c.rounded_rect(x0 - 40, ground - 85, 80, 30, 8, ink)
        c.line(x0 - 35, ground - 72, x0 - 130, ground - 78, 9, ink)
    elif kind == "copter":
        c.ellipse(x0 - 20, ground - 60, 55, 30, ink)
        c.rect(x0 + 20, ground - 66, 95, 10, ink)
        c.poly([(x0 + 105, ground - 66), (x0 + 120, ground - 100), (x0 + 128, ground - 100), (x0 + 118, ground - 60)],
               ink)
        c.rect(x0 - 22, ground - 98, 6, 12, ink)
        c.rect(x0 - 110, ground - 102, 180, 5, ink)
        c.rect(x0 - 60, ground - 26, 80, 4, ink)
        c.line(x0 - 70, ground - 45, x0 - 100, ground - 35, 5, ink)
    elif kind == "drone":
        c.ellipse(x0, ground - 55, 45, 18, ink)
        for dx in (-75, 75):
            c.line(x0, ground - 58, x0 + dx, ground - 70, 6, ink)
            c.rect(x0 + dx - 35, ground - 78, 70, 4, ink)
        c.rect(x0 - 30, ground - 42, 12, 18, ink)
        c.rect(x0 + 18, ground - 42, 12, 18, ink)
    elif kind == "fighter":
        c.poly([(x0 - 110, ground - 60), (x0 + 60, ground - 70), (x0 + 90, ground - 62), (x0 + 60, ground - 50)],
               ink)
        c.poly([(x0 - 10, ground - 58), (x0 + 50, ground - 58), (x0 + 20, ground - 20)], ink)
        c.poly([(x0 + 50, ground - 66), (x0 + 85, ground - 110), (x0 + 95, ground - 110), (x0 + 85, ground - 64)],
               ink)
        c.ellipse(x0 - 50, ground - 70, 22, 8, ink)
    elif kind == "dragon":
        c.ellipse(x0 + 10, ground - 60, 60, 28, ink)
        c.line(x0 - 40, ground - 70, x0 - 80, ground - 55, 18, ink)
        c.ellipse(x0 - 95, ground - 52, 22, 14, ink)
        c.poly([(x0 - 10, ground - 80), (x0 + 40, ground - 150), (x0 + 90, ground - 85)], ink)
        c.line(x0 + 60, ground - 55, x0 + 120, ground - 75, 10, ink)
        c.rect(x0 - 55, ground - 38, 130, 14, ink)
        for x in (x0 - 40, x0 + 55):
            c.circle(x, ground - 16, 16, ink)
    elif kind == "beast":
        c.ellipse(x0 + 15, ground - 75, 65, 32, ink)
        for x in (x0 - 30, x0 - 5, x0 + 40, x0 + 65):
            c.rect(x - 8, ground - 60, 16, 60, ink)
        c.ellipse(x0 - 65, ground - 90, 30, 24, ink)
        c.poly([(x0 - 75, ground - 108), (x0 - 95, ground - 140), (x0 - 62, ground - 112)], ink)
        c.poly([(x0 - 55, ground - 110), (x0 - 50, ground - 145), (x0 - 40, ground - 108)], ink)
        c.line(x0 + 75, ground - 85, x0 + 120, ground - 110, 8, ink)
    else:
        raise ValueError(kind)


def background(kind):
    colour = COLOURS[kind]
    c = Canvas(WIDTH, HEIGHT)
    bands = 24
    for i in range(bands):
        t = i / (bands - 1)
        c.rect(i * WIDTH / bands, 0, WIDTH / bands + 1, HEIGHT, mix(shade(colour, 0.35), shade(colour, 1.1), t) + (1,))
    c.rect(0, 130, WIDTH, 30, shade(colour, 0.25) + (1,))
    c.ring(370, 82, 52, 58, shade(colour, 1.4) + (0.35,))
    # Drawn at 0.7 about its ground point, so the tallest (the dragon's raised wing) stays in the banner.
    silhouette(Scaled(c, 370, 130, 0.7), kind, shade(colour, 0.15) + (1,))
    c.rect(0, 0, WIDTH, 4, (1, 1, 1, 0.5))
    c.rect(0, HEIGHT - 4, WIDTH, 4, (0, 0, 0, 0.4))
    return c
