# Object templates of the vehicles and weapon models: placeholder shapes built from primitives, with
# the nodes and components the racer code binds by name.
#
# Vehicle contract: a rigid body on the root; "chassis" (rider mount, lean) with the direct child "body"
# (the hit box) and a disabled box collider of its own for the wreck; "frontwheel" and "rearwheel" (a
# kart also "frontwheel_R" and "rearwheel_R"); "rearwheelCollider" and "frontwheelCollider" carrying the
# wheel colliders; "accelerate" whose children mount the rush effects; a horse's legs end in the nodes
# "frontFeet_L", "frontFeet_R", "rearFeet_L", "rearFeet_R" and its root carries the horse animator; a
# plane's chassis carries the plane animator.
#
# The wheel colliders hang from 0.36 above the root with radius 0.26 and 0.2 of travel: at rest the
# suspension sits at half travel, so the root rests on the road and every visible wheel, drawn with its
# bottom at the root's height, touches it. The rear (driven) wheel collider sits just ahead of the root
# rather than under the drawn rear wheel: the race puts the player's root on the start line, where the
# road begins, and a rear wheel behind it would hang in the air. The body cannot pitch (its rotation is
# frozen), so where along it the wheels push does not matter.
#
# A landing off a jump comes down faster than the suspension can stop in its travel, and the hit box is
# then what meets the road: its collider reaches down to HULL_BOTTOM above the root (whatever the drawn
# block), below the wheel colliders' origins, so a vehicle resting on it still has its wheel rays start
# above the road and springs back onto its wheels instead of sinking onto its hit box for good. At full
# compression the root sits 0.1 below the road, so the hull still clears it while the wheels carry it.
import math

WHEEL_RADIUS = 0.26
WHEEL_HEIGHT = 0.36
REAR_WHEEL_Z = 0.1
HULL_BOTTOM = 0.2
TYRE = (0.1, 0.1, 0.11)
METAL = (0.75, 0.75, 0.78)
GLASS = (0.55, 0.75, 0.9)


def c4(colour, alpha=1.0):
    return [round(float(x), 3) for x in colour[:3]] + [alpha]


def shade(colour, factor):
    return tuple(min(1.0, max(0.0, x * factor)) for x in colour[:3])


def material(colour, shader="Standard", alpha=1.0):
    return {"shader": shader, "color": c4(colour, alpha)}


def node(name, position=None, rotation=None, scale=None, components=None, children=None, layer=None,
         active=None):
    n = {"name": name}
    if layer is not None:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    if position is not None:
        n["position"] = [round(float(x), 3) for x in position]
    if rotation is not None:
        n["rotation"] = [round(float(x), 3) for x in rotation]
    if scale is not None:
        n["scale"] = [round(float(x), 3) for x in scale]
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def part(name, mesh, position, scale, colour, rotation=None, shader="Standard", alpha=1.0, extra=None,
         children=None, layer=None):
    components = [{"type": "MeshFilter", "mesh": "primitive:" + mesh},
                  {"type": "MeshRenderer", "material": material(colour, shader, alpha)}]
    return node(name, position, rotation, scale, components + (extra or []), children, layer)


def box(name, position, scale, colour, rotation=None, **kw):
    return part(name, "Cube", position, scale, colour, rotation, **kw)


def cylinder_z(name, position, diameter, length, colour, **kw):
    """A cylinder lying along z."""
    return part(name, "Cylinder", position, (diameter, length / 2, diameter), colour, (90, 0, 0), **kw)


def wheel(name, position, radius, width, rim):
    return node(name, position, children=[
        part("tire", "Cylinder", (0, 0, 0), (2 * radius, width / 2, 2 * radius), TYRE, (0, 0, 90)),
        part("rim", "Cylinder", (0, 0, 0), (1.1 * radius, width / 2 + 0.01, 1.1 * radius), rim, (0, 0, 90)),
    ])


def wheel_collider(name, z):
    return node(name, (0, WHEEL_HEIGHT, z), layer=9, components=[{
        "type": "WheelCollider", "radius": WHEEL_RADIUS, "suspensionDistance": 0.2, "mass": 20,
        "wheelDampingRate": 0.25,
        "suspensionSpring": {"spring": 35000, "damper": 4500, "targetPosition": 0.5},
        "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.0, "asymptoteSlip": 0.8,
                            "asymptoteValue": 0.5, "stiffness": 1.0},
        "sidewaysFriction": {"extremumSlip": 0.2, "extremumValue": 1.0, "asymptoteSlip": 0.5,
                             "asymptoteValue": 0.75, "stiffness": 1.0},
    }])


def body(scale, colour, position=(0, 0, 0), children=None, rotation=None, bottom=None):
    """The hit box: a coloured block with a box collider of the block's size, or, with `bottom` (the
    collider's lowest point in the block's own units, below its -0.5), reaching down to there."""
    collider = {"type": "BoxCollider"}
    if bottom is not None and bottom < -0.5:
        collider["center"] = [0, round((0.5 + bottom) / 2, 3), 0]
        collider["size"] = [1, round(0.5 - bottom, 3), 1]
    return box("body", position, scale, colour, rotation=rotation, layer=11, extra=[collider], children=children)


