// Sight, hearing, the roster's choice of target, and the reaction to being hurt.
#include <gtest/gtest.h>

#include "npc_world.h"
#include "platform/collider.h"
#include "platform/kit/damage_receiver.h"

namespace npc_test {
namespace {

// Places NPCs around the player at the origin and checks what they see, hear, target and do when
// hurt. Most tests leave the NPC's routines stopped: they set its fields, call CanSeeTarget,
// findClosestTarget, SearchTarget or applyDamage directly, and read target, targetVisible,
// heardPlayer and the like straight afterwards. The first two start the NPC and let time run
// instead. Loops that spawn NPCs share one world, so they destroy them and run a frame before the
// next case. An NPC joins the roster in its first frame, so a search meant to find one needs a
// frame beforehand.
class PerceptionTest : public NpcWorldTest {
 protected:
  void SetUp() override {
    NpcWorldTest::SetUp();
    // Past the second of blindness that follows a spawn at time 0.
    seconds(1);
  }
  /// An NPC that nobody started: no routine runs, so each test makes its passes itself.
  AI& still(dt::Vec3 at, float yaw, const std::function<void(AI&)>& setup = {}) {
    // The flag is set before the caller's setup, which could still change it. Both run ahead of
    // activation, so values such as attackRange are in place when activation reads them.
    return spawn(at, yaw, [&](AI& a) {
      a.spawned = true;
      if (setup) setup(a);
    });
  }
  // Targets are compared by address, so a match means the player itself and not something else at
  // the same place.
  dt::Transform* playerTarget() const { return &player().transform(); }
};

TEST_F(PerceptionTest, WithinASecondOfSpawningAnNpcNeitherSeesNorHears) {
  // Standing right in front of it, firing.
  AI& ai = spawn({0, 0, 5}, 180);
  // A shot before every frame gives both senses something to notice for the whole stretch, which
  // ends short of the blind second.
  for (int i = 0; i < 50; ++i) {  // 0.83 s
    gunshot();
    frames(1);
    ASSERT_FALSE(ai.targetVisible) << i;
    ASSERT_FALSE(ai.heardPlayer) << i;
  }
  // Now about 1.33 s have passed since the spawn. Sight or hearing may pick up the player first,
  // so either one is enough.
  seconds(0.5f);
  EXPECT_TRUE(ai.heardPlayer || ai.targetVisible);
  EXPECT_EQ(ai.target, playerTarget());
}

TEST_F(PerceptionTest, AFriendlyNpcIgnoresThePlayerUntilThePlayerHurtsIt) {
  // The player leans during the whole test, with the lean point 1 m to the side at 1.6 m height,
  // so being ignored is checked for a leaning player too.
  dt::Entity& lean = world.createEntity("leanPoint");
  lean.transform().setPosition({1, 1.6f, 0});
  motor().leanPoint = &lean;
  motor().leanAmount = 1;
  AI& ai = spawn({0, 0, 5}, 180, [](AI& a) { a.factionNum = 1; });
  // 120 frames are about 2 s. The first half falls into the blindness after spawning, so it is the
  // second half that shows the player being ignored.
  for (int i = 0; i < 120; ++i) {
    gunshot();
    frames(1);
    ASSERT_EQ(ai.target, nullptr) << i;
    ASSERT_FALSE(ai.heardPlayer) << i;
  }
  // Set by hand here; a hit from the player that turns the NPC sets the same flag.
  ai.playerAttacked = true;
  gunshot();
  // The NPC was started by its spawn, so its own routine makes the pass and needs a little time to
  // come round.
  seconds(0.35f);
  EXPECT_TRUE(ai.heardPlayer);
}

TEST_F(PerceptionTest, AFriendlyNpcDoesNotLookThroughThePlayerAtItsEnemy) {
  AI& friendly = still({0, 0, -3}, 0, [](AI& a) { a.factionNum = 1; });
  AI& enemy = still({0, 0, 6}, 0, [](AI& a) { a.factionNum = 3; });
  // Lets both NPCs join the roster; before that the search could not offer the enemy as a target.
  frames(1);
  roster().findClosestTarget(friendly.entity(), friendly, friendly.transform().position(), 30, 1);
  ASSERT_EQ(friendly.TargetAIComponent, &enemy);
  friendly.CanSeeTarget();
  EXPECT_FALSE(friendly.targetVisible);
  EXPECT_TRUE(friendly.sightBlocked);
  // With the player out of the line it sees its enemy.
  motor().relocate({3, 0, 0});
  // The line from z = -3 to z = 6 runs along x = 0, so moving the player 3 m aside clears it.
  friendly.CanSeeTarget();
  EXPECT_TRUE(friendly.targetVisible);
  // Even aimed at the player itself, the player's body blocks a friend's line until it is hurt.
  friendly.targetPlayer();
  friendly.CanSeeTarget();
  EXPECT_FALSE(friendly.targetVisible);
  friendly.playerAttacked = true;
  friendly.CanSeeTarget();
  EXPECT_TRUE(friendly.targetVisible);
}

// One shot fired under given conditions. The first case is the one that is heard, and each other
// case changes a single condition from it.
struct HearingCase {
  const char* what;
  bool silenced;
  float listenRange;
  float droppedAgo;  // seconds since the player let go of something
  bool busyWithNpc;
  bool heard;
};

TEST_F(PerceptionTest, AGunshotIsHeardThroughAWallUnlessSilencedFarDroppingOrBusy) {
  const HearingCase cases[] = {
      {"an unsilenced shot", false, 30, 10, false, true},
      {"a silenced shot", true, 30, 10, false, false},
      {"out of hearing range", false, 20, 10, false, false},
      {"just let go of something", false, 30, 2, false, false},
      {"busy with an NPC", false, 30, 10, true, false},
  };
  for (const HearingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Behind the wall, facing away: only hearing can find the player, 24 m off.
    AI& ai = still({0, 0, 24}, 0, [&](AI& a) { a.listenRange = c.listenRange; });
    AI& other = still({2, 0, 27}, 0, [](AI& a) { a.factionNum = 3; });
    weapon("pistol").isSilenced = c.silenced;
    // Written for every case, so that no drop time carries over: 10 s ago is long enough for the
    // shot to be heard, 2 s ago is not.
    motor().lastDropTime = now() - c.droppedAgo;
    // Must come before the pass, because having an NPC as target is what makes this one too busy
    // to listen.
    if (c.busyWithNpc) ai.targetNpc(other);
    gunshot();
    ai.CanSeeTarget();
    EXPECT_EQ(ai.heardPlayer, c.heard);
    if (c.heard) {
      EXPECT_EQ(ai.target, playerTarget());
      // No time passes between the pass and this check, so the 6 s can be compared with the
      // current time directly.
      EXPECT_FLOAT_EQ(ai.timeout, now() + 6);
    }
    world.destroy(ai.entity());
    world.destroy(other.entity());
    frames(1);
  }
}

// What the player or the NPC did before the pass, and whether the NPC then sees a player standing
// behind it.
struct BehindCase {
  const char* what;
  bool sprinting;
  bool heard;
  bool hurtLately;
  bool seen;
};

TEST_F(PerceptionTest, AnUnalertedNpcDoesNotSeeThePlayerBehindIt) {
  const BehindCase cases[] = {
      {"unalerted", false, false, false, false},
      {"sprinting player", true, false, false, true},
      {"heard the player", false, true, false, true},
      {"hurt within 6 s", false, false, true, true},
  };
  // The motor keeps the stance it is given when it reads no input.
  motor().input = nullptr;
  for (const BehindCase& c : cases) {
    SCOPED_TRACE(c.what);
    AI& ai = still({0, 0, 5}, 0);  // facing away from the player
    // Aimed by hand, so the result depends on the sight pass alone and not on the roster's choice.
    // The height 0.45 is a quarter of 1.8.
    ai.target = playerTarget();
    ai.targetEyeHeight = 0.45f;
    motor().isSprinting = c.sprinting;
    ai.heardPlayer = c.heard;
    // 5 s ago lies inside the 6 s window. In the other cases activation has left attackedTime at
    // -16, long past.
    if (c.hurtLately) ai.attackedTime = now() - 5;
    ai.CanSeeTarget();
    EXPECT_EQ(ai.targetVisible, c.seen);
    // The flag is more than geometry: the player stands behind in all four cases, yet it is
    // cleared once the NPC is alerted. The bonus for melee hits from behind depends on it.
    EXPECT_EQ(ai.playerIsBehind, !c.seen);
    world.destroy(ai.entity());
    frames(1);
  }
}

TEST_F(PerceptionTest, ATargetBeyondTheEngagementRangeIsNeverVisible) {
  struct Case {
    float z;
    bool visible;
  };
  // Eye 1.6 m up, aim point 0.45 m up: 10.5 m away the sight line is 10.56 m long.
  for (Case c : {Case{10.5f, false}, Case{9.8f, true}}) {
    SCOPED_TRACE(c.z);
    AI& ai = still({0, 0, c.z}, 180, [](AI& a) { a.attackRange = 10; });
    ai.target = playerTarget();
    ai.targetEyeHeight = 0.45f;
    ai.CanSeeTarget();
    EXPECT_EQ(ai.targetVisible, c.visible);
    // A target out of range is reported as blocked sight too, although nothing stands in between.
    EXPECT_EQ(ai.sightBlocked, !c.visible);
    world.destroy(ai.entity());
    frames(1);
  }
}

TEST_F(PerceptionTest, TheNpcsOwnCollidersDoNotBlockItsView) {
  AI& ai = still({0, 0, 8}, 180, [](AI& a) {
    // A shield held in front of the eyes, on the NPC's own layer.
    dt::Entity& shield = a.world().createEntity("shield");
    // Attached during setup, so the shield already belongs to the NPC when activation gathers its
    // colliders.
    shield.setParent(&a.entity(), false);
    shield.setLayer(13);
    shield.transform().setLocalPosition({0, 1.4f, 0.8f});
    shield.add<dt::BoxCollider>()->size = {1.5f, 1.5f, 0.2f};
  });
  ai.target = playerTarget();
  ai.targetEyeHeight = 0.45f;
  ai.CanSeeTarget();
  EXPECT_TRUE(ai.targetVisible);
  // The pass keeps what the line met, nearest first: the shield 0.8 m ahead, then the player. It
  // skips the NPC's own collider and takes the player as attackHit.
  ASSERT_GE(ai.hits.size(), 2u);
  EXPECT_EQ(ai.hits.front().entity->name(), "shield");
  EXPECT_EQ(ai.attackHit.entity, &player());
  // The same box standing free is in the way.
  dt::Entity& post = world.createEntity("post");
  // Without the NPC as parent the post is an obstacle. It reaches from the ground to 2 m, and the
  // sight line crosses it at about 1 m.
  post.transform().setPosition({0, 1, 4});
  post.add<dt::BoxCollider>()->size = {1.5f, 2, 0.2f};
  ai.CanSeeTarget();
  EXPECT_FALSE(ai.targetVisible);
}

TEST_F(PerceptionTest, AfterAFactionChangeTheChaseFindsNoTargetInsteadOfAMissingOne) {
  AI& ai = still({0, 0, 10}, 0);
  AI& other = still({3, 0, 10}, 0, [](AI& a) { a.factionNum = 3; });
  ai.targetNpc(other);
  ai.damaged = true;
  ai.timeout = now() + 6;
  // Clears target but leaves TargetAIComponent set, so the chase that follows has an NPC component
  // without a transform to run to.
  ai.ChangeFaction(3);
  ASSERT_EQ(ai.target, nullptr);
  ASSERT_EQ(ai.TargetAIComponent, &other);
  const dt::Vec3 heading = ai.agent->destination();
  // With damaged set and the timeout still running, the NPC is in a chase. The search has to end
  // it by resetting both and leave the agent's destination as it was.
  ai.SearchTarget();
  EXPECT_FALSE(ai.damaged);
  EXPECT_FLOAT_EQ(ai.timeout, 0);
  EXPECT_EQ(ai.agent->destination(), heading);
}

TEST_F(PerceptionTest, TheFactionTableSaysWhoMayTargetWhom) {
  // Rows: own faction 1, 2, 3 and another value; columns: the other NPC's faction likewise.
  const bool expected[4][4] = {{false, true, true, false},
                               {true, false, true, false},
                               {true, true, false, true},
                               {false, false, false, false}};
  // 7 stands for a faction outside 1 to 3. The table is not symmetric: 3 may target 7, but 7 may
  // not target 3.
  const int factions[4] = {1, 2, 3, 7};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      EXPECT_EQ(dt::NpcRoster::mayTarget(factions[row], factions[col]), expected[row][col])
          << factions[row] << " -> " << factions[col];
    }
  }
  EXPECT_FALSE(dt::NpcRoster::mayTarget(0, 3));
}

