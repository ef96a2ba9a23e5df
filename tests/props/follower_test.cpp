// The two follower props: the group trigger and the delayed follower set the zombies' follow flag
// through the brain role, and nothing else clears it.
#include <gtest/gtest.h>

#include "platform/kit/npc_brain.h"
#include "platform/registry.h"
#include "platform/rigid_body.h"
#include "props/followenableofallplayers.h"
#include "props/followplayerenable.h"
#include "props_world.h"

namespace props_test {
namespace {

// A brain that only keeps the follow flag; every other answer is a plain default.
class FollowerBrain : public dt::Component, public dt::NpcBrain {
 public:
  bool follow = false;
  // Counts calls, including those that repeat the current value, so tests can tell a flag that was
  // set again from one that was left alone.
  int followWrites = 0;

  dt::Component& brain() override { return *this; }
  int faction() const override { return 2; }
  bool isHunter() const override { return false; }
  float eyeLevel() const override { return 1.6f; }
  dt::LayerMask sightMask() const override { return {}; }
  // The null answers here and below mean that a prop under test gets no player, roster or spawn
  // source through this brain; the follow flag is its only working channel.
  dt::Transform* playerBody() const override { return nullptr; }
  dt::PlayerMotor* playerMotor() const override { return nullptr; }
  dt::WeaponInventory* playerWeapons() const override { return nullptr; }
  bool heardPlayerFire() const override { return false; }
  bool sawPlayerBehind() const override { return false; }
  float sneakRangeFactor() const override { return 1; }
  bool hasLiveTarget() const override { return false; }
  dt::Vec3 lastKnownAimPoint() const override { return {}; }
  void setLastKnownAimPoint(dt::Vec3) override {}
  void targetPlayer() override {}
  void targetNpc(dt::NpcBrain&) override {}
  void forget(const dt::NpcBrain&) override {}
  bool turnedOnAttacker() const override { return false; }
  bool ignoresPlayerFire() const override { return false; }
  void turnOnPlayer() override {}
  void turnOnNpc(dt::NpcBrain&) override {}
  void noteHurt(float) override {}
  bool leadsPlayer() const override { return false; }
  bool followsPlayer() const override { return follow; }
  // The single place that raises the count. Tests that write the follow field directly leave
  // followWrites unchanged.
  void setFollowsPlayer(bool f) override {
    follow = f;
    ++followWrites;
  }
  bool onOrderedMove() const override { return false; }
  void goToPosition(dt::Vec3, bool) override {}
  void turnTowards(dt::Vec3, float, float, bool) override {}
  void setCancelTurn(bool) override {}
  float arrivalDistance() const override { return 1; }
  bool orderedByTrigger() const override { return false; }
  void setOrderedByTrigger(bool) override {}
  dt::AudioSource* voice() const override { return nullptr; }
  dt::AudioClip moveToLine(int) const override { return {}; }
  void prepareSpawn(dt::NpcSpawnSource&, dt::WaypointRoute*, int, bool) override {}
  void spawn() override {}
  dt::NpcSpawnSource* spawnSource() const override { return nullptr; }
  dt::NpcRoster* roster() const override { return nullptr; }
  dt::Animator* animator() const override { return nullptr; }
};

// Registers the type during static initialisation, before a test adds the component.
const dt::Registration<FollowerBrain> brainRegistration("PropsTestFollowerBrain");

class FollowerTest : public PropsTest {
 protected:
  // Makes a child of the group, since membership is what the group trigger goes by. The entity
  // owns the returned brain, so the reference lasts only as long as the entity does.
  FollowerBrain& zombie(dt::Entity& group, const std::string& name) {
    dt::Entity& z = make(name);
    z.setParent(&group, false);
    return *z.add<FollowerBrain>();
  }
};

// Calls onTriggerEnter() directly, leaving collision out of it, to pin down who sets the trigger
// off and whom it reaches.
TEST_F(FollowerTest, ThePlayerEnteringTheGroupsVolumeSetsEveryZombieOfTheGroupFollowing) {
  dt::Entity& group = make("soldiers");
  FollowerBrain& a = zombie(group, "zombie1");
  make("signpost").setParent(&group, false);  // a child without a brain is passed over
  FollowerBrain& b = zombie(group, "zombie2");
  // Has a brain but no parent, so it shows that the trigger stays within its group.
  FollowerBrain& outsider = *make("zombie3").add<FollowerBrain>();
  auto* trigger = make("followenableofallplayers").add<followenableofallplayers>();
  trigger->soldiers = &group;

  // An entity that is not the player enters first and must change nothing.
  trigger->onTriggerEnter(make("zombie", {}, "Flesh"));
  EXPECT_FALSE(a.follow || b.follow);
  trigger->onTriggerEnter(make("Player", {}, "Player"));
  EXPECT_TRUE(a.follow);
  EXPECT_TRUE(b.follow);
  EXPECT_FALSE(outsider.follow);
  // It stays set; a later entry sets it again, for whoever was told to stay meanwhile.
  frames(30);
  EXPECT_TRUE(a.follow);
  // Stands in for a zombie told to stay. Writing the field directly keeps the call count clean.
  a.follow = false;
  trigger->onTriggerEnter(*world.find("Player"));
  EXPECT_TRUE(a.follow);
  // One write for each of the player's two entries, although this zombie was already following at
  // the second. The earlier entry by the other entity added none.
  EXPECT_EQ(b.followWrites, 2);
}

TEST_F(FollowerTest, AGroupWithoutChildrenMakesNobodyFollow) {
  // A brain outside the empty group would reveal a trigger that searched the whole world instead
  // of the group's children.
  FollowerBrain& elsewhere = *make("zombie").add<FollowerBrain>();
  auto* trigger = make("followenableofallplayers").add<followenableofallplayers>();
  trigger->soldiers = &make("soldiers");
  trigger->onTriggerEnter(make("Player", {}, "Player"));
  EXPECT_FALSE(elsewhere.follow);
  EXPECT_EQ(elsewhere.followWrites, 0);
}

// Takes the whole path through the physics step, where the test above calls the handler itself.
TEST_F(FollowerTest, ThePlayersBodyWalkingIntoTheVolumeTriggersTheGroup) {
  dt::Entity& group = make("soldiers", {0, 0, 20});
  FollowerBrain& a = zombie(group, "zombie1");
  dt::Entity& zone = make("followenableofallplayers");
  zone.add<followenableofallplayers>()->soldiers = &group;
  auto* volume = zone.add<dt::BoxCollider>();
  volume->isTrigger = true;
  // Only 2 m deep along z, so the player starting 10 m away is clearly outside, and so is the
  // group at z = 20.
  volume->size = {6, 3, 2};
  dt::Entity& player = make("Player", {0, 0, -10}, "Player");
  // A kinematic body goes where the test puts it, without gravity or contacts moving it between
  // the two checks.
  player.add<dt::RigidBody>()->isKinematic = true;
  player.add<dt::CapsuleCollider>();
  frames(3);
  // Shows that the volume does not fire merely because both colliders exist.
  EXPECT_FALSE(a.follow);
  player.transform().setPosition({0, 0.5f, 0});
  frames(3);
  EXPECT_TRUE(a.follow);
}

// Steps of half a second keep the sums exact. The first frame ends at 0.5 s, so a delay of 26 s
// falls due at 26.5 s, the last of the two frames run after the pause.
TEST_F(FollowerTest, TheDelayedFollowerFollowsTwentySixSecondsOfGameTimeAfterItsFirstFrame) {
  dt::Entity& z = make("zombie");
  FollowerBrain& brain = *z.add<FollowerBrain>();
  auto* delayed = z.add<followplayerenable>();
  frames(1, 0.5f);  // the first frame: the brain is taken and the call scheduled
  EXPECT_EQ(delayed->zombieai, &brain);
  frames(50, 0.5f);  // 25.5 s
  EXPECT_FALSE(brain.follow);
  world.setTimeScale(0);
  // Fifty seconds of frame time pass with the clock stopped, nearly twice the delay, so a timer
  // running on real time would fire here.
  frames(100, 0.5f);
  EXPECT_FALSE(brain.follow) << "the delay is game time";
  world.setTimeScale(1);
  frames(2, 0.5f);  // 26.5 s
  EXPECT_TRUE(brain.follow);
  EXPECT_EQ(brain.followWrites, 1);
  // Another 60 s of game time covers two more delays, enough for a repeating call to show itself.
  frames(120, 0.5f);
  EXPECT_EQ(brain.followWrites, 1) << "once";
}

TEST_F(FollowerTest, ADelayedFollowerWithoutAZombieSaysSoInsteadOfFailing) {
  dt::Entity& post = make("post");
  post.add<followplayerenable>();
  frames(1);
  EXPECT_EQ(post.get<followplayerenable>()->zombieai, nullptr);
  // 27 s of game time carries the test past the 26 s delay, so the scheduled call has come due
  // with no brain to act on.
  frames(54, 0.5f);
  bool warned = false;
  // Searches the whole log, because other lines may come before or after the warning. Level and
  // text must match on the same line, and the text begins with the entity's name.
  for (const auto& l : dt::log::lines()) {
    warned |= l.level == dt::log::Level::Warning &&
              l.text == "post: followplayerenable found no zombie behaviour to follow";
  }
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace props_test
