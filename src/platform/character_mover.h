#pragma once
// The player's body: a capsule standing on its entity's y axis that is moved by displacement,
// not by forces. It walks along the ground, slides along walls, climbs ledges up to stepOffset,
// stops at ceilings and at slopes steeper than slopeLimit, and tells what it touched.
//
// A move goes in three phases: up (the rising part of the displacement, plus the step allowance
// while grounded), across (sliding along whatever it meets) and down (the falling part, giving
// back the step allowance and keeping to the ground when walking down a slope or stairs). A step
// that would end on a surface too steep to stand on is not taken.
//
// Other bodies, queries and triggers see the capsule as a collider; it is never a trigger.
// Touching a collider during a move counts as a collision with it: both entities get
// onCollision once when the touching begins, delivered with the next physics step's events.
#include <cstdint>

#include "platform/collider.h"

namespace dt {

enum class CollisionFlags : std::uint8_t {
  None = 0,
  Sides = 1,  ///< Touched something beside the capsule (a wall, the face of a tall ledge).
  Above = 2,  ///< Touched something above (a ceiling).
  Below = 4,  ///< Stands on ground no steeper than slopeLimit.
};

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterMover : public Collider {
 public:
  /// Metres. [Limit: > 0]
  float radius = 0.5f;
  /// Total height including both caps, metres. [Limit: >= 2 * radius]
  float height = 2;
  /// Tallest ledge the mover climbs without jumping, metres. [Limit: >= 0 and <= height]
  float stepOffset = 0.3f;
  /// Steepest ground it stands on, degrees from level. [Limit: 0 to 90]
  float slopeLimit = 45;
  /// Gap kept between the capsule and what it touches, metres. [Limit: > 0]
  float skinWidth = 0.02f;

  /// Moves the entity by `displacement` (world metres) as far as the world lets it, and reports
  /// what it touched. Out of the world (disabled or inactive) it moves nothing.
  CollisionFlags move(Vec3 displacement);

  /// Walks at `horizontalVelocity` (metres per second; its y is ignored) for `seconds` under
  /// gravity, using and updating verticalSpeed(): landing or standing on ground stops the fall,
  /// a ceiling stops the rise.
  CollisionFlags moveWithGravity(Vec3 horizontalVelocity, float seconds);
  /// Leaves the ground at `speed` metres per second upwards with the next moveWithGravity;
  /// false (and nothing changes) when not grounded.
  bool jump(float speed);

  /// Metres per second, up positive; the fall or rise that moveWithGravity carries on.
  float verticalSpeed() const { return verticalSpeed_; }
  void setVerticalSpeed(float speed) { verticalSpeed_ = speed; }

  /// The last move ended standing on ground.
  bool isGrounded() const { return any(flags_ & CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return flags_; }
  /// Displacement of the last move actually made, over the frame time it was made in, metres
  /// per second (zero when the frame time was zero).
  Vec3 velocity() const { return velocity_; }

 private:
  CollisionFlags flags_ = CollisionFlags::None;
  float verticalSpeed_ = 0;
  Vec3 velocity_;
};

}  // namespace dt
