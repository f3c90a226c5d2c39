# Object templates of the seven bosses and the two pickups they drop: shapes built from primitives, with
# the nodes each boss kind binds by name.
#
# Every boss has the direct children "attackTarget" (where weapons and rockets aim), "flyTextTarget"
# (above it, where damage numbers rise) and "trail" (the phase effect's parent). Per kind:
#   beast   an animator on the root; a direct child "root" (the body the code sways) and, below it, "LookAt"
#           (the head that fires; the code turns its parent, the neck, to aim it);
#   car, tank, dragon
#           direct children "body" and "wheel" (the wheels follow the body's yaw only); below the body
#           "cannon" (turned to face the player) with the muzzle "lunch" along its +z;
#   copter  a direct child "body" with "cannon" and "lunch" below it;
#   drone   a direct child "body" with the two guns "cannon1"/"cannon2", their muzzles "lunch1"/"lunch2"
#           and "hitdirection1"/"hitdirection2" (turned to the aim points, at the guns' pivots);
#   fighter a direct child "body" with the fire points "c1".."c4", and the muzzle "lunch".
# The cannons rest turned back toward the player (yaw 180), the way the kinds start them. Bosses carry no
# colliders: shots leave from inside them, and the player passes beside them in a near phase.
#
# Scale: the road is about 15 wide and a motorcycle about 1.5 long; the bosses drive in lanes 3 to 3.5
# either side of the centre, so none is wider than about 5 (the fighter's wings) or 7 (the copter's rotor).
# The ground bosses' wheels and paws touch y = 0, their drive height; the flyers clear a rider's head.
from boss_content.effects import SOFT_DOT
from racer_content.models import box, cylinder_z, material, node, part, shade

METAL = (0.62, 0.63, 0.66)
DARK = (0.16, 0.16, 0.18)
TYRE = (0.08, 0.08, 0.09)
GLOW_RED = (1.0, 0.15, 0.1)
GLOW_YELLOW = (1.0, 0.85, 0.2)
GLASS = (0.3, 0.55, 0.75)


def sphere(name, position, scale, colour, **kw):
    return part(name, "Sphere", position, scale, colour, **kw)


def capsule(name, position, scale, colour, rotation=None, **kw):
    return part(name, "Capsule", position, scale, colour, rotation, **kw)


def glow(name, position, scale, colour, mesh="Sphere", rotation=None):
    return part(name, mesh, position, scale, colour, rotation, shader="Unlit/Color")


def wheel_x(name, position, radius, width, hub=METAL):
    """A wheel turning about x: tyre and hub."""
    return node(name, position, children=[
        part("tyre", "Cylinder", (0, 0, 0), (2 * radius, width / 2, 2 * radius), TYRE, (0, 0, 90)),
        part("hub", "Cylinder", (0, 0, 0), (radius, width / 2 + 0.02, radius), hub, (0, 0, 90)),
    ])


def markers(aim, text_height, trail=None):
    return [node("attackTarget", aim), node("flyTextTarget", (0, text_height, 0)),
            node("trail", trail if trail is not None else aim)]


def boss_root(name, children, components=None):
    return node(name, components=components, children=children)


def animator(controller):
    return {"type": "Animator", "controller": "Animators/Boss/" + controller}


# --- ground bosses ----------------------------------------------------------------------------------------


