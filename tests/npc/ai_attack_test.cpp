// The attack routine, the strike, the turn on the spot and the model's yaw.
#include <gtest/gtest.h>

#include <cmath>

#include "npc_world.h"
#include "platform/audio.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/npc_weapon.h"

namespace npc_test {
namespace {

class AttackTest : public NpcWorldTest {
 protected:
  /// Yaw that turns an NPC at `from` to face `to` across the ground.
  static float yawTowards(dt::Vec3 from, dt::Vec3 to) {
    return std::atan2(to.x - from.x, to.z - from.z) * dt::kRadToDeg;
  }
  /// A hunter beside the player, past the level's first second, waiting for its first strike.
  AI& hunterReadyToStrike() {
    seconds(1);
    const dt::Vec3 at{0.3f, 0, 1.5f};
    AI& ai = spawn(at, yawTowards(at, {}), [](AI& a) { a.huntPlayer = true; });
    seconds(1.05f);  // blind for a second after the spawn
    while (ai.attackFinished) frames(1);
    return ai;
  }
};

TEST_F(AttackTest, AtTheStartOfALevelTheAttackRoutineWaitsASecond) {
  struct Case {
    float spawnedAfter;  // seconds of level time
    bool alertAtOnce;
  };
  for (Case c : {Case{0, false}, Case{1.5f, true}}) {
    SCOPED_TRACE(c.spawnedAfter);
    world.loadSceneText("npcworld", kScene, "npcworld.json");
    seconds(c.spawnedAfter);
    AI& ai = spawn({0, 0, 20}, 180, [](AI& a) {
      a.huntPlayer = true;
      a.alertSnds = {dt::AudioClip{"npc_alert"}};
    });
    EXPECT_EQ(ai.vocalFx->playCount() == 1, c.alertAtOnce);
    while (world.time().levelTime < 1.05f) frames(1);
    EXPECT_EQ(ai.vocalFx->playCount(), 1);
    EXPECT_TRUE(ai.alertTaunt);
  }
}

TEST_F(AttackTest, ATargetExactlyAtShootRangeIsFacedButNotStruck) {
  struct Case {
    float extraRange;
    bool strikes;
  };
  for (Case c : {Case{0, false}, Case{0.01f, true}}) {
    SCOPED_TRACE(c.extraRange);
    motor().relocate({0, 0, 0});
    const dt::Vec3 at{0.4f, 0, 5};
    AI& ai = spawn(at, yawTowards(at, {}), [](AI& a) {
      a.shootRange = 5;
      a.get<dt::NpcWeapon>()->range = 10;
    });
    frames(1);
    ai.shootRange =
        dt::distance(ai.transform().position(), player().transform().position()) + c.extraRange;
    ai.agent->setEnabled(false);  // it stays at exactly that distance
    bool turned = false;
    bool struck = false;
    for (int i = 0; i < 150; ++i) {
      frames(1);
      turned = turned || ai.turning;
      struck = struck || !ai.attackFinished;
    }
    EXPECT_TRUE(turned);
    EXPECT_EQ(struck, c.strikes);
    EXPECT_EQ(status().hitPoints < 100, c.strikes);
    status().hitPoints = 100;
    world.destroy(ai.entity());
    frames(1);
  }
}

TEST_F(AttackTest, AStrikeWindsUpHitsAndRecoversWithoutTheNpcMoving) {
  AI& ai = hunterReadyToStrike();
  const float started = now();
  const dt::Vec3 at = ai.transform().position();
  EXPECT_EQ(animState(ai), 3);
  EXPECT_TRUE(ai.AnimatorComponent->isTriggerSet("Attack"));
  // Wind-up: 0.35 s, then the hit.
  while (status().hitPoints == 100) {
    frames(1);
    ASSERT_LT(now(), started + 0.4f);
  }
  EXPECT_GE(now(), started + 0.35f - 1e-3f);
  EXPECT_FLOAT_EQ(status().hitPoints, 90);
  EXPECT_NEAR(ai.attackTime, now() + 2, 1e-4f);
  // Recovery: 0.35 s plus 0 to 0.75 s; the NPC stays put meanwhile.
  while (!ai.attackFinished) {
    frames(1);
    ASSERT_LT(dt::distance(ai.transform().position(), at), 1e-3f);
  }
  EXPECT_GE(now(), started + 0.7f - 1e-3f);
  EXPECT_LE(now(), started + 1.45f + 1e-3f);
}

TEST_F(AttackTest, AfterAStrikeTheAttackAnimationStaysForTwoSeconds) {
  AI& ai = hunterReadyToStrike();
  while (status().hitPoints == 100) frames(1);
  const float strikeMoment = now();
  ai.huntPlayer = false;  // keep later passes from starting new strikes
  ai.factionNum = 1;
  ai.target = nullptr;
  while (now() < strikeMoment + 1.95f) {
    ai.SetSpeed(0);
    frames(1);
    ASSERT_EQ(animState(ai), 3) << now() - strikeMoment;
  }
  seconds(0.1f);
  ai.SetSpeed(0);
  EXPECT_EQ(animState(ai), 0);
}

TEST_F(AttackTest, AStrikeThatHasStartedCompletesEvenWhenTheTargetDies) {
  const dt::Vec3 victimAt{15, 0, 5};
  const dt::Vec3 at{15.5f, 0, 6.5f};
  AI& victim = spawn(victimAt, 0, [](AI& a) {
    a.factionNum = 3;
    a.spawned = true;  // stands still and never fights back
  });
  AI& ai = spawn(at, yawTowards(at, victimAt), [](AI& a) { a.attackRange = 10; });
  seconds(1);
  while (ai.attackFinished) frames(1);
  ASSERT_EQ(ai.TargetAIComponent, &victim);
  victim.get<dt::DamageReceiver>()->applyDamage(1000);
  ASSERT_FALSE(victim.enabled());
  const dt::Vec3 strikingAt = ai.transform().position();
  while (!ai.attackFinished) frames(1);
  EXPECT_GT(ai.attackTime, 0);  // the strike moment came
  EXPECT_LT(dt::distance(ai.transform().position(), strikingAt), 1e-3f);
  seconds(0.5f);
  EXPECT_EQ(ai.target, nullptr);
  EXPECT_EQ(ai.TargetAIComponent, nullptr);
}

TEST_F(AttackTest, WithCancelAttackTauntTheStrikeCutsTheVoiceOff) {
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    AI& ai = hunterReadyToStrike();
    ai.cancelAttackTaunt = cancel;
    ai.vocalFx->playOneShot(dt::AudioClip{"npc_taunt"});  // one second long
    while (status().hitPoints == 100) frames(1);
    EXPECT_EQ(ai.vocalFx->isPlaying(), !cancel);
    status().hitPoints = 100;
    world.destroy(ai.entity());
    frames(1);
  }
}

TEST_F(AttackTest, ATurnTowardsAPointStraightAlongAnAxisEndsAtOnce) {
  struct Case {
    dt::Vec3 point;
    bool ends;
  };
  // The NPC stands at (3, 0, 10) facing +z.
  const Case cases[] = {{{3, 0, 20}, true}, {{13, 0, 10}, true}, {{8, 0, 16}, false}};
  for (const Case& c : cases) {
    AI& ai = spawn({3, 0, 10}, 0, [](AI& a) { a.spawned = true; });
    frames(1);
    const dt::Quat before = ai.transform().rotation();
    ai.startRoutine(ai.RotateTowards(c.point, 10, 2, false));
    EXPECT_EQ(ai.turning, !c.ends);
    frames(1);
    EXPECT_EQ(ai.transform().rotation() == before, c.ends);
    world.destroy(ai.entity());
    frames(1);
  }
}

TEST_F(AttackTest, ATurnEndsAfterItsTimeOrWhenCancelled) {
  AI& ai = spawn({3, 0, 10}, 0, [](AI& a) { a.spawned = true; });
  ai.startRoutine(ai.RotateTowards({8, 0, 2}, 0.5f, 1, false));
  seconds(0.9f);
  EXPECT_TRUE(ai.turning);
  seconds(0.2f);
  EXPECT_FALSE(ai.turning);
  ai.startRoutine(ai.RotateTowards({8, 0, 2}, 0.5f, 1, false));
  ai.GoToPosition({5, 0, 5}, false);  // a move order asks a running turn to end
  EXPECT_TRUE(ai.turning);
  frames(1);
  EXPECT_FALSE(ai.turning);
  EXPECT_FALSE(ai.cancelRotate);
}

TEST_F(AttackTest, AHunterThatCannotSeeThePlayerRunsToWhereThePlayerIsNow) {
  motor().relocate({0, 0, 24});  // behind the wall, seen from the hunter
  AI& ai = spawn({0, 0, 12}, 0, [](AI& a) { a.huntPlayer = true; });
  seconds(1.5f);
  for (dt::Vec3 p : {dt::Vec3{-2, 0, 25}, dt::Vec3{3, 0, 26}}) {
    motor().relocate(p);
    seconds(0.35f);
    EXPECT_FALSE(ai.targetVisible);
    EXPECT_LT(dt::distance(ai.agent->destination(), p), 0.5f);
  }
}

TEST_F(AttackTest, ANonHunterThatLosesItsTargetGivesUpWhenTheAlertWindowEnds) {
  AI& ai = spawn({0, 0, 12}, 180);
  seconds(1.5f);
  ASSERT_TRUE(ai.targetVisible);
  // Rooted, so that its search cannot take it round the wall the player hides behind.
  ai.agent->setEnabled(false);
  motor().relocate({0, 0, 24});
  seconds(0.35f);
  EXPECT_FALSE(ai.targetVisible);
  const float until = ai.timeout;
  EXPECT_GT(until, now() + 5);
  while (now() < until - 0.05f) {
    frames(1);
    ASSERT_EQ(ai.target, &player().transform());
  }
  // It lets go at its first pass after the window ends (passes are 0.3 s apart); what it does
  // at the watch's passes after that is the watch's business.
  for (int f = 0; f < 21 && ai.target; ++f) frames(1);
  EXPECT_EQ(ai.target, nullptr);
  EXPECT_FALSE(ai.heardPlayer);
  EXPECT_FALSE(ai.alertTaunt);
  EXPECT_FLOAT_EQ(ai.speedAmt, 0);
}

}  // namespace
}  // namespace npc_test
