// Lining the third-person camera up with a point at once, for tools such as the scenario
// driver's aim. The look alone cannot do it there: the camera sits off the pivot and follows the
// look smoothly, so the rig settles its orbit on the spot instead.
#include <algorithm>
#include <cmath>

#include "camera/CameraControl.h"
#include "platform/entity.h"
#include "platform/kit/look_input.h"
#include "platform/smoothing.h"

namespace {

// The camera moves as it turns, so the turn is corrected a few times; far points need few.
constexpr int kAimPasses = 16;
constexpr float kSettledDegrees = 1e-4f;

}  // namespace

void CameraControl::aimAt(dt::Vec3 worldPoint) {
  dt::LookInput& look = *MouseLookComponent;
  // The follow point comes to rest on the player too (after a restart it may still be on its
  // way from where the last scene left it).
  targetPos = playerObjTransform->position();
  tempLerpPos = targetPos;
  dampVel = dt::Vec3{};
  placeThirdPersonAnchor();
  float lastYaw = 0;
  float lastElevation = 0;
  for (int pass = 0; pass < kAimPasses; ++pass) {
    dt::Vec3 want = worldPoint - mainCameraTransform->position();
    if (dt::lengthSquared(want) < 1e-8f) return;
    const float flat = std::sqrt(want.x * want.x + want.z * want.z);
    const float yaw = std::atan2(want.x, want.z) * dt::kRadToDeg;
    const float elevation = std::atan2(want.y, flat) * dt::kRadToDeg;
    if (pass > 0 && std::fabs(dt::deltaAngle(lastYaw, yaw)) < kSettledDegrees &&
        std::fabs(elevation - lastElevation) < kSettledDegrees) {
      return;
    }
    lastYaw = yaw;
    lastElevation = elevation;
    look.yaw = dt::deltaAngle(0, yaw);
    look.pitch = std::clamp(-(elevation - look.recoilY), look.minPitch, look.maxPitch);
    // Where the orbit of the late pass would come to rest for this look, without its easing.
    horizontal = ClampAngle(look.yaw, -360, 360);
    vertical = ClampAngle(lookElevation() + look.recoilY, verticalMin, verticalMax);
    camRotation = dt::fromEuler(-vertical, horizontal, 0);
    updateDirection();
    // The wall correction settled as well: a camera turned to look up must not be left under
    // the ground it would have been pulled out of.
    targetPos2 = sightOrigin();
    currentDistance = AdjustLineOfSight(targetPos2, direction);
    distanceVelocity = 0;
    dt::Transform& carrier = angleState ? lookPivot() : *mainCameraTransform;
    carrier.setRotation(camRotation);
    carrier.setPosition(thirdPersonPlacement());
  }
}
