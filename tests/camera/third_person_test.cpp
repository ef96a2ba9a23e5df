// Third person: entry, the orbit and the pivot, zoom by scroll and by aiming, the shoulder
// offset and the switch back to first person.
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/kit/player_avatar.h"
#include "platform/smoothing.h"
#include "platform/touch_input.h"
#include "rig_fixture.h"

namespace camera_test {
namespace {

using ThirdPersonTest = RigTest;

TEST_F(ThirdPersonTest, EnteringStartsCloseAndEasesOutToTwoThirdsOfTheFarthestDistance) {
  struct Case {
    const char* what;
    bool sprinting;
    float start;
  };
  const Case cases[] = {{"walking", false, 0.45f}, {"sprinting", true, 0.30f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    motor->isSprinting = c.sprinting;
    rig->tpState = false;  // as after first person
    frames(1);
    EXPECT_TRUE(rig->tpState);
    EXPECT_EQ(rig->zoomDistance, 6.5f);
    EXPECT_EQ(rig->currentDistance, 0);
    // The entry frame already takes its first step out from the start.
    const float sdt = world.time().smoothDeltaTime;
    EXPECT_FLOAT_EQ(rig->smoothedDistance, dt::lerp(c.start, 6.5f, sdt * 9));
    seconds(3);
    EXPECT_NEAR(rig->smoothedDistance, 6.5f, 1e-3f);
  }
}

TEST_F(ThirdPersonTest, AnIdlePlayerIsCircledAndAMovingOneIsFollowedByThePivot) {
  seconds(1);
  EXPECT_TRUE(rig->idleRotating);
  EXPECT_FALSE(rig->angleState);
  EXPECT_TRUE(look->idleOrbit);
  // Circling: the camera carries the orbit rotation; the pivot keeps its own.
  const dt::Quat pivotTurn = pivot->transform().rotation();
  look->yaw = 120;
  seconds(1);
  EXPECT_EQ(pivot->transform().rotation(), pivotTurn);
  EXPECT_GT(dt::dot(camera->transform().forward(), dt::fromEuler(0, 120, 0) * dt::Vec3{0, 0, 1}),
            0.9999f);
  // The camera sits behind the shoulder point at the orbit distance.
  const dt::Vec3 shoulder = rig->camPos + dt::Vec3{0, kShoulder, 0};
  EXPECT_NEAR(dt::distance(camera->transform().position(), shoulder), 6.5f, 1e-2f);
  // Moving: the pivot takes the orbit rotation and the camera rides on it.
  input->moveInput = {0, 1};
  frames(1);
  EXPECT_TRUE(rig->angleState);
  EXPECT_FALSE(rig->idleRotating);
  EXPECT_FALSE(look->idleOrbit);
  EXPECT_EQ(pivot->transform().rotation(), rig->camRotation);
  EXPECT_NEAR(dt::distance(camera->transform().position(), pivot->transform().position()), 0,
              1e-5f);
}

TEST_F(ThirdPersonTest, AnythingThePlayerDoesStopsTheIdleCircling) {
  struct Case {
    const char* what;
    void (*act)(ThirdPersonTest&);
  };
  const Case cases[] = {
      {"moving sideways",
       [](ThirdPersonTest& t) {
         t.input->moveInput = {-1, 0};
       }},
      {"firing", [](ThirdPersonTest& t) { t.input->fireHold = true; }},
      {"throwing a grenade", [](ThirdPersonTest& t) { t.input->grenadeHold = true; }},
      {"striking", [](ThirdPersonTest& t) { t.input->meleePress = true; }},
      {"just let go of the trigger",
       [](ThirdPersonTest& t) { t.gun->lastTriggerRelease = t.now(); }},
      {"off-hand throw", [](ThirdPersonTest& t) { t.inventory->offhandThrowActive = true; }},
      {"constant looking", [](ThirdPersonTest& t) { t.rig->constantLooking = true; }},
      {"aiming", [](ThirdPersonTest& t) { t.input->zoomHold = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seconds(0.5f);
    ASSERT_TRUE(rig->idleRotating);
    c.act(*this);
    frames(1);
    EXPECT_FALSE(rig->idleRotating);
    EXPECT_TRUE(rig->angleState);
    // Back to rest.
    input->moveInput = {};
    input->fireHold = input->grenadeHold = input->meleePress = input->zoomHold = false;
    gun->lastTriggerRelease = 0;
    inventory->offhandThrowActive = false;
    rig->constantLooking = false;
  }
}

TEST_F(ThirdPersonTest, CirclingWhileHoldingAndMovingHandsThePivotsYawBackAfterwards) {
  seconds(1);
  pressToggle();
  seconds(0.3f);
  ASSERT_TRUE(rig->rotating);
  input->moveInput = {0, 1};
  frames(1);
  EXPECT_TRUE(rig->rotated);
  EXPECT_FALSE(rig->idleRotating);
  look->yaw = 90;  // the camera swings round while the player walks on
  seconds(0.5f);
  EXPECT_TRUE(rig->rotated);
  // Let go while still walking: the pivot follows again, and the look's yaw is the pivot's.
  const float pivotYaw = pivot->transform().eulerAngles().y;
  releaseToggle();
  EXPECT_FALSE(rig->rotated);
  EXPECT_TRUE(rig->angleState);
  EXPECT_EQ(look->yaw, pivotYaw);
}

TEST_F(ThirdPersonTest, TheScrollZoomsOnlyWhileTheToggleIsHeldCloserForPositiveWithinLimits) {
  seconds(1);
  dt::Input& in = world.input();
  in.setAxis(dt::kScrollWheelAxis, 0.2f);
  frames(5);
  EXPECT_EQ(rig->zoomDistance, 6.5f);  // not held: nothing
  pressToggle();
  seconds(0.25f);
  ASSERT_TRUE(rig->rotating);
  in.setAxis(dt::kScrollWheelAxis, 0);
  frames(1);
  const float before = rig->zoomDistance;
  in.setAxis(dt::kScrollWheelAxis, 0.2f);
  frames(1);
  EXPECT_FLOAT_EQ(rig->zoomDistance, before - 1);
  in.setAxis(dt::kScrollWheelAxis, 1);
  frames(10);
  EXPECT_EQ(rig->zoomDistance, rig->minZoom);
  in.setAxis(dt::kScrollWheelAxis, -3);
  frames(10);
  EXPECT_EQ(rig->zoomDistance, rig->maxZoom);
}

TEST_F(ThirdPersonTest, AimingPullsInToTheNearestDistanceOnlyWithAReadyGunAndRestoresAfter) {
  struct Case {
    const char* what;
    float sinceSwitch;
    float meleeSwingDelay;
    bool pullsIn;
  };
  const Case cases[] = {{"ready gun", 1, 0, true},
                        {"still coming up", 0.1f, 0, false},
                        {"melee weapon", 1, 0.15f, false}};
  seconds(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig->zoomDistance = 4;
    gun->meleeSwingDelay = c.meleeSwingDelay;
    inventory->switchTime = now() - c.sinceSwitch;
    input->zoomHold = true;
    frames(1);
    EXPECT_TRUE(rig->zoomState);
    EXPECT_EQ(rig->previousZoomDist, 4);
    EXPECT_EQ(rig->zoomDistance, c.pullsIn ? rig->minZoom : 4);
    input->zoomHold = false;
    frames(1);
    EXPECT_FALSE(rig->zoomState);
    EXPECT_EQ(rig->zoomDistance, 4);
  }
}

TEST_F(ThirdPersonTest, WithNoWeaponInHandAimingNeitherPullsInNorLooksThroughAScope) {
  // An inventory whose only gun the player does not have puts nothing in hand.
  gun->haveWeapon = false;
  gun->zoomIsFirstPersonInThirdPerson = true;
  seconds(1);
  ASSERT_EQ(rig->CurrentWeaponBehaviorComponent, nullptr);
  rig->zoomDistance = 4;
  input->zoomHold = true;
  seconds(1);
  EXPECT_TRUE(rig->zoomState);
  EXPECT_EQ(rig->zoomDistance, 4);
  EXPECT_TRUE(rig->thirdPersonActive);
  EXPECT_FALSE(rig->tpScopeState);
  input->zoomHold = false;
  seconds(1);
  EXPECT_FALSE(rig->zoomState);
}

TEST_F(ThirdPersonTest, ATapSwitchesBackSmoothlyAndTellsTheAvatar) {
  dt::Entity& avatarEntity = world.createEntity("avatar");
  avatarEntity.setParent(body, false);
  dt::Entity& model = world.createEntity("model");
  model.setParent(&avatarEntity, false);
  auto* avatar = avatarEntity.add<dt::PlayerAvatar>();
  seconds(2);
  ASSERT_EQ(rig->PlayerCharacterComponent, avatar);
  EXPECT_TRUE(avatar->shown());
  pressToggle();
  releaseToggle();
  ASSERT_TRUE(rig->tpSwitching);
  // It closes in towards the switch distance, the shoulder height moving to the head's.
  int framesTaken = 0;
  while (rig->thirdPersonActive && framesTaken < 600) {
    EXPECT_EQ(rig->zoomDistance, rig->tpModeSwitchZoomDist);
    frames(1);
    ++framesTaken;
  }
  EXPECT_GT(framesTaken, 5);
  EXPECT_FALSE(rig->tpSwitching);
  EXPECT_EQ(rig->smoothedDistance, 0);
  EXPECT_EQ(rig->currentDistance, 0);
  EXPECT_EQ(rig->zoomDistance, 0);
  EXPECT_EQ(avatar->lastFirstPersonTime, now());
  EXPECT_FALSE(avatar->shown());
  EXPECT_TRUE(rig->tpState);  // undone by the next frame's first-person branch
  frames(1);
  EXPECT_FALSE(rig->tpState);
}

TEST_F(ThirdPersonTest, ATapWhileStillCloseCompletesTheSwitchInTheSameFrame) {
  // Short frames: the distance is still below the switch distance + 0.2 two frames after entry.
  const float dt = 1.0f / 1000;
  frames(1, dt);
  rig->OnChangeViewValue();
  frames(3, dt);
  ASSERT_FALSE(rig->tpState);
  rig->OnChangeViewValue();
  frames(1, dt);
  ASSERT_TRUE(rig->tpState);
  pressToggle(dt);
  ASSERT_LT(rig->smoothedDistance, rig->tpModeSwitchZoomDist + 0.2f);
  releaseToggle(dt);
  EXPECT_FALSE(rig->thirdPersonActive);
  EXPECT_FALSE(rig->tpSwitching);
}

TEST_F(ThirdPersonTest, TheShoulderOffsetSetsTheCameraSidewaysAndAZeroDistanceKeepsTheDirection) {
  rig->offset = {0.5f, kShoulder};
  seconds(3);
  // Sideways share of the direction is the offset over the distance, turned with the orbit.
  const dt::Vec3 local = dt::inverse(rig->camRotation) * rig->direction;
  EXPECT_NEAR(local.x, -0.5f / rig->smoothedDistance, 1e-5f);
  EXPECT_NEAR(local.z, -1, 1e-5f);
  const dt::Vec3 kept = rig->direction;
  rig->smoothedDistance = 0;
  rig->zoomDistance = 0;
  look->yaw = 60;  // a new rotation, which must not reach the direction
  frames(1);
  EXPECT_EQ(rig->smoothedDistance, 0);
  EXPECT_EQ(rig->direction, kept);
}

TEST_F(ThirdPersonTest, AimingThroughTheRigLinesTheCameraUpAtOnce) {
  seconds(0.1f);  // still easing out
  const dt::Vec3 points[] = {{0, 1, 20}, {15, 4, 3}, {-10, 0.5f, -12}};
  for (dt::Vec3 p : points) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    look->aimAt(p);
    const dt::Vec3 toPoint = dt::normalized(p - camera->transform().position());
    EXPECT_GT(dt::dot(camera->transform().forward(), toPoint), 0.99999f);
    // And the orbit of the next frames keeps it there.
    seconds(1);
    const dt::Vec3 later = dt::normalized(p - camera->transform().position());
    EXPECT_GT(dt::dot(camera->transform().forward(), later), 0.9999f);
  }
}

}  // namespace
}  // namespace camera_test
