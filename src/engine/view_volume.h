#pragma once
// What a view or the sun's shadow map can see: the volume that a view-projection matrix maps
// into clip space, as six planes, and whether a bounding sphere reaches into it. Works for a
// perspective view and for the sun's orthographic one alike.
#include <array>

#include "engine/mat4.h"
#include "platform/math.h"

namespace dt {

struct ViewVolume {
  /// a x + b y + c z + d >= 0 inside; (a, b, c) of unit length.
  struct Plane {
    Vec3 normal;
    float offset = 0;
  };
  std::array<Plane, 6> planes;
};

ViewVolume viewVolume(const Mat4& viewProjection);

/// False only when the sphere lies wholly outside one of the planes.
bool reachesInto(const ViewVolume& volume, Vec3 centre, float radius);

}  // namespace dt
