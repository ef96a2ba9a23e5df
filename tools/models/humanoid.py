"""The game's people: one skeleton for every character, a body laid over it from a few
proportions, and the clips the round's zombies and the player's avatar play."""

from modelkit import Builder, armature, clip


class Proportions:
    """Sizes in metres of a standing character whose feet are on the origin."""

    def __init__(self, height=1.8, shoulders=0.2, hips=0.1, girth=1.0, arm=1.0, head=0.12,
                 hunch=0.0):
        self.height = height      # top of the head
        self.shoulders = shoulders  # half the shoulder width
        self.hips = hips          # half the distance between the legs
        self.girth = girth        # multiplies every limb's and the torso's thickness
        self.arm = arm            # multiplies the arms' length
        self.head = head          # head radius
        self.hunch = hunch        # metres the chest leans forward (towards -Y)


def skeleton(name, p):
    """The bones, named as the game's clips address them. Left is +X (the character faces -Y)."""
    k = p.height / 1.8
    hip, waist, chest, neck = 0.95 * k, 1.1 * k, 1.32 * k, 1.52 * k
    head_top = p.height
    lean = -p.hunch
    bones = [
        ("root", (0, 0, 0), (0, 0, 0.3 * k), None),
        ("hips", (0, 0, hip), (0, 0, waist), "root"),
        ("spine", (0, 0, waist), (0, lean * 0.5, chest), "hips"),
        ("chest", (0, lean * 0.5, chest), (0, lean, neck), "spine"),
        ("neck", (0, lean, neck), (0, lean * 1.2, neck + 0.08 * k), "chest"),
        ("head", (0, lean * 1.2, neck + 0.08 * k), (0, lean * 1.2, head_top), "neck"),
    ]
    shoulder_z = neck - 0.06 * k
    upper, fore, hand = 0.3 * k * p.arm, 0.27 * k * p.arm, 0.1 * k * p.arm
    for side, sx in (("L", 1), ("R", -1)):
        sh = (sx * p.shoulders, lean, shoulder_z)
        el = (sx * (p.shoulders + 0.04), lean, shoulder_z - upper)
        wr = (sx * (p.shoulders + 0.06), lean, shoulder_z - upper - fore)
        tip = (sx * (p.shoulders + 0.065), lean, shoulder_z - upper - fore - hand)
        bones += [
            (f"upperarm.{side}", sh, el, "chest"),
            (f"forearm.{side}", el, wr, f"upperarm.{side}"),
            (f"hand.{side}", wr, tip, f"forearm.{side}"),
        ]
        knee_z, ankle_z = 0.5 * k, 0.09 * k
        bones += [
            (f"thigh.{side}", (sx * p.hips, 0, hip), (sx * p.hips, -0.01, knee_z), "hips"),
            (f"shin.{side}", (sx * p.hips, -0.01, knee_z), (sx * p.hips, 0.02, ankle_z),
             f"thigh.{side}"),
            (f"foot.{side}", (sx * p.hips, 0.02, ankle_z), (sx * p.hips, -0.14 * k, 0.02),
             f"shin.{side}"),
        ]
    return armature(name, bones), bones


def body(name, rig, bones, p, skin, shirt, trousers, shoes, extra=None, far=False):
    """A low-poly body over the skeleton: each part follows one bone. `extra(builder, joints)`
    adds the kind's own parts (a blade, spikes, a helmet); joints maps bone -> (head, tail).
    `far` builds the lighter body shown from afar (modelkit.Builder)."""
    joints = {n: (h, t) for n, h, t, _ in bones}
    g = p.girth
    b = Builder(far=far)

    def seg(bone, r0, r1, mat, sides=7, squash=1.0):
        h, t = joints[bone]
        b.limb(h, t, r0 * g, r1 * g, mat, bone, sides, uv_scale=2.0, squash=squash)

    hips_h, hips_t = joints["hips"]
    b.box(((hips_h[0] + hips_t[0]) / 2, 0, (hips_h[2] + hips_t[2]) / 2),
          (2 * p.hips + 0.16 * g, 0.2 * g, hips_t[2] - hips_h[2] + 0.06), trousers, "hips",
          uv_scale=2.0, bevel=0.02)
    seg("spine", 0.15, 0.17, shirt, sides=8, squash=0.7)
    ch, ct = joints["chest"]
    b.box(((ch[0] + ct[0]) / 2, (ch[1] + ct[1]) / 2, (ch[2] + ct[2]) / 2),
          (2 * p.shoulders + 0.06 * g, 0.22 * g, ct[2] - ch[2] + 0.04), shirt, "chest",
          uv_scale=2.0, bevel=0.03)
    seg("neck", 0.05, 0.05, skin, sides=6)
    hh, ht = joints["head"]
    b.ball(((hh[0] + ht[0]) / 2, hh[1], (hh[2] + ht[2]) / 2 + 0.01),
           (p.head * 0.9, p.head, p.head * 1.08), skin, "head", subdivisions=2, uv_scale=3.0)
    # a jaw that hangs a little open, and eyes set in the face (-Y)
    b.box((0, hh[1] - p.head * 0.55, hh[2] + p.head * 0.35), (p.head * 1.1, p.head * 0.6,
          p.head * 0.45), skin, "head", uv_scale=3.0)
    for side, sx in (("L", 1), ("R", -1)):
        seg(f"upperarm.{side}", 0.055, 0.045, shirt)
        seg(f"forearm.{side}", 0.045, 0.035, skin)
        wh, wt = joints[f"hand.{side}"]
        b.box(((wh[0] + wt[0]) / 2, wh[1], (wh[2] + wt[2]) / 2), (0.05 * g, 0.09 * g, 0.11),
              skin, f"hand.{side}", uv_scale=3.0)
        seg(f"thigh.{side}", 0.08, 0.06, trousers, sides=8)
        seg(f"shin.{side}", 0.06, 0.045, trousers, sides=8)
        fh, ft = joints[f"foot.{side}"]
        b.box(((fh[0] + ft[0]) / 2, (fh[1] + ft[1]) / 2, 0.05), (0.1 * g, abs(ft[1] - fh[1]) + 0.1,
              0.09), shoes, f"foot.{side}", uv_scale=2.0, bevel=0.015)
    if extra is not None:
        extra(b, joints)
    return b


