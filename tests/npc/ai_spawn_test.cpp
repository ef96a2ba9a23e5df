// Activation, the first frame, SpawnNPC and the movement and animation primitives.
#include <gtest/gtest.h>

#include "npc_world.h"
#include "platform/audio.h"
#include "platform/kit/npc_weapon.h"

namespace npc_test {
namespace {

using SpawnTest = NpcWorldTest;

TEST_F(SpawnTest, ActivationSetsUpSoundsLayersAgentAndAnimator) {
  // Started by nobody yet, as a spawn source leaves it: only the activation has run.
  AI& ai = spawn({0, 0, 10}, 0, [](AI& a) { a.spawned = true; });
  EXPECT_FLOAT_EQ(ai.attackedTime, -16);
  EXPECT_EQ(ai.searchMask.bits, 1059841u);
  for (int layer : {0, 10, 11, 13, 20}) EXPECT_TRUE(ai.searchMask.contains(layer)) << layer;
  EXPECT_FLOAT_EQ(ai.agent->speed(), ai.runSpeed);
  EXPECT_FLOAT_EQ(ai.agent->acceleration(), 60);
  EXPECT_FLOAT_EQ(ai.attackRangeAmt, ai.attackRange);
  EXPECT_EQ(ai.playerObj, &player());
  EXPECT_EQ(ai.FPSWalker, &motor());
  EXPECT_EQ(ai.PlayerWeaponsComponent, player().getInChildren<dt::WeaponInventory>());
  EXPECT_EQ(ai.NPCAttackComponent, ai.get<dt::NpcWeapon>());
  EXPECT_EQ(ai.objectWithAnims, &ai.transform());
  EXPECT_EQ(animState(ai), 0);
  EXPECT_EQ(ai.colliders.size(), 1u);

  // Footsteps first, then the voice, both placed in the world and heard within 10 m.
  auto sources = ai.entity().getAllInChildren<dt::AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0], ai.footstepsFx);
  EXPECT_EQ(sources[1], ai.vocalFx);
  EXPECT_FLOAT_EQ(ai.footstepsFx->volume, 0.5f);
  EXPECT_FLOAT_EQ(ai.vocalFx->volume, 0.7f);
  for (const dt::AudioSource* s : sources) {
    EXPECT_FLOAT_EQ(s->spatialBlend, 1);
    EXPECT_FLOAT_EQ(s->pitch, 1);
    EXPECT_FLOAT_EQ(s->maxDistance, 10);
    EXPECT_FALSE(s->playOnActivate);
  }
}

TEST_F(SpawnTest, TheFirstFrameJoinsTheRoster) {
  AI& ai = spawn({0, 0, 10});
  EXPECT_FALSE(roster().contains(ai));
  frames(1);
  EXPECT_TRUE(roster().contains(ai));
  EXPECT_EQ(ai.NPCRegistryComponent, &roster());
  EXPECT_EQ(ai.NPCMgrObj, world.find("NPC Manager"));
}

struct SpawnRollCase {
  float chance;
  bool stays;
};

TEST_F(SpawnTest, TheSpawnRollKeepsOrRemovesTheNpcAndTheRosterNeverHoldsARemovedOne) {
  // A draw is in [0, 1]: a chance of 1 always keeps, 0 removes unless the draw is exactly 0.
  const SpawnRollCase cases[] = {{1, true}, {0, false}, {1, true}, {0, false}};
  std::size_t kept = 0;
  for (const SpawnRollCase& c : cases) {
    SCOPED_TRACE(c.chance);
    spawn({0, 0, 10}, 0, [&](AI& a) { a.randomSpawnChance = c.chance; });
    frames(1);
    if (c.stays) ++kept;
    std::size_t alive = 0;
    for (const dt::Entity* e : world.entities()) alive += e->name() == "zombie(Clone)";
    EXPECT_EQ(alive, kept);
    EXPECT_EQ(roster().npcs.size(), kept);
  }
}

TEST_F(SpawnTest, AHunterIsForcedToFactionTwoWithTheLongRangeButKeepsItsEngagementRange) {
  AI& ai = spawn({0, 0, 10}, 0, [](AI& a) {
    a.huntPlayer = true;
    a.factionNum = 1;
    a.attackRange = 25;
  });
  EXPECT_EQ(ai.factionNum, 2);
  EXPECT_FLOAT_EQ(ai.attackRange, 2048);
  EXPECT_FLOAT_EQ(ai.attackRangeAmt, 25);
  EXPECT_EQ(ai.target, &player().transform());
  EXPECT_FLOAT_EQ(ai.targetEyeHeight, 0.25f * 1.8f);
  EXPECT_FLOAT_EQ(ai.speedAmt, ai.runSpeed);
  EXPECT_TRUE(ai.agent->hasPath());
}

