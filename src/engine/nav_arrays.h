#pragma once
// Detour takes and gives points as three floats in a row; the engine speaks Vec3.
#include "platform/math.h"

namespace dt {

inline Vec3 fromArray(const float* a) { return {a[0], a[1], a[2]}; }

inline void toArray(Vec3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace dt
