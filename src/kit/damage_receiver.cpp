#include "platform/kit/damage_receiver.h"

#include "platform/entity.h"
#include "platform/kit/corpse_cleanup.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

void DamageReceiver::onCreated() { startHealth = hitPoints; }

void DamageReceiver::applyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Entity* attacker,
                                 bool isPlayer, bool isExplosion, Entity* hitBody,
                                 float bodyForce) {
  applyDamage(DamageHit{damage, attackDir, attackerPos, attacker, isPlayer, isExplosion, hitBody,
                        bodyForce});
}

void DamageReceiver::applyDamage(const DamageHit& hit) {
  // A corpse takes no more hits: a second death would count and pay the kill twice.
  if (dead) return;
  hitPoints -= reactToHit(hit);
  if (hitPoints > 0) return;
  dead = true;
  die();
}

void DamageReceiver::applyDamage(float amount) {
  applyDamage(amount, {}, {}, nullptr, false, false);
}

void DamageReceiver::die() {
  onDeath();
  if (!removeBody) {
    world().destroy(entity());
    return;
  }
  // The body is this very entity, so it keeps the clone's name that the kill award reads.
  if (auto* corpse = entity().get<CorpseCleanup>()) {
    corpse->bodyStayTime = bodyStayTime;
    corpse->setEnabled(true);
  }
}

static const Registration<DamageReceiver> registration(
    "DamageReceiver", [](TypeBuilder<DamageReceiver>& t) {
      t.field("hitPoints", &DamageReceiver::hitPoints)
          .field("startHealth", &DamageReceiver::startHealth)
          .field("removeBody", &DamageReceiver::removeBody)
          .field("bodyStayTime", &DamageReceiver::bodyStayTime)
          .field("dead", &DamageReceiver::dead);
    });

}  // namespace dt
