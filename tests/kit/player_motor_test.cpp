/*
 * Moves a body over a flat ground and checks where it ends up. The tests write stick and buttons
 * into the InputState beside the motor, run frames, and then compare the position and the motor's
 * flags. Expected distances are speed times time at 60 frames a second. The body is built here
 * without makePlayer, so the fixture's player and camera stay null.
 */
#include "platform/kit/player_motor.h"

#include <gtest/gtest.h>

#include "kit_world.h"
#include "platform/character_mover.h"
#include "platform/physics.h"

namespace dt::kit_test {
namespace {

class PlayerMotorTest : public KitWorldTest {
 protected:
  void SetUp() override {
    KitWorldTest::SetUp();
    // One metre thick and centred at -0.5, so its top is at y = 0 and the body's y is its height
    // above ground.
    box("ground", {0, -0.5f, 0}, {200, 1, 200});
    body = &world.createEntity("Player");
    body->transform().setPosition({0, 0.05f, 0});
    auto* mover = body->add<CharacterMover>();
    mover->center = {0, 1, 0};
    input = body->add<InputState>();
    motor = body->add<PlayerMotor>();
    frames(30);  // settle on the ground
  }
  Vec3 at() { return body->transform().position(); }

  Entity* body = nullptr;
  PlayerMotor* motor = nullptr;
};

TEST_F(PlayerMotorTest, SettlesOnTheGround) {
  EXPECT_TRUE(motor->grounded);
  EXPECT_NEAR(at().y, 0, 0.05f);
  EXPECT_FLOAT_EQ(motor->fallingDistance, 0);
  EXPECT_FALSE(motor->moving);
}

struct WalkCase {
  const char* what;
  bool sprint;
  bool crouch;
  float speed;
};

TEST_F(PlayerMotorTest, WalksForwardAtTheSpeedOfItsStance) {
  const WalkCase cases[] = {
      {"walk", false, false, 4},
      {"sprint", true, false, 7},
      {"crouch", false, true, 2},
      {"crouch wins over sprint", true, true, 2},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    input->sprintHold = c.sprint;
    input->crouchHold = c.crouch;
    input->moveInput = {0, 1};
    // The cases share one body, so each is measured from where the last one stopped. Sixty frames
    // are one second, which makes the distance in metres equal to the speed.
    Vec3 from = at();
    frames(60);
    EXPECT_NEAR(at().z - from.z, c.speed, 0.1f);
    EXPECT_NEAR(at().x - from.x, 0, 1e-3f);
    EXPECT_TRUE(motor->moving);
    EXPECT_EQ(motor->isSprinting, c.sprint && !c.crouch);
    EXPECT_EQ(motor->isCrouching, c.crouch);
  }
}

TEST_F(PlayerMotorTest, TheStickIsReadRelativeToTheBodysYaw) {
  // A yaw of 90 faces +x, so forward on the stick has to move the body along x: 4 m/s for half a
  // second is 2 m.
  body->transform().setEulerAngles({0, 90, 0});
  input->moveInput = {0, 1};
  Vec3 from = at();
  frames(30);
  EXPECT_NEAR(at().x - from.x, 2, 0.1f);
  EXPECT_NEAR(at().z - from.z, 0, 1e-3f);
  input->moveInput = {1, 0};  // strafe right of +x is -z
  from = at();
  frames(30);
  EXPECT_NEAR(at().z - from.z, -2, 0.1f);
}

TEST_F(PlayerMotorTest, ADiagonalIsNoFasterThanStraightAhead) {
  input->moveInput = {1, 1};
  Vec3 from = at();
  frames(60);
  Vec3 d = at() - from;
  // Were the stick's length of 1.41 used as it is, the body would cover about 5.7 m.
  EXPECT_NEAR(length(Vec3{d.x, 0, d.z}), 4, 0.1f);
}

TEST_F(PlayerMotorTest, NothingMovesAtTimeScaleZero) {
  input->moveInput = {0, 1};
  world.setTimeScale(0);
  Vec3 from = at();
  frames(60);
  EXPECT_EQ(at(), from);
}

TEST_F(PlayerMotorTest, AJumpRisesLandsAndCountsTheFall) {
  input->onJumpClick();
  frames(1);
  EXPECT_TRUE(motor->jumping);
  EXPECT_FALSE(motor->grounded);
  float peak = 0;
  float fall = 0;
  // The limit of two seconds ends the loop if the body never lands; the check after it then fails
  // instead of the test hanging.
  for (int i = 0; i < 120 && !motor->grounded; ++i) {
    frames(1);
    peak = std::max(peak, at().y);
    fall = std::max(fall, motor->fallingDistance);
  }
  EXPECT_TRUE(motor->grounded);
  EXPECT_FALSE(motor->jumping);
  EXPECT_NEAR(peak, 25.0f / (2 * kGravity), 0.15f);  // v^2 / 2g
  // The fall is counted from the top of the jump. The frame that lands already reads 0, so the
  // largest value seen misses the last frame's drop of about 5 / 60 = 0.08 m, which the tolerance
  // covers.
  EXPECT_NEAR(fall, peak, 0.15f);
  EXPECT_FLOAT_EQ(motor->fallingDistance, 0);
}

TEST_F(PlayerMotorTest, ARelocatedBodyStartsThereAtRestAndFallsOnlyFromThere) {
  input->onJumpClick();
  frames(10);  // in the air, rising
  motor->relocate({4, 3, -2});
  EXPECT_EQ(at(), (Vec3{4, 3, -2}));
  EXPECT_FALSE(motor->jumping);
  EXPECT_FLOAT_EQ(motor->fallingDistance, 0);
  frames(1);
  EXPECT_LT(at().y, 3);  // no rise left over from the jump
  float fall = 0;
  for (int i = 0; i < 120 && !motor->grounded; ++i) {
    frames(1);
    fall = std::max(fall, motor->fallingDistance);
  }
  // Counted from the new height of 3 m down to the ground at 0; the jump before the move adds
  // nothing.
  EXPECT_NEAR(fall, 3, 0.1f);
  EXPECT_NEAR(at().x, 4, 1e-3f);
}

struct EyeCase {
  bool crouching;
  bool prone;
  float eye;
};

TEST_F(PlayerMotorTest, EyeHeightFollowsTheStance) {
  const EyeCase cases[] = {{false, false, 1.6f}, {true, false, 1.0f}, {false, true, 0.4f}};
  for (const EyeCase& c : cases) {
    // eyeHeight works from the flags as they stand, so they are set by hand and no frame is run.
    motor->isCrouching = c.crouching;
    motor->isProne = c.prone;
    EXPECT_FLOAT_EQ(motor->eyeHeight(), c.eye);
  }
}

}  // namespace
}  // namespace dt::kit_test
