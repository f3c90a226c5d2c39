# Particle effects the racers play by name, the tyre-trace line templates, the brush textures of the
# road's stamp map and the vehicle animators. The preloaded ("ITO") effects live in Effect/ITO/ and are
# labelled "ito_effect" in the catalogue; the traces are loaded by resource path.


def ps(name, duration, loop, lifetime, speed, size, colour, space, count, rate=0, bursts=None, shape=None,
       gradient=None, sizes=None, gravity=None, shader="Particles/Additive", children=None, extra=None):
    system = {"type": "ParticleSystem", "duration": duration, "loop": loop, "startLifetime": lifetime,
              "startSpeed": speed, "startSize": size, "startColor": colour, "simulationSpace": space,
              "maxParticles": count, "emission": {"rateOverTime": rate}}
    if bursts:
        system["emission"]["bursts"] = [{"time": t, "count": n} for t, n in bursts]
    if gravity is not None:
        system["gravityModifier"] = gravity
    if shape:
        system["shape"] = shape
    if gradient:
        system["colorOverLifetime"] = gradient
    if sizes:
        system["sizeOverLifetime"] = sizes
    renderer = {"type": "ParticleSystemRenderer", "material": {"shader": shader, "color": colour[:3] + [1]}}
    n = {"name": name, "components": [system, renderer] + (extra or [])}
    if children:
        n["children"] = children
    return n


def fade(colour, end=None):
    end = end or colour
    return [[0, colour[:3] + [1]], [1, end[:3] + [0]]]


def rush(name, colour, hot, acc=False):
    """A jet of flame-like particles pointing backwards from the mount (the mount's -z)."""
    count, rate, size = (60, 140, [0.22, 0.36]) if acc else (40, 80, [0.18, 0.28])
    effect = ps(name, 1, True, [0.15, 0.3] if acc else [0.15, 0.25], [-4, -2.5] if acc else [-3, -2], size,
                colour + [1], "Local", count, rate=rate, shape={"shape": "Cone", "radius": 0.05, "angle": 12},
                gradient=[[0, hot + [1]], [0.5, colour + [0.8]], [1, [c * 0.5 for c in colour] + [0]]],
                sizes=[[0, 1], [1, 0.3]])
    if acc:
        effect["children"] = [ps("sparks", 1, True, [0.2, 0.4], [-5, -3], [0.04, 0.08], hot + [1], "World", 40,
                                 rate=50, shape={"shape": "Cone", "radius": 0.1, "angle": 25},
                                 gradient=fade(hot))]
    return effect


def hit(name, colour, count=20, speed=(3, 6), size=(0.06, 0.14), gravity=0.6, shape="Hemisphere"):
    return ps(name, 0.3, False, [0.15, 0.4], list(speed), list(size), colour + [1], "World", count + 10,
              bursts=[(0, count)], shape={"shape": shape, "radius": 0.1}, gradient=fade(colour), gravity=gravity)


