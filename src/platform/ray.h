#pragma once
// A half-line in world space, as cameras and queries hand them out.
#include "platform/math.h"

namespace dt {

struct Ray {
  Vec3 origin;     ///< Start, world metres.
  Vec3 direction;  ///< Unit length (or zero when there is no direction).

  Vec3 pointAt(float distance) const { return origin + direction * distance; }
};

}  // namespace dt
