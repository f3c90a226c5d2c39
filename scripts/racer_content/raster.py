# A small 2D rasteriser for placeholder icons: filled shapes drawn at twice the size and averaged down,
# so edges are smooth enough to read at a glance.
import math

SUPER = 2


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.w = width * SUPER
        self.h = height * SUPER
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.w * self.h)]

    # Coordinates are in output pixels; colours are (r, g, b[, a]) from 0 to 1.
    def _blend(self, i, colour):
        a = colour[3] if len(colour) > 3 else 1.0
        p = self.px[i]
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for c in range(3):
            p[c] = (colour[c] * a + p[c] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def _span(self, x0, x1, y0, y1):
        return (max(0, int(math.floor(x0 * SUPER))), min(self.w, int(math.ceil(x1 * SUPER)) + 1),
                max(0, int(math.floor(y0 * SUPER))), min(self.h, int(math.ceil(y1 * SUPER)) + 1))

    def fill(self, inside, bounds, colour):
        sx0, sx1, sy0, sy1 = self._span(*bounds)
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / SUPER
            for sx in range(sx0, sx1):
                if inside((sx + 0.5) / SUPER, y):
                    self._blend(sy * self.w + sx, colour)

    def rect(self, x, y, w, h, colour):
        self.fill(lambda px, py: x <= px < x + w and y <= py < y + h, (x, x + w, y, y + h), colour)

    def rounded_rect(self, x, y, w, h, r, colour):
        def inside(px, py):
            if not (x <= px < x + w and y <= py < y + h):
                return False
            cx = min(max(px, x + r), x + w - r)
            cy = min(max(py, y + r), y + h - r)
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
        self.fill(inside, (x, x + w, y, y + h), colour)

    def circle(self, cx, cy, r, colour):
        self.fill(lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r, (cx - r, cx + r, cy - r, cy + r), colour)

    def ring(self, cx, cy, r0, r1, colour):
        def inside(px, py):
            d = (px - cx) ** 2 + (py - cy) ** 2
            return r0 * r0 <= d <= r1 * r1
        self.fill(inside, (cx - r1, cx + r1, cy - r1, cy + r1), colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.fill(lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1,
                  (cx - rx, cx + rx, cy - ry, cy + ry), colour)

    def poly(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(px, py):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        self.fill(inside, (min(xs), max(xs), min(ys), max(ys)), colour)

    def line(self, x0, y0, x1, y1, width, colour):
        """A thick segment as a quad."""
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], colour)

    def rgba(self):
        out = bytearray(self.width * self.height * 4)
        for y in range(self.height):
            for x in range(self.width):
                acc = [0.0, 0.0, 0.0, 0.0]
                for dy in range(SUPER):
                    for dx in range(SUPER):
                        p = self.px[(y * SUPER + dy) * self.w + x * SUPER + dx]
                        for c in range(3):
                            acc[c] += p[c] * p[3]
                        acc[3] += p[3]
                i = (y * self.width + x) * 4
                alpha = acc[3] / (SUPER * SUPER)
                for c in range(3):
                    out[i + c] = int(round(255 * (acc[c] / acc[3] if acc[3] > 0 else 0)))
                out[i + 3] = int(round(255 * alpha))
        return out


def shade(colour, factor):
    return tuple(min(1.0, max(0.0, c * factor)) for c in colour[:3]) + tuple(colour[3:])


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))
