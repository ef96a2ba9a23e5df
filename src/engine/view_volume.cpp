#include "engine/view_volume.h"

#include <cmath>

namespace dt {

ViewVolume viewVolume(const Mat4& m) {
  // A point is inside when -w <= x, y, z <= w in clip space: each plane is the matrix's last row
  // plus or minus one of the others.
  ViewVolume volume;
  int i = 0;
  for (int row = 0; row < 3; ++row) {
    for (const float sign : {1.0f, -1.0f}) {
      Vec3 n{m.at(3, 0) + sign * m.at(row, 0), m.at(3, 1) + sign * m.at(row, 1),
             m.at(3, 2) + sign * m.at(row, 2)};
      float d = m.at(3, 3) + sign * m.at(row, 3);
      const float len = length(n);
      if (len > 0) {
        n = n * (1 / len);
        d /= len;
      }
      volume.planes[static_cast<std::size_t>(i++)] = {n, d};
    }
  }
  return volume;
}

bool reachesInto(const ViewVolume& volume, Vec3 centre, float radius) {
  for (const ViewVolume::Plane& p : volume.planes) {
    if (dot(p.normal, centre) + p.offset < -radius) return false;
  }
  return true;
}

}  // namespace dt