def car():
    """An armoured red truck with a turret cannon on its roof."""
    red, trim = (0.72, 0.12, 0.08), (0.95, 0.75, 0.15)
    wheels = [wheel_x("wheel_%s" % n, (x, 0.55, z), 0.55, 0.45) for n, x, z in
              (("FL", -1.2, 1.45), ("FR", 1.2, 1.45), ("RL", -1.2, -1.45), ("RR", 1.2, -1.45))]
    cannon = node("cannon", (0, 2.1, -0.5), rotation=(0, 180, 0), children=[
        part("turret", "Cylinder", (0, 0, 0), (1.5, 0.25, 1.5), shade(red, 0.6)),
        sphere("dome", (0, 0.2, -0.1), (1.1, 0.55, 1.1), shade(red, 0.6)),
        box("mantlet", (0, 0.15, 0.65), (0.7, 0.4, 0.35), DARK),
        cylinder_z("barrel", (0, 0.15, 1.55), 0.26, 1.9, DARK),
        cylinder_z("muzzle_brake", (0, 0.15, 2.5), 0.38, 0.25, METAL),
        node("lunch", (0, 0.15, 2.7)),
    ])
    body = node("body", children=[
        box("hull", (0, 1.05, 0), (2.3, 0.9, 4.4), red),
        box("cab", (0, 1.75, 0.9), (2.1, 0.6, 1.6), shade(red, 0.85)),
        box("windscreen", (0, 1.78, 1.72), (1.8, 0.4, 0.05), GLASS, shader="Custom/Lit Transparent", alpha=0.8),
        box("bull_bar", (0, 0.85, 2.3), (2.4, 0.5, 0.2), METAL),
        box("stripe_L", (-1.16, 1.1, 0), (0.02, 0.18, 4.2), trim),
        box("stripe_R", (1.16, 1.1, 0), (0.02, 0.18, 4.2), trim),
        box("armour_L", (-1.2, 0.95, -0.2), (0.12, 0.55, 3.0), DARK),
        box("armour_R", (1.2, 0.95, -0.2), (0.12, 0.55, 3.0), DARK),
        glow("headlight_L", (-0.75, 1.1, 2.22), (0.3, 0.2, 0.05), (1, 0.95, 0.7)),
        glow("headlight_R", (0.75, 1.1, 2.22), (0.3, 0.2, 0.05), (1, 0.95, 0.7)),
        glow("taillight_L", (-0.9, 1.2, -2.21), (0.35, 0.15, 0.05), GLOW_RED, mesh="Cube"),
        glow("taillight_R", (0.9, 1.2, -2.21), (0.35, 0.15, 0.05), GLOW_RED, mesh="Cube"),
        cylinder_z("exhaust_L", (-0.8, 0.5, -2.3), 0.18, 0.3, METAL),
        cylinder_z("exhaust_R", (0.8, 0.5, -2.3), 0.18, 0.3, METAL),
        cannon,
    ])
    return boss_root("boss_car", [body, node("wheel", children=wheels)] + markers((0, 1.3, 0), 3.4))


def tank():
    """A green battle tank: tracks, a wide turret and a long gun."""
    green, dark_green = (0.3, 0.42, 0.2), (0.2, 0.28, 0.13)
    tracks = []
    for side, x in (("L", -1.3), ("R", 1.3)):
        tracks.append(box("track_" + side, (x, 0.45, 0), (0.7, 0.9, 5.0), TYRE))
        tracks += [wheel_x("roadwheel_%s%d" % (side, i), (x + (-0.37 if x < 0 else 0.37), 0.42, z), 0.34, 0.06,
                           hub=dark_green) for i, z in enumerate((-1.8, -0.9, 0.0, 0.9, 1.8))]
    cannon = node("cannon", (0, 1.55, -0.3), rotation=(0, 180, 0), children=[
        box("turret", (0, 0.25, -0.2), (2.0, 0.65, 2.3), green),
        box("turret_front", (0, 0.2, 0.95), (1.4, 0.5, 0.4), dark_green, rotation=(-20, 0, 0)),
        part("hatch", "Cylinder", (0.4, 0.62, -0.5), (0.6, 0.08, 0.6), dark_green),
        box("star", (-0.6, 0.58, -0.6), (0.35, 0.02, 0.35), GLOW_RED, shader="Unlit/Color", rotation=(0, 45, 0)),
        cylinder_z("gun", (0, 0.25, 2.2), 0.26, 2.6, dark_green),
        cylinder_z("muzzle_brake", (0, 0.25, 3.5), 0.36, 0.3, DARK),
        node("lunch", (0, 0.25, 3.7)),
    ])
    body = node("body", children=[
        box("hull", (0, 1.0, 0), (2.5, 0.7, 5.2), green),
        box("glacis", (0, 1.05, 2.65), (2.5, 0.5, 0.6), dark_green, rotation=(-35, 0, 0)),
        box("fender_L", (-1.3, 1.37, 0), (0.8, 0.06, 5.3), dark_green),
        box("fender_R", (1.3, 1.37, 0), (0.8, 0.06, 5.3), dark_green),
        box("engine_deck", (0, 1.4, -1.9), (1.8, 0.12, 1.2), DARK),
        cannon,
    ])
    return boss_root("boss_tank", [body, node("wheel", children=tracks)] + markers((0, 1.5, 0), 3.6))


