/*
 * Offsets the weapon from its rest position each frame, opposite to the look movement, and adds
 * the jump dip from the sights. Without a look input the sway eases back to zero.
 */
#include "platform/kit/weapon_sway.h"

#include <algorithm>

#include "platform/entity.h"
#include "platform/kit/aim_sights.h"
#include "platform/kit/look_input.h"
#include "platform/registry.h"
#include "platform/smoothing.h"
#include "platform/world.h"

namespace dt {

void WeaponSway::onFirstFrame() {
  if (!look) look = entity().getInParent<LookInput>();
  if (!sights) sights = entity().getInParent<AimSights>();
  // Captured once, so each frame's offset starts from the same point and never accumulates.
  rest_ = transform().localPosition();
}

void WeaponSway::onFrame() {
  float k = world().time().deltaTime * swaySmoothing;
  // The weapon lags the turn: it moves against it.
  float side = look ? std::clamp(-look->lookDeltaX * swayAmount, -maxSway, maxSway) : 0.0f;
  // With swayAmount 0.02 and maxSway 0.03, a delta of 2 gives -0.04, held at -0.03; maxSway must
  // not be negative.
  float raise = look ? std::clamp(-look->lookDeltaY * swayAmount, -maxSway, maxSway) : 0.0f;
  localSide = lerp(localSide, side, k);
  localRaise = lerp(localRaise, raise, k);
  float dip = sights ? sights->jumpDip : 0.0f;
  // The dip joins after the smoothing, so it acts at once.
  transform().setLocalPosition(rest_ + Vec3{localSide, localRaise + dip, 0});
}

static const Registration<WeaponSway> registration("WeaponSway", [](TypeBuilder<WeaponSway>& t) {
  using W = WeaponSway;
  t.field("swayAmount", &W::swayAmount)
      .field("maxSway", &W::maxSway)
      .field("swaySmoothing", &W::swaySmoothing)
      .field("localSide", &W::localSide)
      .field("localRaise", &W::localRaise)
      .field("look", &W::look)
      .field("sights", &W::sights);
});

}  // namespace dt
