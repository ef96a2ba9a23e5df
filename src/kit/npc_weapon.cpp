/*
 * Fires instant ray shots from the NPC's eye towards the aim point its brain last stored. The
 * first shot of a burst leaves at once and a routine fires the rest, each one reading the eye and
 * aim point anew. Damage goes to the first hit outside the NPC's own hierarchy, which relies on
 * the ray query listing its hits nearest first.
 */
#include "platform/kit/npc_weapon.h"

#include <cmath>

#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/npc_brain.h"
#include "platform/kit/player_status.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {
namespace {

/// Aim points nearer than this are hit dead on: a strike at arm's length does not miss.
constexpr float kSpreadBeyond = 2.5f;

/// `direction` (unit) turned by a random angle of at most `degrees`, evenly over the cone's disc.
Vec3 spreadOut(Vec3 direction, float degrees, Random& random) {
  // A direction close to vertical is nearly parallel to the up axis, and their cross product would
  // be too short to normalize reliably. The x axis stands in there.
  const Vec3 helper = std::fabs(direction.y) < 0.99f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  const Vec3 side = normalized(cross(helper, direction));
  const Vec3 lift = cross(direction, side);
  // At unit distance a cone of this angle has a radius of tan(degrees), so 45 gives 1 and 5 gives
  // about 0.087. A point on the rim therefore turns the direction by exactly `degrees`.
  const Vec2 offset = random.insideUnitCircle() * std::tan(degrees * kDegToRad);
  return normalized(direction + side * offset.x + lift * offset.y);
}

// The ray starts inside the NPC's own body, so its own colliders, including those on child
// entities, can be among the hits and must not stop the shot.
bool isOnOrBelow(const Entity* hit, const Entity& root) {
  return hit && (hit == &root || hit->isDescendantOf(root));
}

}  // namespace

void NpcWeapon::fire() {
  shoot();
  if (burstShots > 1) startRoutine(finishBurst());
}

Routine NpcWeapon::finishBurst() {
  // Counting starts at 1 because fire() has already taken the first shot. With 3 shots and an
  // interval of 0.1, they leave at about 0, 0.1 and 0.2 seconds.
  for (int shot = 1; shot < burstShots; ++shot) {
    co_await wait(burstInterval);
    // The brain is looked up again after each wait, since it or its target may have gone in the
    // meantime. Losing either ends the whole burst.
    const NpcBrain* brain = get<NpcBrain>();
    if (!brain || !brain->hasLiveTarget()) co_return;
    shoot();
  }
}

void NpcWeapon::shoot() {
  NpcBrain* brain = get<NpcBrain>();
  if (!brain) return;
  const Transform& self = transform();
  const Vec3 eye = self.position() + self.up() * brain->eyeLevel();
  const Vec3 aim = brain->lastKnownAimPoint();
  Vec3 direction = normalized(aim - eye);
  if (distance(eye, aim) > kSpreadBeyond) direction = spreadOut(direction, spread, world().random());
  if (audio && fireSound) audio->playOneShot(fireSound);

  // The two masks are united, so the extra layers can stop or take a shot even where the brain's
  // sight ignores them.
  const LayerMask mask{brain->sightMask().bits | extraHitLayers.bits};
  for (const RayHit& hit : physics(world()).raycastAll(eye, direction, range, mask)) {
    if (isOnOrBelow(hit.entity, entity())) continue;
    // The player is tried first, so something below both kinds of component is damaged once, as
    // the player.
    if (auto* player = hit.entity->getInParent<PlayerStatus>()) {
      player->applyDamage(damage);
    } else if (auto* receiver = hit.entity->getInParent<DamageReceiver>()) {
      receiver->applyDamage(damage, direction, eye, &entity(), false, false, hit.entity, force);
    }
    // The first thing met takes the hit, or stops it.
    return;
  }
}

static const Registration<NpcWeapon> registration("NpcWeapon", [](TypeBuilder<NpcWeapon>& t) {
  t.field("damage", &NpcWeapon::damage)
      .field("range", &NpcWeapon::range)
      .field("spread", &NpcWeapon::spread)
      .field("extraHitLayers", &NpcWeapon::extraHitLayers)
      .field("force", &NpcWeapon::force)
      .field("burstShots", &NpcWeapon::burstShots)
      .field("burstInterval", &NpcWeapon::burstInterval)
      .field("fireSound", &NpcWeapon::fireSound)
      .field("audio", &NpcWeapon::audio)
      .check("range", [](const NpcWeapon& w) {
        return w.range > 0 ? std::string() : std::string("must be above 0");
      })
      .check("burstShots", [](const NpcWeapon& w) {
        return w.burstShots >= 1 ? std::string() : std::string("must be at least 1");
      });
});

}  // namespace dt