def chassis(height, hit_scale, hit_colour, parts, hit_position=(0, 0, 0), components=None):
    wreck = {"type": "BoxCollider", "enabled": False, "center": [round(x, 3) for x in hit_position],
             "size": [round(x, 3) for x in hit_scale]}
    hull = (HULL_BOTTOM - height - hit_position[1]) / hit_scale[1]
    return node("chassis", (0, height, 0), layer=11, components=[wreck] + (components or []),
                children=[body(hit_scale, hit_colour, hit_position, bottom=hull)] + parts)


def accelerate(points):
    return node("accelerate", children=[node(name, p) for name, p in points])


def root(name, children, seat, components=None):
    """`seat`: where the rider's origin goes, from the chassis's origin (the rider's hips are 0.75 above
    its origin, so a rider sits with them just above the seat)."""
    rigid = {"type": "RigidBody", "mass": 200, "drag": 0.1, "angularDrag": 0.05, "useGravity": True,
             "interpolation": "Interpolate", "freezeRotation": True, "centerOfMass": [0, 0, 0]}
    offset = {"type": "PlayerPositionOffset", "offset": [round(float(x), 3) for x in seat]}
    return node(name, layer=11, components=[rigid, offset] + (components or []), children=children)


# --- vehicles -------------------------------------------------------------------------------------------


def motor(v):
    c, a, style = v["colour"], v["accent"], v["style"]
    r_front, r_rear, width = {"chopper": (0.32, 0.38, 0.12), "sport": (0.32, 0.32, 0.1),
                              "dirt": (0.38, 0.38, 0.09), "cruiser": (0.34, 0.36, 0.14)}.get(style, (0.35, 0.35, 0.09))
    length = {"chopper": 1.6, "cruiser": 1.55, "sport": 1.45}.get(style, 1.4)
    hit = {"sport": (0.36, 0.3, length), "cruiser": (0.44, 0.36, length), "dirt": (0.3, 0.3, length),
           "chopper": (0.36, 0.34, length)}.get(style, (0.34, 0.34, length))
    parts = [box("seat", (0, hit[1] / 2 + 0.05, -0.2), (0.3, 0.1, 0.6), a),
             box("handlebar", (0, hit[1] / 2 + 0.2, length / 2 - 0.15), (0.7, 0.05, 0.05), METAL),
             part("headlight", "Sphere", (0, 0.08, length / 2 + 0.02), (0.16, 0.16, 0.08), (1, 0.95, 0.7))]
    if style == "chopper":
        parts += [box("fork", (0, 0.12, length / 2 + 0.05), (0.06, 0.06, 0.7), METAL, rotation=(-50, 0, 0)),
                  part("tank", "Sphere", (0, hit[1] / 2 + 0.08, 0.25), (0.38, 0.26, 0.55), shade(c, 1.3)),
                  box("apehanger", (0, hit[1] / 2 + 0.42, length / 2 - 0.2), (0.06, 0.4, 0.05), METAL),
                  cylinder_z("exhaust_pipe", (0.22, -0.1, -0.45), 0.1, 0.8, METAL)]
    elif style == "sport":
        parts += [box("fairing", (0, 0.12, length / 2 - 0.1), (0.4, 0.34, 0.45), c, rotation=(-25, 0, 0)),
                  box("windscreen", (0, 0.35, length / 2 - 0.25), (0.3, 0.18, 0.04), GLASS, rotation=(-40, 0, 0),
                      shader="Custom/Lit Transparent", alpha=0.6),
                  box("stripe", (0, hit[1] / 2 + 0.005, 0.25), (0.1, 0.02, 0.8), a),
                  box("tail", (0, hit[1] / 2 + 0.08, -length / 2 + 0.1), (0.3, 0.1, 0.3), a, rotation=(15, 0, 0))]
    elif style == "dirt":
        parts += [box("fender", (0, 0.3, length / 2 + 0.05), (0.2, 0.04, 0.5), c, rotation=(-20, 0, 0)),
                  box("number_plate", (0, 0.38, length / 2 - 0.12), (0.3, 0.25, 0.03), (1, 1, 1)),
                  box("skid_plate", (0, -hit[1] / 2 - 0.03, 0.1), (0.24, 0.05, 0.6), a),
                  cylinder_z("exhaust_pipe", (0.18, 0.1, -0.45), 0.09, 0.7, METAL)]
    elif style == "cruiser":
        parts += [box("saddlebag_L", (-0.3, 0.0, -0.45), (0.18, 0.28, 0.45), a, shader="Unlit/Color"),
                  box("saddlebag_R", (0.3, 0.0, -0.45), (0.18, 0.28, 0.45), a, shader="Unlit/Color"),
                  box("glow", (0, -hit[1] / 2 - 0.02, 0), (0.5, 0.03, length * 0.8), a, shader="Unlit/Color"),
                  box("windscreen", (0, 0.42, length / 2 - 0.2), (0.5, 0.3, 0.04), GLASS,
                      shader="Custom/Lit Transparent", alpha=0.5)]
    else:
        parts += [cylinder_z("exhaust_pipe", (0.14, -0.05, -0.45), 0.08, 0.7, METAL)]
    z = length / 2 + 0.02
    height = max(r_front, r_rear) + 0.2
    return root(v["slug"], [
        chassis(height, hit, c, parts),
        wheel("frontwheel", (0, r_front, z), r_front, width, shade(a, 1.0) if style == "cruiser" else METAL),
        wheel("rearwheel", (0, r_rear, -z), r_rear, width + 0.02, shade(a, 1.0) if style == "cruiser" else METAL),
        wheel_collider("rearwheelCollider", REAR_WHEEL_Z), wheel_collider("frontwheelCollider", z),
        accelerate([("exhaust", (0.14, height - 0.15, -z - 0.1)), ("exhaust_L", (-0.14, height - 0.15, -z - 0.1))]),
    ], seat=(0, hit[1] / 2 + 0.15 - 0.75, -0.15))


