// The crates' rule in the round: a crate refills the gun equipped in the shop, a grenade crate
// always the grenade.
#include <optional>

#include "platform/hooks.h"
#include "platform/kit/ammo_crate.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "shared/gun_slots.h"
#include "shared/progress_keys.h"

namespace {

struct EquippedGunCrate : dt::AmmoCrate::Hooks {
  void onCreated(dt::AmmoCrate& crate) const override {
    crate.gunvalue =
        crate.world().settings().getInt(dt::progress::kGunValue, dt::progress::kGunValueDefault);
    if (crate.gernadepick) {
      crate.weaponNumber = kGrenadeWeaponNumber;
    } else if (const std::optional<int> slot = gunSlot(crate.gunvalue)) {
      crate.weaponNumber = *slot;
    }
  }
};

const dt::HookRegistration<dt::AmmoCrate::Hooks, EquippedGunCrate> equippedGun;

}  // namespace
