// Standing watch, patrolling, following and the back-and-forth walk of a route.
#include <gtest/gtest.h>

#include <vector>

#include "npc_world.h"
#include "platform/kit/waypoint_route.h"

namespace npc_test {
namespace {

class WatchPatrolTest : public NpcWorldTest {
 protected:
  /// A route of waypoints at the given points, laid out as a level designer would.
  dt::WaypointRoute& route(const std::vector<dt::Vec3>& points) {
    dt::Entity& e = world.createEntity("route");
    auto* r = e.add<dt::WaypointRoute>();
    for (dt::Vec3 p : points) {
      dt::Entity& w = world.createEntity("waypoint");
      w.setParent(&e, false);
      w.transform().setPosition(p);
      r->waypoints.push_back(&w.transform());
    }
    return *r;
  }
  /// Keeps the NPC where it is, so that the test alone decides every distance.
  static void rooted(AI& ai) { ai.agent->setEnabled(false); }
};

TEST_F(WatchPatrolTest, TheRouteIsWalkedBackAndForth) {
  struct Case {
    int waypoints;
    std::vector<int> walk;
  };
  const Case cases[] = {
      {4, {0, 1, 2, 3, 2, 1, 0, 1, 2}}, {2, {0, 1, 0, 1, 0}}, {3, {0, 1, 2, 1, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waypoints);
    std::vector<dt::Vec3> points;
    for (int i = 0; i < c.waypoints; ++i) points.push_back({static_cast<float>(i), 0, 10});
    dt::WaypointRoute& r = route(points);
    AI& ai = spawn({0, 0, 12}, 0, [&](AI& a) { a.spawned = true; });
    ai.waypointGroup = &r;
    int at = c.walk.front();
    for (std::size_t step = 1; step < c.walk.size(); ++step) {
      at = r.indexOf(ai.PickNextWaypoint(r.at(at), at));
      EXPECT_EQ(at, c.walk[step]) << "step " << step;
    }
  }
}

TEST_F(WatchPatrolTest, AnNpcHurtWithinSixSecondsNoticesTargetsAtSixTimesItsRange) {
  // 18 m from the player with a range of 5: out of reach until hurt.
  AI& ai = spawn({0, 0, 18}, 180, [](AI& a) { a.attackRange = 5; });
  seconds(1.5f);
  EXPECT_FLOAT_EQ(ai.attackRangeAmt, 5);
  EXPECT_EQ(ai.target, nullptr);
  ai.attackedTime = now();
  seconds(0.35f);
  EXPECT_FLOAT_EQ(ai.attackRangeAmt, 30);
  EXPECT_EQ(ai.target, &player().transform());
  // Six seconds after the hurt the range is back to normal.
  ai.attackedTime = now() - 6.5f;
  seconds(0.35f);
  EXPECT_FLOAT_EQ(ai.attackRangeAmt, 5);
}

TEST_F(WatchPatrolTest, AFollowerThatRanKeepsItsSpeedForTwoSeconds) {
  AI& ai = spawn({0, 0, 10}, 180, [](AI& a) {
    a.factionNum = 1;
    a.followPlayer = true;
  });
  rooted(ai);
  seconds(0.35f);
  EXPECT_FLOAT_EQ(ai.speedAmt, ai.runSpeed);  // 10 m off: more than twice 2.5 m
  const float ranAt = ai.lastRunTime;
  EXPECT_GT(ranAt, 0);

  // 4 m off: near enough to walk, but not within two seconds of the run.
  motor().relocate({0, 0, 6});
  while (now() < ranAt + 1.9f) {
    frames(1);
    ASSERT_FLOAT_EQ(ai.speedAmt, ai.runSpeed) << now() - ranAt;
  }
  seconds(0.5f);
  EXPECT_FLOAT_EQ(ai.speedAmt, ai.walkSpeed);
}

TEST_F(WatchPatrolTest, AStoppedFollowerStaysPutWhileItsLastRunIsRecent) {
  AI& ai = spawn({0, 0, 10}, 180, [](AI& a) {
    a.factionNum = 1;
    a.followPlayer = true;
  });
  rooted(ai);
  seconds(0.35f);
  const float ranAt = ai.lastRunTime;
  motor().relocate({0, 0, 8});  // 2 m: close enough to stop
  seconds(0.35f);
  EXPECT_FLOAT_EQ(ai.speedAmt, 0);
  motor().relocate({0, 0, 7});  // 3 m: just past the stopping distance
  while (now() < ranAt + 1.9f) {
    frames(1);
    ASSERT_FLOAT_EQ(ai.speedAmt, 0) << now() - ranAt;
  }
  seconds(0.5f);
  EXPECT_FLOAT_EQ(ai.speedAmt, ai.walkSpeed);
}

TEST_F(WatchPatrolTest, WithPatrolOnceTheLastWaypointBecomesThePost) {
  dt::WaypointRoute& r = route({{-4, 0, 24}, {0, 0, 24}, {4, 0, 24}});
  AI& ai = spawn({-8, 0, 24}, 90, [&](AI& a) {
    a.factionNum = 1;  // nobody to fight
    a.standWatch = false;
    a.waypointGroup = &r;
    a.patrolOnce = true;
    a.walkSpeed = 3;
  });
  EXPECT_EQ(ai.curWayPoint, r.at(0));
  seconds(12);
  EXPECT_EQ(ai.curWayPoint, r.at(2));
  EXPECT_EQ(ai.startPosition, r.at(2)->position());
  EXPECT_LT(dt::distance(ai.transform().position(), r.at(2)->position()), 2.5f);
  // It holds there.
  const dt::Vec3 held = ai.transform().position();
  seconds(4);
  EXPECT_LT(dt::distance(ai.transform().position(), held), 0.01f);
}

TEST_F(WatchPatrolTest, WithoutPatrolOnceTheNpcTurnsBackAtBothEnds) {
  dt::WaypointRoute& r = route({{-4, 0, 24}, {4, 0, 24}});
  AI& ai = spawn({-8, 0, 24}, 90, [&](AI& a) {
    a.factionNum = 1;
    a.standWatch = false;
    a.waypointGroup = &r;
    a.walkSpeed = 3;
  });
  std::vector<int> headedFor{r.indexOf(ai.curWayPoint.get())};
  for (int i = 0; i < 60 * 14; ++i) {
    frames(1);
    const int now = r.indexOf(ai.curWayPoint.get());
    if (now != headedFor.back()) headedFor.push_back(now);
  }
  ASSERT_GE(headedFor.size(), 4u);
  for (std::size_t i = 0; i < headedFor.size(); ++i)
    EXPECT_EQ(headedFor[i], static_cast<int>(i % 2));
}

TEST_F(WatchPatrolTest, LeavingAnAttackStandWatchHeadsBackAtOnceAndPatrolAfterAPause) {
  struct Case {
    bool patrol;
    bool headsBackAtOnce;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.patrol ? "patrol" : "stand watch");
    motor().relocate({0, 0, 0});
    dt::WaypointRoute& r = route({{-10, 0, 9}, {10, 0, 9}});
    AI& ai = spawn({0, 0, 9}, 180, [&](AI& a) {
      a.attackRange = 10;
      a.standWatch = !c.patrol;
      a.waypointGroup = &r;
    });
    // Where it goes back to: its post, or the waypoint it was heading for.
    const dt::Vec3 home = c.patrol ? r.at(0)->position() : ai.startPosition;
    // Engaged with the player, 9 m off, and well on its way.
    while (dt::distance(ai.transform().position(), home) < 4 ||
           dt::distance(ai.transform().position(), {0, 0, 9}) < 3) {
      frames(1);
    }
    ASSERT_EQ(ai.target, &player().transform());
    // The player steps far out of range: the attack ends at its next pass.
    motor().relocate({-25, 0, -25});
    while (ai.target) frames(1);
    EXPECT_EQ(dt::distance(ai.agent->destination(), home) < 0.5f, c.headsBackAtOnce);
    seconds(0.35f);
    EXPECT_LT(dt::distance(ai.agent->destination(), home), 0.5f);
    world.destroy(ai.entity());
    world.destroy(r.entity());
    frames(1);
  }
}

}  // namespace
}  // namespace npc_test