def kart(v):
    c, a, style = v["colour"], v["accent"], v["style"]
    r = {"monster": 0.44, "bug": 0.25}.get(style, 0.27)
    half_x, half_z = {"monster": (0.7, 0.7), "bug": (0.55, 0.6)}.get(style, (0.62, 0.62))
    height = r + 0.11
    hit = {"monster": (1.0, 0.34, 1.6), "bug": (0.95, 0.3, 1.5)}.get(style, (1.0, 0.26, 1.7))
    parts = [box("seat", (0, 0.25, -0.25), (0.45, 0.3, 0.4), a),
             box("steering", (0, 0.3, 0.25), (0.3, 0.04, 0.04), (0.15, 0.15, 0.15), rotation=(-30, 0, 0))]
    if style == "bug":
        parts += [part("shell", "Sphere", (0, 0.15, 0.2), (0.95, 0.5, 1.2), c),
                  part("spot_L", "Sphere", (-0.22, 0.36, 0.35), (0.2, 0.08, 0.2), a),
                  part("spot_R", "Sphere", (0.22, 0.36, 0.05), (0.2, 0.08, 0.2), a),
                  part("antenna_L", "Cylinder", (-0.12, 0.45, 0.75), (0.03, 0.2, 0.03), a, rotation=(40, 0, 0)),
                  part("antenna_R", "Cylinder", (0.12, 0.45, 0.75), (0.03, 0.2, 0.03), a, rotation=(40, 0, 0)),
                  box("bumper", (0, -0.05, 0.85), (1.0, 0.12, 0.12), a)]
    elif style == "monster":
        parts += [box("rollbar", (0, 0.5, -0.45), (0.9, 0.06, 0.06), METAL),
                  box("rollbar_L", (-0.43, 0.3, -0.45), (0.06, 0.45, 0.06), METAL),
                  box("rollbar_R", (0.43, 0.3, -0.45), (0.06, 0.45, 0.06), METAL),
                  box("grille", (0, 0.05, 0.82), (0.8, 0.2, 0.05), a),
                  box("flame_L", (-0.51, 0.0, 0.1), (0.02, 0.12, 0.9), (1.0, 0.5, 0.05))]
    elif style == "lava":
        parts += [box("glow", (0, 0.14, 0.1), (0.7, 0.02, 1.3), a, shader="Unlit/Color"),
                  box("spoiler", (0, 0.45, -0.8), (1.0, 0.05, 0.25), shade(c, 1.4)),
                  box("spoiler_post", (0, 0.3, -0.8), (0.06, 0.3, 0.06), shade(c, 1.4))]
        parts += [box("spike_%d" % i, (x, 0.2, 0.7), (0.08, 0.2, 0.08), a, rotation=(30, 0, 0), shader="Unlit/Color")
                  for i, x in enumerate((-0.3, 0.0, 0.3))]
    else:
        parts += [box("spoiler", (0, 0.4, -0.82), (0.9, 0.05, 0.2), a)]
    wheels = [wheel(name, (x, r, z), r, 0.24 if style == "monster" else 0.16, METAL)
              for name, x, z in (("frontwheel", -half_x, half_z), ("frontwheel_R", half_x, half_z),
                                 ("rearwheel", -half_x, -half_z), ("rearwheel_R", half_x, -half_z))]
    # A kart's engine bounce sets the chassis's local position outright, from zero: its chassis sits at
    # the root and carries its parts raised.
    for p in parts:
        p["position"][1] = round(p["position"][1] + height, 3)
    return root(v["slug"], [chassis(0, hit, c, parts, hit_position=(0, height, 0))] + wheels + [
        wheel_collider("rearwheelCollider", REAR_WHEEL_Z), wheel_collider("frontwheelCollider", half_z),
        accelerate([("exhaust_L", (-0.25, height - 0.03, -0.9)), ("exhaust_R", (0.25, height - 0.03, -0.9))]),
    ], seat=(0, height + 0.42 - 0.75, -0.25))