TEST_F(PerceptionTest, OfTwoNpcsAtTheSameDistanceTheRosterKeepsTheEarlierOne) {
  // Both candidates are 4 m from the chooser. Swapping their sides while a is still created first
  // shows that order decides, not position. The player is about 28 m away, outside the range of
  // 10.
  for (bool westFirst : {true, false}) {
    SCOPED_TRACE(westFirst);
    AI& chooser = still({20, 0, -20}, 0, [](AI& a) { a.factionNum = 3; });
    AI& a = still(westFirst ? dt::Vec3{16, 0, -20} : dt::Vec3{24, 0, -20}, 0);
    AI& b = still(westFirst ? dt::Vec3{24, 0, -20} : dt::Vec3{16, 0, -20}, 0);
    frames(1);
    roster().findClosestTarget(chooser.entity(), chooser, chooser.transform().position(), 10, 3);
    EXPECT_EQ(chooser.TargetAIComponent, &a);
    EXPECT_EQ(chooser.target, &a.transform());
    EXPECT_FLOAT_EQ(chooser.targetEyeHeight, a.eyeHeight);
    const dt::Vec3 eyes = a.transform().position() + dt::Vec3{0, 1.6f, 0};
    EXPECT_EQ(chooser.lastVisibleTargetPosition, eyes);
    for (AI* npc : {&chooser, &a, &b}) world.destroy(npc->entity());
    frames(1);
  }
}

