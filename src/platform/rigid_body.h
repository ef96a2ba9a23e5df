#pragma once
// Makes its entity's colliders, and those of descendants without a RigidBody of their own, one
// moving body. A simulated body is moved by the physics step, which writes its pose back to the
// entity after each step; a kinematic body is moved only by moving its entity and pushes
// simulated bodies out of its way.
#include "platform/component.h"

namespace dt {

class RigidBody : public Component {
 public:
  /// Kilograms. [Limit: > 0]
  float mass = 1;
  /// Moved by its entity instead of by the simulation.
  bool isKinematic = false;
  /// Falls under the world's gravity (simulated bodies only).
  bool useGravity = true;
  /// World-space velocity, metres per second. For a simulated body the step writes it back;
  /// setting it between steps changes the body's motion. A kinematic body reports the velocity
  /// of its last move.
  Vec3 velocity;
  /// World-space turn rate about each axis, degrees per second; as `velocity`.
  Vec3 angularVelocity;
  /// Damping of the velocity, per second: velocity shrinks by the factor e^(-drag) each second.
  /// [Limit: >= 0]
  float drag = 0;
  /// Damping of the turn rate, per second, as `drag`. [Limit: >= 0]
  float angularDrag = 0.05f;
};

}  // namespace dt
