#include "engine/mesh_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dt {
namespace {

constexpr MeshShape kSolids[] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule,
                                 MeshShape::Cylinder};

struct Bounds {
  Vec3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
           std::numeric_limits<float>::max()};
  Vec3 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
           -std::numeric_limits<float>::max()};
};

Bounds boundsOf(const MeshGeometry& g) {
  Bounds b;
  for (const MeshVertex& v : g.vertices) {
    b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y),
             std::min(b.min.z, v.position.z)};
    b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y),
             std::max(b.max.z, v.position.z)};
  }
  return b;
}

void expectNear(Vec3 a, Vec3 b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(MeshGeometry, SolidShapesFillTheirSizeExactly) {
  const Vec3 size{2, 3, 1.5f};
  for (MeshShape shape : kSolids) {
    const Bounds b = boundsOf(buildMeshGeometry(shape, size));
    expectNear(b.min, size * -0.5f, 1e-5f, "min");
    expectNear(b.max, size * 0.5f, 1e-5f, "max");
  }
}

TEST(MeshGeometry, TrianglesAreWoundAlongTheirFlatNormal) {
  for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule,
                          MeshShape::Cylinder, MeshShape::Plane}) {
    const MeshGeometry g = buildMeshGeometry(shape, {1, 2, 1});
    ASSERT_EQ(g.vertices.size() % 3, 0u);
    ASSERT_FALSE(g.vertices.empty());
    for (std::size_t i = 0; i < g.vertices.size(); i += 3) {
      const MeshVertex &a = g.vertices[i], &b = g.vertices[i + 1], &c = g.vertices[i + 2];
      const Vec3 face = cross(b.position - a.position, c.position - a.position);
      ASSERT_GT(length(face), 0) << "degenerate triangle " << i / 3;
      // One normal per face: the three corners share it, and it is the winding's direction.
      EXPECT_EQ(a.normal, b.normal);
      EXPECT_EQ(a.normal, c.normal);
      EXPECT_NEAR(length(a.normal), 1, 1e-5f);
      EXPECT_GT(dot(normalized(face), a.normal), 0.9999f);
    }
  }
}

TEST(MeshGeometry, EveryFaceOfAConvexShapeLooksAwayFromItsCentre) {
  for (MeshShape shape : kSolids) {
    const MeshGeometry g = buildMeshGeometry(shape, {1.2f, 2.6f, 0.8f});
    for (std::size_t i = 0; i < g.vertices.size(); i += 3) {
      const Vec3 centroid =
          (g.vertices[i].position + g.vertices[i + 1].position + g.vertices[i + 2].position) / 3;
      EXPECT_GT(dot(g.vertices[i].normal, centroid), 0)
          << "shape " << static_cast<int>(shape) << " triangle " << i / 3;
    }
  }
}

TEST(MeshGeometry, SolidShapesAreClosed) {
  // Summed over a closed surface, the faces' area vectors cancel out; a missing or flipped face
  // leaves a remainder the size of that face.
  for (MeshShape shape : kSolids) {
    const MeshGeometry g = buildMeshGeometry(shape, {1, 1, 1});
    Vec3 sum;
    float area = 0;
    for (std::size_t i = 0; i < g.vertices.size(); i += 3) {
      const Vec3 face = cross(g.vertices[i + 1].position - g.vertices[i].position,
                              g.vertices[i + 2].position - g.vertices[i].position) *
                        0.5f;
      sum += face;
      area += length(face);
    }
    EXPECT_LT(length(sum), 1e-4f * area) << "shape " << static_cast<int>(shape);
  }
}

TEST(MeshGeometry, BoxHasSixFacesOfTwoTriangles) {
  const MeshGeometry g = buildMeshGeometry(MeshShape::Box, {1, 1, 1});
  ASSERT_EQ(g.vertices.size(), 36u);
  int perAxis[3] = {0, 0, 0};
  for (std::size_t i = 0; i < g.vertices.size(); i += 3) {
    const Vec3 n = g.vertices[i].normal;
    const float components[3] = {n.x, n.y, n.z};
    for (int k = 0; k < 3; ++k) {
      if (std::abs(components[k]) > 0.999f) ++perAxis[k];
    }
  }
  EXPECT_EQ(perAxis[0], 4);
  EXPECT_EQ(perAxis[1], 4);
  EXPECT_EQ(perAxis[2], 4);
}

TEST(MeshGeometry, PlaneIsFlatFacesUpAndIgnoresHeight) {
  const MeshGeometry g = buildMeshGeometry(MeshShape::Plane, {4, 7, 2});
  ASSERT_EQ(g.vertices.size(), 6u);
  for (const MeshVertex& v : g.vertices) {
    EXPECT_EQ(v.position.y, 0);
    expectNear(v.normal, {0, 1, 0}, 1e-6f, "normal");
  }
  const Bounds b = boundsOf(g);
  EXPECT_FLOAT_EQ(b.min.x, -2);
  EXPECT_FLOAT_EQ(b.max.z, 1);
}

TEST(MeshGeometry, CapsuleHasRoundCapsOnAStraightMiddle) {
  // 2 m tall, 1 m across: caps of radius 0.5 m, so the straight part spans y in [-0.5, 0.5].
  const MeshGeometry g = buildMeshGeometry(MeshShape::Capsule, {1, 2, 1});
  for (const MeshVertex& v : g.vertices) {
    const float radial = std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z);
    const float capCentre =
        v.position.y > 0.5f ? 0.5f : (v.position.y < -0.5f ? -0.5f : v.position.y);
    const Vec3 fromAxis{radial, v.position.y - capCentre, 0};
    EXPECT_NEAR(length(fromAxis), 0.5f, 1e-5f) << "y " << v.position.y;
  }
}

TEST(MeshGeometry, RoundShapesAreLowPoly) {
  // Flat faces that read as facets: the slice count is what the look is tuned to.
  const MeshGeometry sphere = buildMeshGeometry(MeshShape::Sphere, {1, 1, 1});
  EXPECT_EQ(sphere.vertices.size(),
            static_cast<std::size_t>(3 * kMeshSegments * (2 * (kMeshBands - 2) + 2)));
  const MeshGeometry cylinder = buildMeshGeometry(MeshShape::Cylinder, {1, 1, 1});
  EXPECT_EQ(cylinder.vertices.size(), static_cast<std::size_t>(3 * kMeshSegments * 4));
}

}  // namespace
}  // namespace dt
