"""The player's own body, seen in third person: a soldier in fatigues, a vest and a helmet, with
a rifle held in both hands, its muzzle marked by an empty named "muzzle"."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import humanoid  # noqa: E402
from mathutils import Matrix  # noqa: E402
from modelkit import (cloth_painter, empty, export, material, metal_painter, reset,  # noqa: E402
                      skin_painter)

reset()
p = humanoid.Proportions(height=1.8, shoulders=0.21, girth=1.1, head=0.115)
rig, bones = humanoid.skeleton("soldier", p)
skin = material("soldier_skin", painter=skin_painter((0.8, 0.62, 0.5), (0.7, 0.5, 0.4), 41))
fatigues = material("soldier_fatigues", painter=cloth_painter((0.32, 0.36, 0.24), 42, torn=False))
vest = material("soldier_vest", painter=cloth_painter((0.2, 0.22, 0.16), 43, torn=False))
boots = material("soldier_boots", color=(0.1, 0.08, 0.06))
gun = material("soldier_gun", painter=metal_painter((0.16, 0.17, 0.18), 44, rust=0.05),
               roughness=0.5, metallic=0.7)


MUZZLE = [0.0, 0.0, 0.0]


def kind_parts(b, joints):
    hh, ht = joints["head"]
    b.ball((0, hh[1] + 0.01, ht[2] - p.head * 0.55), (p.head * 1.15, p.head * 1.2, p.head * 0.75),
           vest, "head")
    ch, ct = joints["chest"]
    b.box(((ch[0] + ct[0]) / 2, (ch[1] + ct[1]) / 2, (ch[2] + ct[2]) / 2 - 0.02),
          (2 * p.shoulders + 0.1, 0.3, ct[2] - ch[2] + 0.02), vest, "chest", bevel=0.02)
    # the rifle is held across the chest where both hands meet it, pointing forward (-Y); it
    # follows the chest so that it keeps pointing ahead while the arms sway
    z = ch[2] + 0.03
    b.box((-0.06, ch[1] - 0.5, z), (0.05, 0.75, 0.09), gun, "chest")
    MUZZLE[:] = (-0.06, ch[1] - 0.875, z)  # the barrel's front end
    b.box((-0.06, ch[1] - 0.3, z - 0.09), (0.035, 0.05, 0.14), gun, "chest")
    b.box((-0.06, ch[1] - 0.05, z - 0.02), (0.04, 0.2, 0.12), gun, "chest")


humanoid.body("soldier_body", rig, bones, p, skin, fatigues, fatigues, boots,
              extra=kind_parts).to_object("soldier_body", rig)
# Where shots and the flash leave the rifle in third person: on the chest bone, as the rifle is,
# so that it follows the rifle through every clip.
muzzle = empty("muzzle")
muzzle.parent = rig
muzzle.parent_type = "BONE"
muzzle.parent_bone = "chest"
muzzle.matrix_world = Matrix.Translation(MUZZLE)
humanoid.soldier_clips(rig)
export("soldier")
