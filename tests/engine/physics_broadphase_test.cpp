/*
 * Checks a Bullet broadphase that keeps passive proxies, fixed colliders and triggers, in trees
 * apart from the active ones, and must still find the right pairs and answer rays and volume
 * queries over both. The fixture lines boxes up along x, moves them and counts pairs or visits;
 * proxies passed through keep() are destroyed after the test. The last test goes through a whole
 * world, where a fixed collider pushes a resting ball.
 */
#include "engine/physics_broadphase.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "physics_fixture.h"

namespace dt {
namespace {

// The groups that make a proxy passive; everything else is active.
constexpr int kPassive = btBroadphaseProxy::StaticFilter | btBroadphaseProxy::SensorTrigger;

// Bullet's filter pair: two proxies can meet when the group of each is in the mask of the other. A
// mover's mask lacks the static group, so it gets no pair with a fixed collider.
struct Kind {
  int group;
  int mask;
};
constexpr Kind kFixed{btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter};
constexpr Kind kTrigger{btBroadphaseProxy::SensorTrigger, 0};
constexpr Kind kBody{btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter};
constexpr Kind kMover{btBroadphaseProxy::CharacterFilter, btBroadphaseProxy::DefaultFilter};

// The lower corner of a cube, with far() giving the upper one. All cubes are centred on the x
// axis, so x and size alone decide whether two overlap.
btVector3 corner(float x, float half) { return {x - half, -half, -half}; }
btVector3 far(float x, float half) { return {x + half, half, half}; }

class Broadphase : public ::testing::Test {
 protected:
  SplitBroadphase phase{kPassive};
  // A deque, because adding at its end leaves earlier objects where they are, and proxies hold
  // pointers to them.
  std::deque<btCollisionObject> objects;  // the client objects, whose user index 2 is the layer

