// The weapons' rule in the round: the player starts with the gun equipped in the shop.
#include <optional>
#include <string>

#include "platform/entity.h"
#include "platform/hooks.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "shared/gun_slots.h"
#include "shared/progress_keys.h"

namespace {

struct EquippedGunFirst : dt::WeaponInventory::Hooks {
  void beforeFirstWeapon(dt::WeaponInventory& inventory) const override {
    const std::optional<int> slot = gunSlot(inventory.world().settings().getInt(
        dt::progress::kGunValue, dt::progress::kGunValueDefault));
    // A gun index the shop never wrote leaves the weapon the scene chose.
    if (!slot) return;
    inventory.firstWeapon = *slot;
    if (dt::WeaponState* gun = inventory.weapon(*slot)) {
      gun->haveWeapon = true;
    } else {
      dt::log::warning(inventory.entity().path() + ": the weapon order has no weapon in slot " +
                       std::to_string(*slot) + " for the equipped gun");
    }
  }
};

const dt::HookRegistration<dt::WeaponInventory::Hooks, EquippedGunFirst> equippedGunFirst;

}  // namespace