def bodies(name, rig, *args, **kwargs):
    """The body as `body` makes it, as the mesh NAME skinned to `rig`, and beside it its far
    twin NAME_far, which the game shows in its place from afar and casts shadows with."""
    body(name, rig, *args, **kwargs).to_object(name, rig)
    body(name, rig, *args, far=True, **kwargs).to_object(name + "_far", rig)


def eyes(b, joints, p, mat):
    hh, ht = joints["head"]
    for sx in (1, -1):
        b.box((sx * p.head * 0.38, hh[1] - p.head * 0.86, (hh[2] + ht[2]) / 2 + 0.02),
              (p.head * 0.22, 0.02, p.head * 0.12), mat, "head")


# --- clips ----------------------------------------------------------------------------------

def zombie_clips(rig, stride=1.0, menace=1.0):
    """The six clips of a zombie: idle, walk, run and attack loop or play once as the animator
    asks; hit is a short flinch; death falls on the back and holds the last pose."""
    s, m = stride, menace
    arms_out = {"upperarm.L": (-75 * m, 0, 8), "upperarm.R": (-70 * m, 0, -8),
                "forearm.L": (-10, 0, 0), "forearm.R": (-15, 0, 0)}
    clip(rig, "idle", {
        1: {**arms_out, "chest": (12, 0, 0), "head": (10, 0, 8), "hips@": (0, 0, 0)},
        30: {**arms_out, "chest": (16, 0, -3), "head": (18, 0, -10), "hips@": (0, 0, -0.02),
             "upperarm.L": (-68 * m, 0, 12)},
    })
    clip(rig, "walk", {
        1: {**arms_out, "chest": (14, 0, 6), "thigh.L": (-25 * s, 0, 0), "thigh.R": (22 * s, 0, 0),
            "shin.L": (10, 0, 0), "shin.R": (30, 0, 0), "hips@": (0, 0, 0), "head": (15, 0, 10)},
        9: {**arms_out, "chest": (14, 0, 0), "thigh.L": (0, 0, 0), "thigh.R": (0, 0, 0),
            "shin.L": (35, 0, 0), "shin.R": (5, 0, 0), "hips@": (0, 0, 0.03), "head": (18, 0, 0)},
        18: {**arms_out, "chest": (14, 0, -6), "thigh.L": (22 * s, 0, 0),
             "thigh.R": (-25 * s, 0, 0), "shin.L": (30, 0, 0), "shin.R": (10, 0, 0),
             "hips@": (0, 0, 0), "head": (15, 0, -10)},
        27: {**arms_out, "chest": (14, 0, 0), "thigh.L": (0, 0, 0), "thigh.R": (0, 0, 0),
             "shin.L": (5, 0, 0), "shin.R": (35, 0, 0), "hips@": (0, 0, 0.03), "head": (18, 0, 0)},
    })
    reach = {"upperarm.L": (-95 * m, 0, 10), "upperarm.R": (-90 * m, 0, -10)}
    clip(rig, "run", {
        1: {**reach, "chest": (28, 0, 8), "thigh.L": (-45 * s, 0, 0), "thigh.R": (35 * s, 0, 0),
            "shin.L": (15, 0, 0), "shin.R": (60, 0, 0), "hips@": (0, 0, 0)},
        6: {**reach, "chest": (28, 0, 0), "thigh.L": (0, 0, 0), "thigh.R": (0, 0, 0),
            "shin.L": (70, 0, 0), "shin.R": (10, 0, 0), "hips@": (0, 0, 0.06)},
        11: {**reach, "chest": (28, 0, -8), "thigh.L": (35 * s, 0, 0), "thigh.R": (-45 * s, 0, 0),
             "shin.L": (60, 0, 0), "shin.R": (15, 0, 0), "hips@": (0, 0, 0)},
        16: {**reach, "chest": (28, 0, 0), "thigh.L": (0, 0, 0), "thigh.R": (0, 0, 0),
             "shin.L": (10, 0, 0), "shin.R": (70, 0, 0), "hips@": (0, 0, 0.06)},
    })
    clip(rig, "attack", {
        1: {**arms_out, "chest": (10, 0, 0)},
        9: {"upperarm.L": (-160, 0, 20), "upperarm.R": (-165, 0, -20), "forearm.L": (-30, 0, 0),
            "forearm.R": (-30, 0, 0), "chest": (-12, 0, 0), "head": (-10, 0, 0)},
        15: {"upperarm.L": (-40, 0, -15), "upperarm.R": (-35, 0, 15), "forearm.L": (-5, 0, 0),
             "forearm.R": (-5, 0, 0), "chest": (35, 0, 0), "head": (20, 0, 0)},
        27: {**arms_out, "chest": (12, 0, 0)},
    }, loop=False)
    clip(rig, "hit", {
        1: {**arms_out, "chest": (12, 0, 0)},
        4: {"upperarm.L": (-40, 0, 30), "upperarm.R": (-35, 0, -30), "chest": (-25, 0, 10),
            "head": (-30, 0, 15), "spine": (-10, 0, 0)},
        12: {**arms_out, "chest": (12, 0, 0)},
    }, loop=False)
    clip(rig, "death", {
        1: {**arms_out, "chest": (12, 0, 0), "root": (0, 0, 0), "root@": (0, 0, 0)},
        8: {"upperarm.L": (-120, 0, 40), "upperarm.R": (-110, 0, -40), "chest": (-20, 0, 0),
            "head": (-30, 0, 0), "thigh.L": (-30, 0, 0), "shin.L": (50, 0, 0),
            "root": (30, 0, 0), "root@": (0, 0.2, -0.1)},
        20: {"upperarm.L": (-170, 0, 60), "upperarm.R": (-160, 0, -70), "chest": (-5, 0, 0),
             "head": (-10, 0, 25), "thigh.L": (-20, 0, 10), "shin.L": (20, 0, 0),
             "thigh.R": (-5, 0, -10), "root": (88, 0, 0), "root@": (0, 0.35, 0.12)},
        36: {"upperarm.L": (-175, 0, 70), "upperarm.R": (-165, 0, -75), "chest": (0, 0, 0),
             "head": (0, 0, 35), "thigh.L": (-15, 0, 12), "shin.L": (15, 0, 0),
             "thigh.R": (0, 0, -12), "root": (90, 0, 0), "root@": (0, 0.4, 0.12)},
    }, loop=False)


