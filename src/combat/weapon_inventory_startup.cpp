// The weapon inventory's start-up additions: the round starts with the gun equipped in the shop,
// and the ammunition readout the inventory clones is handed to the heads-up ammunition panel.
#include <optional>
#include <string>
#include <string_view>

#include "combat/ammoscript.h"
#include "shared/gun_slots.h"
#include "platform/entity.h"
#include "platform/kit/ammo_readout.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "shared/progress_keys.h"

namespace dt {

void WeaponInventory::applyEquippedGun() {
  const std::optional<int> slot =
      gunSlot(world().settings().getInt(progress::kGunValue, progress::kGunValueDefault));
  // A gun index the shop never wrote leaves the weapon the scene chose.
  if (!slot) return;
  firstWeapon = *slot;
  if (WeaponState* gun = weapon(*slot)) {
    gun->haveWeapon = true;
  } else {
    log::warning(entity().path() + ": the weapon order has no weapon in slot " +
                 std::to_string(*slot) + " for the equipped gun");
  }
}

void WeaponInventory::handOverReadout(AmmoReadout& clone) {
  // The kit's weapons also run in scenes without the heads-up panel (tools, kit tests).
  if (ammoclonefind) ammoclonefind->ammotext = &clone;
}

void WeaponInventory::gunenable() {
  if (!weaponOrder.empty() && weaponOrder.front()) weaponOrder.front()->setActive(true);
}

namespace {

const Extension<WeaponInventory> additions([](TypeBuilder<WeaponInventory>& t) {
  t.field("ammoclonefind", &WeaponInventory::ammoclonefind)
      .operation("gunenable", &WeaponInventory::gunenable);
});

}  // namespace

}  // namespace dt
