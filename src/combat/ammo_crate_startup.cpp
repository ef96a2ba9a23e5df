// The ammunition crate's start-up addition: a crate refills the gun equipped in the shop, a
// grenade crate always the grenade.
#include <optional>
#include <string_view>

#include "shared/gun_slots.h"
#include "platform/entity.h"
#include "platform/kit/ammo_crate.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "shared/progress_keys.h"

namespace dt {

void AmmoCrate::readEquippedGun() {
  gunvalue = world().settings().getInt(progress::kGunValue, progress::kGunValueDefault);
  if (gernadepick) {
    weaponNumber = kGrenadeWeaponNumber;
  } else if (const std::optional<int> slot = gunSlot(gunvalue)) {
    weaponNumber = *slot;
  }
}

namespace {

const Extension<AmmoCrate> additions([](TypeBuilder<AmmoCrate>& t) {
  t.field("gunvalue", &AmmoCrate::gunvalue).field("gernadepick", &AmmoCrate::gernadepick);
});

}  // namespace

}  // namespace dt
