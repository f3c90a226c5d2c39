# The effects the bosses, their shots and their pickups play by name (all preloaded, under Effect/ITO/),
# and the animators of the beast, the dragon and the rotors.
#
# Projectile effects are what the boss kinds fire: the kind gives the effect object a rigid body, a start
# velocity and a lifetime, and the projectile component adds its collider. Their trails simulate in world
# space, which the kinds switch to the boss's follow node so the trails travel with the boss. Each drawn
# ball is as big as what it hits with: the grenades and fireballs get the component's sphere collider of
# radius 0.5, and the two plasma bullets bring their own (radius 0.4) with a rigid body without gravity,
# which the bullet component takes as its own.
from racer_content.effects import fade, hit, ps
from racer_content.models import part

# Particles are drawn as round soft dots rather than the renderer's plain squares.
SOFT_DOT = "Effect/Textures/soft_dot"
BOMB = 1.0  # diameter of the sphere collider a projectile component adds (radius 0.5)
BULLET_RADIUS = 0.4


def burst(name, colour, hot, count=40, speed=(4, 8), size=(0.5, 1.0), radius=0.4, lifetime=(0.4, 0.9),
          smoke=True):
    """An explosion: a hot flash, a fireball of particles and, optionally, dark smoke rising after it."""
    children = [ps("flash", 0.2, False, [0.12, 0.18], 0, [size[1] * 2.5, size[1] * 3], hot + [1], "World", 2,
                   bursts=[(0, 1)], shape={"shape": "Sphere", "radius": 0.01},
                   gradient=[[0, hot + [1]], [1, colour + [0]]])]
    if smoke:
        children.append(ps("smoke", 0.6, False, [0.8, 1.4], [0.5, 1.5], [size[0] * 1.2, size[1] * 1.4],
                           [0.15, 0.15, 0.15, 0.6], "World", 20, bursts=[(0.1, 12)],
                           shape={"shape": "Sphere", "radius": radius}, gravity=-0.1,
                           gradient=[[0, [0.25, 0.22, 0.2, 0.7]], [1, [0.1, 0.1, 0.1, 0]]],
                           sizes=[[0, 0.6], [1, 1.8]], shader="Particles/Alpha Blended"))
    return ps(name, 0.6, False, list(lifetime), list(speed), list(size), colour + [1], "World", count + 20,
              bursts=[(0, count)], shape={"shape": "Sphere", "radius": radius},
              gradient=[[0, hot + [1]], [0.35, colour + [0.9]], [1, [0.15, 0.15, 0.15, 0]]],
              sizes=[[0, 0.4], [1, 1.5]], children=children)


def muzzle(name, colour, hot, size=(0.3, 0.6), speed=(6, 10), count=24, space="Local"):
    """A short flash and spray along +z from the muzzle."""
    return ps(name, 0.3, False, [0.08, 0.18], list(speed), list(size), colour + [1], space, count + 8,
              bursts=[(0, count)], shape={"shape": "Cone", "radius": 0.05, "angle": 14},
              gradient=[[0, hot + [1]], [0.5, colour + [0.8]], [1, colour + [0]]], sizes=[[0, 1], [1, 0.2]],
              children=[ps("flare", 0.1, False, [0.06, 0.1], 0, [size[1] * 1.2, size[1] * 1.5], hot + [1], space, 2,
                           bursts=[(0, 1)], shape={"shape": "Sphere", "radius": 0.01})])


def ball(name, mesh_colour, glow_colour, diameter, trail_colour, trail_rate=40, trail_size=(0.3, 0.5),
         shader="Standard", extra_children=None, components=None):
    """A projectile: a drawn ball with a world-space trail behind it."""
    trail = ps("trail", 1, True, [0.3, 0.6], [0, 0.3], list(trail_size), trail_colour + [1], "World", 80,
               rate=trail_rate, shape={"shape": "Sphere", "radius": diameter * 0.3},
               gradient=[[0, trail_colour + [0.9]], [1, [0.2, 0.2, 0.2, 0]]], sizes=[[0, 1], [1, 0.2]])
    children = [part("ball", "Sphere", (0, 0, 0), (diameter,) * 3, mesh_colour, shader=shader),
                part("halo", "Sphere", (0, 0, 0), (diameter * 1.35,) * 3, glow_colour,
                     shader="Custom/Lit Transparent", alpha=0.35), trail] + (extra_children or [])
    n = {"name": name, "children": children}
    if components:
        n["components"] = components
    return n


