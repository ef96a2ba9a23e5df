/*
 * Tests weapons in the hands of a player in a small world. Tests add weapons through the fixture,
 * run a frame so that the inventory takes one in hand, then act through the InputState or call
 * fire() directly. Rounds and trigger times are read from the WeaponState, and damage from
 * RecordingReceiver targets ahead of the eye. The groups are magazines and reloads, hits by shot
 * or melee, and switching.
 */
#include <gtest/gtest.h>

#include "platform/kit/ammo_readout.h"
#include "weapon_fixture.h"

namespace dt::kit_test {
namespace {

// Binary fractions, so that game time adds up exactly and shots fall on known frames.
constexpr float kStep = 0.125f;

TEST_F(WeaponTest, HeldFireShootsAtTheFireRateFromTheMagazine) {
  WeaponState& gun = addWeapon();
  gun.fireRate = 0.25f;
  gun.bulletsLeft = 30;
  gun.ammo = 90;
  frames(1, kStep);
  input->fireHold = true;
  // At 0.25 s a shot this is 8 shots, so 30 - 8 = 22. The spare rounds change only when a reload
  // draws on them.
  frames(16, kStep);  // two seconds: a shot every other frame
  EXPECT_EQ(gun.bulletsLeft, 22);
  EXPECT_EQ(gun.ammo, 90);
  input->fireHold = false;
  frames(8, kStep);
  EXPECT_EQ(gun.bulletsLeft, 22);
}

TEST_F(WeaponTest, AnEmptyMagazineRefillsFromTheSpareRoundsUntilBothRunOut) {
  WeaponState& gun = addWeapon();
  // One shot a frame: two frames empty the magazine, and the reload starts by itself in the frame
  // of the last shot.
  gun.fireRate = kStep;
  gun.bulletsLeft = 2;
  gun.bulletsPerClip = 5;
  gun.ammo = 7;
  gun.reloadTime = 0.5f;
  frames(1, kStep);
  input->fireHold = true;
  frames(2, kStep);
  EXPECT_EQ(gun.bulletsLeft, 0);
  EXPECT_TRUE(gun.reloading());
  frames(4, kStep);  // the reload takes half a second, with the trigger still held
  EXPECT_FALSE(gun.reloading());
  EXPECT_EQ(gun.bulletsLeft, 5);
  EXPECT_EQ(gun.ammo, 2);
  // More time than needed: five shots, a second reload that finds only 2 spare rounds, two more
  // shots, and then nothing is left to reload from.
  frames(60, kStep);
  EXPECT_EQ(gun.bulletsLeft, 0);
  EXPECT_EQ(gun.ammo, 0);
  EXPECT_FALSE(gun.reloading());
  EXPECT_FALSE(gun.fire());
}

TEST_F(WeaponTest, AReloadPressTopsUpAsFarAsTheSpareRoundsGo) {
  WeaponState& gun = addWeapon();
  gun.bulletsLeft = 10;
  gun.bulletsPerClip = 30;
  gun.ammo = 5;
  gun.reloadTime = 0.5f;
  frames(1, kStep);
  input->onReloadClick();
  // Three frames are 0.375 s, short of the 0.5 s reload; two more make 0.625 s. The magazine has
  // room for 20 rounds but gets the 5 there are: 10 + 5 = 15.
  frames(3, kStep);
  EXPECT_EQ(gun.bulletsLeft, 10);  // not before the reload time is over
  frames(2, kStep);
  EXPECT_EQ(gun.bulletsLeft, 15);
  EXPECT_EQ(gun.ammo, 0);
}

TEST_F(WeaponTest, TheReadoutCloneShowsTheWeaponInHand) {
  Entity& hud = world.createEntity("HUD");
  Entity& readoutTemplate = world.createEntity("ammotemplate");
  readoutTemplate.add<AmmoReadout>();
  // The template itself stays hidden; the inventory puts an active clone under readoutParent,
  // which the test gets from readout().
  readoutTemplate.setActive(false);
  inventory->ammoReadoutTemplate = &readoutTemplate;
  inventory->readoutParent = &hud;
  WeaponState& gun = addWeapon();
  gun.bulletsLeft = 12;
  gun.ammo = 40;
  frames(1, kStep);
  AmmoReadout* readout = inventory->readout();
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(readout->entity().parent(), &hud);
  EXPECT_TRUE(readout->entity().activeInHierarchy());
  EXPECT_EQ(readout->ammoGui, 12);
  EXPECT_EQ(readout->ammoGui2, 40);
  input->fireHold = true;
  frames(1, kStep);
  EXPECT_EQ(readout->ammoGui, 11);
}

// ---- hits ----------------------------------------------------------------------------------

struct ShotCase {
  const char* what;
  float targetDistance;
  float range;
  bool wall;
  float hitPointsAfter;
};

TEST_F(WeaponTest, AShotHurtsTheFirstThingOnTheLineOfSightWithinRange) {
  const ShotCase cases[] = {
      {"in front", 10, 200, false, 80},
      {"beyond the range", 10, 5, false, 100},
      {"behind a wall", 10, 200, true, 100},
  };
  WeaponState& gun = addWeapon();
  gun.damage = 20;
  gun.fireRate = kStep;
  frames(1, kStep);
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingReceiver& zombie = target(c.targetDistance);
    // The wall stands at 4 m, between the eye and the target at 10 m, so that target keeps its 100
    // points; a clear shot leaves 100 - 20 = 80.
    Entity* wall = c.wall ? &box("wall", {0, kEye, 4}, {4, 4, 0.2f}) : nullptr;
    gun.range = c.range;
    frames(1, kStep);
    ASSERT_TRUE(gun.fire());
    EXPECT_FLOAT_EQ(zombie.hitPoints, c.hitPointsAfter);
    // Each case must leave the line of sight empty for the next one.
    world.destroy(zombie.entity());
    if (wall) world.destroy(*wall);
    frames(1, kStep);
  }
}

TEST_F(WeaponTest, AHitTellsWhoShotFromWhereAndWhichPartWasHit) {
  WeaponState& gun = addWeapon();
  gun.force = 3;
  Entity& zombie = world.createEntity("zombie");
  zombie.transform().setPosition({0, 0, 6});
  auto* receiver = zombie.add<RecordingReceiver>();
  // The collider is on a child and the receiver on its parent: the hit must reach the receiver and
  // still name the child as hitBody.
  Entity& torso = box("torso", {0, kEye, 6});
  torso.setParent(&zombie, true);
  frames(1, kStep);
  ASSERT_TRUE(gun.fire());
  ASSERT_EQ(receiver->hits.size(), 1u);
  const DamageHit& hit = receiver->hits[0];
  EXPECT_FLOAT_EQ(hit.damage, gun.damage);
  EXPECT_EQ(hit.attacker, &player->entity());
  EXPECT_TRUE(hit.isPlayer);
  EXPECT_FALSE(hit.isExplosion);
  EXPECT_EQ(hit.hitBody, &torso);
  EXPECT_FLOAT_EQ(hit.bodyForce, 3);
  EXPECT_NEAR(hit.attackDir.z, 1, 1e-5f);
  EXPECT_NEAR(hit.attackerPos.y, kEye, 1e-5f);
}

TEST_F(WeaponTest, ThePlayersOwnCollidersNeverStopItsShots) {
  WeaponState& gun = addWeapon();
  // A gun model with a collider just in front of the eye, where the line of sight passes.
  Entity& model = box("gunmodel", {0, kEye, 0.6f}, {0.2f, 0.2f, 0.4f});
  model.setParent(&gun.entity(), true);
  RecordingReceiver& zombie = target(8);
  frames(1, kStep);
  ASSERT_TRUE(gun.fire());
  EXPECT_EQ(zombie.hits.size(), 1u);
}

TEST_F(WeaponTest, AGunWithoutRoundsShootsNothing) {
  WeaponState& gun = addWeapon();
  gun.bulletsLeft = 0;
  gun.ammo = 0;
  RecordingReceiver& zombie = target(5);
  frames(1, kStep);
  input->fireHold = true;
  frames(8, kStep);
  EXPECT_TRUE(zombie.hits.empty());
  EXPECT_FLOAT_EQ(gun.lastShotTime, -10);  // an empty click is not heard as a shot
}

TEST_F(WeaponTest, TheWeaponInHandNotesWhenTheTriggerLetsGoAndWhileAnEmptyGunClicks) {
  WeaponState& gun = addWeapon();
  frames(1, kStep);
  input->fireHold = true;
  frames(4, kStep);
  EXPECT_FLOAT_EQ(gun.lastTriggerRelease, 0) << "held: not let go yet";
  input->fireHold = false;
  frames(1, kStep);
  const float released = world.time().gameTime;
  EXPECT_FLOAT_EQ(gun.lastTriggerRelease, released) << "the frame that saw the release";
  frames(4, kStep);
  EXPECT_FLOAT_EQ(gun.lastTriggerRelease, released) << "noted once";
  // Out of rounds the gun no longer shoots: its trigger counts as let go while it clicks.
  gun.bulletsLeft = 0;
  gun.ammo = 0;
  input->fireHold = true;
  frames(3, kStep);
  // While an empty gun clicks, the time is noted anew each frame, so it equals the current time
  // and not that of the first click.
  EXPECT_FLOAT_EQ(gun.lastTriggerRelease, world.time().gameTime);
}

struct MeleeCase {
  float distance;
  float hitPointsAfter;
};

TEST_F(WeaponTest, MeleeStrikesWithinReachAtTheMeleeRate) {
  const MeleeCase cases[] = {{1.5f, 40}, {3, 100}};
  WeaponState& gun = addWeapon();
  gun.meleeDamage = 30;
  gun.meleeRange = 2;
  gun.meleeRate = 0.5f;
  frames(1, kStep);
  for (const MeleeCase& c : cases) {
    SCOPED_TRACE(c.distance);
    RecordingReceiver& zombie = target(c.distance);
    input->meleePress = true;
    // At 0.5 s a strike falls on frames 1 and 5 of the 8, so the target at 1.5 m drops to 100 - 2
    // * 30 = 40. The one at 3 m is beyond the reach of 2.
    frames(8, kStep);  // one second: strikes at its start and half a second later
    input->meleePress = false;
    EXPECT_FLOAT_EQ(zombie.hitPoints, c.hitPointsAfter);
    world.destroy(zombie.entity());
    frames(8, kStep);
  }
}

TEST_F(WeaponTest, FireOnAMeleeWeaponStrikes) {
  WeaponState& knife = addWeapon();
  knife.isMelee = true;
  knife.meleeDamage = 25;
  // The empty magazine must not matter: the strike takes meleeDamage and needs no rounds.
  knife.bulletsLeft = 0;
  RecordingReceiver& zombie = target(1.2f);
  frames(1, kStep);
  EXPECT_TRUE(knife.fire());
  EXPECT_FLOAT_EQ(zombie.hitPoints, 75);
}

// ---- switching -----------------------------------------------------------------------------

TEST_F(WeaponTest, StartUpNumbersTheWeaponsAndHoldsTheFirstOneThePlayerHas) {
  WeaponState& a = addWeapon(true);
  WeaponState& b = addWeapon(false);
  WeaponState& c = addWeapon(true);
  inventory->firstWeapon = 1;  // not carried: the first carried one is taken instead
  frames(1, kStep);
  EXPECT_EQ(inventory->currentWeapon, &a);
  // The number is the place in weaponOrder, counted from 0, and a weapon the player lacks still
  // takes up its place.
  EXPECT_EQ(b.weaponNumber, 1);
  EXPECT_EQ(c.weaponNumber, 2);
  EXPECT_EQ(c.inventory, inventory);
  EXPECT_TRUE(a.entity().activeSelf());
  EXPECT_FALSE(b.entity().activeSelf());
  EXPECT_FALSE(c.entity().activeSelf());
}

TEST_F(WeaponTest, SelectNextSkipsWeaponsThePlayerLacksAndWrapsRound) {
  WeaponState& a = addWeapon(true);
  addWeapon(false);
  WeaponState& c = addWeapon(true);
  inventory->firstWeapon = 0;
  frames(4, kStep);
  // Slot 1 is not carried, so the step from slot 0 goes to slot 2, and the next one wraps to 0.
  input->onSelectNextClick();
  frames(1, kStep);
  EXPECT_EQ(inventory->currentWeapon, &c);
  EXPECT_FALSE(a.entity().activeSelf());
  EXPECT_TRUE(c.entity().activeSelf());
  EXPECT_FLOAT_EQ(inventory->switchTime, world.time().gameTime);
  inventory->selectNext();
  EXPECT_EQ(inventory->currentWeapon, &a);
  EXPECT_FALSE(inventory->selectWeapon(1));
  EXPECT_EQ(inventory->currentWeapon, &a);
}

TEST_F(WeaponTest, AWeaponJustTakenInHandWaitsItsReadyTime) {
  WeaponState& gun = addWeapon();
  // Replaces the zero set by addWeapon. The gun is taken in hand in the first frame, and four more
  // of 0.125 s make exactly the 0.5 s wait.
  gun.readyTime = 0.5f;
  frames(1, kStep);
  EXPECT_FALSE(gun.fire());
  frames(4, kStep);
  EXPECT_TRUE(gun.fire());
}

}  // namespace
}  // namespace dt::kit_test
