/*
 * Counts down from activation and then damages what lies within the blast radius, before
 * destroying its own entity. The countdown runs as a routine in game time, and explode() can also
 * be called directly to set it off early.
 */
#include "platform/kit/grenade_fuse.h"

#include "platform/entity.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/player_status.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

void GrenadeFuse::onActivated() {
  armedAt_ = world().time().gameTime;
  startRoutine(countdown());
}

Routine GrenadeFuse::countdown() {
  // fuseTime is read every frame, so a thrower that sets it just after activation still counts.
  while (world().time().gameTime < armedAt_ + fuseTime) co_await nextFrame();
  explode();
}

void GrenadeFuse::explode() {
  if (exploded) return;
  // Set before any damage goes out, so a further call, be it from the countdown or from something
  // the blast sets off, does nothing.
  exploded = true;
  Vec3 centre = transform().position();
  bool byPlayer = thrower && thrower->get<PlayerStatus>();
  for (Entity* e : world().entities()) {
    if (!e->activeInHierarchy() || e == &entity()) continue;
    Vec3 offset = e->transform().position() - centre;
    float d = length(offset);
    // A radius of 0 skips every entity here, so the division below never has a zero divisor.
    if (d >= blastRadius) continue;
    // Damage falls evenly with distance: with blastDamage 100 and blastRadius 10, a target 2.5
    // away takes 75.
    float amount = blastDamage * (1 - d / blastRadius);
    if (auto* receiver = e->get<DamageReceiver>()) {
      receiver->applyDamage(amount, normalized(offset), centre, thrower.get(), byPlayer, true, e,
                            force);
    }
    if (auto* player = e->get<PlayerStatus>()) player->applyDamage(amount);
  }
  world().destroy(entity());
}

static const Registration<GrenadeFuse> registration("GrenadeFuse", [](TypeBuilder<GrenadeFuse>& t) {
  t.field("fuseTime", &GrenadeFuse::fuseTime)
      .field("blastRadius", &GrenadeFuse::blastRadius)
      .field("blastDamage", &GrenadeFuse::blastDamage)
      .field("force", &GrenadeFuse::force)
      .field("thrower", &GrenadeFuse::thrower)
      .field("exploded", &GrenadeFuse::exploded)
      .operation("explode", &GrenadeFuse::explode);
});

}  // namespace dt
