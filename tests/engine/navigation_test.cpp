/*
 * Walks agents over meshes baked from small box levels and checks what a player of the level would
 * see: routes, stops, refusals, crowds, and meshes that are baked or taken from a cache. In most
 * tests install() puts a navigation system into the fixture's world and bakes, spawnAgent() places
 * an agent, setDestination() gives it a goal, and frames of the world move it; the results are
 * read back from its transform. Order matters there, since an agent needs a mesh under it before
 * it accepts a destination. The cache tests build a fresh world for each bake, so that nothing but
 * the cache and its folder links one bake to the next.
 */
#include "platform/navigation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav_system.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60;

// A 20 x 20 m floor whose top is at y = 0, and a wall along x = 0 from z = -6 to the far edge:
// the only way from one side to the other is round its end at z = -6.
NavGeometry wallLevel() {
  NavGeometry g;
  // addBox takes a centre and half extents: y = -0.5 with a half height of 0.5 puts the top at 0.
  g.addBox({0, -0.5f, 0}, {10, 0.5f, 10});
  // Centre z = 2 with a half length of 8 covers z = -6 to 10, which leaves a 4 m gap before the
  // floor's edge at z = -10. The wall is 0.5 m thick and 2 m tall.
  g.addBox({0, 1, 2}, {0.25f, 1, 8});
  return g;
}

NavGeometry openLevel() {
  NavGeometry g;
  g.addBox({0, -0.5f, 0}, {10, 0.5f, 10});
  return g;
}

// The open floor with a 4 x 4 m block, 2 m tall, standing on it at (5, 5).
NavGeometry blockLevel() {
  NavGeometry g = openLevel();
  // Covers 3 to 7 in x and z, with its top at y = 2, which is wide enough to carry mesh of its
  // own.
  g.addBox({5, 1, 5}, {2, 1, 2});
  return g;
}

class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    // The log outlives a single test, and some tests count its lines or look for warnings, so each
    // starts with none.
    log::clear();
    cache_ = std::make_unique<NavMeshCache>("");
  }
  void TearDown() override { log::setEcho(true); }

  NavigationSystem& install(NavGeometry geometry) {
    NavigationConfig config;
    config.cache = cache_.get();
    // The geometry is captured by value: the system can call this again for a later bake, when
    // install()'s parameter is gone.
    config.geometry = [geometry](World&, NavGeometry& out) { out = geometry; };
    NavigationSystem& nav = installNavigation(world_, std::move(config));
    // Bakes on the spot, so that hasNavMesh() and lastBake() describe this geometry as soon as the
    // caller has the reference.
    nav.rebake();
    return nav;
  }

  // The position is set before the component is added, so the agent starts at the place under
  // test. Callers read isOnNavMesh() straight away, without running a frame first.
  NavAgent& spawnAgent(Vec3 at, float stoppingDistance = 0) {
    Entity& e = world_.createEntity("zombie");
    e.transform().setPosition(at);
    NavAgent& agent = *e.add<NavAgent>();
    agent.setStoppingDistance(stoppingDistance);
    return agent;
  }

  void runSeconds(float seconds) {
    // Rounded, not cut off: a quotient that lands just under a whole number would otherwise lose a
    // frame. 0.3 s gives 18 frames and 0.5 s gives 30.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) world_.frame(kFrame);
  }

  // Runs until the agent has no path any more, at most `limit` seconds; the seconds it took.
  float runUntilArrived(NavAgent& agent, float limit) {
    float t = 0;
    // Reaching the limit is no failure here, so callers check hasPath() or the distance to the
    // goal afterwards.
    while (agent.hasPath() && t < limit) {
      world_.frame(kFrame);
      t += kFrame;
    }
    return t;
  }

  World world_;
  std::unique_ptr<NavMeshCache> cache_;
};

// Height is left out because the mesh surface need not lie exactly on the floor; where height
// matters the tests check y on its own, with a tolerance.
float distanceXZ(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// ---- walking ---------------------------------------------------------------------------------

TEST_F(NavigationTest, AgentWalksRoundTheWallAndStopsAtItsDestination) {
  struct Case {
    float stoppingDistance;
  };
  for (Case c : {Case{0}, Case{1.5f}}) {
    SCOPED_TRACE("stopping distance " + std::to_string(c.stoppingDistance));
    // Both cases share the fixture's world, so each installs its own system and removes its agent
    // at the end.
    install(wallLevel());
    NavAgent& agent = spawnAgent({-5, 0, 0}, c.stoppingDistance);
    ASSERT_TRUE(agent.isOnNavMesh());
    const Vec3 goal{5, 0, 0};
    ASSERT_TRUE(agent.setDestination(goal));
    EXPECT_TRUE(agent.hasPath());

    float lowestZ = 0;
    float t = 0;
    // The shortest way round the end is about 2 x 7.8 = 15.6 m, under 5 s at the default 3.5 m/s,
    // so 20 s is reached only by an agent that is stuck or lost.
    while (agent.hasPath() && t < 20) {
      world_.frame(kFrame);
      t += kFrame;
      Vec3 p = agent.transform().position();
      lowestZ = std::min(lowestZ, p.z);
      // Never through the wall: crossing x = 0 happens only past its end.
      if (std::abs(p.x) < 0.25f) {
        EXPECT_LT(p.z, -6.0f) << "inside the wall at t = " << t;
      }
    }
    EXPECT_FALSE(agent.hasPath());
    EXPECT_LT(lowestZ, -6.0f) << "the agent never went round the wall's end";
    const Vec3 end = agent.transform().position();
    // The 0.15 m is slack for the arrival itself: with a stopping distance of 1.5 the agent may
    // end up to 1.65 m from the goal.
    EXPECT_LE(distanceXZ(end, goal), c.stoppingDistance + 0.15f);
    EXPECT_NEAR(end.y, 0, 0.2f);
    // Without a path the remaining distance reads 0, even where the agent stopped 1.5 m short.
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);

    // Arrived means standing: the agent stays where it stopped.
    runSeconds(1);
    EXPECT_LT(distanceXZ(agent.transform().position(), end), 1e-3f);
    EXPECT_LT(length(agent.velocity()), 1e-3f);
    world_.destroy(agent.entity());
    world_.frame(kFrame);
  }
}

