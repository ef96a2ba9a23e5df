/*
 * Follows a grenade from the throw to the blast: firing the weapon clones an inactive shell, sends
 * the clone off from the eye with a fuse on it, and the fuse deals damage by distance when it runs
 * out. The fixture drops the grenade without speed so that distances stay predictable. A frame is
 * run before firing so that player and weapon have started.
 */
#include <gtest/gtest.h>

#include "platform/kit/grenade_fuse.h"
#include "platform/rigid_body.h"
#include "weapon_fixture.h"

namespace dt::kit_test {
namespace {

// An eighth of a second is exact in binary, so steps add up without rounding and the one-second
// fuse is eight of them.
constexpr float kStep = 0.125f;

class GrenadeTest : public WeaponTest {
 protected:
  void SetUp() override {
    WeaponTest::SetUp();
    box("ground", {0, -0.5f, 0}, {100, 1, 100});
    Entity& shell = world.createEntity("grenade");
    shell.add<SphereCollider>()->radius = 0.1f;
    shell.add<RigidBody>();
    // The template stays inactive; the throw has to activate its clone.
    shell.setActive(false);
    thrower = &addWeapon();
    thrower->isGrenade = true;
    thrower->projectile = &shell;
    // One grenade in hand and two spare: a throw empties the hand, and the reload moves one over
    // and leaves one.
    thrower->bulletsLeft = 1;
    thrower->bulletsPerClip = 1;
    thrower->ammo = 2;
    thrower->fuseTime = 1;
    thrower->blastRadius = 6;
    thrower->blastDamage = 150;
    thrower->throwSpeed = 0;  // dropped at the feet' line of sight, so distances are known
  }

  /// A receiver standing on the ground at (x, 0, z).
  RecordingReceiver& zombieAt(float x, float z) {
    Entity& e = world.createEntity("zombie");
    e.transform().setPosition({x, 0, z});
    return *e.add<RecordingReceiver>();
  }

  /// The thrown grenade, wherever it has got to.
  Entity* live() {
    for (Entity* e : world.entities()) {
      if (e->name() == "grenade(Clone)") return e;
    }
    return nullptr;
  }

  WeaponState* thrower = nullptr;
};

TEST_F(GrenadeTest, AThrowLeavesFromTheEyeWithTheThrowSpeedAndUsesOneGrenade) {
  thrower->throwSpeed = 12;
  frames(1, kStep);
  ASSERT_TRUE(thrower->fire());
  Entity* grenade = live();
  ASSERT_NE(grenade, nullptr);
  EXPECT_TRUE(grenade->activeInHierarchy());
  EXPECT_NEAR(grenade->transform().position().y, kEye, 1e-4f);
  EXPECT_NEAR(grenade->get<RigidBody>()->velocity.z, 12, 1e-4f);
  EXPECT_EQ(grenade->get<GrenadeFuse>()->thrower, &player->entity());
  EXPECT_EQ(thrower->bulletsLeft, 0);
  frames(1, kStep);
  EXPECT_GT(grenade->transform().position().z, 0.5f);  // not held back by the thrower's capsule
}

TEST_F(GrenadeTest, TheBlastHurtsEveryoneInRangeLessWithDistanceAndThenIsGone) {
  RecordingReceiver& near = zombieAt(0, 3);
  RecordingReceiver& far = zombieAt(0, 10);
  frames(1, kStep);
  ASSERT_TRUE(thrower->fire());
  Entity* grenade = live();
  ASSERT_NE(grenade, nullptr);
  // Dropped from the eye, it lies at the player's feet when it goes off.
  frames(7, kStep);
  // Seven steps are 0.875 s, still short of the fuse; the two that follow make 1.125 s and pass
  // it.
  EXPECT_TRUE(near.hits.empty());
  frames(2, kStep);
  ASSERT_EQ(near.hits.size(), 1u);
  // The recorded attacker position is the centre of the blast, so the expected damage follows from
  // where the grenade really lay. It falls in a straight line from 150 at the centre to 0 at 6 m,
  // which makes 75 at 3 m. The receiver 10 m away gets no hit.
  Vec3 blast = near.hits[0].attackerPos;
  float d = distance(blast, near.entity().transform().position());
  EXPECT_NEAR(near.hits[0].damage, 150 * (1 - d / 6), 1e-3f);
  EXPECT_TRUE(near.hits[0].isExplosion);
  EXPECT_TRUE(near.hits[0].isPlayer);
  EXPECT_TRUE(far.hits.empty());
  float playerDistance = distance(blast, player->entity().transform().position());
  // The thrower is hurt by the same rule. Closer than 2 m that is more than 100, so the hit points
  // go below zero and are not clamped.
  EXPECT_NEAR(player->hitPoints, 100 - 150 * (1 - playerDistance / 6), 1e-3f);
  EXPECT_EQ(live(), nullptr);
}

TEST_F(GrenadeTest, TheFuseSurvivesAWeaponSwitchAndWaitsOutAPause) {
  addWeapon();
  RecordingReceiver& near = zombieAt(2, 0);
  frames(1, kStep);
  ASSERT_TRUE(thrower->fire());
  inventory->selectNext();
  world.setTimeScale(0);
  // These frames would be 12.5 s at normal speed, yet the fuse does not advance. Nine steps after
  // the clock runs again are enough to set it off.
  frames(100, kStep);
  EXPECT_TRUE(near.hits.empty());
  ASSERT_NE(live(), nullptr);
  world.setTimeScale(1);
  frames(9, kStep);
  EXPECT_EQ(near.hits.size(), 1u);
}

TEST_F(GrenadeTest, NextGrenadeComesFromTheSpares) {
  frames(1, kStep);
  input->fireHold = true;
  frames(1, kStep);
  input->fireHold = false;
  EXPECT_EQ(thrower->bulletsLeft, 0);
  // No reload press is given: the emptied weapon reloads by itself. The cast drops a fraction of a
  // step, and the two extra steps leave room for that and for the start of the reload.
  frames(static_cast<int>(thrower->reloadTime / kStep) + 2, kStep);
  EXPECT_EQ(thrower->bulletsLeft, 1);
  EXPECT_EQ(thrower->ammo, 1);
}

}  // namespace
}  // namespace dt::kit_test
