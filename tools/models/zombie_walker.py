"""The walker ("simplezombie"): an ordinary shambler in a torn shirt and jeans."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import humanoid  # noqa: E402
from modelkit import cloth_painter, export, material, reset, skin_painter  # noqa: E402

reset()
p = humanoid.Proportions(height=1.78, shoulders=0.2, girth=1.0, hunch=0.08)
rig, bones = humanoid.skeleton("walker", p)
skin = material("walker_skin", painter=skin_painter((0.45, 0.55, 0.38), (0.3, 0.36, 0.25), 11))
shirt = material("walker_shirt", painter=cloth_painter((0.55, 0.5, 0.42), 12, stripes=10))
jeans = material("walker_jeans", painter=cloth_painter((0.2, 0.25, 0.38), 13))
shoes = material("walker_shoes", color=(0.12, 0.1, 0.08))
eyes = material("walker_eyes", color=(0.9, 0.85, 0.3), emission=(0.9, 0.8, 0.2))

humanoid.bodies("walker_body", rig, bones, p, skin, shirt, jeans, shoes,
                extra=lambda b, j: humanoid.eyes(b, j, p, eyes))
humanoid.zombie_clips(rig, stride=0.8, menace=1.0)
export("zombie_walker")
