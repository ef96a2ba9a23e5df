#include "engine/debug_shape_geometry.h"

#include <array>
#include <cmath>

namespace dt {

namespace {

// The unit circle's corners, worked out once: a crowd's spheres are rebuilt every frame.
const std::array<Vec2, kDebugCircleSegments + 1>& unitCircle() {
  static const auto corners = [] {
    std::array<Vec2, kDebugCircleSegments + 1> c{};
    for (int i = 0; i < kDebugCircleSegments; ++i) {
      const float angle = 2 * kPi * static_cast<float>(i) / kDebugCircleSegments;
      c[static_cast<std::size_t>(i)] = {std::cos(angle), std::sin(angle)};
    }
    // The last corner is the first again, so that the circle closes without a rounding gap.
    c[kDebugCircleSegments] = c[0];
    return c;
  }();
  return corners;
}

}  // namespace

void appendWireSphere(const DebugSphere& sphere, std::vector<DebugVertex>& out) {
  struct Plane {
    Vec3 u, v;
  };
  static constexpr Plane kPlanes[] = {{{1, 0, 0}, {0, 1, 0}},  // xy
                                      {{0, 1, 0}, {0, 0, 1}},  // yz
                                      {{0, 0, 1}, {1, 0, 0}}};  // zx
  const auto& circle = unitCircle();
  for (const Plane& plane : kPlanes) {
    const Vec3 u = plane.u * sphere.radius, v = plane.v * sphere.radius;
    auto corner = [&](std::size_t i) {
      return DebugVertex{sphere.center + u * circle[i].x + v * circle[i].y, sphere.color};
    };
    for (std::size_t i = 0; i < kDebugCircleSegments; ++i) {
      out.push_back(corner(i));
      out.push_back(corner(i + 1));
    }
  }
}

std::vector<DebugVertex> buildDebugLineVertices(const DebugShapes& shapes) {
  std::vector<DebugVertex> out;
  out.reserve(2 * (shapes.lines().size() + shapes.spheres().size() * kDebugSphereSegments));
  for (const DebugLine& line : shapes.lines()) {
    out.push_back({line.from, line.color});
    out.push_back({line.to, line.color});
  }
  for (const DebugSphere& sphere : shapes.spheres()) appendWireSphere(sphere, out);
  return out;
}

}  // namespace dt
