#pragma once
// The player of kit_world.h with a weapon holder under the camera and weapons in its order.
#include <vector>

#include "kit_world.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/registry.h"

namespace dt::kit_test {

/// A damage receiver that remembers the hits it was dealt.
class RecordingReceiver : public DamageReceiver {
 public:
  std::vector<DamageHit> hits;

 protected:
  float reactToHit(const DamageHit& hit) override {
    hits.push_back(hit);
    return hit.damage;
  }
};

class WeaponTest : public KitWorldTest {
 protected:
  void SetUp() override {
    KitWorldTest::SetUp();
    makePlayer();
    weapons = &world.createEntity("Weapons");
    weapons->setParent(camera, false);
    inventory = weapons->add<WeaponInventory>();
    player->weaponObj = weapons;
  }

  /// A weapon in the next slot of the order, ready at once after a switch.
  WeaponState& addWeapon(bool have = true) {
    Entity& e = world.createEntity("weapon" + std::to_string(inventory->weaponOrder.size()));
    e.setParent(weapons, false);
    auto* w = e.add<WeaponState>();
    w->haveWeapon = have;
    w->readyTime = 0;
    inventory->weaponOrder.push_back(&e);
    return *w;
  }

  /// A receiver with a body box centred `distance` metres ahead of the eye.
  RecordingReceiver& target(float distance, float hitPoints = 100) {
    Entity& e = box("target", {0, kEye, distance});
    auto* r = e.add<RecordingReceiver>();
    r->hitPoints = hitPoints;
    return *r;
  }

  Entity* weapons = nullptr;
  WeaponInventory* inventory = nullptr;
};

}  // namespace dt::kit_test