TEST_F(NavigationTest, StopHaltsWhereItStandsAndResumeGoesOn) {
  install(openLevel());
  NavAgent& agent = spawnAgent({-8, 0, 0});
  ASSERT_TRUE(agent.setDestination({8, 0, 0}));
  runSeconds(1);
  // Makes sure there is a real walk to interrupt; an agent still at rest would pass the checks on
  // stop() for nothing.
  ASSERT_GT(length(agent.velocity()), 1.0f);

  agent.stop();
  EXPECT_TRUE(agent.isStopped());
  // No frame has run since stop(), so the velocity has to be cleared by the call itself and not by
  // braking.
  EXPECT_EQ(length(agent.velocity()), 0.0f);
  const Vec3 where = agent.transform().position();
  runSeconds(1);
  EXPECT_LT(distance(agent.transform().position(), where), 1e-3f);
  EXPECT_TRUE(agent.hasPath()) << "stopping keeps the path";

  agent.resume();
  EXPECT_FALSE(agent.isStopped());
  runSeconds(0.5f);
  // The agent starts from rest, so the test asks for 0.5 m and not for the 1.75 m that full speed
  // would cover in this time.
  EXPECT_GT(agent.transform().position().x, where.x + 0.5f);
  runUntilArrived(agent, 10);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_LE(distanceXZ(agent.transform().position(), {8, 0, 0}), 0.15f);
}

TEST_F(NavigationTest, SpeedChangesTakeEffectAtOnce) {
  install(openLevel());
  NavAgent& agent = spawnAgent({-8, 0, 0});
  // 1000 m/s² allows a change of about 16.7 m/s in one frame, so acceleration cannot hide a late
  // change of speed: going from 3.5 to 1 m/s fits into the single frame below.
  agent.setAcceleration(1000);
  ASSERT_TRUE(agent.setDestination({8, 0, 0}));
  runSeconds(0.5f);
  EXPECT_NEAR(length(agent.velocity()), agent.speed(), 0.1f);
  ASSERT_TRUE(agent.setSpeed(1));
  world_.frame(kFrame);
  EXPECT_NEAR(length(agent.velocity()), 1.0f, 0.05f);
}

TEST_F(NavigationTest, TimeScaleZeroFreezesAgents) {
  install(openLevel());
  NavAgent& agent = spawnAgent({-8, 0, 0});
  ASSERT_TRUE(agent.setDestination({8, 0, 0}));
  runSeconds(0.5f);
  world_.setTimeScale(0);
  const Vec3 frozen = agent.transform().position();
  runSeconds(1);
  // Compared exactly: 60 frames have run, and even a tiny drift in one of them would show.
  EXPECT_EQ(agent.transform().position(), frozen);
  EXPECT_TRUE(agent.hasPath());

  world_.setTimeScale(1);
  runSeconds(0.5f);
  EXPECT_GT(agent.transform().position().x, frozen.x + 0.5f);
}

TEST_F(NavigationTest, ChasingAMovingPointEndsAtItsLastPlace) {
  install(wallLevel());
  NavAgent& agent = spawnAgent({-5, 0, 0});
  // The target walks down the far side of the wall; the agent is told every 0.3 s.
  Vec3 target{5, 0, 6};
  // 30 steps of 0.4 m take the target from z = 6 to z = -6 in 9 s, about 1.3 m/s, which is slower
  // than the agent. Each new destination is given while the agent may still be walking to the last
  // one.
  for (int step = 0; step < 30; ++step) {
    target.z -= 0.4f;
    ASSERT_TRUE(agent.setDestination(target));
    runSeconds(0.3f);
  }
  runUntilArrived(agent, 10);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_LE(distanceXZ(agent.transform().position(), target), 0.15f);
}

// ---- the mesh's edges ------------------------------------------------------------------------

