#pragma once
// What the physics system keeps for each collider and rigid body that is in the world: the
// Bullet objects made for it and what they were made from, so that changes can be spotted.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/transform_watcher.h"
#include "platform/collider.h"
#include "platform/rigid_body.h"

namespace dt {

class PhysicsSystem;
struct BodyProxy;

/// How a collider takes part.
enum class ColliderRole {
  Out,      ///< Not in the Bullet world (no usable shape yet, or just taken out).
  Static,   ///< Solid, under no body: fixed geometry that follows its entity.
  Trigger,  ///< A trigger under no body.
  Sensor,   ///< A trigger under a body: moves with it but is its own object.
  Part,     ///< Solid and under a body: one child of the body's compound shape.
  Mover,    ///< A character mover's capsule.
};

/// The shape parameters a collider's Bullet shape was built from, in world units.
struct ShapeKey {
  int kind = -1;
  Vec3 dims;
  float extra = 0;
  std::size_t meshSize = 0;
  bool operator==(const ShapeKey&) const = default;
};

/// Copies of a mesh collider's triangles, which a Bullet mesh shape points into.
struct MeshStorage {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

/// A contact of a character mover's move, kept for the collision events of the next step.
struct MoverTouch {
  std::uint64_t other = 0;  // serial of the collider touched
  Vec3 point;
  Vec3 normal;  // facing the mover
};

/// A collider in the world. It watches its entity's transform: the transform holds the first
/// proxy on it, and each proxy the next one on the same transform.
struct ColliderProxy final : TransformWatcher {
  PhysicsSystem* system = nullptr;
  Collider* collider = nullptr;
  std::uint64_t serial = 0;  // activation order: the order pairs and events are reported in
  ColliderRole role = ColliderRole::Out;
  BodyProxy* body = nullptr;  // the body it is part of or a sensor of
  ShapeKey key;
  std::unique_ptr<MeshStorage> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;      // its own object, for every role but Part
  btTransform pose = btTransform::getIdentity();  // world pose last given to Bullet
  // What that pose was worked out from: while both hold, the pose is still right.
  std::uint64_t poseVersion = 0;  // Transform::chainVersion()
  Vec3 poseCenter;
  bool shapeFailed = false;  // the fields give no shape; logged once
  bool queued = false;       // on the system's list of colliders moved since the last sync
  ColliderProxy* nextOnTransform = nullptr;  // the next collider on the same transform
  // Movers only: what the last move touched, and everything touched since the last step.
  std::vector<MoverTouch> lastMoveTouches;
  std::vector<MoverTouch> touchesSinceStep;

  /// Puts this collider and the others on the transform on the system's moved list.
  void transformMoved(Transform& t) override;

  bool isMoving() const {
    return role == ColliderRole::Sensor || role == ColliderRole::Part ||
           role == ColliderRole::Mover;
  }
};

struct BodyProxy {
  RigidBody* body = nullptr;
  std::uint64_t serial = 0;
  std::vector<ColliderProxy*> parts;  // compound child order
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;  // the shape of a body without solid parts
  std::unique_ptr<btRigidBody> rigid;
  bool inWorld = false;
  bool rebuild = true;  // parts changed since the compound was made
  // The settings the Bullet body was made with.
  bool kinematic = false;
  float mass = 0;
  bool gravity = true;
  // What the system last wrote to the component and entity, to tell the game's edits apart.
  Vec3 writtenVelocity;
  Vec3 writtenAngular;
  Vec3 writtenPosition;
  Quat writtenRotation;
  // Velocity as the last step began: what collisions report, since the step's solver has
  // already taken the impact out of the velocity by the time contacts are read.
  Vec3 approachVelocity;
};

/// What a Bullet object's user index says its user pointer is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

}  // namespace dt
