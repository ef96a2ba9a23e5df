"""The knife zombie ("knifezombie"): tall, thin, in a dark hoodie, a kitchen blade in its right
hand."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import humanoid  # noqa: E402
from modelkit import cloth_painter, export, material, metal_painter, reset, skin_painter  # noqa: E402

reset()
p = humanoid.Proportions(height=1.92, shoulders=0.18, hips=0.09, girth=0.82, arm=1.1,
                         head=0.115, hunch=0.12)
rig, bones = humanoid.skeleton("knife", p)
skin = material("knife_skin", painter=skin_painter((0.62, 0.6, 0.55), (0.42, 0.38, 0.4), 21))
hoodie = material("knife_hoodie", painter=cloth_painter((0.16, 0.17, 0.2), 22))
trousers = material("knife_trousers", painter=cloth_painter((0.3, 0.28, 0.22), 23))
shoes = material("knife_shoes", color=(0.08, 0.08, 0.08))
eyes = material("knife_eyes", color=(0.9, 0.2, 0.15), emission=(0.9, 0.15, 0.1))
blade = material("knife_blade", painter=metal_painter((0.7, 0.72, 0.75), 24, rust=0.2),
                 roughness=0.35, metallic=0.9)
handle = material("knife_handle", color=(0.2, 0.12, 0.06))


def kind_parts(b, joints):
    humanoid.eyes(b, joints, p, eyes)
    # the hood around the head
    hh, ht = joints["head"]
    b.box((0, hh[1] + 0.03, (hh[2] + ht[2]) / 2 + 0.02), (p.head * 2.3, p.head * 2.1, p.head * 2.3),
          hoodie, "head", bevel=0.03)
    # the blade, gripped point down along the hand and out past the knuckles
    wh, wt = joints["hand.R"]
    b.box((wt[0], wt[1] - 0.02, wt[2] + 0.02), (0.03, 0.04, 0.12), handle, "hand.R")
    b.box((wt[0], wt[1] - 0.02, wt[2] - 0.16), (0.008, 0.05, 0.28), blade, "hand.R")


humanoid.bodies("knife_body", rig, bones, p, skin, hoodie, trousers, shoes,
                extra=kind_parts)
humanoid.zombie_clips(rig, stride=1.1, menace=0.8)
export("zombie_knife")
