// The follow point, the eye height, the time guard and the angle clamp.
#include <vector>

#include "platform/kit/origin_shift.h"
#include "platform/smoothing.h"
#include "rig_fixture.h"

namespace camera_test {
namespace {

using FollowTest = RigTest;

TEST_F(FollowTest, ClampAngleTakesTheSignedRemainderAndClampsWithoutWrapping) {
  struct Case {
    float angle, min, max, expected;
  };
  const Case cases[] = {
      {-350, -25, 85, -25},  // not wrapped to 10
      {370, -360, 360, 10}, {-370, -360, 360, -10}, {30, -25, 85, 30},   {100, -25, 85, 85},
      {445, -25, 85, 85},   {-725, -360, 360, -5},  {360, -360, 360, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " in [" << c.min << ", " << c.max << "]");
    EXPECT_EQ(CameraControl::ClampAngle(c.angle, c.min, c.max), c.expected);
  }
}

TEST_F(FollowTest, ThePitchOfTheOrbitIsHeldWithinItsLimitsNotWrapped) {
  look->minPitch = -400;  // let the look hold any pitch, so the rig's own limit shows
  look->maxPitch = 400;
  frames(1);
  struct Case {
    float lookPitch;  // the kit's pitch, positive looking down
    float vertical;
  };
  const Case cases[] = {{350, -25}, {-100, 85}, {-370, 10}, {-30, 30}, {10, -10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lookPitch);
    look->pitch = c.lookPitch;
    frames(1);
    EXPECT_EQ(rig->vertical, c.vertical);
  }
}

TEST_F(FollowTest, ThePausedGameKeepsTheCameraPoseAndRunsOnlyTheLandingRules) {
  seconds(1);
  // Work left for the rig: a follow point to catch up with and a view change to make.
  body->transform().setPosition({3, 0, 4});
  world.setTimeScale(0);
  rig->OnChangeViewValue();
  const dt::Vec3 cameraAt = camera->transform().position();
  const dt::Quat cameraTurn = camera->transform().rotation();
  const dt::Vec3 pivotAt = pivot->transform().position();
  const dt::Vec3 followAt = rig->tempLerpPos;
  const float distance = rig->smoothedDistance;
  rig->landValue = -0.1f;
  rig->landStartTime = now();  // mid-dip
  frames(30);
  EXPECT_EQ(camera->transform().position(), cameraAt);
  EXPECT_EQ(camera->transform().rotation(), cameraTurn);
  EXPECT_EQ(pivot->transform().position(), pivotAt);
  EXPECT_EQ(rig->tempLerpPos, followAt);
  EXPECT_EQ(rig->smoothedDistance, distance);
  EXPECT_TRUE(rig->tpState);
  // With a frame time of 0 the dip value stays where it is, but the landing rules run: leaving
  // the ground long after the dip's start ends the landing state.
  EXPECT_EQ(rig->landValue, -0.1f);
  rig->landStartTime = now() - 1;
  motor->jumping = true;
  frames(1);
  EXPECT_FALSE(rig->landState);
  EXPECT_EQ(rig->landValue, 0);
  // Running again, the rig catches up.
  world.setTimeScale(1);
  frames(1);
  EXPECT_FALSE(rig->tpState);
  EXPECT_NE(camera->transform().position(), cameraAt);
}

TEST_F(FollowTest, ForThreeQuartersOfASecondAfterARelocationTheFollowIsNotSmoothed) {
  seconds(2);
  ASSERT_FLOAT_EQ(rig->lerpSpeedAmt, rig->camSmoothSpeed);
  motor->relocate({12, 0, -7});
  EXPECT_EQ(rig->movingTime, now());
  const float relocatedAt = now();
  // Walk the body on every frame: without smoothing the follow point is on it each time.
  dt::Vec3 at{12, 0, -7};
  while (now() + kFrame < relocatedAt + 0.75f) {
    at = at + dt::Vec3{0.05f, 0, 0};
    body->transform().setPosition(at);
    frames(1);
    SCOPED_TRACE(now() - relocatedAt);
    EXPECT_EQ(rig->lerpSpeedAmt, 0);
    // Smoothing time 0 is raised to 0.0001 inside the spring: all but on the body.
    EXPECT_NEAR(dt::distance(rig->tempLerpPos, at), 0, 1e-3f);
  }
  frames(2);
  at = at + dt::Vec3{0.5f, 0, 0};
  body->transform().setPosition(at);
  frames(1);
  EXPECT_GT(rig->lerpSpeedAmt, 0);
  EXPECT_GT(dt::distance(rig->tempLerpPos, at), 0.1f);
}

TEST_F(FollowTest, WithNoRelocationYetTheFirstThreeQuartersOfASecondAreNotSmoothedEither) {
  // The follow point starts at (1, 1, 1), away from the player; it is on the player at once.
  frames(1);
  EXPECT_NEAR(dt::distance(rig->tempLerpPos, body->transform().position()), 0, 1e-3f);
  EXPECT_EQ(rig->lerpSpeedAmt, 0);
  seconds(0.8f);
  EXPECT_GT(rig->lerpSpeedAmt, 0);
}

TEST_F(FollowTest, TheSmoothingTimeIsTheSceneValueOnlyWhileTheBodySitsInItsNormalPlace) {
  dt::Entity& carrier = world.createEntity("carrier");
  dt::Entity& mainEntity = world.createEntity("main");
  motor->mainEntity = &mainEntity;
  struct Case {
    const char* what;
    bool detachedRoot;
    dt::Entity* parent;
    float smoothing;
  };
  const Case cases[] = {{"a root, as meant", true, nullptr, 0.075f},
                        {"carried while meant to be a root", true, &carrier, 0.01f},
                        {"under its main entity", false, &mainEntity, 0.075f},
                        {"under something else", false, &carrier, 0.01f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    status->detachedRoot = c.detachedRoot;
    body->setParent(c.parent);
    seconds(1.5f);
    EXPECT_FLOAT_EQ(rig->lerpSpeedAmt, c.smoothing);
  }
}

TEST_F(FollowTest, ARecentringMovesTheFollowPointWithTheWorld) {
  auto* shift = body->add<dt::OriginShift>();
  shift->threshold = 50;
  seconds(2);
  ASSERT_EQ(rig->WorldRecenterComponent, shift);
  body->transform().setPosition({60, 0, 0});
  frames(1);  // the shift runs in the per-frame pass, before the rig
  EXPECT_EQ(shift->lastRecenterTime, now());
  EXPECT_EQ(body->transform().position(), (dt::Vec3{0, 0, 0}));
  EXPECT_EQ(rig->tempLerpPos, body->transform().position());
}

TEST_F(FollowTest, TheEyeHeightFollowsTheStanceWithTheMotorsDamping) {
  seconds(1);
  rig->OnChangeViewValue();
  seconds(1);
  ASSERT_FLOAT_EQ(rig->dampOrg, motor->standEyeHeight);
  motor->isCrouching = true;
  float velocity = rig->dampVelocity;
  float expected = rig->dampOrg;
  for (int i = 0; i < 10; ++i) {
    frames(1);
    expected = dt::smoothDamp(expected, motor->crouchEyeHeight, velocity, motor->eyeDampTime,
                              dt::kNoSpeedLimit, world.time().smoothDeltaTime);
    EXPECT_EQ(rig->dampOrg, expected);
  }
  EXPECT_LT(rig->dampOrg, motor->standEyeHeight);
}

TEST_F(FollowTest, TheStanceOffsetMovesTheThirdPersonAnchorByStanceAndMovement) {
  struct Case {
    const char* what;
    bool crouching, moving, prone, swimming, aiming;
    float share;  // of the shoulder height
  };
  const Case cases[] = {{"standing", false, false, false, false, false, 0},
                        {"crouching still", true, false, false, false, false, 0},
                        {"crouching and moving", true, true, false, false, false, 0.5f},
                        {"prone", false, false, true, false, false, -0.7f},
                        {"swimming", false, false, false, true, false, 0},
                        {"swimming and aiming", false, false, false, true, true, -0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    motor->isCrouching = c.crouching;
    motor->moving = c.moving;
    motor->isProne = c.prone;
    motor->isSwimming = c.swimming;
    input->zoomHold = c.aiming;
    seconds(3);
    EXPECT_NEAR(rig->stancePosAmt, c.share * kShoulder, 1e-4f);
    EXPECT_NEAR(rig->camPos.y, rig->tempLerpPos.y + rig->stancePosAmt, 1e-5f);
  }
}

}  // namespace
}  // namespace camera_test
