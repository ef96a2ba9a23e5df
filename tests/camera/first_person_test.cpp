// First person: coming back from third person, the roll and bob accumulator, the animated
// angles and the landing dip.
#include <cmath>
#include <string>
#include <vector>

#include "platform/smoothing.h"
#include "rig_fixture.h"

namespace camera_test {
namespace {

class FirstPersonTest : public RigTest {
 protected:
  /// Into first person through the view button, and settled there.
  void enterFirstPerson() {
    frames(1);
    rig->OnChangeViewValue();
    frames(1);
  }
  /// The camera's roll about its own view axis, degrees, signed (positive up towards left).
  float roll() const { return dt::deltaAngle(0, camera->transform().localEulerAngles().z); }
};

TEST_F(FirstPersonTest, ComingBackFromThirdPersonTheLookCarriesOnFromTheOrbitAngles) {
  frames(1);
  look->yaw = 40;
  look->pitch = -20;            // looking up 20 degrees
  look->recoilReturnSpeed = 0;  // a kick that stays, so that it shows in the orbit
  look->recoilY = 3;
  look->recoilX = -2;
  seconds(2);
  const float horizontal = rig->horizontal;
  const float vertical = rig->vertical;
  ASSERT_FLOAT_EQ(vertical, 23);  // the recoil is part of the orbit's pitch
  rig->OnChangeViewValue();
  frames(1);
  EXPECT_FALSE(rig->tpState);
  EXPECT_FALSE(look->thirdPerson);
  EXPECT_EQ(look->yaw, horizontal);
  EXPECT_EQ(look->pitch, -vertical);
  EXPECT_EQ(look->recoilY, 0);
  EXPECT_EQ(look->recoilX, 0);
  EXPECT_EQ(look->lookDeltaX, 0);
  EXPECT_EQ(look->baseRotation, dt::Quat::identity());
  EXPECT_TRUE(look->enabled());
  EXPECT_TRUE(sway->enabled());
  EXPECT_EQ(sway->localSide, 0);
  EXPECT_EQ(sway->localRaise, 0);
  // The camera looks where the orbit looked, and the look keeps it there on the next frames.
  const dt::Vec3 orbitForward = dt::fromEuler(-vertical, horizontal, 0) * dt::Vec3{0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(dt::dot(pivot->transform().forward(), orbitForward), 0.99999f);
    EXPECT_GT(dt::dot(camera->transform().forward(), orbitForward), 0.9999f);
    frames(1);
  }
  EXPECT_EQ(camera->transform().position(), pivot->transform().position());
  EXPECT_NEAR(camera->transform().position().y, motor->standEyeHeight, 1e-3f);
}

TEST_F(FirstPersonTest, TheRollReturnsAtThirtyTwoDuringTheFirstSecondOfTheLevel) {
  sights->rollReturnSpeed = 5;
  sights->rollReturnSpeedUnderwater = 2;
  enterFirstPerson();
  EXPECT_EQ(rig->returnSpeedAmt, 32);
  seconds(0.8f);
  EXPECT_EQ(rig->returnSpeedAmt, 32);
  seconds(0.3f);
  EXPECT_EQ(rig->returnSpeedAmt, 5);
  rig->viewUnderwater = true;
  frames(1);
  EXPECT_EQ(rig->returnSpeedAmt, 2);
}

TEST_F(FirstPersonTest, TheLookRollComesOnlyInSlowMotionWhileSprinting) {
  sights->lookRoll = 0.02f;
  sights->slowMotionLookRoll = 0.03f;
  sights->swimLookRoll = 0.05f;
  enterFirstPerson();
  struct Case {
    const char* what;
    bool sprinting, underwater;
    float timeScale, rollAmt, lookRollAmt;
  };
  const Case cases[] = {
      {"sprinting", true, false, 1, 2, 0},
      {"sprinting in slow motion", true, false, 0.5f, 2, 0.5f * -1000 * 0.03f},
      {"sprinting in slower motion", true, false, 0.25f, 2, 0.75f * -1000 * 0.03f},
      {"walking", false, false, 1, 1, 0.02f * -100},
      {"walking in slow motion", false, false, 0.5f, 1, 0.5f * -500 * 0.03f},
      {"walking under water", false, true, 0.5f, 1, 0.05f * -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    motor->isSprinting = c.sprinting;
    rig->viewUnderwater = c.underwater;
    world.setTimeScale(c.timeScale);
    frames(1);
    EXPECT_EQ(rig->rollAmt, c.rollAmt);
    EXPECT_FLOAT_EQ(rig->lookRollAmt, c.lookRollAmt);
  }
}

TEST_F(FirstPersonTest, StrafingLeaningAndTurningRollTheViewWhichLevelsOutAfterwards) {
  sights->walkStrafeRoll = 1.5f;
  sights->lookRoll = 0.02f;
  enterFirstPerson();
  // The accumulator leaks at the return rate and fills by the same rate times the roll, so it
  // comes to rest at the roll itself.
  struct Case {
    const char* what;
    float sideways, lean, sideSway, restingRoll;
  };
  const Case cases[] = {{"strafing right", 1, 0, 0, -1.5f},
                        {"strafing left half way", -0.5f, 0, 0, 0.75f},
                        {"leaning", 0, 0.5f, 0, -1.5f},
                        {"turning", 0, 0, 2, 2 * 0.02f * 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seconds(3);
    motor->sidewaysInput = c.sideways;
    motor->leanAmount = c.lean;
    sights->swaySmoothing = 0;  // hold the sway where the test puts it
    sights->sideSway = c.sideSway;
    seconds(3);
    EXPECT_NEAR(roll(), c.restingRoll, 0.02f);
    motor->sidewaysInput = 0;
    motor->leanAmount = 0;
    sights->sideSway = 0;
    seconds(3);
    EXPECT_NEAR(roll(), 0, 1e-3f);
  }
}

TEST_F(FirstPersonTest, WalkingBobsTheEyeAndTheViewAngles) {
  enterFirstPerson();
  seconds(1);
  const dt::Quat still = camera->transform().localRotation();
  motor->moving = true;
  float lowest = 0;
  float highestTurn = 0;
  for (int i = 0; i < 90; ++i) {
    frames(1);
    // Height along the world's vertical: the eye plus the animation times the sights' factor.
    const float bobbed =
        rig->tempLerpPos.y + rig->dampOrg + anims->camPosAnim.y * sights->camPositionBob.y;
    EXPECT_FLOAT_EQ(rig->camPos.y, bobbed);
    lowest = std::min(lowest, anims->camPosAnim.y);
    highestTurn =
        std::max(highestTurn, dt::angleBetween(still, camera->transform().localRotation()));
  }
  EXPECT_LT(lowest, -0.5f * anims->positionAmplitude.y);
  EXPECT_GT(highestTurn, 0.05f);
  // Standing again, the bob fades out and the view levels.
  motor->moving = false;
  seconds(3);
  EXPECT_EQ(anims->camPosAnim, dt::Vec2{});
  EXPECT_LT(dt::angleBetween(still, camera->transform().localRotation()), 1e-3f);
}

TEST_F(FirstPersonTest, AFinishedCameraClipResetsTheAnimatedAngles) {
  enterFirstPerson();
  struct Case {
    float progress;
    bool reset;
  };
  const Case cases[] = {{0, false}, {0.5f, false}, {0.99f, false}, {0.995f, true}, {2.3f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    rig->CameraAnglesAnim = {1, 2, 3};
    animator->setStateProgress(0, c.progress);
    frames(1);
    EXPECT_EQ(rig->CameraAnglesAnim == dt::Vec3{}, c.reset);
  }
}

class LandingDipTest : public RigTest {
 protected:
  /// Jumps and lands well after the start, so that the dip is handed to the sights.
  void landAfterAJump(float dt) {
    seconds(1.5f, dt);
    motor->jumping = true;
    frames(2, dt);
    ASSERT_FALSE(rig->landState);
    motor->jumping = false;
  }
};

TEST_F(LandingDipTest, TheDipFallsForHalfItsTimeRisesForTheOtherHalfAndEndsAtZero) {
  struct Case {
    const char* what;
    float dt;
    std::vector<float> values;  // landValue from the landing frame on
  };
  // Frame starts 0.04 apart: five below the half-way 0.175, four more below 0.35.
  const Case cases[] = {
      {"frames of 0.04 s",
       0.04f,
       {-0.04f, -0.08f, -0.12f, -0.16f, -0.2f, -0.16f, -0.12f, -0.08f, -0.04f, 0, 0}},
      // Longer frames than 0.1 s move the dip by 0.1 at most.
      {"frames of 0.25 s", 0.25f, {-0.1f, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    landAfterAJump(c.dt);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      frames(1, c.dt);
      if (i == 0) {
        EXPECT_EQ(rig->landStartTime, now());
      }
      EXPECT_NEAR(rig->landValue, c.values[i], 1e-6f);
      EXPECT_FLOAT_EQ(rig->gunDown, rig->landValue * 0.3f);
      EXPECT_EQ(sights->jumpDip, rig->gunDown);
    }
    EXPECT_EQ(rig->landValue, 0);
  }
}

TEST_F(LandingDipTest, AimingDipsTheWeaponLess) {
  input->zoomHold = true;
  landAfterAJump(0.04f);
  frames(3, 0.04f);
  EXPECT_FLOAT_EQ(rig->gunDown, rig->landValue * 0.1f);
  EXPECT_LT(rig->gunDown, 0);
}

TEST_F(LandingDipTest, TheRoundsFirstGroundedFrameStartsADipThatIsNotHandedOn) {
  frames(1);
  EXPECT_TRUE(rig->landState);
  EXPECT_EQ(rig->landStartTime, now());
  frames(3);
  EXPECT_LT(rig->landValue, 0);
  // movingTime is still 0 and the game time below 0.75: no dip reaches the sights.
  EXPECT_EQ(sights->jumpDip, 0);
}

TEST_F(LandingDipTest, ADipWithinThreeQuartersOfASecondOfARelocationIsNotHandedOn) {
  seconds(2);
  motor->relocate({0, 5, 0});
  landAfterAJump(kFrame);  // lands 1.5 s later: handed on
  frames(3);
  EXPECT_LT(sights->jumpDip, 0);
  motor->jumping = true;
  frames(30);
  motor->relocate({0, 0, 0});
  motor->jumping = false;
  frames(3);
  EXPECT_LT(rig->gunDown, 0);
  EXPECT_EQ(sights->jumpDip, 0);
}

TEST_F(LandingDipTest, AFallShorterThanTheLimitKeepsTheLandingState) {
  frames(1);
  motor->fallingDistance = 1.2f;
  seconds(1);
  EXPECT_TRUE(rig->landState);
  motor->fallingDistance = 1.3f;
  frames(1);
  EXPECT_FALSE(rig->landState);
}

}  // namespace
}  // namespace camera_test
