// Third person: the set-up on entry, the smoothed orbit rotation, the distance with its zoom
// rules and shoulder offset, the choice between circling the player and turning the look pivot,
// and the smooth switch back to first person.
#include <algorithm>

#include "camera/CameraControl.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/kit/aim_sights.h"
#include "platform/kit/input_state.h"
#include "platform/kit/look_input.h"
#include "platform/kit/player_avatar.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/kit/weapon_sway.h"
#include "platform/smoothing.h"
#include "platform/touch_input.h"
#include "platform/world.h"

namespace {

// The wanted distance on entry, as a share of the farthest.
constexpr float kEntryZoomShare = 0.65f;
// How much closer than the switch distance the camera starts, walking and sprinting.
constexpr float kEntryStartWalking = 0.2f;
constexpr float kEntryStartSprinting = 0.35f;
// The line-of-sight test starts this much higher than the shoulder.
constexpr float kSightOriginRaise = 1.25f;
// The wall correction may lag its target by no more than this, metres.
constexpr float kMaxLag = 0.5f;
// Scroll units to metres.
constexpr float kScrollZoom = 5;
// Seconds after a trigger release before an idle camera may circle again.
constexpr float kReleaseBeforeOrbit = 0.1f;

}  // namespace

void CameraControl::placeThirdPersonAnchor() {
  camPos = tempLerpPos + playerObjTransform->up() * stancePosAmt;
}

void CameraControl::runThirdPerson() {
  if (!tpState) enterThirdPerson();
  weaponObj->transform().setRotation(mainCameraTransform->rotation());
  MouseLookComponent->thirdPerson = true;
  orbitTarget();

  if (!tpSwitching) {
    updateThirdPersonDistance();
  } else {
    closeInToFirstPerson();
  }

  chooseOrbitOrPivot();

  if (!FPSWalkerComponent->moving) {
    IronsightsComponent->sideSway = 0;
    IronsightsComponent->weaponRaise = 0;
  }
}

void CameraControl::enterThirdPerson() {
  const float t = world().time().gameTime;
  dt::LookInput& look = *MouseLookComponent;
  look.lastPlayerMovedTime = t;
  look.yaw = lookPivot().eulerAngles().y;
  camRotation = lookPivot().rotation();
  currentDistance = 0;
  zoomDistance = maxZoom * kEntryZoomShare;
  // Start close to the anchor and ease out.
  smoothedDistance = FPSWalkerComponent->isSprinting ? tpModeSwitchZoomDist - kEntryStartSprinting
                                                     : tpModeSwitchZoomDist - kEntryStartWalking;
  GunSwayComponent->setEnabled(false);
  tpState = true;
}

void CameraControl::orbitTarget() {
  const dt::Clock& c = world().time();
  const float sdt = c.smoothDeltaTime;
  const dt::LookInput& look = *MouseLookComponent;
  horizontal = look.yaw;
  vertical = ClampAngle(lookElevation() + look.recoilY, verticalMin, verticalMax);
  horizontal = ClampAngle(horizontal, -360, 360);

  smoothedDistance = dt::lerp(smoothedDistance, zoomDistance, sdt * 9);
  targetPos2 = sightOrigin();
  // Divided by the time scale: the orbit keeps its real-time speed in slow motion.
  camRotation = dt::slerp(camRotation, dt::fromEuler(-vertical, horizontal, 0),
                          sdt * 0.35f * 60 / c.timeScale);
  updateDirection();
}

dt::Vec3 CameraControl::sightOrigin() const {
  return camPos + playerObjTransform->up() * offsetAmt.y * kSightOriginRaise;
}

void CameraControl::updateDirection() {
  // At exactly zero the shoulder share is undefined; the last direction stays in use.
  if (smoothedDistance != 0) {
    direction =
        camRotation * (dt::Vec3{0, 0, -1} - dt::Vec3{1, 0, 0} * (offsetAmt.x / smoothedDistance));
  }
}