  btCollisionObject* objectOn(int layer) {
    objects.emplace_back().setUserIndex2(layer);
    return &objects.back();
  }
  // The caller has to pass the proxy to keep() or destroy it.
  btBroadphaseProxy* add(Kind k, float x, float half = 0.5f, int layer = 0) {
    return phase.createProxy(corner(x, half), far(x, half), 0, objectOn(layer), k.group, k.mask,
                             nullptr);
  }
  void move(btBroadphaseProxy* p, float x, float half = 0.5f) {
    phase.setAabb(p, corner(x, half), far(x, half), nullptr);
  }
  int pairs() {
    phase.calculateOverlappingPairs(nullptr);
    return phase.getOverlappingPairCache()->getNumOverlappingPairs();
  }
  /// Proxies visited by a ray along x from -1 to 8, at y = 0.3, z = 0.2.
  int raySeen() {
    struct Visits final : btBroadphaseRayCallback {
      int seen = 0;
      bool process(const btBroadphaseProxy*) override { return ++seen > 0; }
    } ray;
    const btVector3 from(-1, 0.3f, 0.2f), to(8, 0.3f, 0.2f);
    // The callback's ray fields are filled in by hand. The direction is (1, 0, 0): its zero
    // components get a huge inverse instead of a division by zero, no sign is negative, and the
    // length is 8 - (-1) = 9.
    ray.m_rayDirectionInverse = btVector3(1, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    ray.m_signs[0] = 0;
    ray.m_signs[1] = 0;
    ray.m_signs[2] = 0;
    ray.m_lambda_max = 9;
    phase.rayTest(from, to, ray, btVector3(0, 0, 0), btVector3(0, 0, 0));
    return ray.seen;
  }
  void TearDown() override {
    for (btBroadphaseProxy* p : made_) phase.destroyProxy(p, nullptr);
  }
  // Not for a proxy the test destroys itself, as TearDown() would destroy it a second time.
  btBroadphaseProxy* keep(btBroadphaseProxy* p) {
    made_.push_back(p);
    return p;
  }

 private:
  std::vector<btBroadphaseProxy*> made_;
};

TEST_F(Broadphase, OnlyPairsTheFiltersAllowAndKeepsPassiveProxiesApart) {
  struct Case {
    const char* what;
    Kind a, b;
    int pairs;
  } cases[] = {
      {"two fixed colliders", kFixed, kFixed, 0},
      {"fixed and trigger", kFixed, kTrigger, 0},
      {"fixed and body", kFixed, kBody, 1},
      {"trigger and body", kTrigger, kBody, 0},
      {"two bodies", kBody, kBody, 1},
      {"mover and body", kMover, kBody, 1},
      {"mover and fixed collider", kMover, kFixed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new broadphase for each case, with boxes that overlap and lie on different layers, so the
    // filters alone decide the count.
    SplitBroadphase fresh(kPassive);
    btBroadphaseProxy* a =
        fresh.createProxy(corner(0, 1), far(0, 1), 0, objectOn(0), c.a.group, c.a.mask, nullptr);
    btBroadphaseProxy* b = fresh.createProxy(corner(0.5f, 1), far(0.5f, 1), 0, objectOn(3),
                                             c.b.group, c.b.mask, nullptr);
    fresh.calculateOverlappingPairs(nullptr);
    EXPECT_EQ(fresh.getOverlappingPairCache()->getNumOverlappingPairs(), c.pairs);
    fresh.destroyProxy(a, nullptr);
    fresh.destroyProxy(b, nullptr);
  }
}

TEST_F(Broadphase, PassiveProxiesGoToTheirOwnTree) {
  keep(add(kFixed, 0));
  keep(add(kTrigger, 0));
  keep(add(kBody, 10));
  keep(add(kMover, 20));
  EXPECT_EQ(phase.passiveCount(), 2);
  EXPECT_EQ(phase.activeCount(), 2);
}

TEST_F(Broadphase, AMovingFixedColliderPairsWithABodyThatStaysStillAndLeavesIt) {
  keep(add(kBody, 0));
  btBroadphaseProxy* wall = keep(add(kFixed, 5));
  EXPECT_EQ(pairs(), 0);
  // The wall's near side is now at 0.3, inside the body, which reaches to 0.5.
  move(wall, 0.8f);  // the body never moves: the fixed side brings the pair
  EXPECT_EQ(pairs(), 1);
  move(wall, 1.05f);  // apart by 5 cm: inside the tree's margin, but no longer touching
  EXPECT_EQ(pairs(), 0);
}

TEST_F(Broadphase, DestroyingAProxyTakesItsPairs) {
  // Not passed to keep(), since it is destroyed below.
  btBroadphaseProxy* body = add(kBody, 0);
  keep(add(kFixed, 0.6f));
  keep(add(kBody, -0.6f));
  // The neighbours lie on either side of the body, 0.2 m apart, so they form no pair of their own.
  EXPECT_EQ(pairs(), 2);
  phase.destroyProxy(body, nullptr);
  // Reads the cache without calculating anew: destroying the proxy has to remove its pairs itself.
  EXPECT_EQ(phase.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
  EXPECT_EQ(phase.activeCount(), 1);
}

// Counts the proxies a volume query visits.
struct Visits final : btBroadphaseAabbCallback {
  int seen = 0;
  bool process(const btBroadphaseProxy*) override {
    ++seen;
    return true;
  }
};

TEST_F(Broadphase, RaysAndVolumeQueriesSeeBothTrees) {
  keep(add(kFixed, 2));
  keep(add(kBody, 4));
  keep(add(kTrigger, 6));
  // Above the ray's line, and outside the volume below.
  keep(phase.createProxy(btVector3(3, 4, -1), btVector3(5, 6, 1), 0, objectOn(0), kFixed.group,
                         kFixed.mask, nullptr));

  // The trigger is seen too, although its mask is 0: this callback applies no filter.
  EXPECT_EQ(raySeen(), 3);

  Visits box;
  // From 1.6 to 4.2 the volume cuts the boxes at 2 and 4 and ends before the one at 6, which
  // starts at 5.5.
  phase.aabbTest(btVector3(1.6f, -1, -1), btVector3(4.2f, 1, 1), box);
  EXPECT_EQ(box.seen, 2);
}

TEST_F(Broadphase, QueriesNamingLayersPassOverPassiveTreesOfOtherLayers) {
  btBroadphaseProxy* crowd = keep(add(kFixed, 2, 0.5f, 12));
  keep(add(kFixed, 4, 0.5f, 0));
  keep(add(kBody, 6, 0.5f, 12));  // active: seen whatever its layer
  // Every layer bit but that of layer 12.
  const std::uint32_t notTheCrowd = ~(1u << 12);
  {
    // Limits queries for as long as it lives, so the braces decide which rays are affected.
    QueryLayers layers(phase, notTheCrowd);
    EXPECT_EQ(raySeen(), 2);
    Visits box;
    phase.aabbTest(btVector3(1, -1, -1), btVector3(7, 1, 1), box);
    EXPECT_EQ(box.seen, 2);
  }
  EXPECT_EQ(raySeen(), 3);  // the scope is over: all layers again

  phase.setLayer(crowd, 5);  // a change of layer takes the proxy to that layer's tree
  QueryLayers layers(phase, notTheCrowd);
  // The same mask now lets the former crowd proxy through, and the count of passive proxies shows
  // it was moved and not added twice.
  EXPECT_EQ(raySeen(), 3);
  EXPECT_EQ(phase.passiveCount(), 2);
}

// ---- in a world --------------------------------------------------------------------------------

TEST(BroadphaseInAWorld, AFixedColliderWalkedIntoARestingBallPushesIt) {
  World w;
  test::addFloor(w);
  Entity& ball = test::addSphere(w, "ball", {0, 0.5f, 0}, 0.5f);
  ball.add<RigidBody>();
  test::EventLog& log = *ball.add<test::EventLog>();
  test::runSteps(w, 100);  // settled: Bullet would call it still
  const float restX = ball.transform().position().x;

  Entity& wall = test::addBox(w, "wall", {-3, 1, 0}, {1, 2, 2});
  // 60 steps of 0.05 m bring the wall from x = -3 to 0, where the ball rests. Stepping after each
  // move lets the contact build up gradually.
  for (int i = 0; i < 60; ++i) {
    wall.transform().translate({0.05f, 0, 0});
    test::runSteps(w, 1);
  }
  EXPECT_GT(ball.transform().position().x, restX + 0.5f);
  bool metTheWall = false;
  // Searches all events, as the log can hold others, such as those of the ball with the floor.
  for (const auto& e : log.events) metTheWall |= e.kind == "collision" && e.other == "wall";
  EXPECT_TRUE(metTheWall);
}

}  // namespace
}  // namespace dt