def dragon():
    """A purple winged dragon riding a four-wheeled war cart; it faces the player, its mouth the cannon."""
    purple, belly, gold = (0.45, 0.16, 0.6), (0.85, 0.6, 0.3), (0.95, 0.72, 0.2)
    wood = (0.35, 0.22, 0.12)
    wheels = [wheel_x("wheel_%s" % n, (x, 0.5, z), 0.5, 0.35, hub=gold) for n, x, z in
              (("FL", -1.25, -1.4), ("FR", 1.25, -1.4), ("RL", -1.25, 1.4), ("RR", 1.25, 1.4))]
    cart = [box("cart", (0, 0.75, 0), (2.3, 0.35, 3.8), wood),
            box("cart_rim_L", (-1.15, 0.98, 0), (0.1, 0.2, 3.8), gold),
            box("cart_rim_R", (1.15, 0.98, 0), (0.1, 0.2, 3.8), gold)]
    head = node("cannon", (0, 1.25, -2.3), rotation=(0, 180, 0), children=[
        sphere("skull", (0, 0.1, 0), (0.8, 0.7, 0.9), purple),
        box("snout", (0, 0.05, 0.6), (0.55, 0.35, 0.8), purple),
        node("jaw", (0, -0.12, 0.2), children=[box("jaw_bone", (0, -0.08, 0.45), (0.5, 0.14, 0.8), belly)]),
        glow("eye_L", (-0.28, 0.28, 0.3), (0.16, 0.12, 0.12), GLOW_YELLOW),
        glow("eye_R", (0.28, 0.28, 0.3), (0.16, 0.12, 0.12), GLOW_YELLOW),
        capsule("horn_L", (-0.28, 0.5, -0.3), (0.1, 0.35, 0.1), gold, rotation=(-50, 0, -15)),
        capsule("horn_R", (0.28, 0.5, -0.3), (0.1, 0.35, 0.1), gold, rotation=(-50, 0, 15)),
        glow("mouth_fire", (0, -0.02, 0.95), (0.3, 0.14, 0.1), (1, 0.5, 0.1)),
        node("lunch", (0, -0.05, 1.1)),
    ])

    def wing(side, sign):
        # Raised high, so the wings show from behind as well as from the front.
        return node("wing" + side, (sign * 0.6, 2.3, 0.3), rotation=(0, 0, sign * 38), children=[
            box("bone", (sign * 1.5, 0.1, -0.7), (3.0, 0.14, 0.14), shade(purple, 0.7)),
            box("membrane", (sign * 1.5, 0, 0.2), (3.0, 0.06, 1.9), (0.75, 0.2, 0.45)),
            box("tip", (sign * 2.9, 0.05, 0.4), (0.6, 0.06, 1.4), (0.75, 0.2, 0.45), rotation=(0, sign * 25, 0)),
            capsule("claw", (sign * 3.05, 0.1, -0.75), (0.1, 0.25, 0.1), gold, rotation=(90, 0, 0)),
        ])

    tail = [sphere("tail_%d" % i, (0, 1.5 + 0.22 * i, 1.5 + 0.4 * i), (0.85 - 0.1 * i,) * 3, purple)
            for i in range(7)] + [box("tail_tip", (0, 2.95, 4.35), (0.12, 0.55, 0.45), gold, rotation=(30, 0, 0))]
    spikes = [box("spike_%d" % i, (0, 2.35 - 0.1 * abs(i - 1), -0.6 + 0.6 * i), (0.08, 0.35, 0.25), gold,
                  rotation=(30, 0, 0)) for i in range(4)]
    body = node("body", children=[
        sphere("torso", (0, 1.7, 0.2), (1.7, 1.4, 2.8), purple),
        sphere("belly", (0, 1.45, -0.1), (1.3, 1.0, 2.0), belly),
        sphere("neck_1", (0, 1.65, -1.3), (0.9, 0.9, 0.9), purple),
        sphere("neck_2", (0, 1.45, -1.8), (0.75, 0.75, 0.75), purple),
        capsule("foreleg_L", (-0.7, 1.1, -0.8), (0.35, 0.3, 0.35), purple),
        capsule("foreleg_R", (0.7, 1.1, -0.8), (0.35, 0.3, 0.35), purple),
        wing("L", -1), wing("R", 1), head] + tail + spikes)
    return boss_root("boss_dragon", [body, node("wheel", children=wheels + cart)] + markers((0, 1.7, 0), 4.2),
                     components=[animator("dragon")])