void CameraControl::updateThirdPersonDistance() {
  const dt::Clock& c = world().time();
  const float t = c.gameTime;
  const float sdt = c.smoothDeltaTime;

  const float blocked = AdjustLineOfSight(targetPos2, direction);
  currentDistance =
      std::min(blocked + kMaxLag, dt::smoothDamp(currentDistance, blocked, distanceVelocity, 0.15f,
                                                 dt::kNoSpeedLimit, c.deltaTime));
  offsetAmt.x = dt::lerp(offsetAmt.x, offset.x, sdt * 6);
  offsetAmt.y = dt::lerp(offsetAmt.y, offset.y, sdt * 6);

  // The inventory may hold no weapon the player has: then nothing is in hand to pull the camera.
  const dt::WeaponState* weapon = CurrentWeaponBehaviorComponent.get();
  if (aiming()) {
    if (!zoomState) {
      zoomState = true;
      previousZoomDist = zoomDistance;
    }
    // Only a ready gun pulls the camera in: a knife swing or a weapon still coming up does not.
    if (weapon && PlayerWeaponsComponent->switchTime + weapon->readyTime < t &&
        weapon->meleeSwingDelay == 0) {
      zoomDistance = minZoom;
    }
  } else {
    if (zoomState) {
      zoomState = false;
      zoomDistance = previousZoomDist;
    }
    if (rotating || zoomWithoutHold) {
      float z = zoomDistance - kScrollZoom * world().input().axis(dt::kScrollWheelAxis);
      if (z < minZoom) z = minZoom;
      if (z > maxZoom) z = maxZoom;
      zoomDistance = z;
    }
  }
}

void CameraControl::closeInToFirstPerson() {
  const dt::Clock& c = world().time();
  const float sdt = c.smoothDeltaTime;
  offsetAmt.x = dt::lerp(offsetAmt.x, 0, sdt * 6);
  offsetAmt.y = dt::lerp(offsetAmt.y, fpZoomHeadHeight, sdt * 6);
  zoomDistance = tpModeSwitchZoomDist;
  currentDistance =
      dt::smoothDamp(currentDistance, 0, distanceVelocity, 0.075f, dt::kNoSpeedLimit, c.deltaTime);
  if (smoothedDistance < tpModeSwitchZoomDist + 0.2f) {
    smoothedDistance = 0;
    currentDistance = 0;
    zoomDistance = 0;
    if (PlayerCharacterComponent) PlayerCharacterComponent->lastFirstPersonTime = c.gameTime;
    thirdPersonActive = false;
    tpSwitching = false;
  }
}

bool CameraControl::orbitAllowed() const {
  if (rotating) return true;
  const dt::InputState& in = *InputComponent;
  const float t = world().time().gameTime;
  return in.moveInput.x == 0 && in.moveInput.y == 0 && !in.fireHold && !in.grenadeHold &&
         !in.meleePress &&
         (!CurrentWeaponBehaviorComponent ||
          CurrentWeaponBehaviorComponent->lastTriggerRelease + kReleaseBeforeOrbit <= t) &&
         !PlayerWeaponsComponent->offhandThrowActive && !constantLooking && !aiming();
}

void CameraControl::chooseOrbitOrPivot() {
  dt::Transform& pivot = lookPivot();
  dt::Transform* placed = nullptr;
  if (orbitAllowed()) {
    // The camera circles the player; the pivot keeps its rotation.
    if (angleState) {
      pivot.setRotation(mainCameraTransform->rotation());
      angleState = false;
    }
    const dt::Vec2 move = InputComponent->moveInput;
    if (rotating && (move.x != 0 || move.y != 0)) {
      idleRotating = false;
      rotated = true;
    } else {
      idleRotating = true;
    }
    MouseLookComponent->idleOrbit = true;
    mainCameraTransform->setRotation(camRotation);
    placed = mainCameraTransform.get();
  } else {
    // The pivot takes the orbit rotation and the camera rides on it.
    if (!angleState) {
      if (rotated) {
        MouseLookComponent->yaw = pivot.eulerAngles().y;
        rotated = false;
      }
      mainCameraTransform->setPosition(pivot.position());
      mainCameraTransform->setRotation(pivot.rotation());
      angleState = true;
    }
    idleRotating = false;
    MouseLookComponent->idleOrbit = false;
    pivot.setRotation(camRotation);
    placed = &pivot;
  }
  placed->setPosition(thirdPersonPlacement());
}

dt::Vec3 CameraControl::thirdPersonPlacement() const {
  // The wall correction is measured against the wanted distance, so while the camera is still
  // easing out (or a wall stands closer than the padding) it can outweigh the distance itself.
  // The camera then stops at the anchor instead of passing through it to the player's front.
  const float distance = std::max(0.0f, currentDistance + smoothedDistance);
  return camPos + direction * distance + playerObjTransform->up() * offsetAmt.y;
}
