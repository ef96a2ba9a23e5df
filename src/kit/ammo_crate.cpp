/*
 * Refills one numbered weapon of a player who touches the crate or for whom pickUp() is called.
 * Both ways end in pickUp(PlayerStatus&), which finds the inventory, checks that the weapon has
 * room, adds the rounds and may destroy the crate. The overload without an argument takes the
 * first active player in the world's list and reports false when there is none.
 */
#include "platform/kit/ammo_crate.h"

#include <algorithm>

#include "platform/entity.h"
#include "platform/hooks.h"
#include "platform/kit/player_status.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

namespace {

PlayerStatus* scenePlayer(World& world) {
  for (Entity* e : world.entities()) {
    if (auto* p = e->get<PlayerStatus>(); p && e->activeInHierarchy()) return p;
  }
  return nullptr;
}

WeaponInventory* inventoryOf(PlayerStatus& player) {
  if (player.weaponObj) {
    if (auto* inv = player.weaponObj->getInChildren<WeaponInventory>(true)) return inv;
  }
  return player.entity().getInChildren<WeaponInventory>(true);
}

}  // namespace

void AmmoCrate::onCreated() {
  // The kit itself needs no set-up: the weapon is looked up by number at the moment of pickup.
  HookList<Hooks>::each([this](const Hooks& hooks) { hooks.onCreated(*this); });
}

void AmmoCrate::onTriggerEnter(Entity& other) {
  if (auto* player = other.getInParent<PlayerStatus>()) pickUp(*player);
}

bool AmmoCrate::pickUp() {
  PlayerStatus* player = scenePlayer(world());
  return player && pickUp(*player);
}

bool AmmoCrate::pickUp(PlayerStatus& player) {
  if (entity().isDestroyed()) return false;  // taken already this frame
  WeaponInventory* inventory = inventoryOf(player);
  WeaponState* weapon = inventory ? inventory->weapon(weaponNumber) : nullptr;
  // Refusing before anything changes leaves the crate in the world for a later try when the weapon
  // is missing or full.
  if (!weapon || weapon->ammo >= weapon->maxAmmo) return false;
  // What exceeds the limit is lost: 80 rounds plus 30 with a maximum of 90 gives 90.
  weapon->ammo = std::min(weapon->maxAmmo, weapon->ammo + ammoToAdd);
  if (removeOnPickup) world().destroy(entity());
  return true;
}

static const Registration<AmmoCrate> registration("AmmoCrate", [](TypeBuilder<AmmoCrate>& t) {
  t.field("weaponNumber", &AmmoCrate::weaponNumber)
      .field("ammoToAdd", &AmmoCrate::ammoToAdd)
      .field("removeOnPickup", &AmmoCrate::removeOnPickup)
      .field("gunvalue", &AmmoCrate::gunvalue)
      .field("gernadepick", &AmmoCrate::gernadepick);
});

}  // namespace dt