LEGS = (("frontLeg_L", "frontFeet_L", -0.17, 0.5), ("frontLeg_R", "frontFeet_R", 0.17, 0.5),
        ("rearLeg_L", "rearFeet_L", -0.17, -0.5), ("rearLeg_R", "rearFeet_R", 0.17, -0.5))


def horse(v):
    c, a, style = v["colour"], v["accent"], v["style"]
    hip = 0.95 if style == "hump" else 0.8
    leg = hip - 0.02
    height = hip + 0.2
    hit = (0.5, 0.5, 1.3)
    leg_colour = shade(c, 0.7) if style != "stripes" else c
    parts = [box("neck", (0, 0.35, 0.6), (0.28, 0.6, 0.3), c, rotation=(-40, 0, 0)),
             box("head", (0, 0.62, 0.9), (0.26, 0.28, 0.5), shade(c, 0.8)),
             box("tail", (0, 0.1, -0.75), (0.08, 0.5, 0.08), a, rotation=(30, 0, 0)),
             box("saddle", (0, 0.27, -0.05), (0.52, 0.06, 0.4), (0.45, 0.2, 0.1))]
    if style in ("mane", "unicorn", "stripes"):
        parts.append(box("mane", (0, 0.55, 0.5), (0.06, 0.5, 0.4), a, rotation=(-40, 0, 0)))
    if style == "mane":
        parts += [box("bolt_L", (-0.26, 0.05, 0.1), (0.02, 0.3, 0.1), a, rotation=(0, 0, 20), shader="Unlit/Color"),
                  box("bolt_R", (0.26, 0.05, 0.1), (0.02, 0.3, 0.1), a, rotation=(0, 0, -20), shader="Unlit/Color")]
    elif style == "hump":
        parts += [part("hump", "Sphere", (0, 0.3, -0.3), (0.4, 0.45, 0.5), c),
                  box("neck", (0, 0.45, 0.65), (0.2, 0.8, 0.22), c, rotation=(-20, 0, 0))]
        parts = [p for i, p in enumerate(parts) if not (i == 0 and p["name"] == "neck")]
    elif style == "stripes":
        parts += [box("stripe_%d" % i, (0, 0.0, z), (0.52, 0.52, 0.07), a) for i, z in
                  enumerate((-0.45, -0.2, 0.05, 0.3))]
    elif style == "unicorn":
        parts += [part("horn", "Cylinder", (0, 0.86, 1.05), (0.05, 0.2, 0.05), (1.0, 0.85, 0.3), rotation=(60, 0, 0),
                       shader="Unlit/Color"),
                  box("wing_L", (-0.45, 0.3, 0.0), (0.6, 0.04, 0.35), a, rotation=(0, 0, 25),
                      shader="Custom/Lit Transparent", alpha=0.7),
                  box("wing_R", (0.45, 0.3, 0.0), (0.6, 0.04, 0.35), a, rotation=(0, 0, -25),
                      shader="Custom/Lit Transparent", alpha=0.7)]
    legs = []
    for pivot, foot, x, z in LEGS:
        legs.append(node(pivot, (x, hip, z), children=[
            box("leg", (0, -leg / 2, 0), (0.12, leg, 0.14), leg_colour),
            box("hoof", (0, -leg + 0.03, 0.01), (0.14, 0.06, 0.16), (0.15, 0.12, 0.1)),
            node(foot, (0, -leg - 0.01, 0)),
        ]))
    animator = {"type": "Animator", "controller": "Animators/Vehicle/horse"}
    return root(v["slug"], [chassis(height, hit, c, parts)] + legs + [
        node("frontwheel", (0, WHEEL_RADIUS, 0.5)), node("rearwheel", (0, WHEEL_RADIUS, -0.5)),
        wheel_collider("rearwheelCollider", REAR_WHEEL_Z), wheel_collider("frontwheelCollider", 0.5),
        accelerate([("flank_L", (-0.3, height, -0.3)), ("flank_R", (0.3, height, -0.3))]),
    ], seat=(0, 0.32 - 0.75, -0.05), components=[animator])


