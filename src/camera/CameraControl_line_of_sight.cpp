// Keeping the third-person camera in front of whatever stands between it and the player.
#include "camera/CameraControl.h"
#include "platform/entity.h"
#include "platform/physics.h"

namespace {

// Pickups and the like never pull the camera in.
constexpr const char* kPassThroughTag = "Usable";

}  // namespace

float CameraControl::AdjustLineOfSight(dt::Vec3 origin, dt::Vec3 dir) {
  auto hit = dt::physics(world()).sphereCast(origin, sphereSizeTpCol, dir, zoomDistance, clipMask);
  if (hit && !hit->entity->compareTag(kPassThroughTag)) {
    return hit->distance - zoomDistance + rayTestPadding;
  }
  return 0;
}
