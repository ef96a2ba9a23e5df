"""Weapons on their own: blender -b -P gun.py [-- WEAPON...] (every weapon when none is named)."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import guns  # noqa: E402
import modelkit  # noqa: E402

args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
names = [a for a in args if a in guns.WEAPONS] or list(guns.WEAPONS)
for name in names:
    modelkit.reset()
    guns._cache.clear()
    b = modelkit.Builder()
    point = guns.build(name, b)
    obj = b.to_object("gun_" + name)
    guns.muzzle(point, obj)
    modelkit.export("gun_" + name)