def plasma(name, core, rim):
    """A fighter's plasma bullet with its own collider and a rigid body without gravity."""
    components = [{"type": "SphereCollider", "radius": BULLET_RADIUS},
                  {"type": "RigidBody", "mass": 1, "useGravity": False, "drag": 0, "angularDrag": 0,
                   "interpolation": "Interpolate", "collisionDetectionMode": "ContinuousDynamic"}]
    return ball(name, core, rim, 2 * BULLET_RADIUS, rim, trail_rate=60, trail_size=(0.25, 0.4), shader="Unlit/Color",
                components=components)


def ground_mark(name, colour):
    """Where a strafing shot lands: a flat ring that fades and a puff of dust."""
    ring = ps("ring", 0.3, False, [0.5, 0.6], 0, [1.4, 1.6], colour + [1], "World", 2, bursts=[(0, 1)],
              shape={"shape": "Sphere", "radius": 0.01}, gradient=[[0, colour + [0.9]], [1, colour + [0]]],
              sizes=[[0, 0.3], [1, 1.2]])
    dust = ps("dust", 0.3, False, [0.3, 0.6], [1, 3], [0.2, 0.4], [0.6, 0.55, 0.45, 0.8], "World", 16,
              bursts=[(0, 10)], shape={"shape": "Hemisphere", "radius": 0.2}, gravity=0.4,
              gradient=fade([0.6, 0.55, 0.45]), shader="Particles/Alpha Blended")
    return {"name": name, "children": [
        part("scorch", "Cylinder", (0, 0.02, 0), (0.8, 0.01, 0.8), colour, shader="Custom/Lit Transparent",
             alpha=0.6), ring, dust]}


def beacon(name, colour, light):
    """A pickup's beacon: sparkles rising from a ring around it, looping."""
    return ps(name, 1, True, [0.8, 1.2], [0.8, 1.6], [0.12, 0.25], colour + [1], "Local", 60, rate=30,
              shape={"shape": "Circle", "radius": 1.0}, gradient=[[0, colour + [0]], [0.3, light + [1]],
                                                                   [1, colour + [0]]],
              gravity=-0.2, sizes=[[0, 0.5], [1, 1]],
              children=[ps("column", 1, True, [0.6, 0.9], [0.3, 0.6], [1.2, 1.6], colour + [0.3], "Local", 6,
                           rate=5, shape={"shape": "Sphere", "radius": 0.2},
                           gradient=[[0, colour + [0]], [0.5, colour + [0.25]], [1, colour + [0]]])])


def soft_dot(size=32):
    """A white dot whose alpha falls off smoothly from the centre to the edge."""
    out = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            r = min(1.0, ((x + 0.5 - size / 2) ** 2 + (y + 0.5 - size / 2) ** 2) ** 0.5 / (size / 2))
            a = (1 - r) ** 2 * (1 + 2 * r) if r < 1 else 0.0  # smoothstep from the edge in
            i = (y * size + x) * 4
            out[i:i + 4] = bytes((255, 255, 255, int(round(255 * a))))
    return size, size, out


def soften(effect):
    """Gives every particle renderer in the effect's tree the soft dot."""
    for component in effect.get("components", []):
        if component.get("type") == "ParticleSystemRenderer":
            component["material"]["mainTexture"] = SOFT_DOT
    for child in effect.get("children", []):
        soften(child)
    return effect


def ito_effects():
    return {name: soften(effect) for name, effect in _ito_effects().items()}


