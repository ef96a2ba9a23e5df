"""Shared building blocks of the model scripts, run inside Blender (`blender -b -P MODEL.py`).

Conventions every model follows, which the game's loader relies on:
- metres, Blender's Z up (exported as glTF's Y up); a character or prop stands on the origin and
  faces Blender's -Y, which the exporter turns into glTF's +Z, the engine's forward;
- a character is one mesh skinned to one armature; every vertex follows exactly one bone (rigid
  parts, as low-poly characters are built), so the palette needs no weight blending;
- animation clips are NLA tracks named after the clip ("idle", "walk", ...), exported one glTF
  animation each;
- textures are painted here by code, at most 256 pixels square, and embedded in the file.

Everything is deterministic: the same script makes the same file.
"""

import math
import os

import bmesh
import bpy
from mathutils import Matrix, Quaternion, Vector

FPS = 30


# --- the scene ------------------------------------------------------------------------------

def reset():
    """An empty scene at the clip frame rate."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 1
    return scene


def output_path(name):
    """assets/models/NAME.glb of the repository, or under $DT_MODEL_DIR when it is set."""
    root = os.environ.get("DT_MODEL_DIR") or os.path.join(os.path.dirname(__file__), "..", "..",
                                                          "assets", "models")
    os.makedirs(root, exist_ok=True)
    return os.path.abspath(os.path.join(root, name + ".glb"))


def export(name):
    """Writes the whole scene as glTF binary and says where."""
    path = output_path(name)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=True,
        export_animations=True, export_nla_strips=True, export_force_sampling=True,
        export_frame_step=2, export_colors=False, export_cameras=False, export_lights=False,
        export_image_format="AUTO", export_reset_pose_bones=True)
    print("model written:", path, os.path.getsize(path), "bytes")


# --- painted textures -----------------------------------------------------------------------

def _hash(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def value_noise(u, v, cells, seed):
    """Smooth noise in [0, 1] that tiles every `cells` cells across the unit square."""
    x, y = u * cells, v * cells
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def corner(i, j):
        return _hash((x0 + i) % cells, (y0 + j) % cells, seed)

    top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx
    bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx
    return top + (bottom - top) * sy


def fractal(u, v, seed, octaves=4, base=4):
    total, weight, amp = 0.0, 0.0, 1.0
    for o in range(octaves):
        total += value_noise(u, v, base << o, seed + o) * amp
        weight += amp
        amp *= 0.5
    return total / weight


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def painted_image(name, size, painter):
    """An image of size×size pixels whose colour at (u, v) in [0, 1) is painter(u, v) -> rgb."""
    image = bpy.data.images.new(name, size, size, alpha=False)
    pixels = [0.0] * (size * size * 4)
    for y in range(size):
        for x in range(size):
            r, g, b = painter(x / size, y / size)
            i = (y * size + x) * 4
            pixels[i:i + 4] = (min(max(r, 0), 1), min(max(g, 0), 1), min(max(b, 0), 1), 1.0)
    image.pixels.foreach_set(pixels)
    image.pack()
    return image


# The painters of the game's surfaces: each takes its palette and a seed.

def skin_painter(base, blotch, seed):
    def paint(u, v):
        n = fractal(u, v, seed)
        spots = value_noise(u, v, 16, seed + 9)
        c = mix(base, blotch, max(0.0, n - 0.45) * 1.8)
        if spots > 0.82:  # bruises and open sores
            c = mix(c, (0.35, 0.05, 0.04), (spots - 0.82) * 4)
        return c
    return paint


def cloth_painter(base, seed, stripes=0, dirt=(0.18, 0.14, 0.1), torn=True):
    def paint(u, v):
        n = fractal(u, v, seed, octaves=3, base=8)
        weave = 0.04 * ((int(u * 128) + int(v * 128)) % 2)
        c = tuple(x * (0.8 + 0.3 * n) + weave for x in base)
        if stripes and int(v * stripes) % 2:
            c = tuple(x * 0.75 for x in c)
        grime = fractal(u, v, seed + 5, octaves=2, base=3)
        c = mix(c, dirt, max(0.0, grime - 0.55) * 1.6)
        if torn and value_noise(u, v, 12, seed + 3) > 0.86:
            c = mix(c, (0.3, 0.02, 0.02), 0.7)  # blood soaked through
        return c
    return paint


def wood_painter(base, seed):
    def paint(u, v):
        grain = math.sin((u * 40 + fractal(u, v, seed, 3, 2) * 6) * math.pi)
        n = fractal(u, v, seed + 1, 3, 8)
        return tuple(x * (0.75 + 0.15 * grain + 0.2 * n) for x in base)
    return paint


def concrete_painter(base, seed, cracks=True):
    def paint(u, v):
        n = fractal(u, v, seed, 5, 4)
        c = tuple(x * (0.7 + 0.5 * n) for x in base)
        if cracks and abs(value_noise(u, v, 6, seed + 7) - 0.5) < 0.012:
            c = tuple(x * 0.45 for x in c)
        return c
    return paint


def metal_painter(base, seed, rust=0.3):
    def paint(u, v):
        n = fractal(u, v, seed, 4, 4)
        brushed = 0.06 * value_noise(u * 0.05, v, 64, seed + 2)
        c = tuple(x * (0.85 + 0.25 * n) + brushed for x in base)
        r = fractal(u, v, seed + 4, 3, 3)
        if r > 1 - rust:
            c = mix(c, (0.42, 0.2, 0.08), min(1.0, (r - (1 - rust)) * 3))
        return c
    return paint


def window_painter(wall, glass, seed, columns=4, rows=3):
    """A building's wall with a grid of windows, some lit, some broken dark."""
    def paint(u, v):
        n = fractal(u, v, seed, 4, 8)
        cu, cv = (u * columns) % 1.0, (v * rows) % 1.0
        if 0.2 < cu < 0.8 and 0.25 < cv < 0.8:
            lit = _hash(int(u * columns), int(v * rows), seed) > 0.7
            g = (0.95, 0.72, 0.35) if lit else glass
            return tuple(x * (0.85 + 0.2 * n) for x in g)
        return tuple(x * (0.75 + 0.35 * n) for x in wall)
    return paint