def ito_effects():
    gold, blue = [1.0, 0.85, 0.25], [0.35, 0.7, 1.0]
    effects = {
        # Fever: a golden sparkle around the vehicle while it is invulnerable.
        "wudi": ps("wudi", 1, True, [0.4, 0.7], [0.3, 0.8], [0.12, 0.25], gold + [1], "Local", 80, rate=60,
                   shape={"shape": "Sphere", "radius": 0.9}, gradient=fade(gold, [1, 1, 0.7]),
                   sizes=[[0, 0.4], [0.5, 1], [1, 0]],
                   children=[ps("glow", 1, True, [0.6, 0.8], 0, [1.6, 1.9], [1, 0.8, 0.3, 0.25], "Local", 4,
                                rate=4, shape={"shape": "Sphere", "radius": 0.05},
                                gradient=[[0, [1, 0.8, 0.3, 0]], [0.5, [1, 0.8, 0.3, 0.3]], [1, [1, 0.8, 0.3, 0]]])]),
        # Shield: particles circling the vehicle in a ring, kept in the vehicle's space.
        "shieldrotating": ps("shieldrotating", 1, True, [0.5, 0.8], [0.2, 0.4], [0.15, 0.3], blue + [1], "Local",
                             90, rate=90, shape={"shape": "Circle", "radius": 1.0},
                             gradient=[[0, blue + [0]], [0.3, blue + [0.9]], [1, [0.8, 0.9, 1] + [0]]],
                             extra=[]),
        "shieldbroken": hit("shieldbroken", blue, count=40, speed=(4, 8), size=(0.1, 0.2), gravity=1.0,
                            shape="Sphere"),
        # Broken vehicle: dark smoke left behind in the world.
        "SmokeDarkSoftTrail": ps("SmokeDarkSoftTrail", 1, True, [0.8, 1.4], [0.4, 1.0], [0.35, 0.6],
                                 [0.12, 0.12, 0.12, 0.7], "World", 80, rate=35,
                                 shape={"shape": "Cone", "radius": 0.15, "angle": 20},
                                 gradient=[[0, [0.2, 0.2, 0.2, 0.8]], [1, [0.05, 0.05, 0.05, 0]]],
                                 sizes=[[0, 0.6], [1, 1.8]], gravity=-0.05, shader="Particles/Alpha Blended"),
        # Gun tracer: a short bright streak left behind while it flies to the target.
        "saoshedandao": {"name": "saoshedandao", "components": [
            {"type": "TrailRenderer", "time": 0.08, "minVertexDistance": 0.05, "startWidth": 0.06, "endWidth": 0,
             "startColor": [1, 0.95, 0.6, 1], "endColor": [1, 0.6, 0.2, 0], "emitting": True}],
            "children": [ps("spark", 0.15, True, [0.04, 0.06], 0, [0.1, 0.14], [1, 0.9, 0.5, 1], "Local", 4, rate=30,
                            shape={"shape": "Sphere", "radius": 0.01})]},
        "rush_dust": rush("rush_dust", [0.75, 0.62, 0.45], [0.9, 0.85, 0.7]),
        "rush_dust_acc": rush("rush_dust_acc", [0.8, 0.6, 0.3], [1.0, 0.9, 0.6], acc=True),
        "rush_plasma": rush("rush_plasma", [0.3, 0.5, 1.0], [0.8, 0.95, 1.0]),
        "rush_plasma_acc": rush("rush_plasma_acc", [0.6, 0.3, 1.0], [0.95, 0.85, 1.0], acc=True),
        "rush_snow": rush("rush_snow", [0.75, 0.9, 1.0], [1.0, 1.0, 1.0]),
        "rush_snow_acc": rush("rush_snow_acc", [0.5, 0.8, 1.0], [1.0, 1.0, 1.0], acc=True),
        "muzzle_fire": ps("muzzle_fire", 0.4, False, [0.2, 0.35], [5, 8], [0.2, 0.45], [1, 0.5, 0.1, 1], "World", 60,
                          bursts=[(0, 40)], shape={"shape": "Cone", "radius": 0.05, "angle": 12},
                          gradient=[[0, [1, 0.9, 0.4, 1]], [0.4, [1, 0.4, 0.05, 0.9]], [1, [0.3, 0.1, 0.05, 0]]],
                          sizes=[[0, 0.5], [1, 1.6]]),
        "muzzle_laser": ps("muzzle_laser", 0.1, False, [0.06, 0.1], [0.5, 1.5], [0.18, 0.3], [0.3, 0.9, 1, 1],
                           "Local", 12, bursts=[(0, 8)], shape={"shape": "Cone", "radius": 0.02, "angle": 10},
                           sizes=[[0, 1], [1, 0.2]]),
        "hit_slash": hit("hit_slash", [1.0, 0.95, 0.9], count=16, speed=(4, 7), size=(0.04, 0.1), shape="Circle"),
        "hit_fire": hit("hit_fire", [1.0, 0.45, 0.1], count=26, speed=(2, 4), size=(0.12, 0.24), gravity=-0.2),
        "hit_ice": hit("hit_ice", [0.7, 0.9, 1.0], count=24, speed=(3, 5), size=(0.06, 0.14), gravity=1.0),
        "hit_spark": hit("hit_spark", [0.55, 0.8, 1.0], count=30, speed=(5, 9), size=(0.03, 0.08), gravity=0.2,
                         shape="Sphere"),
    }
    return effects


def tire_traces():
    def trace(name, colour, width):
        return {"name": name, "components": [
            {"type": "LineRenderer", "useWorldSpace": True, "startWidth": width, "endWidth": width,
             "startColor": colour, "endColor": colour}]}
    return {"tire_trace": trace("tire_trace", [0.05, 0.05, 0.05, 0.55], 0.12),
            "ski_trace": trace("ski_trace", [0.85, 0.9, 1.0, 0.6], 0.08)}