TEST_F(SpawnTest, OnlyASeparateModelNodeGetsTheModelYaw) {
  struct Case {
    bool separate;
    float yawAfterWalking;
  };
  for (Case c : {Case{false, 0}, Case{true, 40}}) {
    SCOPED_TRACE(c.separate);
    AI& ai = spawn({0, 0, 10}, 0, [&](AI& a) {
      a.movingYaw = 40;
      if (!c.separate) return;
      dt::Entity& model = *a.entity().findChild("model");
      model.add<dt::Animator>();
      a.objectWithAnims = &model.transform();
    });
    // Walking towards a post 6 m away: 40 degrees at 180 per second take well under a second.
    ai.startPosition = {6, 0, 10};
    seconds(1);
    EXPECT_GT(ai.stepInterval, 0);
    EXPECT_FLOAT_EQ(ai.yawAmt, c.yawAfterWalking);
    world.destroy(ai.entity());
    frames(1);
  }
}

TEST_F(SpawnTest, TravelToPointDuringAStrikeDoesNothing) {
  AI& ai = spawn({0, 0, 10});
  ai.TravelToPoint({5, 0, 10});
  const dt::Vec3 before = ai.agent->destination();
  ai.attackFinished = false;  // as the strike routine sets it for its whole length
  ai.speedAmt = ai.runSpeed;
  ai.TravelToPoint({-5, 0, 15});
  EXPECT_EQ(ai.agent->destination(), before);
  ai.attackFinished = true;
  ai.TravelToPoint({-5, 0, 15});
  EXPECT_NE(ai.agent->destination(), before);
}

TEST_F(SpawnTest, SetSpeedChoosesTheAnimationAndStepIntervalBySpeedAndPath) {
  struct Case {
    float speed;
    bool withPath;
    int animState;
    float stepInterval;
  };
  // walkSpeed 1.5, walkStepTime 1, runStepTime 0.5
  const Case cases[] = {{4, true, 2, 0.5f}, {1.5f, true, 1, 1}, {0.5f, true, 1, 1},
                        {0, true, 0, -1},   {4, false, 0, -1}, {0.5f, false, 0, -1}};
  // Not started, so that no routine moves the agent meanwhile.
  AI& ai = spawn({0, 0, 10}, 0, [](AI& a) {
    a.runStepTime = 0.5f;
    a.spawned = true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    if (c.withPath) {
      ai.agent->setDestination({10, 0, 10});
    } else {
      ai.agent->setDestination(ai.transform().position() + dt::Vec3{1, 0, 0});
      seconds(2);  // arrived: the path is dropped
    }
    ASSERT_EQ(ai.agent->hasPath(), c.withPath);
    ai.SetSpeed(c.speed);
    EXPECT_EQ(animState(ai), c.animState);
    EXPECT_FLOAT_EQ(ai.stepInterval, c.stepInterval);
  }
}

TEST_F(SpawnTest, InitializeAnimIsSetOnlyBetweenTheFirstCallAndTheNext) {
  AI& ai = spawn({0, 0, 10});
  // Standing watch does not call it while the NPC stands at its post.
  ASSERT_FALSE(ai.animInitialized);
  const bool expected[] = {true, false, false, false};
  for (bool e : expected) {
    ai.InitializeAnim();
    EXPECT_EQ(ai.animInit, e);
    EXPECT_TRUE(ai.animInitialized);
  }
}

TEST_F(SpawnTest, ChangeFactionClearsTheTarget) {
  AI& ai = spawn({0, 0, 10});
  ai.target = &player().transform();
  ai.ChangeFaction(3);
  EXPECT_EQ(ai.factionNum, 3);
  EXPECT_EQ(ai.target, nullptr);
}

TEST_F(SpawnTest, ASecondSpawnNpcRestartsEveryRoutineFromScratch) {
  seconds(1);
  AI& ai = spawn({0.3f, 0, 1.5f}, 180, [](AI& a) { a.huntPlayer = true; });
  seconds(1.05f);
  while (ai.attackFinished) frames(1);  // in the middle of a strike
  ai.SpawnNPC();
  EXPECT_TRUE(ai.attackFinished);
  EXPECT_FALSE(ai.turning);
  EXPECT_FLOAT_EQ(ai.spawnTime, now());
  // The strike under way is gone, and for a second the NPC is blind again.
  const float health = status().hitPoints;
  seconds(0.9f);
  EXPECT_FLOAT_EQ(status().hitPoints, health);
  EXPECT_FALSE(ai.targetVisible);
  seconds(1.5f);
  EXPECT_LT(status().hitPoints, health);
}

TEST_F(SpawnTest, OffTheMeshTheNpcLogsTheRedLineAndStaysInert) {
  AI& ai = spawn({0, 12, 10}, 0, [](AI& a) { a.movingYaw = 30; });
  EXPECT_TRUE(logged("<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene "
                     "or reposition NPC closer to navmesh."));
  const dt::Vec3 at = ai.transform().position();
  seconds(3);
  EXPECT_EQ(ai.transform().position(), at);
  EXPECT_EQ(ai.target, nullptr);
  EXPECT_FLOAT_EQ(ai.spawnTime, 0);
  EXPECT_FLOAT_EQ(ai.stepInterval, 0);  // SetSpeed never ran
  // Still inert after a second try from the same place; moved onto the mesh it starts.
  ai.SpawnNPC();
  EXPECT_FLOAT_EQ(ai.spawnTime, 0);
  ai.transform().setPosition({0, 0, 10});
  frames(1);
  ai.SpawnNPC();
  EXPECT_FLOAT_EQ(ai.spawnTime, now());
}

}  // namespace
}  // namespace npc_test
