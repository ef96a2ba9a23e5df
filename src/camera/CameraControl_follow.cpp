// The follow point both views share: the smoothed player position, the smoothed eye height and
// the stance offset.
#include "camera/CameraControl.h"
#include "platform/entity.h"
#include "platform/kit/origin_shift.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/player_status.h"
#include "platform/smoothing.h"
#include "platform/world.h"

namespace {

// Seconds after a forced relocation during which the follow point jumps instead of sweeping.
constexpr float kRelocationSettle = 0.75f;
// Seconds of time-scaled grace after a world re-centring.
constexpr float kRecenterSettle = 0.1f;
// Follow smoothing while something carries the player: nearly none, or it would lag the carrier.
constexpr float kCarriedSmoothing = 0.01f;

}  // namespace

void CameraControl::updateFollowTarget() {
  targetPos = playerObjTransform->position();
  // In first person the eye leans with the head; the third-person camera looks at the body.
  if (!thirdPersonActive) {
    targetPos = targetPos + playerObjTransform->right() * FPSWalkerComponent->leanOffset;
  }
}

void CameraControl::smoothFollowPoint() {
  const dt::Clock& c = world().time();
  const float t = c.gameTime;
  float smoothTime = 0;
  if (WorldRecenterComponent &&
      t < WorldRecenterComponent->lastRecenterTime + c.timeScale * kRecenterSettle) {
    // The whole world just moved under the camera: follow it exactly, keep the smoothing time.
    tempLerpPos = playerObjTransform->position();
    smoothTime = lerpSpeedAmt;
  } else if (t < movingTime + kRelocationSettle) {
    lerpSpeedAmt = 0;
    smoothTime = 0;
  } else {
    dt::Entity* parent = playerObj->parent();
    dt::Entity* mainEntity = FPSWalkerComponent->mainEntity.get();
    const bool normalPlace = FPSPlayerComponent->detachedRoot
                                 ? parent == nullptr
                                 : mainEntity != nullptr && parent == mainEntity;
    const float target = normalPlace ? camSmoothSpeed : kCarriedSmoothing;
    lerpSpeedAmt = dt::moveTowards(lerpSpeedAmt, target, c.deltaTime);
    smoothTime = lerpSpeedAmt;
  }
  tempLerpPos = dt::smoothDamp(tempLerpPos, targetPos, dampVel, smoothTime, dt::kNoSpeedLimit,
                               c.smoothDeltaTime);
}

void CameraControl::smoothEyeHeight() {
  dampOrg = dt::smoothDamp(dampOrg, FPSWalkerComponent->eyeHeight(), dampVelocity,
                           FPSWalkerComponent->eyeDampTime, dt::kNoSpeedLimit,
                           world().time().smoothDeltaTime);
}

void CameraControl::smoothStanceOffset() {
  const dt::PlayerMotor& motor = *FPSWalkerComponent;
  float target = 0;
  if (motor.isCrouching && motor.moving) {
    target = 0.5f * offsetAmt.y;
  } else if (motor.isProne) {
    target = -0.7f * offsetAmt.y;
  } else if (motor.isSwimming && aiming()) {
    target = -0.3f * offsetAmt.y;
  }
  stancePosAmt = dt::lerp(stancePosAmt, target, world().time().deltaTime * 4);
}