# --- materials ------------------------------------------------------------------------------

def material(name, color=(0.8, 0.8, 0.8), painter=None, size=128, roughness=0.85, metallic=0.0,
             emission=None):
    """A principled material in one colour, or with a painted base-colour texture."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    bsdf.inputs["Base Color"].default_value = (*color, 1.0)
    if painter is not None:
        tex = mat.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = painted_image(name, size, painter)
        mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    if emission is not None:
        bsdf.inputs["Emission"].default_value = (*emission, 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    return mat


# --- meshes built from parts ----------------------------------------------------------------

class Builder:
    """Collects parts into one bmesh; each part has a material and, for characters, a bone.

    A far builder makes the same parts lighter, for a mesh seen from afar: round parts with half
    their sides (four at least) and one subdivision less, boxes without bevels. Its parts keep
    their places, sizes, materials and bones, so the two meshes pose alike."""

    def __init__(self, far=False):
        self.far = far
        self.bm = bmesh.new()
        self.uv = self.bm.loops.layers.uv.new("UVMap")
        self.deform = self.bm.verts.layers.deform.new()
        self.materials = []
        self.bones = []
        # Where the parts that follow go: a weapon built about its grip, set into a hand.
        self.placement = Matrix.Identity(4)

    def _index(self, items, item):
        if item not in items:
            items.append(item)
        return items.index(item)

    def _finish(self, geom_verts, mat, bone, uv_scale):
        faces = {f for v in geom_verts for f in v.link_faces}
        mi = self._index(self.materials, mat)
        for f in faces:
            f.material_index = mi
            f.smooth = False
            n = f.normal
            axis = max(range(3), key=lambda i: abs(n[i]))
            a, b = [(1, 2), (0, 2), (0, 1)][axis]
            for loop in f.loops:
                co = loop.vert.co
                loop[self.uv].uv = (co[a] * uv_scale, co[b] * uv_scale)
        if bone is not None:
            bi = self._index(self.bones, bone)
            for v in geom_verts:
                v[self.deform][bi] = 1.0
        return geom_verts

    def box(self, center, size, mat, bone=None, rot=(0, 0, 0), uv_scale=1.0, bevel=0.0):
        res = bmesh.ops.create_cube(self.bm, size=1.0)
        verts = res["verts"]
        m = Matrix.Translation(center) @ _euler(rot) @ Matrix.Diagonal((*size, 1.0))
        bmesh.ops.transform(self.bm, matrix=self.placement @ m, verts=verts)
        if bevel > 0 and not self.far:
            edges = list({e for v in verts for e in v.link_edges})
            out = bmesh.ops.bevel(self.bm, geom=verts + edges, offset=bevel, segments=1,
                                  affect="EDGES")
            verts = list({v for f in out["faces"] for v in f.verts} | set(v for v in verts if v.is_valid))
        self.bm.normal_update()
        return self._finish([v for v in verts if v.is_valid], mat, bone, uv_scale)

    def limb(self, start, end, r0, r1, mat, bone=None, sides=8, uv_scale=1.0, squash=1.0):
        """A tapered prism from `start` (radius r0) to `end` (radius r1)."""
        start, end = Vector(start), Vector(end)
        length = (end - start).length
        if self.far:
            sides = max(4, sides // 2)
        res = bmesh.ops.create_cone(self.bm, cap_ends=True, segments=sides, radius1=r0,
                                    radius2=r1, depth=length)
        verts = res["verts"]
        direction = (end - start).normalized()
        rot = Vector((0, 0, 1)).rotation_difference(direction).to_matrix().to_4x4()
        m = Matrix.Translation((start + end) / 2) @ rot @ Matrix.Diagonal((1, squash, 1, 1))
        bmesh.ops.transform(self.bm, matrix=self.placement @ m, verts=verts)
        self.bm.normal_update()
        return self._finish(verts, mat, bone, uv_scale)

    def ball(self, center, radii, mat, bone=None, subdivisions=1, uv_scale=1.0, rot=(0, 0, 0)):
        if self.far:
            subdivisions = max(1, subdivisions - 1)
        res = bmesh.ops.create_icosphere(self.bm, subdivisions=subdivisions, radius=1.0)
        verts = res["verts"]
        m = Matrix.Translation(center) @ _euler(rot) @ Matrix.Diagonal((*radii, 1.0))
        bmesh.ops.transform(self.bm, matrix=self.placement @ m, verts=verts)
        self.bm.normal_update()
        return self._finish(verts, mat, bone, uv_scale)

    def cylinder(self, center, radius, height, mat, bone=None, sides=12, rot=(0, 0, 0),
                 uv_scale=1.0):
        c = Vector(center)
        axis = _euler(rot).to_3x3() @ Vector((0, 0, height / 2))
        return self.limb(c - axis, c + axis, radius, radius, mat, bone, sides, uv_scale)

    def to_object(self, name, armature=None):
        mesh = bpy.data.meshes.new(name)
        self.bm.to_mesh(mesh)
        self.bm.free()
        for mat in self.materials:
            mesh.materials.append(mat)
        obj = bpy.data.objects.new(name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        if armature is not None:
            for bone in self.bones:
                obj.vertex_groups.new(name=bone)
            obj.parent = armature
            mod = obj.modifiers.new("skin", "ARMATURE")
            mod.object = armature
        return obj


def _euler(rot):
    from mathutils import Euler
    return Euler([math.radians(a) for a in rot], "XYZ").to_matrix().to_4x4()


def empty(name, location=(0, 0, 0), parent=None):
    """A named node: a socket the game finds by name (a rotor, a muzzle, a hand)."""
    obj = bpy.data.objects.new(name, None)
    obj.location = location
    bpy.context.scene.collection.objects.link(obj)
    if parent is not None:
        obj.parent = parent
    return obj


def prop(name, build):
    """A static model: build(builder) adds the parts; returns the object."""
    b = Builder()
    build(b)
    return b.to_object(name)


# --- armatures and clips --------------------------------------------------------------------

def node_clip(obj, name, keys):
    """Adds one clip that turns a whole node (a door's leaf about its hinge) as an NLA track.
    keys: {frame: (x, y, z) degrees about the node's own axes}; frames count from 1 at 30 fps.
    Played once: the clip holds its last key."""
    obj.rotation_mode = "XYZ"
    if obj.animation_data is None:
        obj.animation_data_create()
    action = bpy.data.actions.new(name)
    obj.animation_data.action = action
    for frame in sorted(keys):
        obj.rotation_euler = [math.radians(a) for a in keys[frame]]
        obj.keyframe_insert("rotation_euler", frame=frame)
    track = obj.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, min(keys), action)
    obj.animation_data.action = None
    obj.rotation_euler = (0, 0, 0)
    return action


def armature(name, bones):
    """bones: list of (name, head, tail, parent or None), heads and tails in metres."""
    data = bpy.data.armatures.new(name)
    obj = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    for bone_name, head, tail, parent in bones:
        eb = data.edit_bones.new(bone_name)
        eb.head, eb.tail = head, tail
        eb.roll = 0
        if parent:
            eb.parent = data.edit_bones[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in obj.pose.bones:
        pb.rotation_mode = "QUATERNION"
    obj.animation_data_create()
    return obj


def _local(arm, bone, axis_angles):
    """A pose rotation given as turns about the armature's own axes (degrees about X, Y, Z):
    X pitches a limb forward or back, Y rolls it, Z turns it left or right."""
    rest = arm.data.bones[bone].matrix_local.to_3x3()
    q = Quaternion()
    for axis, angle in zip(((1, 0, 0), (0, 1, 0), (0, 0, 1)), axis_angles):
        if angle:
            q = Quaternion(axis, math.radians(angle)) @ q
    return (rest.inverted() @ q.to_matrix() @ rest).to_quaternion()


def clip(arm, name, keys, loop=True):
    """Adds one clip as an NLA track. keys: {frame: {bone: (x, y, z) degrees, or
    "root@": (dx, dy, dz) metres for the root bone's offset}}; frames count from 1 at 30 fps.
    A looping clip's last key is its first again, so the loop has no seam."""
    action = bpy.data.actions.new(name)
    arm.animation_data.action = action
    frames = sorted(keys)
    if loop:
        keys = dict(keys)
        period = frames[-1] + (frames[-1] - frames[-2] if len(frames) > 1 else 10)
        keys[period] = keys[frames[0]]
        frames.append(period)
    touched = {b for f in frames for b in keys[f]}
    for frame in frames:
        pose = keys[frame]
        for bone in touched:
            if bone.endswith("@"):
                pb = arm.pose.bones[bone[:-1]]
                offset = pose.get(bone, (0, 0, 0))
                rest = arm.data.bones[bone[:-1]].matrix_local.to_3x3()
                pb.location = rest.inverted() @ Vector(offset)
                pb.keyframe_insert("location", frame=frame)
            else:
                pb = arm.pose.bones[bone]
                pb.rotation_quaternion = _local(arm, bone, pose.get(bone, (0, 0, 0)))
                pb.keyframe_insert("rotation_quaternion", frame=frame)
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, frames[0], action)
    arm.animation_data.action = None
    for pb in arm.pose.bones:
        pb.rotation_quaternion = Quaternion()
        pb.location = (0, 0, 0)
    return action