def soldier_clips(rig):
    """The player's avatar: idle, run, crouch and aim, all holding the gun in both hands."""
    hold = {"upperarm.R": (-50, 0, 25), "forearm.R": (-70, 0, 0), "upperarm.L": (-65, 0, -35),
            "forearm.L": (-55, 0, 0)}
    clip(rig, "idle", {
        1: {**hold, "chest": (0, 0, 0), "hips@": (0, 0, 0)},
        40: {**hold, "chest": (3, 0, 0), "hips@": (0, 0, -0.01)},
    })
    clip(rig, "run", {
        1: {**hold, "chest": (12, 0, 4), "thigh.L": (-40, 0, 0), "thigh.R": (30, 0, 0),
            "shin.L": (20, 0, 0), "shin.R": (55, 0, 0), "hips@": (0, 0, 0)},
        6: {**hold, "chest": (12, 0, 0), "thigh.L": (0, 0, 0), "thigh.R": (0, 0, 0),
            "shin.L": (70, 0, 0), "shin.R": (10, 0, 0), "hips@": (0, 0, 0.05)},
        11: {**hold, "chest": (12, 0, -4), "thigh.L": (30, 0, 0), "thigh.R": (-40, 0, 0),
             "shin.L": (55, 0, 0), "shin.R": (20, 0, 0), "hips@": (0, 0, 0)},
        16: {**hold, "chest": (12, 0, 0), "thigh.L": (0, 0, 0), "thigh.R": (0, 0, 0),
             "shin.L": (10, 0, 0), "shin.R": (70, 0, 0), "hips@": (0, 0, 0.05)},
    })
    crouch = {**hold, "hips@": (0, 0, -0.38), "thigh.L": (-80, 0, 5), "shin.L": (100, 0, 0),
              "foot.L": (-20, 0, 0), "thigh.R": (-20, 0, -5), "shin.R": (120, 0, 0),
              "foot.R": (30, 0, 0), "chest": (15, 0, 0)}
    clip(rig, "crouch", {1: crouch, 40: {**crouch, "chest": (18, 0, 0)}})
    aim = {"upperarm.R": (-85, 0, 20), "forearm.R": (-10, 0, 0), "upperarm.L": (-90, 0, -30),
           "forearm.L": (-20, 0, 0), "head": (5, 0, 0)}
    clip(rig, "aim", {1: aim, 30: {**aim, "chest": (2, 0, 0)}})
