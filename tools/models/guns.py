"""The player's weapons, built once for both uses: alone (the shop's turntable, a crate's weapon)
and held by the first-person arms. A gun points along -Y (the engine's forward once exported),
its grip at the origin; an empty named "muzzle" marks where shots and the flash leave it."""

from modelkit import empty, material, metal_painter, wood_painter


def _materials():
    return {
        "steel": material("gun_steel", painter=metal_painter((0.17, 0.18, 0.2), 51, rust=0.05),
                          roughness=0.45, metallic=0.8),
        "dark": material("gun_polymer", color=(0.08, 0.08, 0.09), roughness=0.7),
        "wood": material("gun_wood", painter=wood_painter((0.45, 0.27, 0.13), 52)),
        "olive": material("gun_olive", painter=metal_painter((0.28, 0.33, 0.2), 53, rust=0.1),
                          roughness=0.6),
        "blade": material("gun_blade", painter=metal_painter((0.75, 0.77, 0.8), 54, rust=0.02),
                          roughness=0.3, metallic=0.9),
        "glass": material("gun_glass", color=(0.1, 0.2, 0.3), roughness=0.1),
    }


def _pistol(b, m, bone):
    b.box((0, -0.06, 0.085), (0.03, 0.19, 0.035), m["steel"], bone, bevel=0.004)  # slide
    b.box((0, -0.05, 0.06), (0.028, 0.16, 0.025), m["dark"], bone)               # frame
    b.box((0, 0.0, 0.0), (0.028, 0.045, 0.11), m["dark"], bone, rot=(-12, 0, 0))  # grip
    return (0, -0.16, 0.085)


def _smg(b, m, bone):
    b.box((0, -0.1, 0.07), (0.045, 0.3, 0.06), m["steel"], bone, bevel=0.005)
    b.cylinder((0, -0.3, 0.075), 0.012, 0.12, m["steel"], bone, rot=(90, 0, 0))
    b.box((0, -0.08, -0.02), (0.03, 0.04, 0.14), m["dark"], bone)                 # magazine
    b.box((0, 0.03, 0.0), (0.03, 0.045, 0.1), m["dark"], bone, rot=(-15, 0, 0))
    b.box((0, 0.13, 0.06), (0.02, 0.16, 0.02), m["steel"], bone)                  # wire stock
    return (0, -0.36, 0.075)


def _shotgun(b, m, bone):
    b.cylinder((0, -0.38, 0.08), 0.016, 0.6, m["steel"], bone, rot=(90, 0, 0))   # barrel
    b.cylinder((0, -0.35, 0.05), 0.022, 0.22, m["wood"], bone, rot=(90, 0, 0))   # pump
    b.box((0, -0.02, 0.065), (0.045, 0.2, 0.06), m["steel"], bone, bevel=0.005)
    b.box((0, 0.22, 0.03), (0.04, 0.3, 0.08), m["wood"], bone, rot=(8, 0, 0), bevel=0.008)
    return (0, -0.68, 0.08)


def _rifle(b, m, bone):
    b.box((0, -0.08, 0.07), (0.05, 0.32, 0.07), m["olive"], bone, bevel=0.006)
    b.cylinder((0, -0.38, 0.08), 0.013, 0.3, m["steel"], bone, rot=(90, 0, 0))
    b.box((0, -0.28, 0.07), (0.055, 0.16, 0.06), m["dark"], bone)                 # handguard
    b.box((0, -0.1, -0.03), (0.03, 0.06, 0.14), m["dark"], bone, rot=(12, 0, 0))  # magazine
    b.box((0, 0.03, 0.0), (0.03, 0.045, 0.1), m["dark"], bone, rot=(-15, 0, 0))
    b.box((0, 0.22, 0.05), (0.04, 0.24, 0.09), m["olive"], bone, bevel=0.006)
    b.box((0, -0.05, 0.12), (0.015, 0.12, 0.025), m["dark"], bone)                # carry rail
    return (0, -0.53, 0.08)


def _sniper(b, m, bone):
    b.box((0, -0.05, 0.06), (0.05, 0.36, 0.065), m["olive"], bone, bevel=0.006)
    b.cylinder((0, -0.5, 0.075), 0.014, 0.55, m["steel"], bone, rot=(90, 0, 0))
    b.cylinder((0, -0.06, 0.14), 0.025, 0.3, m["dark"], bone, rot=(90, 0, 0))     # scope
    b.cylinder((0, -0.215, 0.14), 0.03, 0.03, m["glass"], bone, rot=(90, 0, 0))
    b.box((0, 0.03, 0.0), (0.03, 0.045, 0.1), m["dark"], bone, rot=(-15, 0, 0))
    b.box((0, 0.26, 0.04), (0.045, 0.3, 0.1), m["olive"], bone, rot=(5, 0, 0), bevel=0.008)
    return (0, -0.78, 0.075)


def _knife(b, m, bone):
    b.box((0, 0.0, 0.0), (0.028, 0.11, 0.035), m["dark"], bone, bevel=0.005)      # handle
    b.box((0, -0.06, 0.0), (0.05, 0.015, 0.05), m["steel"], bone)                  # guard
    b.box((0, -0.16, 0.004), (0.006, 0.19, 0.035), m["blade"], bone)
    return (0, -0.26, 0.0)


def _grenade(b, m, bone):
    b.ball((0, 0, 0), (0.04, 0.04, 0.055), m["olive"], bone, subdivisions=2)
    b.cylinder((0, 0, 0.062), 0.015, 0.02, m["steel"], bone)
    b.box((0.02, 0, 0.05), (0.01, 0.012, 0.05), m["steel"], bone, rot=(0, 20, 0))  # lever
    return (0, 0, 0.08)


WEAPONS = {"pistol": _pistol, "smg": _smg, "shotgun": _shotgun, "rifle": _rifle,
           "sniper": _sniper, "knife": _knife, "gernade": _grenade}


def build(name, builder, bone=None):
    """Adds weapon `name`'s parts to the builder; returns its muzzle point."""
    return WEAPONS[name](builder, _materials_cache(), bone)


_cache = {}


def _materials_cache():
    if "m" not in _cache:
        _cache["m"] = _materials()
    return _cache["m"]


def muzzle(point, parent=None):
    return empty("muzzle", point, parent)