// A player's stance and distance, and whether the roster then picks the player. With heard set,
// crouching no longer shortens the range.
struct SneakCase {
  const char* what;
  bool crouching;
  bool prone;
  bool heard;
  float distance;
  bool noticed;
};

TEST_F(PerceptionTest, ACrouchingOrPronePlayerIsNoticedOnlyAtTheSneakRange) {
  // Range 10, sneakRangeMod 0.4: crouching within 4 m, prone within 3 m.
  const SneakCase cases[] = {
      {"standing", false, false, false, 9, true},  {"crouching, far", true, false, false, 4.5f, false},
      {"crouching, near", true, false, false, 3.5f, true},
      {"prone, far", false, true, false, 3.5f, false}, {"prone, near", false, true, false, 2.5f, true},
      {"crouching, heard", true, false, true, 9, true},
  };
  motor().input = nullptr;
  for (const SneakCase& c : cases) {
    SCOPED_TRACE(c.what);
    AI& ai = still({0, 0, c.distance}, 180);
    motor().isCrouching = c.crouching;
    motor().isProne = c.prone;
    ai.heardPlayer = c.heard;
    // No frame is needed before this search, since the player is not found through the roster's
    // list of NPCs.
    roster().findClosestTarget(ai.entity(), ai, ai.transform().position(), 10, 2);
    EXPECT_EQ(ai.target == playerTarget(), c.noticed);
    world.destroy(ai.entity());
    frames(1);
  }
}

