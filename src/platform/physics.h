#pragma once
// The physics role: queries against the colliders of one world, and switching off collisions
// between two colliders. Bodies, triggers and collision events are driven by the world's fixed
// steps (see world.h); the components are in collider.h, rigid_body.h and character_mover.h.
//
// Queries see the world as it is at the moment of the call: colliders whose entities were moved
// since the last step are where their entities are now, and colliders of entities marked for
// destruction are never returned.
#include <limits>
#include <optional>
#include <vector>

#include "platform/layer_mask.h"
#include "platform/math.h"
#include "platform/ray.h"

namespace dt {

class Entity;
class World;
class Collider;

/// Gravity of every world, metres per second squared, pointing down (-y).
inline constexpr float kGravity = 9.81f;

/// Entities on this layer are passed over by queries made with the default mask, so a body can
/// stay out of its own sight lines (the player's capsule under the player's camera).
inline constexpr int kIgnoreQueriesLayer = 2;
/// Every layer but kIgnoreQueriesLayer.
inline constexpr LayerMask kDefaultQueryLayers{~(1u << kIgnoreQueriesLayer)};

/// A query length without end. Rays are in practice cut at kMaxQueryDistance.
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();
/// The longest distance a query reaches, metres.
inline constexpr float kMaxQueryDistance = 100000;

struct RayHit {
  Entity* entity = nullptr;      ///< The entity the hit collider sits on.
  Collider* collider = nullptr;  ///< The collider hit.
  Vec3 point;                    ///< World position of the hit, metres.
  Vec3 normal;                   ///< Unit surface normal at the hit, facing the query.
  float distance = 0;            ///< From the origin to the hit along the direction, metres.
};

class Physics {
 public:
  virtual ~Physics() = default;

  /// The nearest collider on a layer of `mask` that the ray meets within `maxDistance`. The
  /// direction need not be unit length; a zero direction meets nothing. A collider that the
  /// ray starts inside is not met. Triggers count only with `includeTriggers`.
  virtual std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kUnlimited,
                                        LayerMask mask = kDefaultQueryLayers,
                                        bool includeTriggers = false) = 0;
  /// Every collider the ray meets, one hit each (its nearest), nearest first.
  virtual std::vector<RayHit> raycastAll(Vec3 origin, Vec3 direction,
                                         float maxDistance = kUnlimited,
                                         LayerMask mask = kDefaultQueryLayers,
                                         bool includeTriggers = false) = 0;
  /// The first collider a sphere of `radius` meets when swept from `origin` along `direction`
  /// (normalised here) for up to `maxDistance`. The hit's distance is how far the sphere's
  /// centre travelled; its point is where the sphere touches. Colliders that the sphere
  /// overlaps where it starts are not met.
  virtual std::optional<RayHit> sphereCast(Vec3 origin, float radius, Vec3 direction,
                                           float maxDistance = kUnlimited,
                                           LayerMask mask = kDefaultQueryLayers,
                                           bool includeTriggers = false) = 0;
  /// The first collider on the segment from `from` to `to`: a ray cast of the segment's length.
  virtual std::optional<RayHit> lineCast(Vec3 from, Vec3 to, LayerMask mask = kDefaultQueryLayers,
                                         bool includeTriggers = false) = 0;

  /// Switches collisions between the two colliders off (or on again). Bodies pass through each
  /// other, the character mover walks through, and neither gets collision or trigger events
  /// from the other; queries still see both. Holds while both colliders exist.
  virtual void ignoreCollision(Collider& a, Collider& b, bool ignore = true) = 0;
  virtual bool isIgnoringCollision(const Collider& a, const Collider& b) const = 0;

  /// The ray from the camera on `camera` (see camera.h) through a screen point, in pixels from
  /// the top left of a screen `screenSize` pixels across. An entity without a Camera is taken
  /// as one with the default field of view and clip planes.
  virtual Ray screenPointToRay(const Entity& camera, Vec2 screenPoint, Vec2 screenSize) const = 0;
};

/// The physics of `world`; it exists for as long as the world does.
Physics& physics(World& world);

}  // namespace dt
