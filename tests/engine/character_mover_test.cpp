/*
 * Walks, drops and jumps a capsule-shaped mover through small worlds of boxes and checks where it
 * ends up. Gravity is applied by moveWithGravity in steps of 0.02 s, and the position, grounded
 * state, vertical speed and collision flags are read after a move. The grounded state is found by
 * moving, so tests that jump first make one move to settle on the floor. Expected positions come
 * from box faces, the 0.5 m capsule radius and the skin width, with small tolerances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "physics_fixture.h"

namespace dt {
namespace {

using test::addBox;
using test::addFloor;
using test::addMover;
using test::addTriggerBox;
using test::EventLog;

constexpr float kStep = 0.02f;  // seconds per move, as in a fixed step

// The transform sits at the bottom of the capsule, so standing on the floor means y near 0 and the
// top is y + height.
Vec3 feet(const CharacterMover& m) { return m.transform().position(); }

/// Walks at `speed` along +x for `seconds` under gravity, one move per fixed step.
void walk(CharacterMover& m, float seconds, float speed = 2.5f) {
  // Rounds rather than truncates, since kStep is not exact in binary and a quotient just under 50
  // would lose a move. One second is 50 moves, 2.5 m at the default speed.
  int moves = static_cast<int>(std::lround(seconds / kStep));
  for (int i = 0; i < moves; ++i) m.moveWithGravity({speed, 0, 0}, kStep);
}

TEST(CharacterMover, WalksOnFlatGroundAndStaysGrounded) {
  World w;
  addFloor(w);
  CharacterMover& m = addMover(w, {0, 0, 0});
  EXPECT_FALSE(m.isGrounded());  // nothing moved yet
  walk(m, 1.0f);
  EXPECT_TRUE(m.isGrounded());
  EXPECT_NEAR(feet(m).x, 2.5f, 1e-3f);
  EXPECT_NEAR(feet(m).z, 0, 1e-4f);
  EXPECT_GE(feet(m).y, 0);
  EXPECT_LE(feet(m).y, 0.03f);
  EXPECT_EQ(m.collisionFlags(), CollisionFlags::Below);
}

TEST(CharacterMover, SlidesAlongAWallItWalksIntoAtAnAngle) {
  World w;
  addFloor(w);
  addBox(w, "wall", {2, 2, 0}, {1, 4, 40});  // its face at x = 1.5
  CharacterMover& m = addMover(w, {0, 0, 0});
  bool sawSides = false;
  // 40 moves last 0.8 s, so the free walk would be 2 m along both axes; the wall stops x near 1
  // and leaves z its full 2 m.
  for (int i = 0; i < 40; ++i) {
    CollisionFlags f = m.moveWithGravity({2.5f, 0, 2.5f}, kStep);
    sawSides = sawSides || any(f & CollisionFlags::Sides);
  }
  EXPECT_TRUE(sawSides);
  EXPECT_NEAR(feet(m).x, 1.5f - 0.5f - m.skinWidth, 0.01f);
  // The part of the walk along the wall is kept.
  EXPECT_NEAR(feet(m).z, 2.0f, 0.02f);
  EXPECT_TRUE(m.isGrounded());
}

struct Ledge {
  const char* name;
  float height;
  bool climbed;
};

class CharacterMoverLedge : public ::testing::TestWithParam<Ledge> {};

TEST_P(CharacterMoverLedge, ClimbsOnlyLedgesUpToTheStepOffset) {
  World w;
  addFloor(w);
  float h = GetParam().height;
  addBox(w, "ledge", {3.5f, h / 2, 0}, {4, h, 10});  // from x = 1.5 to 5.5
  CharacterMover& m = addMover(w, {0, 0, 0});
  // The cases lie on both sides of this default: 0.25 m is climbed, 0.5 m is not.
  ASSERT_FLOAT_EQ(m.stepOffset, 0.3f);
  walk(m, 1.2f);  // 3 m
  EXPECT_TRUE(m.isGrounded());
  if (GetParam().climbed) {
    EXPECT_NEAR(feet(m).x, 3.0f, 0.02f);
    EXPECT_NEAR(feet(m).y, h, 0.03f);
  } else {
    EXPECT_NEAR(feet(m).x, 1.5f - 0.5f - m.skinWidth, 0.01f);
    EXPECT_NEAR(feet(m).y, 0, 0.03f);
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, CharacterMoverLedge,
                         ::testing::Values(Ledge{"kerb", 0.1f, true}, Ledge{"stair", 0.25f, true},
                                           Ledge{"crate", 0.5f, false}, Ledge{"wall", 1.5f, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct Slope {
  const char* name;
  float degrees;
  bool climbed;
};

class CharacterMoverSlope : public ::testing::TestWithParam<Slope> {};

// A ramp rising along +x from the ground at x = 2.
void addRamp(World& w, float degrees) {
  float a = degrees * kDegToRad;
  Vec3 along{std::cos(a), std::sin(a), 0};
  Vec3 up{-std::sin(a), std::cos(a), 0};
  // Goes half the 10 m length up the slope to the middle of the top face; the box centre is then
  // half its thickness below that along the normal. At 20 degrees the two points are about (6.70,
  // 1.71) and (6.87, 1.24).
  Vec3 topCentre = Vec3{2, 0, 0} + along * 5;
  Entity& ramp = addBox(w, "ramp", topCentre - up * 0.5f, {10, 1, 10});
  // Turning the box by the same angle lays its top face through (2, 0, 0), so the ramp meets the
  // floor without a lip.
  ramp.transform().setEulerAngles({0, 0, degrees});
}

TEST_P(CharacterMoverSlope, WalksUpGentleSlopesButNotSteepOnes) {
  World w;
  addFloor(w);
  addRamp(w, GetParam().degrees);
  CharacterMover& m = addMover(w, {0, 0, 0});
  walk(m, 2.0f);  // 5 m if nothing stops it
  if (GetParam().climbed) {
    EXPECT_GT(feet(m).x, 4.5f);
    EXPECT_GT(feet(m).y, 0.5f);
    EXPECT_TRUE(m.isGrounded());
  } else {
    EXPECT_LT(feet(m).x, 2.0f);
    EXPECT_LT(feet(m).y, 0.35f);
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, CharacterMoverSlope,
                         ::testing::Values(Slope{"gentle", 20, true}, Slope{"firm", 35, true},
                                           Slope{"steep", 60, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(CharacterMover, FallsUnderGravityAndLands) {
  World w;
  addFloor(w);
  CharacterMover& m = addMover(w, {0, 3, 0});
  int moves = 0;
  // The cap makes a mover that never lands fail the checks below instead of looping forever.
  while (!m.isGrounded() && moves < 200) {
    m.moveWithGravity({}, kStep);
    ++moves;
  }
  // Free fall from 3 m takes sqrt(2 * 3 / g) = 0.78 s, about 39 moves of 0.02 s.
  EXPECT_GE(moves, 37);
  EXPECT_LE(moves, 41);
  EXPECT_NEAR(feet(m).y, 0, 0.03f);
  EXPECT_EQ(m.verticalSpeed(), 0);
}

TEST(CharacterMover, JumpsFromTheGroundOnlyAndComesBackDown) {
  World w;
  addFloor(w);
  CharacterMover& m = addMover(w, {0, 0, 0});
  m.moveWithGravity({}, kStep);
  ASSERT_TRUE(m.isGrounded());
  ASSERT_TRUE(m.jump(5));
  float peak = 0;
  int airborne = 0;
  do {
    // The loop moves before it tests isGrounded, so a state left from before the jump cannot end
    // it at once.
    m.moveWithGravity({}, kStep);
    peak = std::max(peak, feet(m).y);
    // The sixth move is 0.12 s in, well before the peak near 0.5 s, so this jump is tried in
    // mid-air. It must not add to the rise, or the peak would miss its range.
    if (airborne++ == 5) {
      EXPECT_FALSE(m.jump(5));
    }
  } while (!m.isGrounded() && airborne < 200);
  // v^2 / 2g = 1.27 m, a little less in whole steps; back down after about 2v/g = 1.02 s.
  EXPECT_NEAR(peak, 1.22f, 0.06f);
  EXPECT_NEAR(airborne * kStep, 1.02f, 0.06f);
  EXPECT_NEAR(feet(m).y, 0, 0.03f);
}

TEST(CharacterMover, ACeilingStopsTheRise) {
  World w;
  addFloor(w);
  addBox(w, "ceiling", {0, 3, 0}, {10, 1, 10});  // its underside at y = 2.5
  CharacterMover& m = addMover(w, {0, 0, 0});
  m.moveWithGravity({}, kStep);
  ASSERT_TRUE(m.jump(5));
  bool sawAbove = false;
  float top = 0;
  for (int i = 0; i < 60; ++i) {
    CollisionFlags f = m.moveWithGravity({}, kStep);
    if (any(f & CollisionFlags::Above)) {
      sawAbove = true;
      EXPECT_EQ(m.verticalSpeed(), 0);
    }
    top = std::max(top, feet(m).y + m.height);
  }
  EXPECT_TRUE(sawAbove);
  EXPECT_LE(top, 2.5f);
  EXPECT_GT(top, 2.4f);
  EXPECT_TRUE(m.isGrounded());
}

TEST(CharacterMover, StepsOutOfAColliderThatMovedIntoIt) {
  World w;
  addFloor(w);
  CharacterMover& m = addMover(w, {0, 0, 0});
  m.moveWithGravity({}, kStep);
  addBox(w, "crate", {0.8f, 1, 0}, {1, 1, 1});  // from x = 0.3: 0.2 m into the capsule
  // Even a move of zero length pushes the capsule out of what overlaps it, here 0.2 m towards -x
  // plus a small gap.
  m.move({});
  EXPECT_LT(feet(m).x, -0.19f);
  EXPECT_GT(feet(m).x, -0.25f);
}

TEST(CharacterMover, PassesThroughWhatItIgnoresAndMovesNothingWhenDisabled) {
  World w;
  addFloor(w);
  Entity& wall = addBox(w, "wall", {2, 2, 0}, {1, 4, 40});
  CharacterMover& m = addMover(w, {0, 0, 0});
  physics(w).ignoreCollision(m, *wall.get<Collider>());
  walk(m, 1.6f);  // 4 m
  EXPECT_NEAR(feet(m).x, 4, 0.01f);
  m.setEnabled(false);
  EXPECT_EQ(m.move({1, 0, 0}), CollisionFlags::None);
  EXPECT_NEAR(feet(m).x, 4, 0.01f);
}

TEST(CharacterMover, QueriesSeeItsCapsule) {
  World w;
  CharacterMover& m = addMover(w, {0, 0, 5});
  auto hit = physics(w).raycast({0, 1, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &m);
  EXPECT_NEAR(hit->distance, 4.5f, 5e-3f);  // Bullet meets capsules to within a few mm
}

TEST(CharacterMover, TriggersAndCollisionsHearOfItsMoves) {
  World w;
  Entity& floor = addFloor(w);
  EventLog& floorLog = *floor.add<EventLog>();
  Entity& gate = addTriggerBox(w, "gate", {2, 1, 0}, {1, 2, 4});
  EventLog& gateLog = *gate.add<EventLog>();
  Entity& wall = addBox(w, "wall", {5, 2, 0}, {1, 4, 40});
  EventLog& wallLog = *wall.add<EventLog>();
  CharacterMover& m = addMover(w, {0, 0, 0});
  EventLog& playerLog = *m.entity().add<EventLog>();

  // 120 moves would make 6 m, but the wall's face at x = 4.5 stops the mover near x = 4 after
  // about 80, leaving some 40 moves of steady pushing that must still count as one collision.
  for (int i = 0; i < 120; ++i) {  // walks through the gate, then pushes at the wall
    m.moveWithGravity({2.5f, 0, 0}, kStep);
    w.frame(kStep);
  }
  EXPECT_EQ(gateLog.count("enter"), 1);
  EXPECT_EQ(gateLog.count("exit"), 1);
  ASSERT_FALSE(gateLog.events.empty());
  EXPECT_EQ(gateLog.events.front().other, "player");
  EXPECT_EQ(wallLog.count("collision"), 1);
  EXPECT_EQ(floorLog.count("collision"), 1);
  // One for the floor and one for the wall; the gate is a trigger and adds none.
  EXPECT_EQ(playerLog.count("collision"), 2);
  ASSERT_EQ(wallLog.count("collision"), 1);
  EXPECT_EQ(wallLog.events.front().contact.other, &m.entity());
  EXPECT_NEAR(wallLog.events.front().contact.normal.x, 1, 0.05f);  // away from the player
}

}  // namespace
}  // namespace dt