TEST_F(PerceptionTest, TheRosterNeverChoosesThePlayerForAFriendButAlwaysForAHunter) {
  AI& friendly = still({0, 0, 3}, 180, [](AI& a) { a.factionNum = 1; });
  roster().findClosestTarget(friendly.entity(), friendly, friendly.transform().position(), 30, 1);
  EXPECT_EQ(friendly.target, nullptr);
  // Far beyond range, and a hostile NPC right beside it: a hunter still picks the player.
  AI& hunter = still({20, 0, 20}, 0, [](AI& a) {
    a.factionNum = 2;
    a.huntPlayer = true;
  });
  still({21, 0, 20}, 0, [](AI& a) { a.factionNum = 3; });
  // Puts the hostile NPC into the roster. It is 1 m from the hunter and inside the range of 5, so
  // passing it over is a real choice; the player is about 28 m away.
  frames(1);
  roster().findClosestTarget(hunter.entity(), hunter, hunter.transform().position(), 5, 2);
  EXPECT_EQ(hunter.target, playerTarget());
  EXPECT_EQ(hunter.TargetAIComponent, nullptr);
}

// One hit of 5 points, with the state before it and whether the NPC should turn on whoever dealt
// it.
struct HitCase {
  const char* what;
  float healthBefore;
  bool byPlayer;     // else by an NPC of faction `attackerFaction`
  int attackerFaction;
  bool explosion;
  bool ignoreFriendlyFire;
  bool hunter;
  bool turns;
};