def _ito_effects():
    orange, yellow, red = [1.0, 0.45, 0.1], [1.0, 0.9, 0.45], [1.0, 0.18, 0.12]
    blue, cyan = [0.25, 0.55, 1.0], [0.6, 0.95, 1.0]
    bullet_ps = "HuanPi/bulletBlue/"
    return {
        # The beast's breath, played under its head for a second at its mouth: flames along the head's +z.
        "boss03_fire": ps("boss03_fire", 0.6, False, [0.3, 0.5], [6, 10], [0.5, 0.9], orange + [1], "World", 60,
                          bursts=[(0, 40)], shape={"shape": "Cone", "radius": 0.2, "angle": 18},
                          gradient=[[0, yellow + [1]], [0.4, orange + [0.9]], [1, [0.25, 0.1, 0.05, 0]]],
                          sizes=[[0, 0.5], [1, 1.6]]),
        # The beast's and the car's grenade: a dark iron ball with a burning fuse and a smoke trail.
        "grenade01": ball("grenade01", (0.18, 0.18, 0.2), orange, BOMB, [0.45, 0.42, 0.4], trail_rate=30,
                          extra_children=[part("fuse", "Sphere", (0, 0.5, 0), (0.2, 0.2, 0.2), yellow,
                                               shader="Unlit/Color")]),
        # The tank's bouncing bomb: a red and yellow striped ball.
        "grenade": ball("grenade", (0.8, 0.1, 0.08), yellow, BOMB, [0.5, 0.45, 0.4], trail_rate=25,
                        extra_children=[part("band", "Cylinder", (0, 0, 0), (BOMB * 1.04, 0.12, BOMB * 1.04), yellow)]),
        # The dragon's fireball, rolling at the player or across the road.
        "fireball": ball("fireball", (1.0, 0.55, 0.1), red, BOMB, orange, trail_rate=50, trail_size=(0.25, 0.45),
                         shader="Unlit/Color"),
        # Muzzle flashes of the cannons and the strafing guns, and the fighter's four fire points.
        "weapon11": muzzle("weapon11", orange, yellow),
        "weapon15": muzzle("weapon15", blue, cyan, size=(0.25, 0.45)),
        # A strafing run's mark on the road and its hit on a vehicle.
        "saoshedibiao": ground_mark("saoshedibiao", [1.0, 0.3, 0.1]),
        "hit": hit("hit", [1.0, 0.75, 0.3], count=24, speed=(3, 6), size=(0.08, 0.18), shape="Sphere"),
        # A projectile's explosion (on a vehicle, or in the air once its boss is gone).
        "baozha02": burst("baozha02", orange, yellow, count=36, speed=(3, 6), size=(0.4, 0.8), radius=0.3),
        # The rocket pickup's and the heal pack's beacons.
        "daoju": beacon("daoju", [1.0, 0.7, 0.1], [1.0, 0.95, 0.6]),
        "daoju_xuebao": beacon("daoju_xuebao", [0.2, 0.95, 0.35], [0.8, 1.0, 0.8]),
        # The flying rocket's smoke trail.
        "trail": ps("trail", 1, True, [0.3, 0.5], 0.1, [0.25, 0.4], [1, 0.6, 0.2, 0.9], "World", 60, rate=60,
                    shape={"shape": "Sphere", "radius": 0.05},
                    gradient=[[0, [1, 0.7, 0.3, 1]], [1, [0.5, 0.5, 0.5, 0]]], sizes=[[0, 1], [1, 0.3]]),
        # The fighter's plasma bullets: red ones come back at the player, blue ones fly on; and their hits.
        bullet_ps + "PlasmaRed_Big_Projectile": plasma("PlasmaRed_Big_Projectile", (1.0, 0.6, 0.55), red),
        bullet_ps + "PlasmaOceanBlue_Big_Projectile": plasma("PlasmaOceanBlue_Big_Projectile", (0.7, 0.9, 1.0),
                                                             blue),
        bullet_ps + "hit/blue_Hit": hit("blue_Hit", cyan, count=30, speed=(4, 7), size=(0.08, 0.2), shape="Sphere"),
        bullet_ps + "hit/red_Hit": hit("red_Hit", [1.0, 0.45, 0.4], count=30, speed=(4, 7), size=(0.08, 0.2),
                                       shape="Sphere"),
    }


# --- animators --------------------------------------------------------------------------------------------


def keys(node_path, frames):
    """A rotation track: frames are (seconds, x, y, z) Euler degrees."""
    return {"node": node_path, "keys": [list(f) for f in frames]}


def spin(node_path, seconds, axis=1, turns=1):
    frames = []
    for i in range(4):
        angle = [0, 0, 0]
        angle[axis] = 120 * i * turns
        frames.append([seconds * i / 3] + angle)
    return keys(node_path, frames)