def plane(v):
    c, a, style = v["colour"], v["accent"], v["style"]
    height = 0.9
    hit = {"jet": (0.4, 0.38, 1.9), "biplane": (0.42, 0.42, 1.6)}.get(style, (0.42, 0.42, 1.8))
    length = hit[2]
    parts = [box("tailfin", (0, 0.32, -length / 2 + 0.1), (0.06, 0.45, 0.3), a),
             box("tailwing", (0, 0.1, -length / 2 + 0.08), (0.9, 0.05, 0.25), a),
             box("cockpit", (0, hit[1] / 2 + 0.05, 0.1), (0.3, 0.12, 0.45), GLASS, shader="Custom/Lit Transparent",
                 alpha=0.6)]
    if style == "jet":
        parts += [box("wings", (0, -0.05, -0.1), (2.2, 0.05, 0.7), a, rotation=(0, 0, 0)),
                  part("nose", "Sphere", (0, 0, length / 2), (0.38, 0.36, 0.6), c),
                  cylinder_z("engine", (0, 0, -length / 2 - 0.05), 0.32, 0.3, (0.25, 0.25, 0.28)),
                  node("propeller", (0, 0, -length / 2 - 0.21), children=[
                      part("fan", "Cylinder", (0, 0, 0), (0.24, 0.01, 0.24), (1.0, 0.5, 0.2), rotation=(90, 0, 0),
                           shader="Unlit/Color"),
                      box("blade", (0, 0, -0.01), (0.22, 0.03, 0.01), (0.3, 0.1, 0.05))])]
    else:
        parts += [box("wings", (0, 0, 0.1), (2.6, 0.06, 0.5), a),
                  node("propeller", (0, 0, length / 2 + 0.03), children=[
                      box("blade", (0, 0, 0), (0.9, 0.08, 0.03), (0.2, 0.2, 0.2)),
                      part("hub", "Sphere", (0, 0, 0.02), (0.14, 0.14, 0.1), METAL)])]
        if style == "biplane":
            parts += [box("upper_wing", (0, 0.5, 0.1), (2.4, 0.06, 0.45), a),
                      box("strut_L", (-0.8, 0.25, 0.1), (0.04, 0.5, 0.04), METAL),
                      box("strut_R", (0.8, 0.25, 0.1), (0.04, 0.5, 0.04), METAL),
                      box("hopper", (0, -0.25, 0.0), (0.3, 0.12, 0.6), (0.9, 0.9, 0.2))]
        elif style == "twin":
            parts += [cylinder_z("nacelle_L", (-0.7, 0, 0.2), 0.22, 0.6, c),
                      cylinder_z("nacelle_R", (0.7, 0, 0.2), 0.22, 0.6, c),
                      part("disc_L", "Cylinder", (-0.7, 0, 0.52), (0.6, 0.005, 0.6), METAL, rotation=(90, 0, 0),
                           shader="Custom/Lit Transparent", alpha=0.35),
                      part("disc_R", "Cylinder", (0.7, 0, 0.52), (0.6, 0.005, 0.6), METAL, rotation=(90, 0, 0),
                           shader="Custom/Lit Transparent", alpha=0.35)]
    animator = {"type": "Animator", "controller": "Animators/Vehicle/plane"}
    return root(v["slug"], [
        chassis(height, hit, c, parts, components=[animator]),
        wheel("frontwheel", (0, 0.17, 0.55), 0.17, 0.1, METAL), wheel("rearwheel", (0, 0.17, -0.6), 0.15, 0.1, METAL),
        box("strut_front", (0, 0.5, 0.55), (0.04, 0.66, 0.04), METAL),
        box("strut_rear", (0, 0.5, -0.6), (0.04, 0.66, 0.04), METAL),
        wheel_collider("rearwheelCollider", REAR_WHEEL_Z), wheel_collider("frontwheelCollider", 0.55),
        accelerate([("exhaust", (0, height, -length / 2 - 0.15))]),
    ], seat=(0, hit[1] / 2 - 0.75, 0.05))


