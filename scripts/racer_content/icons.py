# Placeholder icons (64 x 64) and garage thumbnails (128 x 72): the item drawn flat in its own colours on
# a tile of its quality's colour, so items tell apart by shape and colour at a glance.
import math

from .raster import Canvas, mix, shade

QUALITY = {1: (200, 200, 200), 2: (64, 160, 255), 3: (178, 92, 255), 4: (255, 170, 30)}
TYRE = (0.1, 0.1, 0.11)
METAL = (0.75, 0.75, 0.78)


def tile(canvas, quality, w, h):
    q = tuple(x / 255 for x in QUALITY[quality])
    canvas.rounded_rect(0, 0, w, h, 8, shade(q, 0.55) + (1,))
    canvas.rounded_rect(2, 2, w - 4, h - 4, 7, mix(shade(q, 0.9), (1, 1, 1), 0.15) + (1,))
    canvas.rounded_rect(2, h * 0.55, w - 4, h * 0.45 - 2, 7, shade(q, 0.75) + (1,))


def wheel(canvas, x, y, r, rim=METAL):
    canvas.circle(x, y, r, TYRE + (1,))
    canvas.circle(x, y, r * 0.5, rim + (1,))


def draw_vehicle(canvas, v, ox, oy, s):
    """Side view, facing right; (ox, oy) is the point on the ground under the middle, s pixels per metre."""
    c = tuple(v["colour"]) + (1,)
    a = tuple(v["accent"]) + (1,)
    dark = shade(v["colour"], 0.6) + (1,)
    kind, style = v["type"], v["style"]

    def X(z):
        return ox + z * s

    def Y(h):
        return oy - h * s

    if kind == "motor":
        r = 0.38 if style in ("dirt", "chopper") else 0.34
        wheel(canvas, X(-0.72), Y(r), r * s, a[:3] if style == "cruiser" else METAL)
        wheel(canvas, X(0.72), Y(r), r * s, a[:3] if style == "cruiser" else METAL)
        canvas.poly([(X(-0.75), Y(0.5)), (X(0.55), Y(0.45)), (X(0.75), Y(0.75)), (X(-0.55), Y(0.85))], c)
        canvas.rect(X(-0.55), Y(0.95), 0.6 * s, 0.12 * s, a)
        canvas.line(X(0.5), Y(0.8), X(0.72), Y(r), 0.06 * s, METAL + (1,))
        canvas.line(X(0.45), Y(1.05), X(0.62), Y(0.8), 0.06 * s, METAL + (1,))
        if style == "sport":
            canvas.poly([(X(0.4), Y(0.5)), (X(0.95), Y(0.55)), (X(0.6), Y(1.0))], c)
        elif style == "chopper":
            canvas.ellipse(X(0.15), Y(0.88), 0.3 * s, 0.14 * s, shade(v["colour"], 1.4) + (1,))
            canvas.line(X(0.55), Y(1.35), X(0.55), Y(0.9), 0.05 * s, METAL + (1,))
        elif style == "dirt":
            canvas.rect(X(0.5), Y(1.0), 0.12 * s, 0.3 * s, (1, 1, 1, 1))
        elif style == "cruiser":
            canvas.rect(X(-0.75), Y(0.62), 0.45 * s, 0.3 * s, a)
        canvas.circle(X(0.78), Y(0.62), 0.07 * s, (1, 0.95, 0.7, 1))
    elif kind == "kart":
        r = 0.44 if style == "monster" else 0.28
        base = r + 0.05
        if style == "bug":
            canvas.ellipse(X(0.05), Y(base + 0.15), 0.95 * s, 0.38 * s, c)
            canvas.circle(X(0.2), Y(base + 0.35), 0.09 * s, a)
            canvas.circle(X(-0.3), Y(base + 0.3), 0.09 * s, a)
            canvas.line(X(0.75), Y(base + 0.3), X(0.95), Y(base + 0.6), 0.04 * s, a)
        else:
            canvas.poly([(X(-0.9), Y(base)), (X(0.95), Y(base)), (X(0.8), Y(base + 0.3)), (X(-0.85), Y(base + 0.3))], c)
            canvas.rect(X(-0.5), Y(base + 0.6), 0.25 * s, 0.35 * s, a)
            if style == "monster":
                canvas.line(X(-0.55), Y(base + 0.95), X(-0.1), Y(base + 0.95), 0.05 * s, METAL + (1,))
                canvas.line(X(-0.55), Y(base + 0.95), X(-0.55), Y(base + 0.3), 0.05 * s, METAL + (1,))
            else:
                canvas.rect(X(-1.0), Y(base + 0.5), 0.3 * s, 0.06 * s, shade(v["colour"], 1.3) + (1,))
            if style == "lava":
                for z in (-0.4, 0.0, 0.4):
                    canvas.poly([(X(z - 0.1), Y(base + 0.3)), (X(z + 0.1), Y(base + 0.3)), (X(z), Y(base + 0.5))], a)
        wheel(canvas, X(-0.62), Y(r), r * s)
        wheel(canvas, X(0.62), Y(r), r * s)
    elif kind == "horse":
        hip = 0.95 if style == "hump" else 0.8
        legc = dark if style != "stripes" else c
        for z in (-0.55, -0.4, 0.4, 0.55):
            canvas.rect(X(z) - 0.06 * s, Y(hip), 0.12 * s, hip * s, legc)
        canvas.ellipse(X(0), Y(hip + 0.2), 0.7 * s, 0.28 * s, c)
        canvas.line(X(0.5), Y(hip + 0.2), X(0.8), Y(hip + 0.75), 0.25 * s, c)
        canvas.ellipse(X(0.92), Y(hip + 0.75), 0.25 * s, 0.13 * s, dark)
        canvas.line(X(-0.65), Y(hip + 0.3), X(-0.85), Y(hip - 0.1), 0.08 * s, a)
        if style == "hump":
            canvas.ellipse(X(-0.15), Y(hip + 0.45), 0.3 * s, 0.25 * s, c)
        if style == "stripes":
            for z in (-0.4, -0.15, 0.1, 0.35):
                canvas.rect(X(z), Y(hip + 0.45), 0.08 * s, 0.5 * s, a)
        if style in ("mane", "unicorn", "stripes"):
            canvas.line(X(0.45), Y(hip + 0.45), X(0.72), Y(hip + 0.9), 0.08 * s, a)
        if style == "unicorn":
            canvas.poly([(X(0.95), Y(hip + 0.85)), (X(1.05), Y(hip + 0.85)), (X(1.15), Y(hip + 1.25))],
                        (1, 0.85, 0.3, 1))
            canvas.poly([(X(-0.3), Y(hip + 0.35)), (X(0.2), Y(hip + 0.35)), (X(-0.35), Y(hip + 0.95))], a[:3] + (0.8,))
        if style == "mane":
            canvas.poly([(X(-0.1), Y(hip + 0.35)), (X(0.1), Y(hip + 0.25)), (X(0.0), Y(hip + 0.1)),
                         (X(0.15), Y(hip + 0.0))], a)
    elif kind == "plane":
        h = 0.9
        canvas.line(X(0.0), Y(0.2), X(0.0), Y(h), 0.05 * s, METAL + (1,))
        wheel(canvas, X(0.55), Y(0.17), 0.17 * s)
        wheel(canvas, X(-0.6), Y(0.15), 0.15 * s)
        canvas.ellipse(X(0), Y(h), 0.95 * s, 0.22 * s, c)
        canvas.poly([(X(-0.9), Y(h)), (X(-0.7), Y(h)), (X(-0.85), Y(h + 0.5)), (X(-1.0), Y(h + 0.5))], a)
        canvas.ellipse(X(0.1), Y(h + 0.2), 0.25 * s, 0.1 * s, (0.55, 0.75, 0.9, 1))
        canvas.rect(X(-0.3), Y(h - 0.02), 0.6 * s, 0.1 * s, a)
        if style == "biplane":
            canvas.rect(X(-0.3), Y(h + 0.5), 0.6 * s, 0.08 * s, a)
            canvas.line(X(0.0), Y(h + 0.5), X(0.0), Y(h), 0.04 * s, METAL + (1,))
        if style == "jet":
            canvas.poly([(X(0.85), Y(h + 0.15)), (X(1.25), Y(h)), (X(0.85), Y(h - 0.15))], c)
            canvas.circle(X(-1.0), Y(h), 0.1 * s, (1, 0.5, 0.2, 1))
        else:
            canvas.rect(X(0.95), Y(h + 0.45), 0.05 * s, 0.9 * s, (0.2, 0.2, 0.2, 1))
        if style == "twin":
            canvas.ellipse(X(0.25), Y(h - 0.12), 0.3 * s, 0.1 * s, shade(v["colour"], 0.8) + (1,))
    elif kind == "slide":
        if style == "board":
            canvas.poly([(X(-0.95), Y(0.06)), (X(0.8), Y(0.06)), (X(1.1), Y(0.3)), (X(0.85), Y(0.2)),
                         (X(-0.95), Y(0.2))], c)
            canvas.rect(X(-0.4), Y(0.3), 0.2 * s, 0.1 * s, a)
            canvas.rect(X(0.2), Y(0.3), 0.2 * s, 0.1 * s, a)
        else:
            canvas.rect(X(-0.95), Y(0.1), 1.9 * s, 0.06 * s, METAL + (1,))
            canvas.line(X(0.9), Y(0.13), X(1.1), Y(0.35), 0.06 * s, METAL + (1,))
            canvas.rect(X(-0.75), Y(0.6), 1.5 * s, 0.3 * s, c)
            canvas.rect(X(-0.55), Y(0.72), 0.6 * s, 0.12 * s, a)
            if style == "rocket":
                canvas.ellipse(X(-0.9), Y(0.55), 0.35 * s, 0.15 * s, a)
                canvas.poly([(X(-1.2), Y(0.55)), (X(-1.0), Y(0.55)), (X(-1.25), Y(0.9))], c)
            if style == "sleigh":
                canvas.rect(X(-0.85), Y(1.05), 0.12 * s, 0.75 * s, c)
                canvas.line(X(0.75), Y(0.6), X(1.0), Y(0.95), 0.07 * s, a)
                canvas.circle(X(0.95), Y(1.0), 0.09 * s, (1, 0.9, 0.5, 1))