def beast_animator():
    """Gallop with diagonal legs together; "attack01" opens the jaw and holds it, "attack03" closes it and
    goes back to the gallop, "dead" folds the legs. The code turns the body and the neck itself."""
    legs = {"legFL": 0, "legBR": 0, "legFR": 1, "legBL": 1}

    def gallop(period, swing=28):
        tracks = []
        for leg, phase in legs.items():
            a, b = (swing, -swing) if phase == 0 else (-swing, swing)
            tracks.append(keys("root/" + leg, [(0, a, 0, 0), (period / 2, b, 0, 0), (period, a, 0, 0)]))
        tracks.append(keys("root/tail", [(0, 0, -15, 0), (period / 2, 0, 15, 0), (period, 0, -15, 0)]))
        return tracks

    jaw = "root/neck/LookAt/jaw"
    return {
        "name": "Beast",
        "parameters": [],
        "layers": [{"name": "Base Layer", "defaultState": "run", "states": [
            {"name": "run", "length": 0.5, "loop": True,
             "rotations": gallop(0.5) + [keys(jaw, [(0, 0, 0, 0), (0.5, 0, 0, 0)])]},
            {"name": "attack01", "length": 0.5, "loop": True,
             "rotations": gallop(0.5, 18) + [keys(jaw, [(0, 30, 0, 0), (0.25, 38, 0, 0), (0.5, 30, 0, 0)])]},
            {"name": "attack03", "length": 0.4, "loop": False,
             "rotations": gallop(0.4, 18) + [keys(jaw, [(0, 30, 0, 0), (0.4, 0, 0, 0)])],
             "transitions": [{"to": "run", "hasExitTime": True, "exitTime": 1.0, "duration": 0.15,
                              "fixedDuration": True}]},
            {"name": "dead", "length": 0.6, "loop": False,
             "rotations": [keys("root/" + leg, [(0, 0, 0, 0), (0.6, -70 if leg.startswith("legF") else 70, 0, 0)])
                           for leg in legs]
             + [keys("root/tail", [(0, 0, 0, 0), (0.6, 40, 0, 0)]), keys(jaw, [(0, 0, 0, 0), (0.6, 35, 0, 0)])]},
        ]}],
    }


def dragon_animator():
    """Slow wing beats; with "Attack" set the jaw opens and the wings spread; "Die" droops it all."""
    def wings(period, lift, rest=38):
        # A positive angle about z lowers the left wing and raises the right one.
        return [keys("body/wingL", [(0, 0, 0, -rest - lift), (period / 2, 0, 0, -rest + lift),
                                    (period, 0, 0, -rest - lift)]),
                keys("body/wingR", [(0, 0, 0, rest + lift), (period / 2, 0, 0, rest - lift), (period, 0, 0, rest + lift)])]

    jaw = "body/cannon/jaw"
    die = {"to": "dead", "duration": 0.15, "fixedDuration": True, "conditions": [{"parameter": "Die", "mode": "If"}]}
    return {
        "name": "Dragon",
        "parameters": [{"name": "Attack", "type": "Bool"}, {"name": "Die", "type": "Trigger"}],
        "layers": [{"name": "Base Layer", "defaultState": "idle", "states": [
            {"name": "idle", "length": 1.2, "loop": True,
             "rotations": wings(1.2, 20) + [keys(jaw, [(0, 0, 0, 0), (1.2, 0, 0, 0)])],
             "transitions": [{"to": "attack01", "duration": 0.15, "fixedDuration": True,
                              "conditions": [{"parameter": "Attack", "mode": "If"}]}]},
            {"name": "attack01", "length": 0.6, "loop": True,
             "rotations": wings(0.6, 25, rest=30) + [keys(jaw, [(0, 30, 0, 0), (0.3, 40, 0, 0), (0.6, 30, 0, 0)])],
             "transitions": [{"to": "idle", "duration": 0.2, "fixedDuration": True,
                              "conditions": [{"parameter": "Attack", "mode": "IfNot"}]}]},
            {"name": "dead", "length": 0.8, "loop": False,
             "rotations": [keys("body/wingL", [(0, 0, 0, -38), (0.8, 0, 0, 20)]),
                           keys("body/wingR", [(0, 0, 0, 38), (0.8, 0, 0, -20)]),
                           keys(jaw, [(0, 0, 0, 0), (0.8, 35, 0, 0)])]},
        ], "anyState": [die]}],
    }


def rotor_animator(name, tracks):
    return {"name": name, "parameters": [],
            "layers": [{"name": "Base Layer", "defaultState": "fly", "states": [
                {"name": "fly", "length": 0.15, "loop": True, "rotations": tracks}]}]}


def animators():
    return {
        "beast": beast_animator(),
        "dragon": dragon_animator(),
        "copter": rotor_animator("Copter", [spin("rotor", 0.15), spin("tailrotor", 0.15, axis=0)]),
        "drone": rotor_animator("Drone", [spin("rotor" + n, 0.15, turns=1 if n in ("FL", "RR") else -1)
                                          for n in ("FL", "FR", "RL", "RR")]),
    }
