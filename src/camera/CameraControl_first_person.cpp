// First person: the camera at the smoothed eye point, handing the look back its angles after
// third person, the roll and bob accumulator, and the two pieces both views run: the reset of
// the animated angles and the landing dip.
#include <algorithm>

#include "camera/CameraControl.h"
#include "platform/animator.h"
#include "platform/entity.h"
#include "platform/kit/aim_sights.h"
#include "platform/kit/look_input.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/view_anims.h"
#include "platform/kit/weapon_sway.h"
#include "platform/smoothing.h"
#include "platform/world.h"

namespace {

// Rate at which the roll levels out while a scene is still settling in, whatever the sights say.
constexpr float kSettlingReturnSpeed = 32;
constexpr float kSettlingSeconds = 1;
// The angle animation's clips are keyed at this many steps a second.
constexpr float kAnimationSteps = 75;
// Falling less than this counts as standing on the ground, metres.
constexpr float kGroundedFall = 1.25f;
constexpr float kRelocationSettle = 0.75f;

}  // namespace

void CameraControl::resetAnimatedAngles() {
  // A finished clip must not leave its last offsets on the camera.
  if (AnimatorComponent->stateProgress(0) > 0.99f) CameraAnglesAnim = dt::Vec3{};
}

void CameraControl::placeFirstPersonAnchor() {
  const dt::Vec2 anim = CamAndWeapAnimsComponent->camPosAnim;
  const dt::Vec2 bob = IronsightsComponent->camPositionBob;
  // Sideways along the body, but height along the world's vertical, not the body's up.
  camPos = tempLerpPos + playerObjTransform->right() * (anim.x * bob.x) +
           dt::Vec3{0, dampOrg + anim.y * bob.y, 0};
}

void CameraControl::runFirstPerson() {
  if (tpState) leaveThirdPerson();
  lookPivot().setPosition(camPos);
  mainCameraTransform->setPosition(camPos);
  MouseLookComponent->thirdPerson = false;
  levelFirstPersonRoll();
}

void CameraControl::leaveThirdPerson() {
  dt::LookInput& look = *MouseLookComponent;
  look.lastPlayerMovedTime = world().time().gameTime;
  look.setEnabled(false);
  lookPivot().setRotation(dt::fromEuler(-vertical, horizontal, 0));
  mainCameraTransform->setRotation(lookPivot().rotation());
  look.setEnabled(true);
  // The look carries on from where the orbit was, so the view does not jump; recoil is spent.
  look.yaw = horizontal;
  look.pitch = -vertical;
  look.lookDeltaX = 0;
  look.recoilY = 0;
  look.recoilX = 0;
  look.yawRotation = dt::Quat::identity();
  look.pitchRotation = dt::Quat::identity();
  look.baseRotation = dt::Quat::identity();
  GunSwayComponent->setEnabled(true);
  GunSwayComponent->localRaise = 0;
  GunSwayComponent->localSide = 0;
  tpState = false;
}

void CameraControl::levelFirstPersonRoll() {
  const dt::Clock& c = world().time();
  const dt::AimSights& sights = *IronsightsComponent;
  const dt::PlayerMotor& motor = *FPSWalkerComponent;
  const float dt = c.deltaTime;

  // Roll return speed.
  if (c.levelTime < kSettlingSeconds) {
    returnSpeedAmt = kSettlingReturnSpeed;
  } else {
    returnSpeedAmt = viewUnderwater ? sights.rollReturnSpeedUnderwater : sights.rollReturnSpeed;
  }

  // Roll factors: turning rolls the view only in slow motion while sprinting.
  const float s = c.timeScale;
  if (motor.isSprinting) {
    rollAmt = sights.sprintStrafeRoll;
    lookRollAmt = (1 - s) * -1000 * sights.slowMotionLookRoll;
  } else {
    rollAmt = sights.walkStrafeRoll;
    if (viewUnderwater) {
      lookRollAmt = sights.swimLookRoll * -100;
    } else if (s < 1) {
      lookRollAmt = (1 - s) * -500 * sights.slowMotionLookRoll;
    } else {
      lookRollAmt = sights.lookRoll * -100;
    }
  }

  // A leaky accumulator: decay towards level first, then add this frame's increments.
  myTransform->setLocalRotation(
      dt::slerp(myTransform->localRotation(), dt::Quat::identity(), dt * returnSpeedAmt));
  deltaAmt = std::clamp(dt, 0.0f, 1.0f) * kAnimationSteps;

  const dt::Vec3 e = mainCameraTransform->localEulerAngles();
  const dt::Vec3 a = CamAndWeapAnimsComponent->camAngleAnim;
  const dt::Vec3 b = sights.camAngleBob;
  const dt::Vec3 anim = CameraAnglesAnim;
  const float d = deltaAmt;
  const float r = returnSpeedAmt;
  const float lean = motor.leanAmount;
  const float side = motor.sidewaysInput;
  const float sway = sights.sideSway;
  // The pitch takes the animation's y and the yaw its x, as the clips are keyed.
  const float pitch = e.x - a.y * b.y * d + d * anim.x;
  const float yaw = e.y - a.x * b.x * d + d * anim.y;
  const float roll = e.z - a.z * b.z * d + d * anim.z - 3 * lean * dt * r -
                     side * rollAmt * dt * r - sway * lookRollAmt * dt * r;
  tempCamAngles = dt::fromEuler(pitch, yaw, roll);
  myTransform->setLocalRotation(tempCamAngles);
}

void CameraControl::landingDip() {
  const dt::Clock& c = world().time();
  const float t = c.gameTime;
  const dt::PlayerMotor& motor = *FPSWalkerComponent;

  if (motor.fallingDistance < kGroundedFall && !motor.jumping) {
    if (!landState) {
      landStartTime = t;
      landState = true;
    }
  } else if (landState && landStartTime + landTime < t) {
    landState = false;
  }

  // Down for the first half of the dip, up for the second, and exactly level after it.
  if (t < landStartTime + landTime) {
    const float k = landAmt * std::min(0.1f, c.deltaTime);
    if (t > landStartTime + landTime * 0.5f) {
      landValue = landValue + k;
    } else {
      landValue = landValue - k;
    }
  }
  if (t >= landStartTime + landTime) landValue = 0;

  gunDown = landValue * (aiming() ? 0.1f : 0.3f);
  // A relocation is no landing the weapon should show.
  IronsightsComponent->jumpDip = movingTime + kRelocationSettle < t ? gunDown : 0;
}
