/*
 * Turns the player's view into a ray and filters what a physics raycast along it meets;
 * firstHitOutside is the front entry of hitsOutside asked without triggers.
 */
#include "kit/sight_line.h"

#include "platform/entity.h"
#include "platform/kit/player_status.h"

namespace dt {

Ray sightLine(const PlayerStatus* player, const Entity& fallback) {
  const Entity& eye = player && player->mainCamera ? *player->mainCamera : fallback;
  return Ray{eye.transform().position(), normalized(eye.transform().forward())};
}

std::vector<RayHit> hitsOutside(Entity& self, const Ray& ray, float range, LayerMask mask,
                                bool includeTriggers) {
  std::vector<RayHit> hits =
      physics(self.world()).raycastAll(ray.origin, ray.direction, range, mask, includeTriggers);
  // Erasing keeps the order of the hits that stay. Hits without an entity go too, so callers may
  // dereference hit.entity unchecked.
  std::erase_if(hits, [&self](const RayHit& h) {
    return !h.entity || h.entity == &self || h.entity->isDescendantOf(self);
  });
  return hits;
}

std::optional<RayHit> firstHitOutside(Entity& self, const Ray& ray, float range, LayerMask mask) {
  std::vector<RayHit> hits = hitsOutside(self, ray, range, mask, false);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

}  // namespace dt