def slide(v):
    c, a, style = v["colour"], v["accent"], v["style"]
    height = 0.45
    hit = {"board": (0.7, 0.12, 1.8), "sleigh": (0.8, 0.4, 1.7)}.get(style, (0.62, 0.3, 1.5))
    hit_position = (0, -0.25, 0) if style == "board" else (0, 0, 0)
    if style == "board":
        parts = [box("nose", (0, -0.17, 0.98), (0.7, 0.12, 0.35), c, rotation=(-30, 0, 0)),
                 box("binding_F", (0, -0.15, 0.3), (0.4, 0.08, 0.12), a),
                 box("binding_R", (0, -0.15, -0.3), (0.4, 0.08, 0.12), a),
                 box("stripe", (0, -0.185, 0), (0.15, 0.01, 1.7), a)]
    else:
        parts = [box("seat", (0, 0.2, -0.2), (0.4, 0.12, 0.6), a),
                 box("ski_L", (-0.32, -0.33, 0.05), (0.1, 0.05, 1.9), METAL),
                 box("ski_R", (0.32, -0.33, 0.05), (0.1, 0.05, 1.9), METAL),
                 box("ski_tip_L", (-0.32, -0.25, 1.03), (0.1, 0.05, 0.25), METAL, rotation=(-45, 0, 0)),
                 box("ski_tip_R", (0.32, -0.25, 1.03), (0.1, 0.05, 0.25), METAL, rotation=(-45, 0, 0))]
        if style == "rocket":
            parts += [cylinder_z("booster", (0, 0.1, -0.95), 0.3, 0.6, a),
                      part("booster_nose", "Sphere", (0, 0.1, 0.8), (0.3, 0.3, 0.4), a),
                      box("fin_L", (-0.25, 0.2, -1.1), (0.3, 0.04, 0.2), c, rotation=(0, 0, 30)),
                      box("fin_R", (0.25, 0.2, -1.1), (0.3, 0.04, 0.2), c, rotation=(0, 0, -30)),
                      box("fin_T", (0, 0.4, -1.1), (0.04, 0.3, 0.2), c)]
        elif style == "sleigh":
            parts += [box("backrest", (0, 0.45, -0.75), (0.8, 0.5, 0.1), c),
                      box("trim", (0, 0.2, 0.86), (0.82, 0.06, 0.06), a, shader="Unlit/Color"),
                      box("curl_L", (-0.32, 0.0, 1.0), (0.06, 0.5, 0.06), a, rotation=(-20, 0, 0)),
                      box("curl_R", (0.32, 0.0, 1.0), (0.06, 0.5, 0.06), a, rotation=(-20, 0, 0)),
                      part("lantern", "Sphere", (0, 0.35, 0.9), (0.14, 0.14, 0.14), (1.0, 0.9, 0.5),
                           shader="Unlit/Color")]
        else:
            parts += [box("windscreen", (0, 0.28, 0.55), (0.5, 0.25, 0.04), GLASS, rotation=(-30, 0, 0),
                          shader="Custom/Lit Transparent", alpha=0.5)]
    return root(v["slug"], [
        chassis(height, hit, c, parts, hit_position=hit_position),
        node("frontwheel", (0, 0.1, 0.7)), node("rearwheel", (0, 0.1, -0.7)),
        wheel_collider("rearwheelCollider", REAR_WHEEL_Z), wheel_collider("frontwheelCollider", 0.7),
        accelerate([("exhaust", (0, height, -0.85 if style != "rocket" else -1.3))]),
    ], seat=(0, (-0.1 if style == "board" else 0.3) - 0.75, -0.2))


BUILDERS = {"motor": motor, "kart": kart, "horse": horse, "plane": plane, "slide": slide}


def vehicle_template(v):
    return BUILDERS[v["type"]](v)


# --- weapons --------------------------------------------------------------------------------------------


def trail(base_z, tip_z, colour):
    return node("trail", components=[{
        "type": "MeleeWeaponTrail", "base": {"node": "trail/base"}, "tip": {"node": "trail/tip"},
        "lifeTime": 0.25, "emit": False, "minDistance": 0.05, "startColor": c4(colour, 0.8),
        "endColor": c4(colour, 0.0)}], children=[node("base", (0, 0, base_z)), node("tip", (0, 0, tip_z))])


def fire(z, colour, y=0.02):
    flash = {"type": "ParticleSystem", "duration": 0.1, "loop": False, "startLifetime": [0.06, 0.1],
             "startSpeed": [0.5, 1.5], "startSize": [0.12, 0.22], "startColor": c4(colour),
             "simulationSpace": "Local", "maxParticles": 12,
             "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 6}]},
             "shape": {"shape": "Cone", "radius": 0.02, "angle": 15}, "sizeOverLifetime": [[0, 1], [1, 0.3]]}
    renderer = {"type": "ParticleSystemRenderer", "material": material(colour, "Particles/Additive")}
    return node("fire", (0, y, z), components=[flash, renderer], children=[node("saoshe", (0, 0, 0.02))],
                active=False)


def grip(colour, length=0.22):
    return box("grip", (0, 0, 0.04), (0.035, 0.035, length), colour)