def beast():
    """A great horned four-legged beast, orange with dark stripes, that spits fire from its head. It is
    built facing +z inside "root", which the code keeps turned by 180 degrees, so it faces the player."""
    fur, stripe, horn = (0.85, 0.42, 0.1), (0.2, 0.1, 0.05), (0.92, 0.88, 0.75)

    def leg(name, x, z):
        return node(name, (x, 1.55, z), children=[
            capsule("thigh", (0, -0.45, 0), (0.55, 0.5, 0.6), fur),
            capsule("shin", (0, -1.05, 0.05), (0.38, 0.4, 0.4), shade(fur, 0.85)),
            sphere("paw", (0, -1.42, 0.15), (0.5, 0.25, 0.6), stripe),
        ])

    head = node("LookAt", (0, 0.35, 0.55), children=[
        sphere("skull", (0, 0, 0), (1.2, 1.0, 1.1), fur),
        box("muzzle", (0, -0.12, 0.6), (0.75, 0.45, 0.6), shade(fur, 1.1)),
        node("jaw", (0, -0.3, 0.3), children=[box("jaw_bone", (0, -0.08, 0.3), (0.7, 0.16, 0.6), stripe)]),
        glow("eye_L", (-0.3, 0.2, 0.48), (0.2, 0.14, 0.1), GLOW_YELLOW),
        glow("eye_R", (0.3, 0.2, 0.48), (0.2, 0.14, 0.1), GLOW_YELLOW),
        capsule("horn_L", (-0.5, 0.55, 0.0), (0.16, 0.45, 0.16), horn, rotation=(-30, 0, -35)),
        capsule("horn_R", (0.5, 0.55, 0.0), (0.16, 0.45, 0.16), horn, rotation=(-30, 0, 35)),
        glow("maw", (0, -0.25, 0.92), (0.5, 0.12, 0.05), (1, 0.4, 0.05), mesh="Cube"),
    ])
    stripes = [box("stripe_%d" % i, (0, 2.35, -1.1 + 0.55 * i), (1.5, 0.12, 0.18), stripe) for i in range(5)]
    root = node("root", rotation=(0, 180, 0), children=[
        sphere("torso", (0, 1.85, 0), (2.0, 1.6, 3.2), fur),
        sphere("chest", (0, 1.95, 0.95), (2.1, 1.7, 1.5), fur),
        node("neck", (0, 2.35, 1.5), children=[capsule("nape", (0, 0.05, 0.15), (0.8, 0.45, 0.8), fur,
                                                         rotation=(60, 0, 0)), head]),
        leg("legFL", -0.8, 1.05), leg("legFR", 0.8, 1.05), leg("legBL", -0.75, -1.05), leg("legBR", 0.75, -1.05),
        node("tail", (0, 2.1, -1.55), children=[capsule("tail_bone", (0, 0.2, -0.6), (0.2, 0.7, 0.2), stripe,
                                                        rotation=(-60, 0, 0))]),
        box("mane", (0, 2.75, 0.7), (0.4, 0.45, 1.3), stripe),
    ] + stripes)
    return boss_root("boss_beast", [root] + markers((0, 1.9, 0), 4.0), components=[animator("beast")])


# --- flying bosses ----------------------------------------------------------------------------------------
# Their bodies are built nose toward -z: the code turns a body to look from a point in front of the
# player up to the body, so the nose dips toward the player.