TEST_F(NavigationTest, AgentPlacedOffTheMeshIsOffItAndDoesNothing) {
  install(blockLevel());
  struct Case {
    const char* where;
    Vec3 at;
    bool onMesh;
  };
  // The block's top counts as mesh of its own, while the floor beneath the block does not. The two
  // cases in mid-air and underground are too far from the floor in height to be put onto it.
  const Case cases[] = {{"on the floor", {-5, 0, 0}, true},
                        {"beyond the floor", {40, 0, 0}, false},
                        {"high above the floor", {-5, 6, 0}, false},
                        {"below the floor", {-5, -3, 0}, false},
                        {"inside the block", {5, 0, 5}, false},
                        {"on top of the block", {5, 2, 5}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    NavAgent& agent = spawnAgent(c.at);
    EXPECT_EQ(agent.isOnNavMesh(), c.onMesh);
    if (c.onMesh) continue;
    // The destination is good floor, so the refusal comes from where the agent stands.
    EXPECT_FALSE(agent.setDestination({-5, 0, -5}));
    EXPECT_FALSE(agent.hasPath());
    runSeconds(0.5f);
    // Exact again: an agent off the mesh is neither pulled towards it nor moved in any other way.
    EXPECT_EQ(agent.transform().position(), c.at);
  }
}

TEST_F(NavigationTest, WarpPlacesTheAgentOnTheMeshOrRefuses) {
  install(openLevel());
  NavAgent& agent = spawnAgent({30, 0, 0});
  ASSERT_FALSE(agent.isOnNavMesh());
  // A refused warp leaves the agent as it was, here still off the mesh.
  EXPECT_FALSE(agent.warp({50, 0, 0}));
  EXPECT_FALSE(agent.isOnNavMesh());
  // 0.3 m above the floor is near enough to be accepted, and x and z are kept. The agent takes a
  // destination right after, with no frame in between.
  EXPECT_TRUE(agent.warp({2, 0.3f, 3}));
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_LT(distanceXZ(agent.transform().position(), {2, 0, 3}), 1e-3f);
  EXPECT_TRUE(agent.setDestination({-2, 0, 3}));
}

TEST_F(NavigationTest, MovingTheEntityByHandMovesTheAgent) {
  install(openLevel());
  NavAgent& agent = spawnAgent({-8, 0, 0});
  ASSERT_TRUE(agent.setDestination({8, 0, 0}));
  runSeconds(0.2f);
  // Writes the transform directly instead of calling warp(); the system has to notice the
  // difference in the next frame.
  agent.transform().setPosition({0, 0, 5});
  world_.frame(kFrame);
  // The same frame also lets the agent walk on, about 0.06 m at full speed, hence the wide
  // tolerance.
  EXPECT_LT(distanceXZ(agent.transform().position(), {0, 0, 5}), 0.2f);
  EXPECT_TRUE(agent.hasPath()) << "the move keeps the destination";
  runUntilArrived(agent, 10);
  EXPECT_LE(distanceXZ(agent.transform().position(), {8, 0, 0}), 0.15f);

  // The floor ends at x = 10. Moved beyond it, the agent leaves the mesh and its entity stays
  // where it was put, instead of being drawn back.
  agent.transform().setPosition({60, 0, 0});
  world_.frame(kFrame);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_EQ(agent.transform().position(), (Vec3{60, 0, 0}));
}

TEST_F(NavigationTest, AgentsLeaveTheCrowdWhenSwitchedOffOrDestroyed) {
  NavigationSystem& nav = install(openLevel());
  NavAgent& a = spawnAgent({-3, 0, 0});
  NavAgent& b = spawnAgent({3, 0, 0});
  EXPECT_EQ(nav.agentCount(), 2);
  a.entity().setActive(false);
  // Switching the entity off or on changes the count at once, whereas the destroyed agent below is
  // counted after a frame has run.
  EXPECT_EQ(nav.agentCount(), 1);
  EXPECT_FALSE(a.hasPath());
  a.entity().setActive(true);
  EXPECT_EQ(nav.agentCount(), 2);
  EXPECT_TRUE(a.isOnNavMesh());
  world_.destroy(b.entity());
  world_.frame(kFrame);
  EXPECT_EQ(nav.agentCount(), 1);
}

TEST_F(NavigationTest, TheCrowdGrowsPastItsFirstSizeAndWalkersKeepWalking) {
  NavigationSystem& nav = install(openLevel());
  // Spawned and set walking before the others, so that it is already in the crowd when the crowd
  // has to grow.
  NavAgent& walker = spawnAgent({-9, 0, -9});
  ASSERT_TRUE(walker.setDestination({9, 0, 9}));
  runSeconds(0.5f);
  const Vec3 before = walker.transform().position();
  // More than the first 1,024 places, on a 34 x 34 grid over the floor.
  constexpr int kAgents = 1100;
  std::vector<NavAgent*> crowd;
  // Starts at 1 because the walker is the first of the 1,100. Columns run from x = -9 to 8.82 and
  // rows from z = -8 to 8, all within the floor. No frame runs here, so any change in the walker's
  // place would come from the growing alone.
  for (int i = 1; i < kAgents; ++i) {
    crowd.push_back(&spawnAgent(
        {-9 + 0.54f * static_cast<float>(i % 34), 0, -8 + 0.5f * static_cast<float>(i / 34)}));
  }
  EXPECT_EQ(nav.agentCount(), kAgents);
  int off = 0;
  for (NavAgent* a : crowd) off += a->isOnNavMesh() ? 0 : 1;
  EXPECT_EQ(off, 0);
  for (const auto& line : log::lines()) EXPECT_NE(line.level, log::Level::Warning) << line.text;
  // The walker moved to the larger crowd where it stood, still heading for its goal.
  EXPECT_LT(distanceXZ(walker.transform().position(), before), 0.1f);
  EXPECT_TRUE(walker.hasPath());
  world_.frame(kFrame);
  EXPECT_GT(distanceXZ(walker.transform().position(), before), 0.0f);
}

TEST_F(NavigationTest, NoGeometryMeansNoMeshAndAgentsOffIt) {
  NavigationSystem& nav = install(NavGeometry{});
  EXPECT_FALSE(nav.hasNavMesh());
  EXPECT_EQ(nav.lastBake().source, NavBakeSource::None);
  // A bake without a mesh still leaves a report, whose error says why.
  EXPECT_FALSE(nav.lastBake().error.empty());
  NavAgent& agent = spawnAgent({0, 0, 0});
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 5).has_value());
}