def stick_parts(w):
    c, a, shape = w["colour"], w["accent"], w["shape"]
    if shape == "bat":
        return [cylinder_z("model", (0, 0, 0.45), 0.09, 0.65, c), cylinder_z("handle", (0, 0, 0.0), 0.045, 0.3, a),
                cylinder_z("knob", (0, 0, -0.16), 0.07, 0.03, a)], 0.15, 0.8
    if shape == "crowbar":
        return [box("model", (0, 0, 0.35), (0.04, 0.04, 0.8), c),
                box("hook", (0, 0.07, 0.76), (0.04, 0.16, 0.04), c, rotation=(-30, 0, 0))], 0.1, 0.8
    if shape == "blade":
        return [box("model", (0, 0, 0.52), (0.015, 0.05, 0.8), c), grip(a),
                box("guard", (0, 0, 0.15), (0.08, 0.1, 0.02), (1.0, 0.78, 0.2))], 0.15, 0.92
    if shape == "chainsaw":
        return [box("model", (0, 0, 0.05), (0.18, 0.2, 0.3), c), box("bar", (0, 0, 0.45), (0.03, 0.1, 0.6), a),
                box("chain", (0, 0, 0.45), (0.035, 0.12, 0.62), (0.2, 0.2, 0.2)),
                box("handle_top", (0, 0.14, 0.0), (0.04, 0.04, 0.22), (0.15, 0.15, 0.15))], 0.2, 0.75
    if shape == "hammer":
        return [cylinder_z("handle", (0, 0, 0.25), 0.045, 0.6, a), box("model", (0, 0, 0.62), (0.16, 0.16, 0.3), c,
                                                                        rotation=(0, 90, 0))], 0.2, 0.7
    if shape == "wrench":
        return [box("model", (0, 0, 0.3), (0.05, 0.03, 0.6), c), box("jaw", (0, 0.05, 0.62), (0.06, 0.16, 0.08), a),
                box("jaw_top", (0, 0.12, 0.57), (0.06, 0.04, 0.14), a)], 0.1, 0.66
    if shape == "pan":
        return [cylinder_z("handle", (0, 0, 0.12), 0.04, 0.35, a),
                part("model", "Cylinder", (0, 0, 0.5), (0.42, 0.02, 0.42), c, rotation=(0, 0, 90)),
                part("rim", "Cylinder", (0, 0, 0.5), (0.44, 0.03, 0.44), shade(c, 1.6), rotation=(0, 0, 90))], 0.2, 0.7
    if shape == "mace":
        spikes = [box("spike_%d" % i, (0, 0, 0.62), (0.05, 0.05, 0.36), (0.8, 0.8, 0.85),
                      rotation=(ang, yaw, 0)) for i, (ang, yaw) in enumerate(((90, 0), (0, 90), (45, 0), (-45, 0)))]
        return [cylinder_z("handle", (0, 0, 0.22), 0.05, 0.5, a),
                part("model", "Sphere", (0, 0, 0.62), (0.22, 0.22, 0.22), c)] + spikes, 0.2, 0.75
    if shape == "axe":
        return [cylinder_z("handle", (0, 0, 0.3), 0.05, 0.75, a),
                box("model", (0, 0.12, 0.6), (0.03, 0.26, 0.2), c),
                part("edge", "Cylinder", (0, 0.24, 0.6), (0.32, 0.015, 0.32), shade(c, 1.2), rotation=(0, 0, 90))], \
            0.2, 0.75
    if shape == "trident":
        prongs = [box("prong_%d" % i, (x, 0, 0.95), (0.025, 0.025, 0.25), c) for i, x in
                  enumerate((-0.08, 0.0, 0.08))]
        return [cylinder_z("handle", (0, 0, 0.35), 0.04, 0.95, a), box("model", (0, 0, 0.82), (0.2, 0.03, 0.03), c)] \
            + prongs, 0.2, 1.07
    if shape == "glaive":
        return [cylinder_z("handle", (0, 0, 0.3), 0.045, 0.9, a),
                box("model", (0, 0.04, 0.95), (0.02, 0.14, 0.45), c),
                box("fang", (0, -0.06, 0.78), (0.02, 0.1, 0.12), (1, 1, 1), rotation=(30, 0, 0)),
                part("jewel", "Sphere", (0, 0, 0.72), (0.07, 0.07, 0.07), a, shader="Unlit/Color")], 0.25, 1.18
    if shape == "scythe":
        return [cylinder_z("handle", (0, 0, 0.35), 0.045, 1.0, c),
                box("model", (0, 0.22, 0.85), (0.02, 0.45, 0.08), a, rotation=(-15, 0, 0), shader="Unlit/Color"),
                box("blade_tip", (0, 0.43, 0.73), (0.02, 0.06, 0.2), a, rotation=(-60, 0, 0), shader="Unlit/Color")], \
            0.3, 0.95
    raise ValueError("no stick shape " + shape)


