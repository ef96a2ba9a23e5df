#pragma once
// Bullet shapes made from collider components, with the entity's scale baked in.
#include <memory>
#include <string>

#include "engine/physics_proxies.h"

namespace dt {

/// What a collider's shape is made from: its fields and the entity's scale.
ShapeKey shapeKeyOf(const Collider& collider);
/// The same for a collider whose key had `kind` before: a collider's kind never changes, and
/// every step asks this of every collider.
ShapeKey shapeKeyOf(const Collider& collider, int kind);

struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;  // null when the fields give no shape
  std::unique_ptr<MeshStorage> mesh;
  std::string error;  // why there is no shape
};

BuiltShape buildShape(const Collider& collider, const ShapeKey& key);

/// The world pose of a collider's shape: its entity's pose moved by the scaled centre. A
/// character mover's capsule always stands upright.
btTransform shapePoseOf(const Collider& collider);
/// The same for a collider whose shape was made from `key`, without asking its type again.
btTransform shapePoseOf(const Collider& collider, const ShapeKey& key);

}  // namespace dt
