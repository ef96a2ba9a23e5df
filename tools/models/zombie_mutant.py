"""The mutant ("mutantzombie"): a hulk two and a half metres tall with swollen arms, a small head
sunk between its shoulders and bone spikes along its back."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import humanoid  # noqa: E402
from modelkit import cloth_painter, export, material, reset, skin_painter  # noqa: E402

reset()
p = humanoid.Proportions(height=2.45, shoulders=0.36, hips=0.16, girth=1.9, arm=1.25,
                         head=0.13, hunch=0.22)
rig, bones = humanoid.skeleton("mutant", p)
skin = material("mutant_skin", painter=skin_painter((0.55, 0.32, 0.3), (0.35, 0.12, 0.12), 31))
rags = material("mutant_rags", painter=cloth_painter((0.3, 0.26, 0.2), 32))
bone = material("mutant_bone", color=(0.85, 0.8, 0.66), roughness=0.6)
eyes = material("mutant_eyes", color=(1.0, 0.5, 0.1), emission=(1.0, 0.45, 0.05))


def kind_parts(b, joints):
    humanoid.eyes(b, joints, p, eyes)
    ch, ct = joints["chest"]
    # spikes along the back, leaning backwards (+Y)
    for i, z in enumerate((0.0, 0.15, 0.3)):
        base = (0, ch[1] + 0.2 * p.girth, ch[2] + z * (ct[2] - ch[2]) / 0.3 * 0.8)
        tip = (0, base[1] + 0.28, base[2] + 0.12)
        b.limb(base, tip, 0.06, 0.005, bone, "chest", sides=5)
    # swollen fists
    for side in ("L", "R"):
        wh, wt = joints[f"hand.{side}"]
        b.ball(wt, (0.1, 0.11, 0.1), skin, f"hand.{side}")
    # shoulders heaped with muscle
    for sx, side in ((1, "L"), (-1, "R")):
        sh, _ = joints[f"upperarm.{side}"]
        b.ball(sh, (0.16, 0.17, 0.14), skin, "chest")


humanoid.bodies("mutant_body", rig, bones, p, skin, skin, rags, skin,
                extra=kind_parts)
humanoid.zombie_clips(rig, stride=0.7, menace=1.2)
export("zombie_mutant")