def copter():
    """A dark attack helicopter with a two-bladed rotor, a tail rotor and a chin gun."""
    hull, stripe = (0.2, 0.24, 0.3), (0.95, 0.75, 0.1)
    rotor = node("rotor", (0, 1.05, 0), children=[
        part("mast", "Cylinder", (0, -0.2, 0), (0.2, 0.2, 0.2), DARK),
        box("blade_1", (0, 0, 0), (7.0, 0.05, 0.35), DARK),
        box("blade_2", (0, 0, 0), (0.35, 0.05, 7.0), DARK),
        part("hub", "Sphere", (0, 0.05, 0), (0.35, 0.2, 0.35), METAL),
    ])
    tail_rotor = node("tailrotor", (0.3, 0.25, 4.35), children=[
        box("blade_1", (0, 0, 0), (0.05, 1.3, 0.15), DARK), box("blade_2", (0, 0, 0), (0.05, 0.15, 1.3), DARK)])
    cannon = node("cannon", (0, -0.75, -1.55), rotation=(0, 180, 0), children=[
        sphere("mount", (0, 0, 0), (0.45, 0.45, 0.45), DARK),
        cylinder_z("barrel", (0, 0, 0.5), 0.12, 0.9, METAL),
        node("lunch", (0, 0, 1.0)),
    ])
    body = node("body", components=[animator("copter")], children=[
        sphere("fuselage", (0, 0, 0), (1.6, 1.5, 3.6), hull),
        sphere("canopy", (0, 0.3, -1.2), (1.1, 0.9, 1.4), GLASS, shader="Custom/Lit Transparent", alpha=0.85),
        cylinder_z("tail_boom", (0, 0.2, 2.7), 0.45, 2.8, hull),
        box("tail_fin", (0, 0.75, 4.1), (0.1, 1.1, 0.7), hull, rotation=(-20, 0, 0)),
        box("stabiliser", (0, 0.25, 3.8), (1.5, 0.08, 0.4), hull),
        box("stripe", (0, 0.2, 1.5), (0.5, 0.5, 0.3), stripe),
        box("stub_wing", (0, -0.15, 0.1), (2.8, 0.1, 0.6), hull),
        cylinder_z("pod_L", (-1.4, -0.3, 0.1), 0.35, 1.0, DARK),
        cylinder_z("pod_R", (1.4, -0.3, 0.1), 0.35, 1.0, DARK),
        glow("pod_tip_L", (-1.4, -0.3, -0.42), (0.25, 0.25, 0.06), GLOW_RED, mesh="Cylinder", rotation=(90, 0, 0)),
        glow("pod_tip_R", (1.4, -0.3, -0.42), (0.25, 0.25, 0.06), GLOW_RED, mesh="Cylinder", rotation=(90, 0, 0)),
        box("skid_L", (-0.7, -0.95, 0), (0.08, 0.08, 2.6), DARK),
        box("skid_R", (0.7, -0.95, 0), (0.08, 0.08, 2.6), DARK),
        box("skid_strut_L", (-0.6, -0.75, 0), (0.06, 0.4, 0.06), DARK),
        box("skid_strut_R", (0.6, -0.75, 0), (0.06, 0.4, 0.06), DARK),
        glow("beacon", (0, 0.78, 0.6), (0.15, 0.15, 0.15), GLOW_RED),
        rotor, tail_rotor, cannon,
    ])
    return boss_root("boss_copter", [body] + markers((0, 0, 0), 2.4))


def drone():
    """A white four-rotor drone with a red eye and a gun under each side."""
    shell, accent = (0.88, 0.9, 0.92), (0.1, 0.75, 0.85)
    rotors = []
    for n, x, z in (("FL", -1.55, -1.55), ("FR", 1.55, -1.55), ("RL", -1.55, 1.55), ("RR", 1.55, 1.55)):
        rotors.append(box("arm_" + n, (x / 2, 0, z / 2), (0.3, 0.2, 2.2), shell,
                          rotation=(0, 45 if x * z > 0 else -45, 0)))
        rotors.append(node("rotor" + n, (x, 0.2, z), children=[
            part("motor", "Cylinder", (0, -0.05, 0), (0.45, 0.15, 0.45), accent),
            part("guard", "Cylinder", (0, -0.1, 0), (1.85, 0.04, 1.85), shell),
            part("disc", "Cylinder", (0, 0.1, 0), (1.7, 0.01, 1.7), METAL, shader="Custom/Lit Transparent",
                 alpha=0.3),
            box("blade", (0, 0.1, 0), (1.6, 0.03, 0.16), DARK),
        ]))

    def gun(i, x):
        pivot = (x, -0.45, -0.3)
        return [node("cannon%d" % i, pivot, rotation=(0, 180, 0), children=[
                    box("pod", (0, 0, 0.1), (0.35, 0.35, 0.7), DARK),
                    cylinder_z("barrel", (0, 0, 0.65), 0.12, 0.5, METAL),
                    node("lunch%d" % i, (0, 0, 0.95))]),
                node("hitdirection%d" % i, pivot, rotation=(0, 180, 0))]

    body = node("body", components=[animator("drone")], children=[
        sphere("hub", (0, 0, 0), (2.0, 0.75, 2.0), shell),
        sphere("dome", (0, 0.3, 0), (1.1, 0.55, 1.1), accent),
        sphere("eye_socket", (0, -0.05, -0.8), (0.55, 0.45, 0.3), DARK),
        glow("eye", (0, -0.05, -0.93), (0.3, 0.3, 0.1), GLOW_RED),
        box("gun_rail", (0, -0.35, -0.2), (1.6, 0.12, 0.5), DARK),
    ] + rotors + gun(1, -0.7) + gun(2, 0.7))
    return boss_root("boss_drone", [body] + markers((0, 0, 0), 1.8))


