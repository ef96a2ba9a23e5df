#include "engine/debug_shape_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dt {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kTeal{0, 0.5f, 0.5f, 0.25f};

float axis(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

struct SphereCase {
  Vec3 center;
  float radius;
};

// About the origin, far from it (where rounding shows first), and tiny.
constexpr SphereCase kSpheres[] = {{{0, 0, 0}, 1}, {{-40, 0.9f, 40}, 0.2f}, {{3, -2, 1}, 0.01f}};

TEST(DebugShapeGeometry, LinesBecomeOneSegmentEachInOrderAndColour) {
  DebugShapes shapes;
  shapes.line({0, 1.6f, 0}, {6, 1, 10}, kRed);
  shapes.line({-3, 0, 2}, {-3, 0, 2}, kTeal);  // no length: still a segment, of nothing
  shapes.line({1, 2, 3}, {-4, -5, -6}, kRed);
  const std::vector<DebugVertex> v = buildDebugLineVertices(shapes);
  ASSERT_EQ(v.size(), 2 * shapes.lines().size());
  for (std::size_t k = 0; k < shapes.lines().size(); ++k) {
    const DebugLine& line = shapes.lines()[k];
    EXPECT_EQ(v[2 * k].position, line.from) << "segment " << k;
    EXPECT_EQ(v[2 * k + 1].position, line.to) << "segment " << k;
    EXPECT_EQ(v[2 * k].color, line.color) << "segment " << k;
    EXPECT_EQ(v[2 * k + 1].color, line.color) << "segment " << k;
  }
}

TEST(DebugShapeGeometry, ASphereIsThreeClosedCirclesOnItsSurfaceInItsColour) {
  for (const SphereCase& c : kSpheres) {
    std::vector<DebugVertex> v;
    appendWireSphere({c.center, c.radius, kTeal}, v);
    ASSERT_EQ(v.size(), 2u * kDebugSphereSegments);
    const float tolerance = 1e-5f * std::max(1.0f, length(c.center));
    for (const DebugVertex& corner : v) {
      EXPECT_NEAR(distance(corner.position, c.center), c.radius, tolerance);
      EXPECT_EQ(corner.color, kTeal);
    }
    for (int circle = 0; circle < 3; ++circle) {
      const std::size_t first = 2u * circle * kDebugCircleSegments;
      const std::size_t last = first + 2u * kDebugCircleSegments - 1;
      // Each segment starts where the one before it ended, and the last ends at the first's start.
      for (std::size_t i = first + 1; i < last; i += 2) {
        EXPECT_EQ(v[i].position, v[i + 1].position) << "circle " << circle << " corner " << i;
      }
      EXPECT_EQ(v[last].position, v[first].position) << "circle " << circle;
      // Every segment has length: no corner is repeated in place.
      for (std::size_t i = first; i < last; i += 2) {
        EXPECT_GT(distance(v[i].position, v[i + 1].position), c.radius * 0.3f);
      }
    }
  }
}

TEST(DebugShapeGeometry, TheCirclesLieAcrossThreeAxisPlanesAndReachTheSphereOnEveryAxis) {
  const SphereCase c = kSpheres[1];
  std::vector<DebugVertex> v;
  appendWireSphere({c.center, c.radius, kRed}, v);
  // Circle 0 spans x and y, circle 1 y and z, circle 2 z and x: each keeps its third axis at the
  // centre's, and goes out to the radius on both sides along the two it spans.
  constexpr int kFlatAxis[] = {2, 0, 1};
  for (int circle = 0; circle < 3; ++circle) {
    const std::size_t first = 2u * circle * kDebugCircleSegments;
    for (int a = 0; a < 3; ++a) {
      float low = axis(v[first].position, a), high = low;
      for (std::size_t i = first; i < first + 2u * kDebugCircleSegments; ++i) {
        low = std::min(low, axis(v[i].position, a));
        high = std::max(high, axis(v[i].position, a));
      }
      const float reach = a == kFlatAxis[circle] ? 0 : c.radius;
      EXPECT_NEAR(low, axis(c.center, a) - reach, 1e-4f) << "circle " << circle << " axis " << a;
      EXPECT_NEAR(high, axis(c.center, a) + reach, 1e-4f) << "circle " << circle << " axis " << a;
    }
  }
}

TEST(DebugShapeGeometry, ACollectionIsItsLinesThenItsSpheresInTheOrderDrawn) {
  DebugShapes shapes;
  EXPECT_TRUE(buildDebugLineVertices(shapes).empty());
  shapes.sphere(kSpheres[0].center, kSpheres[0].radius, kRed);
  shapes.line({0, 0, 0}, {1, 1, 1}, kTeal);
  shapes.sphere(kSpheres[1].center, kSpheres[1].radius, kTeal);
  const std::vector<DebugVertex> all = buildDebugLineVertices(shapes);
  ASSERT_EQ(all.size(), 2u + 2u * 2 * kDebugSphereSegments);
  EXPECT_EQ(all[0].position, (Vec3{0, 0, 0}));
  EXPECT_EQ(all[1].position, (Vec3{1, 1, 1}));
  std::size_t at = 2;
  for (const DebugSphere& sphere : shapes.spheres()) {
    std::vector<DebugVertex> alone;
    appendWireSphere(sphere, alone);
    for (std::size_t i = 0; i < alone.size(); ++i, ++at) {
      ASSERT_EQ(all[at].position, alone[i].position) << "vertex " << at;
      ASSERT_EQ(all[at].color, sphere.color) << "vertex " << at;
    }
  }
}

}  // namespace
}  // namespace dt