TEST_F(NavigationTest, ALevelTooWideToBakeIsRefusedInsteadOfAskingForGigabytes) {
  // One stray box 444 km out: the voxel grid would need about 7 GB.
  NavGeometry far = openLevel();
  far.addBox({12, 1.5f, -444440}, {1, 1.5f, 1});
  NavigationSystem& nav = install(far);
  EXPECT_FALSE(nav.hasNavMesh());
  // The word pins the reason: a bake that failed for some other cause would not pass.
  EXPECT_NE(nav.lastBake().error.find("spans"), std::string::npos) << nav.lastBake().error;
  EXPECT_FALSE(spawnAgent({0, 0, 0}).isOnNavMesh());
  // The same floor without it bakes as always.
  EXPECT_TRUE(install(openLevel()).hasNavMesh());
}

// ---- queries ---------------------------------------------------------------------------------

TEST_F(NavigationTest, FindPathGoesRoundTheWall) {
  NavigationSystem& nav = install(wallLevel());
  std::vector<Vec3> path = navigation(world_).findPath({-5, 0, 0}, {5, 0, 0});
  // Start, at least one corner and goal. A path of two points would be a straight line through the
  // wall.
  ASSERT_GE(path.size(), 3u);
  EXPECT_LT(distanceXZ(path.front(), {-5, 0, 0}), 1e-3f);
  EXPECT_LT(distanceXZ(path.back(), {5, 0, 0}), 1e-3f);
  // Every leg stays clear of the wall: where a leg crosses x = 0 it is past the wall's end.
  for (std::size_t i = 1; i < path.size(); ++i) {
    Vec3 a = path[i - 1];
    Vec3 b = path[i];
    // One end has x below 0 and the other does not, so the divisor is never 0. For a.x = -1 and
    // b.x = 3, t is -1 / -4 = 0.25, and z is taken a quarter of the way along the leg.
    if ((a.x < 0) != (b.x < 0)) {
      float t = a.x / (a.x - b.x);
      EXPECT_LT(a.z + (b.z - a.z) * t, -6.0f);
    }
  }
  // A goal that cannot be reached gives an empty path, not one that leads part of the way.
  EXPECT_TRUE(nav.findPath({-5, 0, 0}, {40, 0, 0}).empty()) << "goal off the mesh";
}

TEST_F(NavigationTest, SamplePositionFindsTheNearestMeshPointWithinReach) {
  install(wallLevel());
  Navigation& nav = navigation(world_);
  std::optional<Vec3> above = nav.samplePosition({3, 1.5f, 3}, 2);
  ASSERT_TRUE(above.has_value());
  EXPECT_LT(distanceXZ(*above, {3, 0, 3}), 1e-3f);
  EXPECT_NEAR(above->y, 0, 0.2f);
  // The point is 1.5 m above the floor, so a reach of 2 finds it and a reach of 1 does not.
  EXPECT_FALSE(nav.samplePosition({3, 1.5f, 3}, 1).has_value());
  EXPECT_FALSE(nav.samplePosition({13, 0, 0}, 2).has_value());
  // From x = 12 a reach of 3 gets as far as x = 9, so any point found lies beyond that. The case
  // before it is 3 m from the floor's edge with a reach of 2 and finds nothing.
  std::optional<Vec3> edge = nav.samplePosition({12, 0, 0}, 3);
  ASSERT_TRUE(edge.has_value());
  EXPECT_GT(edge->x, 9.0f);
}

// ---- crowds ----------------------------------------------------------------------------------