FIGHTER_DRIVE_HEIGHT = 3.0  # the boss row's drive height
FIGHTER_MUZZLE_HEIGHT = 0.8


def fighter():
    """A grey jet fighter with red markings: swept wings with a gun at each of four fire points, twin tail
    fins, glowing engines and a belly gun."""
    grey, red = (0.45, 0.47, 0.52), (0.8, 0.1, 0.1)
    wing_guns = []
    for i, x in enumerate((-2.0, -1.15, 1.15, 2.0)):
        wing_guns.append(cylinder_z("gun_%d" % (i + 1), (x, -0.12, -0.35 + 0.25 * abs(x)), 0.12, 0.6, DARK))
        wing_guns.append(node("c%d" % (i + 1), (x, -0.12, -0.7 + 0.25 * abs(x))))
    body = node("body", children=[
        cylinder_z("fuselage", (0, 0, 0.2), 0.9, 4.4, grey),
        sphere("nose", (0, 0, -2.2), (0.8, 0.75, 1.8), grey),
        sphere("nose_tip", (0, -0.02, -3.0), (0.3, 0.3, 0.5), red),
        sphere("canopy", (0, 0.45, -1.2), (0.55, 0.45, 1.3), GLASS, shader="Custom/Lit Transparent", alpha=0.85),
        box("wing_L", (-1.35, -0.1, 0.45), (2.6, 0.1, 1.5), grey, rotation=(0, -18, 0)),
        box("wing_R", (1.35, -0.1, 0.45), (2.6, 0.1, 1.5), grey, rotation=(0, 18, 0)),
        box("wing_tip_L", (-2.6, -0.1, 0.95), (0.1, 0.12, 0.9), red),
        box("wing_tip_R", (2.6, -0.1, 0.95), (0.1, 0.12, 0.9), red),
        box("fin_L", (-0.45, 0.55, 2.0), (0.08, 0.9, 0.9), grey, rotation=(-20, 0, -15)),
        box("fin_R", (0.45, 0.55, 2.0), (0.08, 0.9, 0.9), grey, rotation=(-20, 0, 15)),
        box("tailplane", (0, 0.05, 2.2), (2.0, 0.06, 0.6), grey),
        box("stripe", (0, 0.46, 0.6), (0.3, 0.02, 1.2), red),
        cylinder_z("engine_L", (-0.28, -0.05, 2.45), 0.45, 0.4, DARK),
        cylinder_z("engine_R", (0.28, -0.05, 2.45), 0.45, 0.4, DARK),
        glow("exhaust_L", (-0.28, -0.05, 2.66), (0.36, 0.03, 0.36), (1, 0.55, 0.15), mesh="Cylinder",
             rotation=(90, 0, 0)),
        glow("exhaust_R", (0.28, -0.05, 2.66), (0.36, 0.03, 0.36), (1, 0.55, 0.15), mesh="Cylinder",
             rotation=(90, 0, 0)),
        box("belly_gun", (0, -0.55, -1.0), (0.3, 0.25, 0.9), DARK),
        cylinder_z("belly_barrel", (0, -0.6, -1.65), 0.12, 0.5, METAL),
    ] + wing_guns)
    # The bullets leave from across the road at the muzzle's height and fly level, so the muzzle hangs
    # below the jet, off the bobbing body, at the height of a motorcycle.
    muzzle = node("lunch", (0, FIGHTER_MUZZLE_HEIGHT - FIGHTER_DRIVE_HEIGHT, -1.9))
    return boss_root("boss_fighter", [body, muzzle] + markers((0, 0, 0), 1.8))


BOSSES = {"beast": beast, "car": car, "copter": copter, "dragon": dragon, "drone": drone, "fighter": fighter,
          "tank": tank}


# --- pickups ----------------------------------------------------------------------------------------------