def gun_parts(w):
    c, a, shape = w["colour"], w["accent"], w["shape"]
    if shape == "pistol":
        return [box("model", (0, 0, 0.1), (0.05, 0.07, 0.26), c),
                box("grip", (0, -0.08, -0.02), (0.045, 0.12, 0.06), a, rotation=(20, 0, 0))], 0.24
    if shape == "rifle":
        return [box("model", (0, 0, 0.25), (0.05, 0.07, 0.6), c), box("stock", (0, -0.03, -0.12), (0.05, 0.1, 0.22), a),
                box("pump", (0, -0.04, 0.35), (0.055, 0.04, 0.15), a)], 0.56
    if shape == "smg":
        return [box("model", (0, 0, 0.1), (0.06, 0.09, 0.3), c), box("grip", (0, -0.09, 0.0), (0.045, 0.12, 0.05), a),
                box("magazine", (0, -0.12, 0.12), (0.035, 0.16, 0.04), a)], 0.26
    if shape == "launcher":
        return [cylinder_z("model", (0, 0.03, 0.2), 0.14, 0.8, c),
                part("warhead", "Sphere", (0, 0.03, 0.62), (0.12, 0.12, 0.18), a),
                box("grip", (0, -0.08, 0.05), (0.045, 0.12, 0.06), (0.16, 0.16, 0.18))], 0.68
    if shape == "nailgun":
        return [box("model", (0, 0, 0.08), (0.07, 0.12, 0.22), c), box("grip", (0, -0.1, -0.03), (0.045, 0.13, 0.06), a),
                box("nose", (0, -0.02, 0.22), (0.03, 0.03, 0.08), (0.7, 0.7, 0.72)),
                box("nail_strip", (0, -0.08, 0.14), (0.02, 0.1, 0.1), (0.75, 0.75, 0.75))], 0.28
    if shape == "crossbow":
        return [box("model", (0, 0, 0.15), (0.05, 0.06, 0.5), c),
                box("bow", (0, 0.02, 0.38), (0.6, 0.03, 0.04), a), box("bolt", (0, 0.04, 0.25), (0.01, 0.01, 0.4), a),
                box("string", (0, 0.02, 0.3), (0.58, 0.006, 0.006), (0.9, 0.9, 0.85))], 0.42
    if shape == "flamer":
        return [cylinder_z("model", (0, 0, 0.2), 0.08, 0.6, a),
                part("tank", "Capsule", (0, -0.1, -0.05), (0.14, 0.15, 0.14), c, rotation=(90, 0, 0)),
                cylinder_z("nozzle", (0, 0, 0.52), 0.11, 0.06, (0.2, 0.2, 0.2)),
                part("pilot", "Sphere", (0, -0.04, 0.55), (0.03, 0.03, 0.03), (0.2, 0.6, 1.0), shader="Unlit/Color")], \
            0.56
    if shape == "laser":
        return [box("model", (0, 0, 0.1), (0.06, 0.08, 0.24), c), box("grip", (0, -0.08, -0.02), (0.045, 0.12, 0.06), a),
                cylinder_z("emitter", (0, 0.01, 0.24), 0.04, 0.06, a, shader="Unlit/Color"),
                box("fin", (0, 0.06, 0.05), (0.015, 0.05, 0.14), a, shader="Unlit/Color")], 0.28
    if shape == "minigun":
        barrels = [cylinder_z("barrel_%d" % i, (0.04 * math.cos(k), 0.04 * math.sin(k), 0.35), 0.025, 0.5, c)
                   for i, k in enumerate(x * math.pi / 3 for x in range(6))]
        return [box("model", (0, 0, 0.0), (0.14, 0.14, 0.25), c), cylinder_z("clamp", (0, 0, 0.35), 0.13, 0.04, a),
                box("ammo_box", (0.12, -0.06, 0.0), (0.08, 0.12, 0.16), a)] + barrels, 0.62
    if shape == "plasma":
        return [box("model", (0, 0, 0.2), (0.07, 0.1, 0.55), c), box("stock", (0, -0.03, -0.15), (0.05, 0.1, 0.2), c),
                cylinder_z("coil", (0, 0, 0.35), 0.09, 0.2, a, shader="Unlit/Color"),
                part("cell", "Sphere", (0, 0.08, 0.1), (0.07, 0.07, 0.12), a, shader="Unlit/Color")], 0.5
    if shape == "sniper":
        return [box("model", (0, 0, 0.3), (0.045, 0.06, 0.55), c), cylinder_z("barrel", (0, 0.01, 0.7), 0.03, 0.35, c),
                cylinder_z("scope", (0, 0.07, 0.25), 0.05, 0.25, a), box("stock", (0, -0.03, -0.08), (0.05, 0.11, 0.22), c)], \
            0.9
    if shape == "railgun":
        rails = [box("rail_%s" % s, (x, 0, 0.5), (0.025, 0.06, 0.5), a, shader="Unlit/Color")
                 for s, x in (("L", -0.05), ("R", 0.05))]
        return [box("model", (0, 0, 0.1), (0.12, 0.12, 0.4), c), box("grip", (0, -0.1, -0.02), (0.045, 0.12, 0.06), c)] \
            + rails, 0.76
    if shape == "blaster":
        return [box("model", (0, 0, 0.1), (0.07, 0.09, 0.26), c), cylinder_z("muzzle", (0, 0.01, 0.26), 0.08, 0.08, c),
                box("grip", (0, -0.09, -0.02), (0.05, 0.12, 0.06), a, rotation=(20, 0, 0)),
                part("gem", "Sphere", (0, 0.06, 0.05), (0.05, 0.05, 0.05), (0.9, 0.1, 0.2), shader="Unlit/Color")], \
            0.3
    raise ValueError("no gun shape " + shape)


def weapon_template(w):
    if w["type"] == "stick":
        parts, base, tip = stick_parts(w)
        glow = w["accent"] if w["shape"] in ("scythe", "glaive") else (0.9, 0.95, 1.0)
        return node(w["slug"], children=parts + [trail(base, tip, glow)])
    parts, muzzle = gun_parts(w)
    flash = {"laser": (0.3, 0.9, 1.0), "plasma": (0.8, 0.4, 1.0), "railgun": (0.4, 0.7, 1.0),
             "flamer": (1.0, 0.5, 0.1)}.get(w["shape"], (1.0, 0.85, 0.4))
    return node(w["slug"], children=parts + [fire(muzzle, flash)])