TEST_F(NavigationTest, ACrowdSentToOnePointPacksRoundItWithoutBodiesInsideEachOther) {
  NavigationSystem& nav = install(openLevel());
  // 90 agents on a ring round the goal, every one sent to it, with and without avoidance granted
  // (the policy grants it to the 64 nearest their goal).
  const Vec3 goal{0, 0, 0};
  std::vector<NavAgent*> crowd;
  // 90 steps of 4 degrees close the ring. Neighbours start about 0.59 m apart, less than the 0.64
  // m asked for at the end, so the crowd also has to push bodies apart and not merely keep them
  // from closing in.
  for (int i = 0; i < 90; ++i) {
    const float angle = static_cast<float>(i) * 4.0f * kDegToRad;
    crowd.push_back(&spawnAgent({8.5f * std::cos(angle), 0, 8.5f * std::sin(angle)}));
  }
  for (NavAgent* a : crowd) ASSERT_TRUE(a->setDestination(goal));
  // The 8.5 m walk takes about 2.5 s at the default speed; the rest is time for the pack to
  // settle.
  runSeconds(10);
  float closest = 1e9f;
  int near = 0;
  int avoiding = 0;
  for (std::size_t i = 0; i < crowd.size(); ++i) {
    const Vec3 p = crowd[i]->transform().position();
    near += distanceXZ(p, goal) < 2.5f ? 1 : 0;
    avoiding += nav.avoidanceGranted(*crowd[i]) ? 1 : 0;
    // Starting at i + 1 measures each pair once and never an agent against itself.
    for (std::size_t j = i + 1; j < crowd.size(); ++j) {
      closest = std::min(closest, distanceXZ(p, crowd[j]->transform().position()));
    }
  }
  // Bodies of 0.4 m radius: no two overlap by more than a fifth of their width.
  EXPECT_GT(closest, 0.64f);
  // They did close in: the ring of 2.5 m round the goal holds a packed crowd.
  EXPECT_GE(near, 14);
  // Both bounds are needed to show that the spacing above held in a mix of agents with and without
  // avoidance.
  EXPECT_GT(avoiding, 0);
  EXPECT_LT(avoiding, 90);
}

// ---- avoidance policy ------------------------------------------------------------------------

TEST_F(NavigationTest, AvoidanceGoesToTheAgentsNearestTheirDestination) {
  // Sets up the system without install(), which offers no way to change the avoidance limits.
  NavigationConfig config;
  config.cache = cache_.get();
  config.geometry = [](World&, NavGeometry& out) { out = openLevel(); };
  config.crowd.avoidance.maxAvoiding = 3;
  config.crowd.avoidance.radius = 8;
  NavigationSystem& nav = installNavigation(world_, config);
  // Agents fanned out round the goal at 1.5 m steps of distance, the last out of the radius;
  // one more close by without avoidance.
  const Vec3 goal{0, 0, 9};
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 6; ++i) {
    // Distances are 1.5, 3, 4.5, 6, 7.5 and 9 m. With three places and a radius of 8, agents 0 to
    // 2 are chosen, 3 and 4 are in range but come too late, and 5 is out of range.
    const float d = 1.5f * static_cast<float>(i + 1);
    // Angles from -60 to 60 degrees open towards -z, because the goal lies just 1 m from the
    // floor's edge at z = 10.
    const float angle = (-60.0f + 24.0f * static_cast<float>(i)) * kDegToRad;
    agents.push_back(&spawnAgent(goal + Vec3{d * std::sin(angle), 0, -d * std::cos(angle)}));
  }
  // About 1.1 m from the goal, nearer than all the others. It must neither be granted avoidance
  // nor use up one of the three places.
  NavAgent& plain = spawnAgent({0.5f, 0, 8});
  plain.setAvoidance(NavAvoidance::None);
  for (NavAgent* a : agents) ASSERT_TRUE(a->setDestination(goal));
  ASSERT_TRUE(plain.setDestination(goal));
  // One choice is made within the first interval; the agents barely move meanwhile.
  world_.frame(0.3f);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(nav.avoidanceGranted(*agents[static_cast<std::size_t>(i)]), i < 3) << "agent " << i;
  }
  EXPECT_FALSE(nav.avoidanceGranted(plain));
}

// ---- scene files -----------------------------------------------------------------------------

std::string agentScene(const std::string& fields) {
  // The text of fields goes between the braces as it is, so it has to be a list of JSON members
  // without braces of its own.
  return R"({"entities": [{"name": "Z", "position": [-5, 0, 0], "components": [)"
         R"({"type": "NavAgent", "fields": {)" +
         fields + "}}]}]}";
}