def rocket():
    """The rocket pickup: a launcher tube with its missile, floating over a glowing pad. The trigger on the
    Rocket layer is what the player's vehicle reports; "weaponRocket" is mounted on the rider and its
    missile, "warhead", flies to the boss, leaving its first child, the exhaust flame, where it hits."""
    olive, missile = (0.35, 0.4, 0.22), (0.9, 0.9, 0.88)
    flame = {"type": "ParticleSystem", "duration": 1, "loop": True, "startLifetime": [0.15, 0.3],
             "startSpeed": [-3, -2], "startSize": [0.15, 0.3], "startColor": [1, 0.6, 0.15, 1],
             "simulationSpace": "World", "maxParticles": 40, "emission": {"rateOverTime": 50},
             "shape": {"shape": "Cone", "radius": 0.04, "angle": 10},
             "colorOverLifetime": [[0, [1, 0.9, 0.4, 1]], [1, [0.4, 0.4, 0.4, 0]]]}
    warhead = node("warhead", (0, 0, 0.35), children=[
        node("flame", (0, 0, -0.55), components=[
            flame, {"type": "ParticleSystemRenderer",
                    "material": dict(material((1, 0.6, 0.15), "Particles/Additive"), mainTexture=SOFT_DOT)}]),
        cylinder_z("shell", (0, 0, 0), 0.22, 1.0, missile),
        sphere("nose", (0, 0, 0.55), (0.22, 0.22, 0.35), GLOW_RED),
        box("fins", (0, 0, -0.4), (0.45, 0.03, 0.2), GLOW_RED),
        box("fins_v", (0, 0, -0.4), (0.03, 0.45, 0.2), GLOW_RED),
    ])
    launcher = node("weaponRocket", (0, 1.2, 0), children=[
        cylinder_z("tube", (0, 0, 0), 0.34, 1.3, olive),
        cylinder_z("tube_rim", (0, 0, 0.66), 0.38, 0.06, DARK),
        box("grip", (0, -0.25, -0.1), (0.08, 0.25, 0.12), DARK),
        box("sight", (0.2, 0.12, 0.1), (0.06, 0.1, 0.25), DARK),
        warhead,
    ])
    pad = glow("pad", (0, 0.03, 0), (2.2, 0.02, 2.2), (1.0, 0.75, 0.1), mesh="Cylinder")
    beam = part("beam", "Cylinder", (0, 1.5, 0), (1.6, 1.5, 1.6), (1.0, 0.8, 0.2), shader="Custom/Lit Transparent",
                alpha=0.25)
    trigger = {"type": "SphereCollider", "isTrigger": True, "center": [0, 1.0, 0], "radius": 1.4}
    return node("rocket", layer=16, components=[trigger], children=[pad, beam, launcher])


def heal_pack():
    """The heal pack: a white medical case with red crosses over a green pad. Its trigger is on the root,
    where the boss adds the heal."""
    white, red = (0.95, 0.95, 0.95), (0.9, 0.1, 0.1)
    crosses = []
    for face, z in (("front", -0.31), ("back", 0.31)):
        crosses += [box("cross_%s_h" % face, (0, 0, z), (0.5, 0.14, 0.02), red, shader="Unlit/Color"),
                    box("cross_%s_v" % face, (0, 0, z), (0.14, 0.5, 0.02), red, shader="Unlit/Color")]
    case = node("case", (0, 1.0, 0), rotation=(0, 0, 0), children=[
        box("shell", (0, 0, 0), (1.0, 0.7, 0.6), white),
        box("handle", (0, 0.42, 0), (0.4, 0.1, 0.1), DARK),
        box("cross_top_h", (0, 0.36, 0), (0.5, 0.02, 0.14), red, shader="Unlit/Color"),
        box("cross_top_v", (0, 0.36, 0), (0.14, 0.02, 0.4), red, shader="Unlit/Color"),
    ] + crosses)
    pad = glow("pad", (0, 0.03, 0), (2.0, 0.02, 2.0), (0.2, 0.9, 0.35), mesh="Cylinder")
    beam = part("beam", "Cylinder", (0, 1.5, 0), (1.5, 1.5, 1.5), (0.3, 1.0, 0.45), shader="Custom/Lit Transparent",
                alpha=0.2)
    trigger = {"type": "SphereCollider", "isTrigger": True, "center": [0, 1.0, 0], "radius": 1.3}
    return node("XueBao", components=[trigger], children=[pad, beam, case])


PICKUPS = {"rocket": rocket, "XueBao": heal_pack}
