/*
 * Checks how a crate tops up one weapon's ammo and when it disappears. Most tests call pickUp or
 * the trigger handler directly, while the last goes through the player's aim and use input. The
 * weapons are set up anew for each test with 10 of at most 100 rounds.
 */
#include "platform/kit/ammo_crate.h"

#include <gtest/gtest.h>

#include "weapon_fixture.h"

namespace dt::kit_test {
namespace {

class AmmoCrateTest : public WeaponTest {
 protected:
  void SetUp() override {
    WeaponTest::SetUp();
    // Weapons are numbered 0 to 3 in the order added, and only number 3 is not carried.
    for (int i = 0; i < 4; ++i) {
      WeaponState& w = addWeapon(i != 3);
      w.ammo = 10;
      w.maxAmmo = 100;
    }
    frames(1);
  }

  // The default place is at eye height, 2 m straight ahead, so the crate lies under the player's
  // aim without any turning.
  AmmoCrate& crate(int weaponNumber, int ammoToAdd, Vec3 at = {0, kEye, 2}) {
    Entity& e = box("crate", at, {0.5f, 0.5f, 0.5f});
    auto* c = e.add<AmmoCrate>();
    c->weaponNumber = weaponNumber;
    c->ammoToAdd = ammoToAdd;
    return *c;
  }
  int ammoOf(int weaponNumber) { return inventory->weapon(weaponNumber)->ammo; }
};

struct RefillCase {
  const char* what;
  int weaponNumber;
  int ammoBefore;
  int ammoToAdd;
  bool added;
  int ammoAfter;
};

// The capped case is 90 + 30 = 120, held at 100. A crate goes only if it added something, so one
// offered to a full weapon stays.
TEST_F(AmmoCrateTest, PickupRefillsTheWeaponWithTheCratesNumberUpToItsMaximum) {
  const RefillCase cases[] = {
      {"plain refill", 2, 10, 30, true, 40},
      {"capped", 1, 90, 30, true, 100},
      {"already full", 1, 100, 30, false, 100},
      {"weapon not carried", 3, 10, 30, true, 40},
  };
  for (const RefillCase& c : cases) {
    SCOPED_TRACE(c.what);
    inventory->weapon(c.weaponNumber)->ammo = c.ammoBefore;
    AmmoCrate& box = crate(c.weaponNumber, c.ammoToAdd);
    EXPECT_EQ(box.pickUp(*player), c.added);
    EXPECT_EQ(ammoOf(c.weaponNumber), c.ammoAfter);
    EXPECT_EQ(box.entity().isDestroyed(), c.added);
    EXPECT_EQ(ammoOf(0), 10);  // no other weapon is touched
    frames(1);
  }
  EXPECT_FALSE(inventory->weapon(3)->haveWeapon);  // a refill gives no weapon
}

TEST_F(AmmoCrateTest, ACrateForAWeaponNumberOutsideTheOrderGivesNothingAndStays) {
  AmmoCrate& box = crate(10, 5);
  EXPECT_FALSE(box.pickUp(*player));
  EXPECT_FALSE(box.entity().isDestroyed());
}

// Two pickups of 5 take the ammo from 10 to 20.
TEST_F(AmmoCrateTest, ACrateKeptAfterPickupRefillsAgain) {
  AmmoCrate& box = crate(2, 5);
  box.removeOnPickup = false;
  EXPECT_TRUE(box.pickUp());
  EXPECT_TRUE(box.pickUp());
  EXPECT_EQ(ammoOf(2), 20);
  EXPECT_FALSE(box.entity().isDestroyed());
}

TEST_F(AmmoCrateTest, ThePlayerWalkingInPicksItUpAndAnythingElseDoesNot) {
  AmmoCrate& box = crate(2, 5);
  Entity& zombie = world.createEntity("zombie");
  box.onTriggerEnter(zombie);
  EXPECT_EQ(ammoOf(2), 10);
  box.onTriggerEnter(player->entity());
  EXPECT_EQ(ammoOf(2), 15);
}

TEST_F(AmmoCrateTest, TheUseActionPicksUpTheCrateUnderTheAimAndShowsThePickupReticle) {
  crate(1, 25);
  frames(1);
  EXPECT_TRUE(player->pickupReticle);
  input->onUseClick();
  frames(1);
  EXPECT_EQ(ammoOf(1), 35);
  EXPECT_EQ(world.find("crate"), nullptr);
  // The reticle is checked one frame after the pickup, once the aim has had a frame without the
  // crate.
  frames(1);
  EXPECT_FALSE(player->pickupReticle);
}

}  // namespace
}  // namespace dt::kit_test