TEST_F(NavigationTest, SceneFieldsAreReadAndTheMeshIsBakedOnLoad) {
  NavigationConfig config;
  config.cache = cache_.get();
  config.geometry = [](World&, NavGeometry& out) { out = openLevel(); };
  // Installed before the scene is loaded and without a call to rebake(), so the bake reported
  // below belongs to the load.
  NavigationSystem& nav = installNavigation(world_, config);
  ASSERT_TRUE(world_.loadSceneText(
      "level",
      agentScene(R"("speed": 2, "acceleration": 60, "angularSpeed": 90, "radius": 0.5,)"
                 R"("height": 1.6, "baseOffset": 0.1, "stoppingDistance": 1, "avoidance": "low")"),
      "level.json"));
  EXPECT_EQ(nav.lastBake().source, NavBakeSource::Baked);
  NavAgent* agent = world_.find("Z")->get<NavAgent>();
  ASSERT_NE(agent, nullptr);
  // Speed 2 and radius 0.5 differ from the defaults of 3.5 and 0.4, so a field that was skipped
  // would show.
  EXPECT_FLOAT_EQ(agent->speed(), 2);
  EXPECT_FLOAT_EQ(agent->acceleration(), 60);
  EXPECT_FLOAT_EQ(agent->angularSpeed(), 90);
  EXPECT_FLOAT_EQ(agent->radius(), 0.5f);
  EXPECT_FLOAT_EQ(agent->height(), 1.6f);
  EXPECT_FLOAT_EQ(agent->baseOffset(), 0.1f);
  EXPECT_FLOAT_EQ(agent->stoppingDistance(), 1);
  EXPECT_EQ(agent->avoidance(), NavAvoidance::Low);
  EXPECT_TRUE(agent->isOnNavMesh());
  // The base offset of 0.1 lifts the entity above the mesh; the tolerance takes in the small
  // height difference between mesh and floor.
  EXPECT_NEAR(agent->transform().position().y, 0.1f, 0.15f);
}

TEST_F(NavigationTest, OutOfRangeSceneFieldsRefuseTheSceneNamingTheField) {
  install(openLevel());
  struct Case {
    const char* fields;
    const char* field;
  };
  // Radius 0 is refused while a stopping distance of 0 is valid, as spawnAgent() uses it. The last
  // two cases are an unknown word and a string in place of a number.
  const Case cases[] = {{R"("speed": -1)", "speed"},
                        {R"("acceleration": -0.5)", "acceleration"},
                        {R"("radius": 0)", "radius"},
                        {R"("height": -2)", "height"},
                        {R"("stoppingDistance": -1)", "stoppingDistance"},
                        {R"("angularSpeed": -10)", "angularSpeed"},
                        {R"("avoidance": "extreme")", "avoidance"},
                        {R"("speed": "fast")", "speed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // Cleared for each case, so that the last line read below was logged by this load.
    log::clear();
    EXPECT_FALSE(world_.loadSceneText("bad", agentScene(c.fields), "bad.json"));
    ASSERT_FALSE(log::lines().empty());
    const std::string& line = log::lines().back().text;
    EXPECT_NE(line.find("bad.json"), std::string::npos) << line;
    EXPECT_NE(line.find(c.field), std::string::npos) << line;
    // The whole scene is refused: no entity stays behind with the bad field left out.
    EXPECT_EQ(world_.find("Z"), nullptr);
  }
}

TEST_F(NavigationTest, OutOfRangeValuesFromCodeAreRefusedWithAWarning) {
  install(openLevel());
  NavAgent& agent = spawnAgent({0, 0, 0});
  log::clear();
  EXPECT_FALSE(agent.setSpeed(-3));
  EXPECT_FALSE(agent.setRadius(0));
  // NaN compares false with every number, so a check such as value < 0 alone would let it through.
  EXPECT_FALSE(agent.setAcceleration(std::nanf("")));
  // Refused values leave the old ones in place, here the defaults.
  EXPECT_FLOAT_EQ(agent.speed(), 3.5f);
  EXPECT_FLOAT_EQ(agent.radius(), 0.4f);
  // One warning for each of the three refused calls, counted from the clear above.
  EXPECT_EQ(log::lines().size(), 3u);
  EXPECT_EQ(log::lines().front().level, log::Level::Warning);
}

TEST_F(NavigationTest, ClonesCopyTheSettingsAndWalkOnTheirOwn) {
  install(openLevel());
  NavAgent& original = spawnAgent({-5, 0, 0});
  original.setSpeed(1.25f);
  original.setStoppingDistance(0.5f);
  Entity& clone = world_.instantiate(original.entity(), {5, 0, 5}, Quat::identity());
  NavAgent* copy = clone.get<NavAgent>();
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->speed(), 1.25f);
  EXPECT_FLOAT_EQ(copy->stoppingDistance(), 0.5f);
  EXPECT_TRUE(copy->isOnNavMesh());
  // The copy has joined the crowd without a frame being run, and its destination must not reach
  // the original.
  EXPECT_TRUE(copy->setDestination({5, 0, -5}));
  EXPECT_FALSE(original.hasPath());
}

// ---- static colliders ------------------------------------------------------------------------

