#pragma once
// Collision shapes on entities. A collider takes its entity's world pose and scale and its
// entity's layer. It moves with its entity: a collider under no RigidBody is static geometry
// that follows its entity whenever the entity is moved, one under a RigidBody (on its own entity
// or an ancestor) is part of that body. A disabled collider, or one on an inactive entity, is
// out of the world.
#include <vector>

#include "platform/component.h"

namespace dt {

class Collider : public Component {
 public:
  /// Centre of the shape in the entity's own space, metres (scaled with the entity).
  Vec3 center;
  /// A trigger reports overlaps (onTriggerEnter/Stay/Exit) and blocks nothing.
  bool isTrigger = false;
};

/// A box aligned with its entity's axes.
class BoxCollider : public Collider {
 public:
  /// Edge lengths along the entity's x, y and z, metres. [Limit: each >= 0]
  Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  /// Metres, scaled by the largest of the entity's scale factors. [Limit: >= 0]
  float radius = 0.5f;
};

/// A capsule standing along its entity's y axis.
class CapsuleCollider : public Collider {
 public:
  /// Metres, scaled by the larger of the entity's x and z scale. [Limit: >= 0]
  float radius = 0.5f;
  /// Total height including both caps, metres, scaled by the entity's y scale; a height below
  /// twice the radius gives a sphere. [Limit: >= 0]
  float height = 2;
};

/// A fixed triangle mesh, for level geometry. It collides as a surface: a trigger made of a mesh
/// notices what touches its triangles, not what lies wholly inside it. It is always fixed
/// geometry: under a RigidBody it still follows its entity but is no part of the body's motion.
class MeshCollider : public Collider {
 public:
  /// Corner positions in the entity's space, metres.
  std::vector<Vec3> vertices;
  /// Three entries per triangle, each an index into `vertices`. [Limit: count a multiple of 3,
  /// each >= 0 and < the number of vertices]
  std::vector<int> indices;
};

}  // namespace dt
