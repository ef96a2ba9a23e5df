// The path follower: a smooth path through its waypoints at an even pace, speed-based or
// duration-based, the running movement's own time scale, and the level rules.
#include "platform/path_follower.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/registry.h"
#include "platform/rigid_body.h"
#include "props_world.h"

namespace props_test {
namespace {

// Runs followers in the PropsTest world: a test builds one with its waypoints, steps the clock by
// hand and reads the position back. With fixed frame lengths, every expected place can be worked
// out as speed times elapsed time.
class PathFollowerTest : public PropsTest {
 protected:
  /// A follower through waypoints at the given points, not yet started.
  dt::PathFollower& follower(const std::vector<dt::Vec3>& points, float speed = 2,
                             dt::PathTiming timing = dt::PathTiming::Speed,
                             bool startOnLoad = true) {
    // The fields are filled in after the component is added and before any frame runs, so a
    // follower with startOnLoad starts on the test's first frame with these values in place. The
    // waypoints are entities of their own, held by pointer, so their order in the list, not their
    // names, sets the path.
    dt::Entity& e = make("mover");
    dt::PathFollower* f = e.add<dt::PathFollower>();
    for (std::size_t i = 0; i < points.size(); ++i) {
      f->waypoints.push_back(&make("waypoints" + std::to_string(i), points[i]));
    }
    f->speed = speed;
    f->timing = timing;
    f->startOnLoad = startOnLoad;
    return *f;
  }
  static dt::Vec3 at(const dt::PathFollower& f) { return f.transform().position(); }
  /// The game's level field, as scenes and scripts see it.
  static int levelOf(const dt::PathFollower& f) {
    // Reading a field through its type info needs a context that can turn entity references into
    // paths. The level is read as a plain integer, so a context that resolves nothing is enough.
    struct NoRefs : dt::RefContext {
      dt::Entity* resolve(std::string_view) const override { return nullptr; }
      std::string pathOf(const dt::Entity& e) const override { return e.path(); }
    };
    const dt::FieldInfo* field = dt::typeInfoOf<dt::PathFollower>().field("levelvalue");
    EXPECT_NE(field, nullptr);
    return static_cast<int>(field->get(f, NoRefs{}).asInt());
  }
};

TEST_F(PathFollowerTest, OnAStraightPathItMovesAtItsSpeedAndStopsAtTheEnd) {
  dt::PathFollower& f = follower({{0, 0, 0}, {10, 0, 0}}, 2);
  // The start uses up none of the frame's time: after this one call the follower is already 0.5
  // units along, which is why five frames make 1.25 s and 2.5 units below.
  frames(1, 0.25f);  // first frame: the start, then a quarter second of travel
  EXPECT_TRUE(f.moving);
  EXPECT_FLOAT_EQ(f.baseSpeed, 2);
  EXPECT_NEAR(f.pathLength(), 10, 1e-3f);
  EXPECT_NEAR(f.movementDuration(), 5, 1e-3f);
  frames(4, 0.25f);  // 1.25 s in all
  EXPECT_NEAR(at(f).x, 2.5f, 0.01f);
  EXPECT_NEAR(at(f).y, 0, 1e-4f);
  // Frame 21 falls at 5.25 s of a 5 s movement, so the position must be held at the last waypoint
  // and not run on to 10.5.
  frames(16, 0.25f);  // 5.25 s: past the end
  EXPECT_FALSE(f.moving);
  EXPECT_NEAR(at(f).x, 10, 1e-3f);
  EXPECT_FLOAT_EQ(f.progress(), 1);
}

TEST_F(PathFollowerTest, ThePathPassesThroughEveryWaypointAtAnEvenPace) {
  const std::vector<dt::Vec3> points{{0, 0, 0}, {6, 0, 0}, {6, 0, 8}, {0, 3, 8}};
  dt::PathFollower& f = follower(points, 3);
  // A frame of a millionth of a second starts the movement, which makes the path's length
  // available, yet moves the follower only about 0.000003 units, so the walk below begins at the
  // first waypoint.
  frames(1, 0.0f + 1e-6f);
  const float length = f.pathLength();
  // The straight legs are 6, 8 and about 6.71 units, so no path through all four points can be
  // shorter than about 20.71.
  ASSERT_GT(length, 6 + 8 + std::sqrt(36.0f + 9.0f) - 0.01f) << "a curve is no shorter";
  // Step along the whole path; every waypoint is met, and no step covers more than its share.
  std::vector<float> closest(points.size(), 1e9f);
  dt::Vec3 previous = at(f);
  // This local does not hide the namespace in dt::Vec3 below, since a name before :: is looked up
  // only among namespaces, types and templates.
  const float dt = 0.02f;
  // The count is only a backstop: 2000 steps are 40 s, while straight legs of 20.71 units at speed
  // 3 would take about 7 s.
  for (int i = 0; i < 2000 && f.moving; ++i) {
    frames(1, dt);
    const dt::Vec3 p = at(f);
    // One step covers 3 * 0.02 = 0.06 units along the curve, and the straight distance between its
    // ends can't exceed that. The extra 2% leaves room for an approximate even pace.
    EXPECT_LE(dt::distance(previous, p), 3 * dt * 1.02f) << "step " << i;
    previous = p;
    for (std::size_t k = 0; k < points.size(); ++k) {
      // Samples lie up to 0.06 units apart, so a frame rarely lands on a waypoint exactly. The
      // nearest sample is kept for each one and must come within a single step's length.
      closest[k] = std::min(closest[k], dt::distance(p, points[k]));
    }
  }
  EXPECT_FALSE(f.moving);
  for (std::size_t k = 0; k < points.size(); ++k) EXPECT_LT(closest[k], 3 * dt) << "waypoint " << k;
}

TEST_F(PathFollowerTest, DurationBasedTimingTakesTheSpeedValueAsSecondsForTheWholePath) {
  dt::PathFollower& f = follower({{0, 0, 0}, {0, 0, 30}}, 4, dt::PathTiming::Duration);
  // One second out of four is a quarter of the 30 units, 7.5. Had the 4 been taken as a speed, z
  // would be 4 here.
  frames(2, 0.5f);
  EXPECT_NEAR(f.movementDuration(), 4, 1e-5f);
  EXPECT_NEAR(at(f).z, 7.5f, 0.01f);
  frames(6, 0.5f);
  EXPECT_FALSE(f.moving);
  EXPECT_NEAR(at(f).z, 30, 1e-3f);
}

TEST_F(PathFollowerTest, TheMovementsTimeScaleSetsItsPaceAndThePausedWorldHoldsIt) {
  dt::PathFollower& f = follower({{0, 0, 0}, {100, 0, 0}}, 10);
  // The path is 100 units long so that the movement can't end by itself during the test; x0 is
  // about 5.
  frames(1, 0.5f);
  const float x0 = at(f).x;
  // One second at speed 10 and half pace adds 5 units. Both later holds are measured against the
  // same x0, so a creep in either would show.
  f.movementTimeScale = 0.5f;
  frames(2, 0.5f);
  EXPECT_NEAR(at(f).x - x0, 5, 0.02f);
  world.setTimeScale(0);
  frames(10, 0.5f);
  EXPECT_NEAR(at(f).x - x0, 5, 0.02f);
  world.setTimeScale(1);
  // The world's clock runs again here, so only the movement's own scale can be holding the
  // follower.
  f.movementTimeScale = 0;
  frames(10, 0.5f);
  EXPECT_NEAR(at(f).x - x0, 5, 0.02f);
  EXPECT_TRUE(f.moving) << "halted, not ended";
}

TEST_F(PathFollowerTest, ChangingTheSpeedValueAloneLeavesARunningMovementAsItWas) {
  dt::PathFollower& f = follower({{0, 0, 0}, {100, 0, 0}}, 10);
  frames(1, 0.5f);
  // The pace was taken into baseSpeed at the start. The second half second therefore adds another
  // 5 units and ends at 10; at the new speed it would end at 5.5.
  f.speed = 1;
  frames(1, 0.5f);
  EXPECT_NEAR(at(f).x, 10, 0.02f);
  EXPECT_FLOAT_EQ(f.baseSpeed, 10);
}

TEST_F(PathFollowerTest, WithoutStartOnLoadItWaitsForItsStart) {
  dt::PathFollower& f = follower({{0, 0, 0}, {10, 0, 0}}, 2, dt::PathTiming::Speed, false);
  // A place off the path shows that an unstarted follower is not moved to its first waypoint.
  f.transform().setPosition({-5, 0, 0});
  frames(10, 0.1f);
  EXPECT_FALSE(f.moving);
  EXPECT_EQ(at(f), (dt::Vec3{-5, 0, 0}));
  f.startMovement();
  EXPECT_TRUE(f.moving);
  // No frame has run since startMovement, so the call itself must place the follower.
  EXPECT_NEAR(dt::distance(at(f), {0, 0, 0}), 0, 1e-4f) << "a start begins at the first waypoint";
  frames(5, 0.1f);
  EXPECT_NEAR(at(f).x, 1, 0.01f);
  // Stopping leaves the follower where it is, with no jump to either end; five more frames would
  // otherwise take it to 2.
  f.stopMovement();
  frames(5, 0.1f);
  EXPECT_NEAR(at(f).x, 1, 0.01f);
}

TEST_F(PathFollowerTest, WithoutTwoWaypointsOrAPositiveSpeedNothingMovesAndItSaysWhy) {
  struct Case {
    std::vector<dt::Vec3> points;
    float speed;
  };
  // The cases are one waypoint, none, a zero speed and a negative speed; the last two have a valid
  // path, so only the speed can be refused.
  for (const Case& c : {Case{{{1, 0, 0}}, 2}, Case{{}, 2}, Case{{{0, 0, 0}, {5, 0, 0}}, 0},
                        Case{{{0, 0, 0}, {5, 0, 0}}, -3}}) {
    // Cleared for each case, or the warning from an earlier one would satisfy this one.
    dt::log::clear();
    dt::PathFollower& f = follower(c.points, c.speed);
    f.transform().setPosition({0, 7, 0});
    frames(3);
    EXPECT_FALSE(f.moving);
    EXPECT_EQ(at(f), (dt::Vec3{0, 7, 0}));
    bool warned = false;
    for (const auto& l : dt::log::lines()) {
      warned |= l.level == dt::log::Level::Warning &&
                l.text.starts_with("mover: PathFollower needs two waypoints and a speed above 0");
    }
    EXPECT_TRUE(warned) << c.points.size() << " waypoints, speed " << c.speed;
    // The next case builds another entity named mover, so this one is removed first and can't add
    // its own warnings to the next log.
    world.destroy(f.entity());
    frames(1);
  }
}

TEST_F(PathFollowerTest, OrientedToThePathItFacesTheWayItTravels) {
  dt::PathFollower& f = follower({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 2);
  f.orientToPath = true;
  frames(1, 0.1f);
  EXPECT_GT(dt::dot(f.transform().forward(), {0, 0, 1}), 0.9f);
  // The loop runs until the movement ends, within 20 s; the heading checked next is the one the
  // follower keeps after it stops. A dot product above 0.9 allows about 25 degrees, room for the
  // curve to bend near the waypoints.
  for (int i = 0; i < 200 && f.moving; ++i) frames(1, 0.1f);
  EXPECT_GT(dt::dot(f.transform().forward(), {1, 0, 0}), 0.9f);
}

// ---- the level rules -------------------------------------------------------------------------

TEST_F(PathFollowerTest, TheLevelIsReadOnTheFirstFrameAndIsZeroWhenNothingIsStored) {
  dt::PathFollower& a = follower({{0, 0, 0}, {5, 0, 0}});
  frames(1);
  EXPECT_EQ(levelOf(a), 0);
  // The stored level changes after the first follower has read it. That one keeps 0, while the
  // second, whose first frame comes later, picks up 13.
  world.settings().setInt("levelvalue", 13);
  frames(1);
  EXPECT_EQ(levelOf(a), 0) << "read once";
  dt::PathFollower& b = follower({{0, 0, 0}, {5, 0, 0}});
  frames(1);
  EXPECT_EQ(levelOf(b), 13);
}

// One row of the stop rule: the stored level, the tag of what is entered, the timing mode, and
// whether the follower must halt.
struct StopCase {
  int level;
  const char* tag;
  dt::PathTiming timing;
  bool halts;
};

class DestinationStop : public PathFollowerTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(DestinationStop, OnlyInLevelThirteenADestinationHaltsTheFollowerWhereItIs) {
  const StopCase c = GetParam();
  // This must come before the first frame, when the follower reads its level.
  world.settings().setInt("levelvalue", c.level);
  // The numbers suit both timings: 100 units at speed 10, or 100 units in 10 seconds, are the same
  // 10 units a second. The follower is at 5 when the trigger comes, and at 25 after four more
  // frames if nothing halts it.
  dt::PathFollower& f = follower({{0, 0, 0}, {100, 0, 0}}, 10, c.timing);
  frames(1, 0.5f);
  dt::Entity& other = make("goal", {}, c.tag);
  f.onTriggerEnter(other);
  const float x = at(f).x;
  frames(4, 0.5f);
  if (c.halts) {
    EXPECT_EQ(f.speed, 0);
    EXPECT_EQ(f.movementTimeScale, 0);
    EXPECT_NEAR(at(f).x, x, 1e-4f);
    EXPECT_TRUE(f.moving) << "halted where it is, not ended";
  } else {
    EXPECT_EQ(f.speed, 10);
    EXPECT_EQ(f.movementTimeScale, 1);
    EXPECT_GT(at(f).x, x + 1);
  }
}

// Levels 12 and 14 show that the match is exact and not a threshold, and the Player row that the
// level alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Table, DestinationStop,
    ::testing::Values(StopCase{13, "destination", dt::PathTiming::Speed, true},
                      StopCase{13, "destination", dt::PathTiming::Duration, true},
                      StopCase{13, "Player", dt::PathTiming::Speed, false},
                      StopCase{12, "destination", dt::PathTiming::Speed, false},
                      StopCase{0, "destination", dt::PathTiming::Speed, false},
                      StopCase{14, "destination", dt::PathTiming::Duration, false}));

TEST_F(PathFollowerTest, ADestinationBeforeAnyMovementOnlyZeroesTheSpeedValue) {
  world.settings().setInt("levelvalue", 13);
  dt::PathFollower& f = follower({{0, 0, 0}, {10, 0, 0}}, 2, dt::PathTiming::Speed, false);
  // This frame lets the follower read its level, which it does even when it isn't set to start on
  // load.
  frames(1);
  dt::Entity& goal = make("goal", {}, "destination");
  f.onTriggerEnter(goal);
  EXPECT_EQ(f.speed, 0);
  // The time scale belongs to a running movement, and there is none yet, so it keeps its 1.
  EXPECT_EQ(f.movementTimeScale, 1);
  f.startMovement();
  EXPECT_FALSE(f.moving) << "a speed of 0 starts nothing";
}

TEST_F(PathFollowerTest, InLevelThirteenAFollowerFlyingIntoADestinationVolumeHaltsThere) {
  world.settings().setInt("levelvalue", 13);
  dt::PathFollower& f = follower({{0, 5, 0}, {40, 5, 0}}, 8);
  // The follower places the body itself, so the body is kinematic and gravity is off; it is there
  // for the physics to notice the overlap.
  f.entity().add<dt::RigidBody>()->isKinematic = true;
  f.entity().get<dt::RigidBody>()->useGravity = false;
  f.entity().add<dt::BoxCollider>()->size = {1, 1, 1};
  dt::Entity& goal = make("destination", {20, 5, 0}, "destination");
  auto* volume = goal.add<dt::BoxCollider>();
  volume->size = {2, 4, 4};
  volume->isTrigger = true;
  // 240 frames are 4 s, enough to reach x = 32 at speed 8 if nothing halted it. The volume's near
  // side is at 19 and the follower's box reaches 0.5 ahead, so they first touch with the follower
  // at 18.5.
  frames(240);
  EXPECT_EQ(f.movementTimeScale, 0);
  EXPECT_NEAR(at(f).x, 18.5f, 0.5f) << "it stops on entering, at the volume's near side";
}

}  // namespace
}  // namespace props_test