// A floor with three 2 m tall boxes on it: a solid crate at z = -3, a trigger at z = 0, one
// under a RigidBody at z = 3; a fourth on an inactive entity at z = 6; and an agent.
constexpr const char* kColliderScene = R"({"entities": [
  {"name": "floor", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
  {"name": "crate", "position": [0, 1, -3],
   "components": [{"type": "BoxCollider", "fields": {"size": [3, 2, 3]}}]},
  {"name": "trigger", "position": [0, 1, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}}]},
  {"name": "barrel", "position": [0, 1, 3],
   "components": [{"type": "RigidBody", "fields": {"isKinematic": true}},
                  {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}]},
  {"name": "hidden", "active": false, "position": [0, 1, 6],
   "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}]},
  {"name": "Z", "position": [-5, 0, 0], "components": [{"type": "NavAgent"}]}
]})";

TEST_F(NavigationTest, StaticSolidCollidersAreBakedWhenTheSceneLoads) {
  // The scene needs these component types. GTEST_SKIP returns from the function it stands in, so
  // the check has to be in the test body itself.
  for (const char* type : {"BoxCollider", "RigidBody"}) {
    if (!Registry::instance().find(type)) GTEST_SKIP() << type << " is not part of this build";
  }
  // No geometry callback is set here, so the mesh has to come from the colliders in the scene.
  NavigationConfig config;
  config.cache = cache_.get();
  NavigationSystem& nav = installNavigation(world_, config);
  ASSERT_TRUE(world_.loadSceneText("yard", kColliderScene, "yard.json"));
  EXPECT_EQ(nav.lastBake().source, NavBakeSource::Baked);
  EXPECT_TRUE(world_.find("Z")->get<NavAgent>()->isOnNavMesh());

  struct Case {
    const char* what;
    Vec3 at;
    bool walkable;
  };
  // With a reach of 0.3 the floor and the crate's top, 2 m apart, cannot be taken for each other,
  // and the crate's middle is 1.5 m from its sides. The barrel is kinematic, yet its RigidBody is
  // enough to leave it out of the bake.
  const Case cases[] = {{"open floor", {-5, 0, -5}, true},
                        {"inside the crate", {0, 0, -3}, false},
                        {"on top of the crate", {0, 2, -3}, true},
                        {"under the trigger", {0, 0, 0}, true},
                        {"under the moving barrel", {0, 0, 3}, true},
                        {"under the inactive box", {0, 0, 6}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(nav.samplePosition(c.at, 0.3f).has_value(), c.walkable) << c.what;
  }

  // Taking the crate away is baked in at the end of the frame.
  world_.find("crate")->setActive(false);
  world_.frame(kFrame);
  // Baked and not a cache hit, since the yard without its crate is geometry this cache has not met
  // before.
  EXPECT_EQ(nav.lastBake().source, NavBakeSource::Baked);
  EXPECT_TRUE(nav.samplePosition({0, 0, -3}, 0.3f).has_value());
}

// ---- the bake cache --------------------------------------------------------------------------

class NavigationCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
    // mkdtemp writes the folder's real name over the six X's, so the string has to be writable and
    // is copied to folder_ after the call.
    std::string pattern = (fs::temp_directory_path() / "dt-navcache-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    fs::remove_all(folder_);
    log::setEcho(true);
  }

  // A fresh world that bakes `geometry` with `cache`; the source of its mesh.
  NavBakeSource bakeIn(NavMeshCache& cache, const NavGeometry& geometry) {
    // Declared here so that it is destroyed on return, while the caller's cache, which the system
    // points to, is still alive.
    World world;
    NavigationConfig config;
    config.cache = &cache;
    config.geometry = [geometry](World&, NavGeometry& out) { out = geometry; };
    NavigationSystem& nav = installNavigation(world, config);
    // The report belongs to the system and goes with the world, so its source is returned by
    // value.
    const NavBakeReport& report = nav.rebake();
    EXPECT_TRUE(nav.hasNavMesh());
    EXPECT_GT(report.polygons, 0);
    return report.source;
  }

  std::string folder_;
};

TEST_F(NavigationCacheTest, SecondBakeOfTheSameLevelIsACacheHit) {
  NavMeshCache cache(folder_);
  EXPECT_EQ(bakeIn(cache, wallLevel()), NavBakeSource::Baked);
  EXPECT_EQ(bakeIn(cache, wallLevel()), NavBakeSource::MemoryCache);
  // A second cache object on the same folder starts with nothing in memory, as a new run of the
  // program would. Its first bake reads the file, and the next one finds the mesh in memory.
  NavMeshCache nextRun(folder_);
  EXPECT_EQ(bakeIn(nextRun, wallLevel()), NavBakeSource::DiskCache);
  EXPECT_EQ(bakeIn(nextRun, wallLevel()), NavBakeSource::MemoryCache);
}

