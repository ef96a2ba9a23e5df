#pragma once
// A view into the world: its entity's position is the eye, its forward (+z) the view direction
// and its up (+y) the top of the screen. Drawing reads it; touches are cast into the scene
// through it.
#include "platform/component.h"
#include "platform/ray.h"
#include "platform/transform.h"

namespace dt {

class Camera : public Component {
 public:
  /// Vertical field of view, degrees. [Limit: > 0 and < 180]
  float fieldOfView = 60;
  /// Distance of the near clipping plane, metres. [Limit: > 0]
  float nearClip = 0.3f;
  /// Distance of the far clipping plane, metres. [Limit: > nearClip]
  float farClip = 1000;

  /// The ray from the eye through a screen point given in pixels from the top left of a screen
  /// `screenSize` pixels wide and high. It starts on the near plane and has unit direction.
  Ray screenPointToRay(Vec2 screenPoint, Vec2 screenSize) const;
};

/// The ray of a pinhole eye at `eye` (looking along its forward, up its up) with a vertical field
/// of view of `fieldOfView` degrees, through a screen point in pixels from the top left of a
/// screen `screenSize` pixels across, starting `nearClip` metres out. A screen of no area gives
/// the ray through the centre.
Ray rayThroughScreenPoint(const Transform& eye, float fieldOfView, float nearClip, Vec2 screenPoint,
                          Vec2 screenSize);

}  // namespace dt
