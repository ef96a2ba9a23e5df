#include "platform/camera.h"

#include <cmath>

#include "platform/registry.h"

namespace dt {

Ray rayThroughScreenPoint(const Transform& eye, float fieldOfView, float nearClip, Vec2 screenPoint,
                          Vec2 screenSize) {
  // Normalised device coordinates: -1..1 left to right and bottom to top.
  float ndcX = 0;
  float ndcY = 0;
  float aspect = 1;
  if (screenSize.x > 0 && screenSize.y > 0) {
    ndcX = 2 * screenPoint.x / screenSize.x - 1;
    ndcY = 1 - 2 * screenPoint.y / screenSize.y;
    aspect = screenSize.x / screenSize.y;
  }
  float tanHalf = std::tan(0.5f * fieldOfView * kDegToRad);
  Vec3 local{ndcX * tanHalf * aspect, ndcY * tanHalf, 1};
  Vec3 direction = normalized(eye.rotation() * local);
  // The near plane lies nearClip along the view axis, so the slanted ray reaches it later.
  return Ray{eye.position() + direction * (nearClip * length(local)), direction};
}

Ray Camera::screenPointToRay(Vec2 screenPoint, Vec2 screenSize) const {
  return rayThroughScreenPoint(transform(), fieldOfView, nearClip, screenPoint, screenSize);
}

}  // namespace dt