def draw_weapon(canvas, w, x0, y0, x1, y1):
    """Drawn along the segment from the grip end (x0, y0) to the far end (x1, y1)."""
    c = tuple(w["colour"]) + (1,)
    a = tuple(w["accent"]) + (1,)
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    # Positive offsets lie above the segment on screen, where the sights of a gun are.
    nx, ny = (uy, -ux) if ux > 0 else (-uy, ux)

    def P(t, n=0.0):
        return (x0 + ux * t * length + nx * n * length, y0 + uy * t * length + ny * n * length)

    def seg(t0, t1, width, colour, n=0.0):
        p, q = P(t0, n), P(t1, n)
        canvas.line(p[0], p[1], q[0], q[1], width * length, colour)

    shape = w["shape"]
    if w["type"] == "stick":
        if shape == "bat":
            canvas.poly([P(0, 0.02), P(0.35, 0.03), P(1, 0.07), P(1, -0.07), P(0.35, -0.03), P(0, -0.02)], c)
            seg(0, 0.3, 0.05, a)
        elif shape == "crowbar":
            seg(0, 0.9, 0.05, c)
            seg(0.88, 1.0, 0.05, c, n=0.06)
        elif shape in ("blade",):
            canvas.poly([P(0.25, 0.03), P(0.92, 0.03), P(1, 0), P(0.25, -0.03)], c)
            seg(0, 0.22, 0.06, a)
            seg(0.22, 0.25, 0.16, (1, 0.78, 0.2, 1))
        elif shape == "chainsaw":
            canvas.poly([P(0, 0.12), P(0.4, 0.12), P(0.4, -0.12), P(0, -0.12)], c)
            canvas.poly([P(0.38, 0.06), P(1, 0.06), P(1, -0.06), P(0.38, -0.06)], a)
        elif shape == "hammer":
            seg(0, 0.75, 0.06, a)
            canvas.poly([P(0.65, 0.16), P(1.0, 0.16), P(1.0, -0.16), P(0.65, -0.16)], c)
        elif shape == "wrench":
            seg(0, 0.85, 0.07, c)
            canvas.poly([P(0.8, 0.0), P(1.0, 0.0), P(1.0, 0.16), P(0.8, 0.16)], a)
            canvas.poly([P(0.88, 0.1), P(1.0, 0.1), P(1.0, 0.25), P(0.88, 0.25)], a)
        elif shape == "pan":
            seg(0, 0.5, 0.06, a)
            px, py = P(0.75)
            canvas.circle(px, py, 0.27 * length, shade(w["colour"], 1.8) + (1,))
            canvas.circle(px, py, 0.24 * length, c)
        elif shape == "mace":
            seg(0, 0.7, 0.06, a)
            px, py = P(0.82)
            for k in range(8):
                ang = k * math.pi / 4
                canvas.line(px, py, px + math.cos(ang) * 0.22 * length, py + math.sin(ang) * 0.22 * length,
                            0.04 * length, (0.85, 0.85, 0.88, 1))
            canvas.circle(px, py, 0.14 * length, c)
        elif shape == "axe":
            seg(0, 1.0, 0.06, a)
            canvas.poly([P(0.65, 0.02), P(0.6, 0.3), P(0.95, 0.3), P(0.9, 0.02)], c)
        elif shape == "trident":
            seg(0, 0.75, 0.05, a)
            seg(0.7, 0.72, 0.3, c)
            for n in (-0.12, 0, 0.12):
                seg(0.7, 1.0, 0.04, c, n=n)
        elif shape == "glaive":
            seg(0, 0.65, 0.06, a)
            canvas.poly([P(0.62, 0.05), P(0.85, 0.12), P(1.0, 0.0), P(0.62, -0.05)], c)
            canvas.circle(*P(0.62), 0.05 * length, a)
        elif shape == "scythe":
            seg(0, 1.0, 0.05, c)
            canvas.poly([P(0.95, 0.0), P(0.85, 0.55), P(0.6, 0.6), P(0.8, 0.45), P(0.87, 0.0)], a)
    else:
        if shape in ("pistol", "laser", "blaster", "nailgun"):
            canvas.poly([P(0.05, 0.0), P(1.0, 0.0), P(1.0, 0.2), P(0.05, 0.2)], c)
            canvas.poly([P(0.1, 0.0), P(0.35, 0.0), P(0.25, -0.45), P(0.0, -0.42)], a)
            if shape == "laser":
                seg(0.85, 1.05, 0.12, a, n=0.1)
            if shape == "blaster":
                canvas.circle(*P(1.0, 0.1), 0.13 * length, c)
                canvas.circle(*P(0.45, 0.1), 0.06 * length, (0.9, 0.1, 0.2, 1))
            if shape == "nailgun":
                canvas.poly([P(0.5, 0.0), P(0.8, 0.0), P(0.8, -0.25), P(0.5, -0.25)], METAL + (1,))
        elif shape == "smg":
            canvas.poly([P(0.1, 0.0), P(1.0, 0.0), P(1.0, 0.18), P(0.1, 0.18)], c)
            canvas.poly([P(0.1, 0.0), P(0.25, 0.0), P(0.2, -0.35), P(0.05, -0.35)], a)
            canvas.poly([P(0.45, 0.0), P(0.58, 0.0), P(0.58, -0.45), P(0.45, -0.45)], a)
        elif shape in ("rifle", "sniper", "plasma"):
            canvas.poly([P(0.0, -0.1), P(0.3, 0.0), P(0.3, 0.12), P(0.0, 0.08)], a if shape == "rifle" else c)
            canvas.poly([P(0.3, 0.0), P(1.0, 0.02), P(1.0, 0.08), P(0.3, 0.12)], c)
            if shape == "sniper":
                canvas.poly([P(0.35, 0.15), P(0.65, 0.15), P(0.65, 0.25), P(0.35, 0.25)], a)
            if shape == "plasma":
                canvas.circle(*P(0.55, 0.06), 0.1 * length, a)
        elif shape in ("launcher", "railgun", "minigun", "flamer"):
            canvas.poly([P(0.0, -0.09), P(0.9, -0.09), P(0.9, 0.09), P(0.0, 0.09)], c)
            if shape == "launcher":
                canvas.poly([P(0.9, -0.07), P(1.05, 0.0), P(0.9, 0.07)], a)
            if shape == "railgun":
                seg(0.5, 1.05, 0.03, a, n=0.07)
                seg(0.5, 1.05, 0.03, a, n=-0.07)
            if shape == "minigun":
                for n in (-0.06, 0.0, 0.06):
                    seg(0.5, 1.05, 0.025, METAL + (1,), n=n)
            if shape == "flamer":
                canvas.ellipse(*P(0.25, -0.18), 0.16 * length, 0.08 * length, a)
                canvas.circle(*P(1.0), 0.06 * length, (1, 0.5, 0.1, 1))
            canvas.poly([P(0.3, -0.09), P(0.4, -0.09), P(0.35, -0.35), P(0.25, -0.35)], (0.16, 0.16, 0.18, 1))
        elif shape == "crossbow":
            canvas.poly([P(0.0, -0.04), P(0.85, -0.04), P(0.85, 0.04), P(0.0, 0.04)], c)
            seg(0.75, 0.8, 0.9, a)
            seg(0.55, 1.0, 0.015, a)


def vehicle_icon(v):
    canvas = Canvas(64, 64)
    tile(canvas, v["quality"], 64, 64)
    draw_vehicle(canvas, v, 32, 53, 23)
    return canvas


def vehicle_thumbnail(v):
    canvas = Canvas(128, 72)
    tile(canvas, v["quality"], 128, 72)
    canvas.rect(4, 60, 120, 2, (0.2, 0.2, 0.2, 0.5))
    draw_vehicle(canvas, v, 64, 60, 30)
    return canvas


def weapon_icon(w):
    canvas = Canvas(64, 64)
    tile(canvas, w["quality"], 64, 64)
    if w["type"] == "stick":
        draw_weapon(canvas, w, 14, 52, 52, 12)
    else:
        draw_weapon(canvas, w, 10, 36, 56, 30)
    return canvas