def brush(name, size=32):
    """Alpha masks of one mark, white: the stamp shader tints and scales them."""
    import math
    out = bytearray(size * size * 4)

    def put(x, y, a):
        i = (y * size + x) * 4
        out[i:i + 3] = b"\xff\xff\xff"
        out[i + 3] = max(out[i + 3], int(255 * max(0.0, min(1.0, a))))

    for y in range(size):
        for x in range(size):
            u = (x + 0.5) / size * 2 - 1
            v = (y + 0.5) / size * 2 - 1
            if name == "tire":
                a = (1 - abs(u) / 0.5) * 2 if abs(u) < 0.5 else 0
                a *= 0.6 + 0.4 * (1 if int((v + 1) * 6) % 2 else 0.5)
            elif name == "tire_wide":
                a = 1.5 * (1 - abs(abs(u) - 0.55) / 0.3) if abs(abs(u) - 0.55) < 0.3 else 0
            elif name == "hoof":
                r = math.hypot(u, v * 1.15)
                a = 2 * (1 - abs(r - 0.6) / 0.25) if abs(r - 0.6) < 0.25 and v > -0.4 else 0
            elif name == "ski":
                a = 2 * (1 - abs(abs(u) - 0.5) / 0.12) if abs(abs(u) - 0.5) < 0.12 else 0
            elif name == "shadow":
                a = max(0.0, 1 - math.hypot(u, v)) * 0.8
            else:
                raise ValueError(name)
            put(x, y, a)
    return out


BRUSHES = ["tire", "tire_wide", "hoof", "ski", "shadow"]

HORSE_LEGS = ["frontLeg_L", "frontLeg_R", "rearLeg_L", "rearLeg_R"]


def horse_animator():
    """Gallop: diagonal legs swing together; the jump tucks all four."""
    def gallop(leg):
        phase = 0 if leg in ("frontLeg_L", "rearLeg_R") else 1
        swing = [25, -25] if phase == 0 else [-25, 25]
        return {"node": leg, "keys": [[0, swing[0], 0, 0], [0.225, swing[1], 0, 0], [0.45, swing[0], 0, 0]]}

    def still(leg, angle=0):
        return {"node": leg, "keys": [[0, angle, 0, 0], [1, angle, 0, 0]]}

    return {
        "name": "Horse",
        "parameters": [{"name": "TurnValue", "type": "Float", "default": 0}, {"name": "Running", "type": "Bool"},
                       {"name": "Jumping", "type": "Bool"}, {"name": "Speed", "type": "Float", "default": 0}],
        "layers": [{"name": "Base Layer", "defaultState": "idle", "states": [
            {"name": "idle", "length": 1, "loop": True, "rotations": [still(leg) for leg in HORSE_LEGS],
             "transitions": [
                 {"to": "jump", "duration": 0.1, "conditions": [{"parameter": "Jumping", "mode": "If"}]},
                 {"to": "gallop", "duration": 0.1, "conditions": [{"parameter": "Running", "mode": "If"}]}]},
            {"name": "gallop", "length": 0.45, "loop": True, "rotations": [gallop(leg) for leg in HORSE_LEGS],
             "transitions": [
                 {"to": "jump", "duration": 0.1, "conditions": [{"parameter": "Jumping", "mode": "If"}]},
                 {"to": "idle", "duration": 0.15, "conditions": [{"parameter": "Running", "mode": "IfNot"}]}]},
            {"name": "jump", "length": 0.5, "loop": True,
             "rotations": [still(leg, 35 if leg.startswith("rear") else -45) for leg in HORSE_LEGS],
             "transitions": [
                 {"to": "gallop", "duration": 0.15, "conditions": [{"parameter": "Jumping", "mode": "IfNot"}]}]},
        ]}],
    }


def plane_animator():
    """The propeller spins; faster while jumping."""
    def spin(seconds):
        return {"node": "propeller", "keys": [[seconds * i / 3, 0, 0, 120 * i] for i in range(4)]}

    return {
        "name": "Plane",
        "parameters": [{"name": "Jumping", "type": "Bool"}],
        "layers": [{"name": "Base Layer", "defaultState": "fly", "states": [
            {"name": "fly", "length": 0.12, "loop": True, "rotations": [spin(0.12)],
             "transitions": [{"to": "jump", "duration": 0.05,
                              "conditions": [{"parameter": "Jumping", "mode": "If"}]}]},
            {"name": "jump", "length": 0.06, "loop": True, "rotations": [spin(0.06)],
             "transitions": [{"to": "fly", "duration": 0.05,
                              "conditions": [{"parameter": "Jumping", "mode": "IfNot"}]}]},
        ]}],
    }