TEST_F(NavigationCacheTest, ChangedGeometryOrSettingsBakeAgain) {
  NavMeshCache cache(folder_);
  EXPECT_EQ(bakeIn(cache, wallLevel()), NavBakeSource::Baked);
  NavGeometry moved = wallLevel();
  // Moves a single coordinate of the last vertex by 1 cm, which must already count as another
  // level.
  moved.vertices[moved.vertices.size() - 1] += 0.01f;
  EXPECT_EQ(bakeIn(cache, moved), NavBakeSource::Baked);
  EXPECT_EQ(bakeIn(cache, openLevel()), NavBakeSource::Baked);

  NavBakeSettings wider;
  wider.agentRadius = 0.6f;
  EXPECT_NE(navBakeKey(wallLevel(), wider), navBakeKey(wallLevel(), NavBakeSettings{}));
  // Two separately built copies give the same key, so the key depends on the contents and not on
  // where they are stored. The disk cache relies on this from run to run.
  EXPECT_EQ(navBakeKey(wallLevel(), NavBakeSettings{}), navBakeKey(wallLevel(), NavBakeSettings{}));
}

TEST_F(NavigationCacheTest, DamagedCacheFileIsIgnoredAndReplaced) {
  // Has to match the level and settings that bakeIn() uses, or fileFor() would name a file that is
  // not there.
  const std::uint64_t key = navBakeKey(wallLevel(), NavBakeSettings{});
  struct Case {
    const char* damage;
    void (*apply)(const std::string& file);
  };
  const Case cases[] = {
      {"garbage",
       [](const std::string& f) { std::ofstream(f, std::ios::binary | std::ios::trunc) << "junk"; }},
      {"truncated",
       [](const std::string& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
      {"one byte flipped",
       [](const std::string& f) {
         // Opening for both reading and writing keeps the contents; writing alone would empty the
         // file.
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         io.seekg(static_cast<std::streamoff>(fs::file_size(f) - 10));
         char c = 0;
         io.get(c);
         // Reading moved the position on by one, and a file stream needs a seek between a read and
         // a write anyway.
         io.seekp(static_cast<std::streamoff>(fs::file_size(f) - 10));
         // XOR with a value other than 0 changes the byte whatever it was.
         io.put(static_cast<char>(c ^ 0x5a));
       }},
      {"header of another key",
       [](const std::string& f) {
         // Overwrites one byte near the start in place, so the file keeps its length and the rest
         // of its contents.
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         io.seekp(16);
         io.put('\x7f');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    {
      // Puts a good file in place and is gone before the damage is done. From the second case on,
      // the file mended in the round before is already there, so the source of this bake is not
      // checked.
      NavMeshCache first(folder_);
      bakeIn(first, wallLevel());
    }
    const std::string file = NavMeshCache(folder_).fileFor(key);
    ASSERT_TRUE(fs::exists(file));
    c.apply(file);
    log::clear();
    // A new object, because one that still held the mesh in memory would have no need to open the
    // file.
    NavMeshCache damaged(folder_);
    EXPECT_EQ(bakeIn(damaged, wallLevel()), NavBakeSource::Baked);
    bool warned = false;
    for (const log::Line& l : log::lines()) {
      warned |= l.level == log::Level::Warning && l.text.find(file) != std::string::npos;
    }
    EXPECT_TRUE(warned);
    // Reading the mesh from disk with yet another cache shows that the damaged file was replaced,
    // not just passed over.
    NavMeshCache repaired(folder_);
    EXPECT_EQ(bakeIn(repaired, wallLevel()), NavBakeSource::DiskCache);
  }
}

TEST_F(NavigationCacheTest, CacheFolderComesFromTheEnvironment) {
  struct Case {
    const char* deadtime;
    const char* xdg;
    const char* home;
    std::string expected;
  };
  const char* saved[3] = {std::getenv("DEADTIME_CACHE_DIR"), std::getenv("XDG_CACHE_HOME"),
                          std::getenv("HOME")};
  // Copied because setenv and unsetenv may make the pointers from getenv invalid. Later the
  // pointers serve just to tell a variable that was unset from one that was empty.
  std::string keep[3];
  for (int i = 0; i < 3; ++i) keep[i] = saved[i] ? saved[i] : "";
  // The first variable that is set wins. The program's own variable gets just navmesh appended,
  // the two shared places a deadtime folder as well, and with none set the result is empty.
  const Case cases[] = {{"/tmp/a", "/tmp/b", "/home/c", "/tmp/a/navmesh"},
                        {nullptr, "/tmp/b", "/home/c", "/tmp/b/deadtime/navmesh"},
                        {nullptr, nullptr, "/home/c", "/home/c/.cache/deadtime/navmesh"},
                        {nullptr, nullptr, nullptr, ""}};
  auto set = [](const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  };
  for (const Case& c : cases) {
    set("DEADTIME_CACHE_DIR", c.deadtime);
    set("XDG_CACHE_HOME", c.xdg);
    set("HOME", c.home);
    // EXPECT and not ASSERT: a failure must not leave the test before the variables are put back,
    // since the environment belongs to the whole process.
    EXPECT_EQ(NavMeshCache::defaultFolder(), c.expected);
  }
  set("DEADTIME_CACHE_DIR", saved[0] ? keep[0].c_str() : nullptr);
  set("XDG_CACHE_HOME", saved[1] ? keep[1].c_str() : nullptr);
  set("HOME", saved[2] ? keep[2].c_str() : nullptr);
}

}  // namespace
}  // namespace dt