TEST_F(PerceptionTest, BelowTwoThirdsOfItsHealthAHitTurnsTheNpcOnItsAttacker) {
  const HitCase cases[] = {
      {"healthy, by the player", 100, true, 0, false, false, false, false},
      {"hurt, by the player", 60, true, 0, false, false, false, true},
      {"hurt, by the player, friendly fire ignored", 60, true, 0, false, true, false, false},
      {"hurt, by a blast", 60, true, 0, true, false, false, false},
      {"hurt, by an NPC of another faction", 60, false, 3, false, false, false, true},
      {"hurt, by an NPC of its own faction", 60, false, 2, false, false, false, false},
      {"hurt hunter", 60, true, 0, false, false, true, false},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    AI& ai = still({0, 0, 10}, 180, [&](AI& a) {
      a.ignoreFriendlyFire = c.ignoreFriendlyFire;
      a.huntPlayer = c.hunter;
    });
    // Present even when the player deals the hit, so that a wrong attacker could be picked and
    // would be noticed.
    AI& attacker = still({3, 0, 10}, 0, [&](AI& a) { a.factionNum = c.attackerFaction; });
    auto* receiver = ai.get<dt::DamageReceiver>();
    receiver->hitPoints = c.healthBefore;
    dt::Entity* by = c.byPlayer ? &player() : &attacker.entity();
    receiver->applyDamage(5, {0, 0, 1}, {}, by, c.byPlayer, c.explosion);
    // The time is recorded for every hit, even one that does not turn the NPC. For the next 6 s it
    // lets the NPC see a player behind it.
    EXPECT_FLOAT_EQ(ai.attackedTime, now());
    EXPECT_EQ(ai.damaged, c.turns);
    if (c.turns) {
      EXPECT_EQ(ai.target, c.byPlayer ? playerTarget() : &attacker.transform());
      EXPECT_EQ(ai.TargetAIComponent, c.byPlayer ? nullptr : &attacker);
      EXPECT_EQ(ai.playerAttacked, c.byPlayer);
      EXPECT_FLOAT_EQ(ai.targetEyeHeight, c.byPlayer ? 0.45f : 1.6f);
    } else {
      EXPECT_EQ(ai.target, nullptr);
    }
    world.destroy(ai.entity());
    world.destroy(attacker.entity());
    frames(1);
  }
}

TEST_F(PerceptionTest, AnNpcThatHasTurnedOnceKeepsItsTarget) {
  AI& ai = still({0, 0, 10}, 180);
  AI& attacker = still({3, 0, 10}, 0, [](AI& a) { a.factionNum = 3; });
  auto* receiver = ai.get<dt::DamageReceiver>();
  receiver->hitPoints = 60;
  receiver->applyDamage(5, {}, {}, &player(), true, false);
  // This attacker's faction would turn a fresh NPC at this health, so the kept target comes from
  // the first hit having turned it already.
  receiver->applyDamage(5, {}, {}, &attacker.entity(), false, false);
  EXPECT_EQ(ai.target, playerTarget());
}

TEST_F(PerceptionTest, AMeleeHitFromBehindCountsThirtyTwoTimes) {
  struct Case {
    const char* weapon;
    bool behind;
    float damage;
  };
  const Case cases[] = {{"knife", true, 320}, {"knife", false, 10}, {"pistol", true, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.weapon) + (c.behind ? " behind" : " in front"));
    // The first letter picks the slot: 1 for the knife, 2 for the pistol.
    player().getInChildren<dt::WeaponInventory>(true)->selectWeapon(c.weapon[0] == 'k' ? 1 : 2);
    AI& ai = still({0, 0, 10}, 180);
    auto* receiver = ai.get<dt::DamageReceiver>();
    // Enough health to survive the largest hit: 10 x 32 = 320 leaves 680.
    receiver->hitPoints = 1000;
    // Set by hand although the NPC faces the player: the damage goes by this flag and not by where
    // the two stand.
    ai.playerIsBehind = c.behind;
    receiver->applyDamage(10, {}, {}, &player(), true, false);
    EXPECT_FLOAT_EQ(receiver->hitPoints, 1000 - c.damage);
    world.destroy(ai.entity());
    frames(1);
  }
}

}  // namespace
}  // namespace npc_test
