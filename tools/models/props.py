"""The level's and the mission's static pieces: blender -b -P props.py [-- NAME...].

Each stands on the origin and faces -Y. Moving parts are separate named nodes that the scene's
components turn (the helicopter's "rotor" and "tailrotor", the camera's "head") or that a clip
moves (the door's "leaf", whose origin is its hinge); a lamp marks its bulb with an empty named
"light"."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import modelkit  # noqa: E402
from modelkit import (Builder, concrete_painter, empty, material, metal_painter,  # noqa: E402
                      node_clip, window_painter, wood_painter, cloth_painter)


def building(b):
    walls = material("building_wall", painter=window_painter((0.42, 0.38, 0.34), (0.08, 0.1, 0.13),
                                                              71, columns=4, rows=3), size=256)
    roof = material("building_roof", painter=concrete_painter((0.2, 0.2, 0.22), 72))
    b.box((0, 0, 4.5), (10, 8, 9), walls, uv_scale=1 / 10 * 1.0)
    b.box((0, 0, 9.15), (10.3, 8.3, 0.3), roof, uv_scale=0.2)
    b.box((0, -4.05, 1.2), (1.6, 0.2, 2.4), material("building_door", color=(0.15, 0.1, 0.07)))
    b.box((3, 2, 9.8), (1.5, 1.5, 1.0), roof, uv_scale=0.5)  # a roof-top shed


def car(b):
    paint = material("car_paint", painter=metal_painter((0.5, 0.12, 0.1), 81, rust=0.35))
    glass = material("car_glass", color=(0.06, 0.08, 0.1), roughness=0.15)
    tyre = material("car_tyre", color=(0.05, 0.05, 0.05))
    chrome = material("car_chrome", color=(0.6, 0.6, 0.62), metallic=0.9, roughness=0.3)
    b.box((0, 0, 0.65), (1.8, 4.2, 0.7), paint, bevel=0.08)
    b.box((0, 0.2, 1.25), (1.6, 2.2, 0.55), glass, bevel=0.06)
    b.box((0, 0.2, 1.54), (1.5, 1.9, 0.05), paint)
    for x in (-0.85, 0.85):
        for y in (-1.35, 1.35):
            b.cylinder((x, y, 0.36), 0.36, 0.26, tyre, rot=(0, 90, 0), sides=12)
    b.box((0, -2.12, 0.55), (1.7, 0.08, 0.18), chrome)
    for x in (-0.6, 0.6):
        b.box((x, -2.11, 0.8), (0.3, 0.04, 0.12), material("car_lamp", color=(0.9, 0.85, 0.6),
                                                        emission=(0.3, 0.28, 0.2)))


def fence(b):
    wood = material("fence_wood", painter=wood_painter((0.4, 0.3, 0.2), 91))
    for i in range(6):
        x = -1.5 + i * 0.6
        b.box((x, 0, 0.75), (0.1, 0.06, 1.5), wood, uv_scale=1.0)
    for z in (0.4, 1.2):
        b.box((0, 0.05, z), (3.3, 0.04, 0.14), wood)


def barrel(b):
    steel = material("barrel_steel", painter=metal_painter((0.15, 0.3, 0.55), 101, rust=0.45))
    b.cylinder((0, 0, 0.45), 0.3, 0.9, steel, sides=14, uv_scale=1.5)
    for z in (0.2, 0.7):
        b.cylinder((0, 0, z), 0.31, 0.04, steel, sides=14)


def crate(b):
    wood = material("crate_wood", painter=wood_painter((0.55, 0.38, 0.2), 111))
    b.box((0, 0, 0.5), (1, 1, 1), wood, uv_scale=1.0, bevel=0.02)
    for x in (-0.5, 0.5):
        b.box((x, 0, 0.5), (0.04, 1.04, 1.04), wood)


def ammocrate(b):
    olive = material("ammo_olive", painter=metal_painter((0.25, 0.3, 0.18), 121, rust=0.1))
    b.box((0, 0, 0.2), (0.8, 0.45, 0.4), olive, bevel=0.02)
    b.box((0, 0, 0.42), (0.82, 0.47, 0.05), olive)
    b.box((0, -0.235, 0.28), (0.3, 0.02, 0.1), material("ammo_label", color=(0.85, 0.75, 0.2)))


def tree(b):
    bark = material("tree_bark", painter=wood_painter((0.3, 0.22, 0.15), 131))
    leaves = material("tree_leaves", painter=cloth_painter((0.15, 0.28, 0.12), 132, torn=False,
                                                           dirt=(0.1, 0.15, 0.05)))
    b.limb((0, 0, 0), (0, 0, 3.0), 0.22, 0.14, bark, sides=8)
    for z, r in ((2.6, 1.6), (3.6, 1.25), (4.5, 0.8)):
        b.limb((0, 0, z), (0, 0, z + 1.6), r, 0.05, leaves, sides=9)


def lamp(b):
    iron = material("lamp_iron", color=(0.12, 0.12, 0.13), metallic=0.8, roughness=0.5)
    bulb = material("lamp_bulb", color=(1.0, 0.85, 0.55), emission=(1.0, 0.75, 0.4))
    b.cylinder((0, 0, 2.2), 0.07, 4.4, iron, sides=8)
    b.box((0, -0.45, 4.35), (0.1, 0.9, 0.08), iron)
    b.box((0, -0.85, 4.25), (0.35, 0.45, 0.12), iron)
    b.box((0, -0.85, 4.17), (0.25, 0.35, 0.04), bulb)


# The door's opening is 2.2 m wide between posts 0.4 m wide and 0.5 m deep. The leaf hangs on
# a hinge at the back corner of the left post (seen from the front), flush with the frame's back,
# so that it swings away from whoever stands in front without cutting into the post.
DOOR_OPENING = 2.2
DOOR_DEPTH = 0.5
LEAF_THICKNESS = 0.12
DOOR_HINGE = (-DOOR_OPENING / 2, DOOR_DEPTH / 2, 0)
DOOR_SWING = 100  # degrees, over DOOR_SWING_FRAMES
DOOR_SWING_FRAMES = 30


def door(b):
    frame = material("door_frame", painter=concrete_painter((0.35, 0.34, 0.33), 141))
    post = DOOR_OPENING / 2 + 0.2
    b.box((-post, 0, 1.5), (0.4, DOOR_DEPTH, 3), frame)
    b.box((post, 0, 1.5), (0.4, DOOR_DEPTH, 3), frame)
    b.box((0, 0, 3.2), (3, DOOR_DEPTH, 0.4), frame)


def door_leaf(b):
    """Built about the hinge: the leaf runs along +X from it, its face towards -Y (the front)."""
    steel = material("door_steel", painter=metal_painter((0.3, 0.32, 0.3), 142, rust=0.3))
    width = DOOR_OPENING - 0.02  # a little play at either post
    face = -LEAF_THICKNESS
    b.box((width / 2 + 0.01, face / 2, 1.5), (width, LEAF_THICKNESS, 2.98), steel, bevel=0.02)
    for z in (0.8, 1.6, 2.4):
        b.box((width / 2 + 0.01, face - 0.015, z), (width - 0.2, 0.03, 0.12), steel)
    b.box((width - 0.12, face - 0.05, 1.1), (0.16, 0.04, 0.05), steel)  # the handle


def door_clips(nodes):
    """The leaf's "closed" pose and its "open" swing about the hinge, away from the front, easing
    to a stop; "open" holds its last pose once played."""
    node_clip(nodes["leaf"], "closed", {1: (0, 0, 0), 2: (0, 0, 0)})
    node_clip(nodes["leaf"], "open", {1: (0, 0, 0), 1 + DOOR_SWING_FRAMES: (0, 0, DOOR_SWING)})


def blocker(b):
    concrete = material("blocker_concrete", painter=concrete_painter((0.6, 0.58, 0.52), 151))
    stripe = material("blocker_stripe", color=(0.85, 0.6, 0.1))
    b.box((0, 0, 0.4), (3, 0.6, 0.8), concrete, bevel=0.05)
    b.box((0, 0, 0.95), (3, 0.3, 0.3), concrete, bevel=0.03)
    for x in (-1, 0, 1):
        b.box((x, -0.31, 0.5), (0.4, 0.02, 0.25), stripe)


def helicopter(b):
    hull = material("heli_hull", painter=metal_painter((0.25, 0.3, 0.22), 161, rust=0.15))
    glass = material("heli_glass", color=(0.1, 0.15, 0.2), roughness=0.1)
    b.ball((0, 0, 1.4), (1.2, 2.2, 1.1), hull, subdivisions=2)
    b.ball((0, -1.6, 1.5), (0.9, 0.9, 0.8), glass, subdivisions=2)
    b.limb((0, 1.8, 1.6), (0, 6.0, 2.0), 0.4, 0.15, hull, sides=8)
    b.box((0, 6.0, 2.5), (0.1, 0.6, 1.2), hull)
    for x in (-0.9, 0.9):
        b.box((x, 0, 0.1), (0.08, 3.2, 0.08), hull)
        for y in (-1, 1):
            b.box((x * 0.8, y, 0.35), (0.06, 0.06, 0.5), hull)
    b.cylinder((0, 0, 2.6), 0.12, 0.3, hull)


def rotor(b):
    blade = material("rotor_blade", color=(0.08, 0.08, 0.08))
    for angle in (0, 90):
        b.box((0, 0, 0), (0.3, 10, 0.05), blade, rot=(0, 0, angle))


def tailrotor(b):
    blade = material("rotor_blade", color=(0.08, 0.08, 0.08))
    for angle in (0, 90):
        b.box((0, 0, 0), (0.05, 0.15, 1.6), blade, rot=(angle, 0, 0))


def key(b):
    brass = material("key_brass", color=(0.85, 0.65, 0.2), metallic=0.9, roughness=0.3)
    b.cylinder((0, 0, 0.05), 0.06, 0.02, brass, rot=(90, 0, 0), sides=12)
    b.box((0, -0.12, 0.05), (0.02, 0.18, 0.02), brass)
    b.box((0, -0.19, 0.03), (0.015, 0.02, 0.04), brass)
    b.box((0, -0.15, 0.03), (0.015, 0.02, 0.03), brass)


def camera_mount(b):
    grey = material("cam_grey", color=(0.7, 0.7, 0.68))
    b.box((0, 0.05, 0), (0.12, 0.1, 0.2), grey)
    b.box((0, -0.1, 0), (0.04, 0.25, 0.04), grey)


def camera_head(b):
    white = material("cam_body", color=(0.85, 0.85, 0.82))
    lens = material("cam_lens", color=(0.05, 0.05, 0.08), roughness=0.1)
    red = material("cam_led", color=(1, 0.1, 0.1), emission=(1, 0.05, 0.05))
    b.box((0, -0.1, 0), (0.16, 0.35, 0.14), white, bevel=0.02)
    b.cylinder((0, -0.29, 0), 0.05, 0.04, lens, rot=(90, 0, 0))
    b.box((0.06, -0.28, 0.05), (0.02, 0.01, 0.02), red)


def ground(b):
    asphalt = material("ground_asphalt", painter=concrete_painter((0.16, 0.17, 0.2), 171),
                       size=256)
    b.box((0, 0, -0.05), (1, 1, 0.1), asphalt, uv_scale=1.0)


# name -> [(node name, parent node or None, builder, location)]
PROPS = {
    "building": [("building", None, building, (0, 0, 0))],
    "car": [("car", None, car, (0, 0, 0))],
    "fence": [("fence", None, fence, (0, 0, 0))],
    "barrel": [("barrel", None, barrel, (0, 0, 0))],
    "crate": [("crate", None, crate, (0, 0, 0))],
    "ammocrate": [("ammocrate", None, ammocrate, (0, 0, 0))],
    "tree": [("tree", None, tree, (0, 0, 0))],
    "lamp": [("lamp", None, lamp, (0, 0, 0))],
    "door": [("door", None, door, (0, 0, 0)), ("leaf", "door", door_leaf, DOOR_HINGE)],
    "blocker": [("blocker", None, blocker, (0, 0, 0))],
    "helicopter": [("helicopter", None, helicopter, (0, 0, 0)),
                   ("rotor", "helicopter", rotor, (0, 0, 2.8)),
                   ("tailrotor", "helicopter", tailrotor, (0.15, 6.0, 2.4))],
    "key": [("key", None, key, (0, 0, 0))],
    "securitycamera": [("securitycamera", None, camera_mount, (0, 0, 0)),
                       ("head", "securitycamera", camera_head, (0, -0.22, 0))],
    "ground": [("ground", None, ground, (0, 0, 0))],
}

EXTRA_NODES = {"lamp": [("light", "lamp", (0, -0.85, 4.1))]}
CLIPS = {"door": door_clips}


def make(name):
    modelkit.reset()
    nodes = {}
    for node, parent, build, location in PROPS[name]:
        b = Builder()
        build(b)
        obj = b.to_object(node)
        obj.location = location
        if parent:
            obj.parent = nodes[parent]
        nodes[node] = obj
    for node, parent, location in EXTRA_NODES.get(name, []):
        empty(node, location, nodes[parent])
    if name in CLIPS:
        CLIPS[name](nodes)
    modelkit.export(name)


args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
for prop_name in [a for a in args if a in PROPS] or list(PROPS):
    make(prop_name)
