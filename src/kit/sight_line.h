#pragma once
// The player's line of sight and the ray queries along it that shots, strikes and the use action
// share. Kit-internal.
#include <optional>
#include <vector>

#include "platform/layer_mask.h"
#include "platform/physics.h"
#include "platform/ray.h"

namespace dt {

class Entity;
class PlayerStatus;

/// From the player's main camera along its forward; from `fallback` when there is no camera.
Ray sightLine(const PlayerStatus* player, const Entity& fallback);

/// Every hit of the ray within `range`, nearest first, leaving out the colliders of `self` and
/// of everything under it: the player's capsule and weapons never stop the player's own shots.
std::vector<RayHit> hitsOutside(Entity& self, const Ray& ray, float range, LayerMask mask,
                                bool includeTriggers);

/// The nearest solid one of those hits, if any.
std::optional<RayHit> firstHitOutside(Entity& self, const Ray& ray, float range, LayerMask mask);

}  // namespace dt
