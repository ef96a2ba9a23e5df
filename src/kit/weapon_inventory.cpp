/*
 * Keeps weapons in numbered slots with one selected at a time, and turns input presses into calls
 * on that one. The first frame numbers the weapons, hides the slots, selects a starting weapon and
 * clones the ammo readout; each later frame handles switching, reloading, firing and striking,
 * then copies the counts to the readout. A weapon's weaponNumber is its index in weaponOrder, on
 * which slotOf and selectNext rely. switchTime is read back by WeaponState, which holds fire for a
 * while after a switch.
 */
#include "platform/kit/weapon_inventory.h"

#include "platform/entity.h"
#include "platform/hooks.h"
#include "platform/kit/ammo_readout.h"
#include "platform/kit/input_state.h"
#include "platform/kit/player_status.h"
#include "platform/kit/weapon_state.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

WeaponState* WeaponInventory::weapon(int weaponNumber) const {
  if (weaponNumber < 0 || weaponNumber >= static_cast<int>(weaponOrder.size())) return nullptr;
  Entity* e = weaponOrder[static_cast<std::size_t>(weaponNumber)].get();
  // Inactive entities are searched too, because a slot is hidden until its weapon is selected.
  return e ? e->getInChildren<WeaponState>(true) : nullptr;
}

void WeaponInventory::onFirstFrame() {
  // The game may choose firstWeapon and give the player its weapon first.
  HookList<Hooks>::each([this](const Hooks& hooks) { hooks.beforeFirstWeapon(*this); });

  if (!player) player = entity().getInParent<PlayerStatus>();
  if (!input && player) input = player->get<InputState>();
  for (std::size_t i = 0; i < weaponOrder.size(); ++i) {
    if (!weaponOrder[i]) continue;
    if (WeaponState* w = weapon(static_cast<int>(i))) {
      w->weaponNumber = static_cast<int>(i);
      w->inventory = this;
    }
    weaponOrder[i]->setActive(false);
  }
  // firstWeapon may be out of range, empty or not owned yet. Then the lowest numbered weapon the
  // player has is taken, if there is one.
  if (!selectWeapon(firstWeapon)) {
    for (std::size_t i = 0; i < weaponOrder.size() && !currentWeapon; ++i) {
      selectWeapon(static_cast<int>(i));
    }
  }

  if (ammoReadoutTemplate) {
    const Entity& t = *ammoReadoutTemplate;
    Entity& clone = world().instantiate(t, t.transform().position(), t.transform().rotation(),
                                        readoutParent.get());
    clone.setActive(true);
    readout_ = clone.getInChildren<AmmoReadout>(true);
    // The kit's weapons also run in scenes without a heads-up panel (tools, kit tests).
    if (readout_ && ammoclonefind) ammoclonefind->takeAmmoReadout(*readout_);
  }
  updateReadout();
}

void WeaponInventory::gunenable() {
  if (!weaponOrder.empty() && weaponOrder.front()) weaponOrder.front()->setActive(true);
}

// A weapon whose number leads to some other weapon, or to none, is not in the list; its own entity
// then stands in for the slot.
Entity* WeaponInventory::slotOf(const WeaponState& w) const {
  WeaponState* listed = weapon(w.weaponNumber);
  return listed == &w ? weaponOrder[static_cast<std::size_t>(w.weaponNumber)].get() : &w.entity();
}

// Both checks come before anything is hidden, so a refusal leaves the current weapon in hand.
// Selecting the weapon already held succeeds and restarts switchTime.
bool WeaponInventory::selectWeapon(int weaponNumber) {
  WeaponState* next = weapon(weaponNumber);
  if (!next || !next->haveWeapon) return false;
  if (currentWeapon && currentWeapon != next) slotOf(*currentWeapon)->setActive(false);
  // The weapon may sit below its slot entity: show both.
  slotOf(*next)->setActive(true);
  next->entity().setActive(true);
  currentWeapon = next;
  switchTime = world().time().gameTime;
  return true;
}

void WeaponInventory::selectNext() {
  int count = static_cast<int>(weaponOrder.size());
  int from = currentWeapon ? currentWeapon->weaponNumber : -1;
  for (int step = 1; step <= count; ++step) {
    // Wraps around: with 3 slots, going on from slot 2 gives slot 0. With nothing selected, from
    // is -1 and the search starts at slot 0.
    int n = ((from + step) % count + count) % count;
    // A full lap found no other weapon to take, so the selection and switchTime stay as they were.
    if (n == from) return;
    if (selectWeapon(n)) return;
  }
}

void WeaponInventory::onFrame() {
  if (currentWeapon && input) {
    if (input->selectNextPress) selectNext();
    // Taken after selectNext, so the remaining presses of this frame go to the newly selected
    // weapon.
    WeaponState& w = *currentWeapon;
    if (input->reloadPress) w.reload();
    if (input->fireHold) w.fire();
    if (input->meleePress) w.strike();
    // An empty magazine refills by itself while spare rounds last.
    if (!w.isMelee && w.bulletsLeft <= 0 && w.ammo > 0) w.reload();
  }
  updateReadout();
}

void WeaponInventory::updateReadout() {
  if (!readout_) return;
  readout_->ammoGui = currentWeapon ? currentWeapon->bulletsLeft : 0;
  readout_->ammoGui2 = currentWeapon ? currentWeapon->ammo : 0;
}

static const Registration<WeaponInventory> registration(
    "WeaponInventory", [](TypeBuilder<WeaponInventory>& t) {
      t.field("weaponOrder", &WeaponInventory::weaponOrder)
          .field("firstWeapon", &WeaponInventory::firstWeapon)
          .field("currentWeapon", &WeaponInventory::currentWeapon)
          .field("switchTime", &WeaponInventory::switchTime)
          .field("offhandThrowActive", &WeaponInventory::offhandThrowActive)
          .field("ammoReadoutTemplate", &WeaponInventory::ammoReadoutTemplate)
          .field("readoutParent", &WeaponInventory::readoutParent)
          .field("input", &WeaponInventory::input)
          .field("player", &WeaponInventory::player)
          .field("ammoclonefind", &WeaponInventory::ammoclonefind)
          .operation("selectNext", &WeaponInventory::selectNext)
          .operation("gunenable", &WeaponInventory::gunenable)
          .templateHolds<AmmoReadout>("ammoReadoutTemplate", &WeaponInventory::ammoReadoutTemplate);
    });

}  // namespace dt
