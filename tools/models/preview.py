"""Renders a picture of a model file to look at while making it (not part of the game):
  blender -b -P tools/models/preview.py -- MODEL.glb OUT.png [CLIP [FRAME]]"""
import math
import sys

import bpy
import numpy
from mathutils import Vector

# Debian's glTF importer still names numpy.bool, which newer numpy dropped.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

args = sys.argv[sys.argv.index("--") + 1:]
model, out = args[0], args[1]
clip_name = args[2] if len(args) > 2 else None
frame = int(args[3]) if len(args) > 3 else 1

bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=model)
scene = bpy.context.scene
if clip_name:
    for ob in scene.objects:
        if ob.animation_data:
            act = bpy.data.actions.get(clip_name) or next(
                (a for a in bpy.data.actions if a.name.startswith(clip_name)), None)
            for t in list(ob.animation_data.nla_tracks):
                ob.animation_data.nla_tracks.remove(t)
            ob.animation_data.action = act
scene.frame_set(frame)

lo = Vector((1e9, 1e9, 1e9))
hi = -lo
for ob in scene.objects:
    if ob.type == "MESH":
        for c in ob.bound_box:
            w = ob.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
center, size = (lo + hi) / 2, max((hi - lo).length, 0.1)
cam = bpy.data.objects.new("cam", bpy.data.cameras.new("cam"))
scene.collection.objects.link(cam)
if len(args) > 4 and args[4] == "eye":
    # through the player's eyes: a first-person model is built about the camera
    cam.location = (0, 0, 0)
    cam.rotation_euler = (math.radians(90), 0, math.radians(180))
    cam.data.clip_start = 0.01
    cam.data.angle = math.radians(60)
    scene.render.resolution_percentage = 100
else:
    view = Vector(map(float, args[4].split(","))) if len(args) > 4 else Vector((-0.9, -1.6, 0.7))
    cam.location = center + view.normalized() * size * 1.5
    cam.rotation_euler = (center - cam.location).to_track_quat("-Z", "Y").to_euler()
scene.camera = cam
sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", "SUN"))
sun.data.energy = 4
sun.rotation_euler = (math.radians(50), 0, math.radians(-30))
scene.collection.objects.link(sun)
world = bpy.data.worlds.new("w")
world.use_nodes = True
world.node_tree.nodes["Background"].inputs[0].default_value = (0.25, 0.28, 0.35, 1)
scene.world = world
scene.render.engine = "CYCLES"
scene.cycles.samples = 16
scene.cycles.use_denoising = False
scene.cycles.device = "CPU"
scene.render.resolution_x = scene.render.resolution_y = 360
scene.render.filepath = out
bpy.ops.render.render(write_still=True)
