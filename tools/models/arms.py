"""First-person arms holding each weapon: blender -b -P arms.py [-- WEAPON...].

The camera sits at the origin looking along -Y. Bones: "root" (whole view), "gun" (the weapon
and the right hand that grips it: recoil and reload move it) and "hand.L" (the left hand on the
fore-grip, or free for the knife and the grenade). Clips: idle (breathing), fire (one shot's kick,
a slash or a throw) and reload (magazine out and in, or a fresh grenade drawn)."""
import os
import sys

from mathutils import Matrix

sys.path.insert(0, os.path.dirname(__file__))
import guns  # noqa: E402
import modelkit  # noqa: E402
from modelkit import armature, clip, cloth_painter, material  # noqa: E402

GRIP = (-0.13, -0.36, -0.15)  # the right hand: right of the eye (-X), ahead, below
# where the left hand holds each weapon, from the grip; None: the hand stays low and out of view
FORE_GRIP = {"pistol": (0.03, -0.02, 0.0), "smg": (0, -0.2, 0.04), "shotgun": (0, -0.35, 0.04),
             "rifle": (0, -0.28, 0.05), "sniper": (0, -0.3, 0.05), "knife": None, "gernade": None}


def build_arms(name):
    modelkit.reset()
    guns._cache.clear()
    fore = FORE_GRIP[name]
    left = (GRIP[0] + fore[0], GRIP[1] + fore[1], GRIP[2] + fore[2]) if fore else (0.16, -0.3, -0.32)
    rig = armature("arms", [
        ("root", (0, 0, 0), (0, -0.1, 0), None),
        ("gun", GRIP, (GRIP[0], GRIP[1] - 0.1, GRIP[2]), "root"),
        ("hand.L", left, (left[0], left[1] - 0.08, left[2]), "root"),
    ])
    sleeve = material("arm_sleeve", painter=cloth_painter((0.3, 0.34, 0.22), 62, torn=False))
    glove = material("arm_glove", color=(0.1, 0.09, 0.08), roughness=0.8)
    b = modelkit.Builder()
    # the right forearm comes up from behind and below into the grip
    elbow_r = (GRIP[0] - 0.1, GRIP[1] + 0.32, GRIP[2] - 0.12)
    b.limb(elbow_r, GRIP, 0.05, 0.035, sleeve, "gun")
    b.box(GRIP, (0.05, 0.08, 0.07), glove, "gun")
    elbow_l = (left[0] + 0.12, left[1] + 0.34, left[2] - 0.14)
    b.limb(elbow_l, left, 0.05, 0.035, sleeve, "hand.L")
    b.box(left, (0.05, 0.08, 0.07), glove, "hand.L")
    b.placement = Matrix.Translation(GRIP)
    point = guns.build(name, b, "gun")
    body = b.to_object("arms_" + name, rig)
    guns.muzzle((GRIP[0] + point[0], GRIP[1] + point[1], GRIP[2] + point[2]), body)
    return rig


def clips(rig, name):
    clip(rig, "idle", {1: {"root": (0, 0, 0), "root@": (0, 0, 0)},
                       30: {"root": (1.2, 0, 0.5), "root@": (0, 0, -0.006)}})
    if name == "knife":
        fire = {1: {"gun": (0, 0, 0)}, 4: {"gun": (20, 0, 60), "gun@": (0.08, 0, 0.05)},
                9: {"gun": (-25, 0, -50), "gun@": (-0.2, -0.12, -0.02)}, 16: {"gun": (0, 0, 0)}}
        reload = {1: {"gun": (0, 0, 0)}, 10: {"gun": (0, 60, 0)}, 20: {"gun": (0, 0, 0)}}
    elif name == "gernade":
        fire = {1: {"gun": (0, 0, 0)}, 8: {"gun": (-60, 0, 0), "gun@": (0, 0.15, 0.2)},
                13: {"gun": (40, 0, 0), "gun@": (0, -0.3, 0.05)}, 22: {"gun": (0, 0, 0)}}
        reload = {1: {"gun@": (0, 0, -0.4)}, 18: {"gun@": (0, 0, 0)}}
    else:
        kick = {"pistol": 8, "smg": 3, "shotgun": 14, "rifle": 4, "sniper": 12}[name]
        fire = {1: {"gun": (0, 0, 0), "gun@": (0, 0, 0)},
                2: {"gun": (kick, 0, 0), "gun@": (0, 0.02 + kick * 0.003, 0.005)},
                5: {"gun": (0, 0, 0), "gun@": (0, 0, 0)}}
        reload = {1: {"gun": (0, 0, 0), "hand.L@": (0, 0, 0)},
                  8: {"gun": (15, 35, 0), "hand.L@": (0.02, 0.05, -0.2)},
                  24: {"gun": (15, 35, 0), "hand.L@": (0.02, 0.05, -0.05)},
                  32: {"gun": (0, 0, 0), "hand.L@": (0, 0, 0)}}
    clip(rig, "fire", fire, loop=False)
    clip(rig, "reload", reload, loop=False)


args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
for weapon in [a for a in args if a in guns.WEAPONS] or list(guns.WEAPONS):
    arms_rig = build_arms(weapon)
    clips(arms_rig, weapon)
    modelkit.export("arms_" + weapon)
