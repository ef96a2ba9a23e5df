// The character kit's NPC parts as the brain relies on them: the weapon, death, the spawn source
// and the move trigger.
#include <gtest/gtest.h>

#include <cmath>

#include "npc_world.h"
#include "platform/collider.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/npc_move_trigger.h"
#include "platform/kit/npc_spawn_source.h"
#include "platform/kit/npc_weapon.h"
#include "platform/kit/waypoint_route.h"

namespace npc_test {
namespace {

// Plays short scenes with the weapon, damage, spawn source and move trigger parts and checks what
// they leave in the brain's fields. A test writes the aim point into lastVisibleTargetPosition,
// calls fire() on the weapon, and reads the result from the hit points of the player or of another
// DamageReceiver. Death runs the other way: applyDamage() on an NPC must reach the roster, the
// spawn source and the NPCs that target it. The cases of one test share one world, so tests that
// create entities per case destroy them and run a frame before the next case.
class NpcKitTest : public NpcWorldTest {
 protected:
  // Marks the clone as spawned before running the caller's setup, so setup can still override that
  // flag. Both happen while the clone is inactive, which means the brain sees the final values
  // when it is activated.
  AI& still(dt::Vec3 at, float yaw = 0, const std::function<void(AI&)>& setup = {}) {
    return spawn(at, yaw, [&](AI& a) {
      a.spawned = true;
      if (setup) setup(a);
    });
  }
  static dt::NpcWeapon& weaponOf(AI& ai) { return *ai.get<dt::NpcWeapon>(); }
  static dt::DamageReceiver& healthOf(AI& ai) { return *ai.get<dt::DamageReceiver>(); }
};

// Fires by hand at chosen aim points, so the outcome depends on reach and on what stands in the
// line of fire, not on the brain's own choice of target.
TEST_F(NpcKitTest, AStrikeHurtsThePlayerOrAnNpcAndAWallStopsIt) {
  AI& ai = still({0, 0, 1.5f}, 180);
  AI& other = still({2, 0, 12}, 0);
  struct Case {
    const char* what;
    dt::Vec3 aim;
    float playerHealth;
    float otherHealth;
  };
  // Health carries over from row to row. The first shot takes the player from 100 to 90, the
  // second takes the other NPC from 100 to 90, and the third must leave both at 90.
  const Case cases[] = {
      {"the player", {0, 0.45f, 0}, 90, 100},
      {"an NPC", other.transform().position() + dt::Vec3{0, 1, 0}, 90, 90},
      {"nothing in reach", {0, 1, 30}, 90, 90},
  };
  // The other NPC stands about 10.7 m away, beyond the template's range of 3. With 12 m it can be
  // hit, while the last aim point, 28.5 m off, stays out of reach.
  weaponOf(ai).range = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ai.lastVisibleTargetPosition = c.aim;
    weaponOf(ai).fire();
    EXPECT_FLOAT_EQ(status().hitPoints, c.playerHealth);
    EXPECT_FLOAT_EQ(healthOf(other).hitPoints, c.otherHealth);
  }
  // The NPC it hurt knows who did it.
  EXPECT_FLOAT_EQ(other.attackedTime, now());
  // Behind the wall the same shot meets the wall.
  AI& walled = still({0, 0, 18}, 0);
  // Only 4 m lie between the two NPCs, well within the range of 12, so full health here can only
  // come from the wall between them.
  AI& beyond = still({0, 0, 22}, 0);
  weaponOf(walled).range = 12;
  walled.lastVisibleTargetPosition = beyond.transform().position() + dt::Vec3{0, 1, 0};
  weaponOf(walled).fire();
  EXPECT_FLOAT_EQ(healthOf(beyond).hitPoints, 100);
}

TEST_F(NpcKitTest, FarAimPointsGetTheWeaponsSpreadAndNearOnesAreHitDeadOn) {
  struct Case {
    float distance;
    float height;  // of the aim point; far ones high up, so that no shot meets the ground
    float spread;
    bool alwaysDeadOn;
  };
  // The first two rows differ only in spread, the first and last mainly in distance. Together they
  // show that a spread of 20 scatters shots at 20 m but not at 2 m.
  const Case cases[] = {{20, 10, 20, false}, {20, 10, 0, true}, {2, 1.6f, 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // A small bull's-eye on a wide board, across the line of fire; the board catches every shot
    // the spread can send (tan 20 x 20 m is 7.3 m).
    const dt::Vec3 aim{-15, c.height, -20};
    dt::Entity& bull = world.createEntity("bull");
    bull.transform().setPosition(aim);
    bull.add<dt::BoxCollider>()->size = {0.05f, 0.2f, 0.2f};
    auto* bullHealth = bull.add<dt::DamageReceiver>();
    // Enough hit points to outlast the forty shots, and small enough that a float still subtracts
    // single points of damage exactly.
    bullHealth->hitPoints = 1e6f;
    dt::Entity& board = world.createEntity("board");
    board.transform().setPosition(aim + dt::Vec3{-0.2f, 0, 0});
    board.add<dt::BoxCollider>()->size = {0.1f, 20, 20};
    auto* boardHealth = board.add<dt::DamageReceiver>();
    boardHealth->hitPoints = 1e6f;
    frames(1);

    // The shooter stands on the +x side of the target and faces -x, so the bull, 0.2 m nearer than
    // the board, takes the centred shots first. Range 30 covers the longest line, about 22 m from
    // the ground to the raised aim point.
    AI& ai = still({aim.x + c.distance, 0, aim.z}, -90);
    weaponOf(ai).range = 30;
    weaponOf(ai).spread = c.spread;
    weaponOf(ai).damage = 1;
    ai.lastVisibleTargetPosition = aim;
    for (int shot = 0; shot < 40; ++shot) weaponOf(ai).fire();
    // With 1 damage a shot, a total of 40 proves that no shot missed both targets. The next check
    // can then read an untouched board as forty hits on the bull.
    EXPECT_FLOAT_EQ((1e6f - bullHealth->hitPoints) + (1e6f - boardHealth->hitPoints), 40);
    EXPECT_EQ(boardHealth->hitPoints == 1e6f, c.alwaysDeadOn);
    // The next case builds its targets at the same x and z, so leftovers would stand in its line
    // of fire.
    for (dt::Entity* e : {&bull, &board, &ai.entity()}) world.destroy(*e);
    frames(1);
  }
}

TEST_F(NpcKitTest, ABurstGoesOnWhileTheNpcKeepsATarget) {
  struct Case {
    bool keepsTarget;
    float damageTaken;
  };
  // Three shots of 10 make 30 when the target is kept. When it is dropped after the first shot,
  // only that shot's 10 may arrive.
  for (Case c : {Case{true, 30}, Case{false, 10}}) {
    SCOPED_TRACE(c.keepsTarget);
    // The player outlives the cases, so its health is restored before damage is measured from 100.
    status().hitPoints = 100;
    AI& ai = still({0, 0, 1.5f}, 180);
    weaponOf(ai).burstShots = 3;
    weaponOf(ai).burstInterval = 0.1f;
    ai.lastVisibleTargetPosition = {0, 0.45f, 0};
    ai.targetPlayer();
    weaponOf(ai).fire();
    // No frame runs between fire() and this line, so the first shot has already landed and the
    // other two are still waiting on their interval.
    if (!c.keepsTarget) ai.target = nullptr;
    // The two later shots need 0.2 s in total, so half a second is enough for a full burst.
    seconds(0.5f);
    EXPECT_FLOAT_EQ(100 - status().hitPoints, c.damageTaken);
    world.destroy(ai.entity());
    frames(1);
  }
}

TEST_F(NpcKitTest, DeathTakesTheNpcOutOfTheRosterAndSwitchesItsPartsOff) {
  AI& ai = spawn({0, 0, 10}, 180, [](AI& a) { a.huntPlayer = true; });
  seconds(1.5f);
  // Being in the roster beforehand gives the later check its meaning: the NPC was removed, not
  // simply never listed.
  ASSERT_TRUE(roster().contains(ai));
  healthOf(ai).applyDamage(1000);
  // No frame runs after applyDamage(), so this and the following checks require death to take
  // effect within that call.
  EXPECT_FALSE(roster().contains(ai));
  EXPECT_FALSE(ai.enabled());
  EXPECT_FALSE(ai.agent->enabled());
  EXPECT_FALSE(ai.AnimatorComponent->enabled());
  EXPECT_FALSE(weaponOf(ai).enabled());
  EXPECT_FALSE(ai.entity().isDestroyed());  // the body stays
  // Its routines are over: nothing of it moves or changes any more.
  const dt::Vec3 at = ai.transform().position();
  const dt::Vec3 aim = ai.lastVisibleTargetPosition;
  // Moving the player gives a hunter that was still running something new to chase and aim at.
  motor().relocate({5, 0, 5});
  seconds(2);
  EXPECT_EQ(ai.transform().position(), at);
  EXPECT_EQ(ai.lastVisibleTargetPosition, aim);
  EXPECT_FLOAT_EQ(status().hitPoints, 100);
}

// Covers both ways a target can end: the body stays as an entity, or the entity goes away and the
// attacker must not hold on to it.
TEST_F(NpcKitTest, OtherNpcsDropADeadTargetAndForgetARemovedOne) {
  for (bool bodyStays : {true, false}) {
    SCOPED_TRACE(bodyStays);
    AI& victim = still({12, 0, 5}, 0, [&](AI& a) {
      a.factionNum = 3;
      a.get<dt::DamageReceiver>()->removeBody = bodyStays;
    });
    // The victim is 4 m away and of another faction, while the player is 15 m away, outside the
    // range of 8. That leaves the victim as the target to pick.
    AI& ai = spawn({12, 0, 9}, 180, [](AI& a) { a.attackRange = 8; });
    seconds(1.5f);
    ASSERT_EQ(ai.TargetAIComponent, &victim);
    healthOf(victim).applyDamage(1000);
    frames(1);  // a removed body is gone at the end of the frame
    seconds(0.7f);
    EXPECT_EQ(ai.target, nullptr);
    EXPECT_EQ(ai.TargetAIComponent, nullptr);
    EXPECT_FALSE(ai.heardTarget);
    world.destroy(ai.entity());
    // A removed body is already gone, and the victim reference with it, so it may be touched here
    // only when the body stayed.
    if (bodyStays) world.destroy(victim.entity());
    frames(1);
  }
}

TEST_F(NpcKitTest, ASpawnSourceStartsItsNpcsItselfAndSendsThemToTheirRallyPoint) {
  struct Case {
    int firstWaypoint;
    bool rallies;
  };
  // Waypoints 0, 1 and 2; the rally point is the one at firstWaypoint counted from 0.
  for (Case c : {Case{1, true}, Case{2, true}, Case{3, false}}) {
    SCOPED_TRACE(c.firstWaypoint);
    dt::Entity& routeEntity = world.createEntity("route");
    auto* route = routeEntity.add<dt::WaypointRoute>();
    for (float x : {-10.0f, 0.0f, 10.0f}) {
      dt::Entity& w = world.createEntity("wp");
      w.transform().setPosition({x, 0, -15});
      route->waypoints.push_back(&w.transform());
    }
    dt::Entity& sourceEntity = world.createEntity("source");
    sourceEntity.transform().setPosition({-15, 0, -15});
    auto* source = sourceEntity.add<dt::NpcSpawnSource>();
    // The template is inactive, so a plain find would not be the right lookup; the source makes
    // its own clones from it.
    source->npcTemplate = world.findIncludingInactive("zombie");
    source->waypointGroup = route;
    source->firstWaypoint = c.firstWaypoint;
    source->maxActive = 1;
    frames(1);
    ASSERT_EQ(source->spawnedNpcs.size(), 1u);
    // The source lists its NPCs by a base type. The reference cast throws if the listed object is
    // not an AI.
    AI& ai = dynamic_cast<AI&>(*source->spawnedNpcs.front());
    EXPECT_TRUE(ai.spawned);
    EXPECT_EQ(ai.NPCSpawnerComponent, source);
    EXPECT_FLOAT_EQ(ai.spawnTime, now());
    EXPECT_EQ(ai.orderedMove, c.rallies);
    if (c.rallies) {
      EXPECT_EQ(ai.startPosition, route->at(c.firstWaypoint)->position());
    }
    // One at a time: the next comes once this one has died and the delay is over.
    seconds(6);
    // Six seconds is longer than the delay waited for below, so a count of 1 shows that maxActive
    // holds the next NPC back, not the delay.
    EXPECT_EQ(source->spawnedCount, 1);
    healthOf(ai).applyDamage(1000);
    EXPECT_TRUE(source->spawnedNpcs.empty());
    seconds(5.1f);
    EXPECT_EQ(source->spawnedCount, 2);
    // Goes by name because the test holds no reference to the second clone. The waypoints are not
    // children of the route here, so they need destroying as well.
    for (dt::Entity* e : world.entities()) {
      if (e->name() == "zombie(Clone)" || e->name() == "wp") world.destroy(*e);
    }
    world.destroy(sourceEntity);
    world.destroy(routeEntity);
    frames(1);
  }
}

TEST_F(NpcKitTest, AMoveTriggerOrdersItsNpcOnceAndTurnsItToThePlayerOnArrival) {
  AI& ai = spawn({-10, 0, -10}, 0, [](AI& a) { a.factionNum = 1; });
  dt::Entity& place = world.createEntity("place");
  place.transform().setPosition({-16, 0, -10});
  dt::Entity& next = world.createEntity("nextTrigger");
  next.setActive(false);
  dt::Entity& trigger = world.createEntity("trigger");
  trigger.transform().setPosition({0, 1, 4});
  trigger.add<dt::BoxCollider>()->isTrigger = true;
  auto* move = trigger.add<dt::NpcMoveTrigger>();
  move->npc = &ai.entity();
  move->movePosition = &place;
  move->nextTrigger = &next;
  // The player is still at the origin, outside the volume, so nothing may fire yet.
  seconds(0.5f);
  EXPECT_FALSE(move->fired);

  motor().relocate({0, 0, 4});  // into the volume
  seconds(0.1f);
  EXPECT_TRUE(move->fired);
  EXPECT_TRUE(ai.followed);
  EXPECT_TRUE(ai.orderedMove);
  EXPECT_EQ(ai.startPosition, place.transform().position());
  EXPECT_TRUE(next.activeSelf());
  // The player leaves the volume and stands to one side, which gives the NPC a definite direction
  // to face on arrival.
  motor().relocate({3, 0, 0});
  seconds(3);  // 6 m at a run
  EXPECT_FALSE(ai.followed);
  EXPECT_FALSE(trigger.activeSelf());
  seconds(2);
  // Both stand on the ground, so the comparison is horizontal. A dot product above 0.99 allows an
  // error of about 8 degrees.
  const dt::Vec3 toPlayer = dt::normalized(dt::Vec3{3, 0, 0} - ai.transform().position());
  EXPECT_GT(dt::dot(ai.transform().forward(), dt::Vec3{toPlayer.x, 0, toPlayer.z}), 0.99f);
}

}  // namespace
}  // namespace npc_test
