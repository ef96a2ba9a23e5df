#include "engine/mesh_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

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

TEST(MeshGeometry, FlatFacesAreCutIntoCellsNoLongerThanAsked) {
  // The round's ground, a wall along it, a crate that needs no cut, a plane; cells of 10 m.
  struct Case {
    MeshShape shape;
    Vec3 size;
    std::size_t triangles;  // two per cell
  };
  const Case cases[] = {
      {MeshShape::Box, {80, 1, 80}, 2 * (2 * 64 + 4 * 8)},
      {MeshShape::Box, {82, 4, 1}, 2 * (2 * 9 + 2 * 9 + 2 * 1)},
      {MeshShape::Box, {0.9f, 0.7f, 0.9f}, 12},
      {MeshShape::Plane, {25, 0, 8}, 2 * 3},
  };
  const float side = 10;
  for (const Case& c : cases) {
    const MeshGeometry cut = buildMeshGeometry(c.shape, c.size, side);
    const MeshGeometry whole = buildMeshGeometry(c.shape, c.size);
    EXPECT_EQ(cut.vertices.size(), 3 * c.triangles) << c.size.x;
    EXPECT_LE(longestEdge(cut), side * std::sqrt(2.0f) + 1e-3f) << c.size.x;
    // The same surface: the same bounds and the same area.
    const Bounds a = boundsOf(cut), b = boundsOf(whole);
    expectNear(a.min, b.min, 1e-5f, "min");
    expectNear(a.max, b.max, 1e-5f, "max");
    auto area = [](const MeshGeometry& g) {
      double sum = 0;
      for (std::size_t i = 0; i < g.vertices.size(); i += 3) {
        sum += length(cross(g.vertices[i + 1].position - g.vertices[i].position,
                            g.vertices[i + 2].position - g.vertices[i].position)) *
               0.5;
      }
      return sum;
    };
    EXPECT_NEAR(area(cut), area(whole), 1e-3 * area(whole)) << c.size.x;
  }
}

TEST(MeshGeometry, CutBoxStaysClosedWithNoCornerOnAnotherCellsEdge) {
  // Every edge of a closed mesh whose cells meet corner to corner is walked once each way; a
  // corner lying on a neighbour's edge (where faces were cut unevenly) leaves edges walked once.
  using Point = std::tuple<float, float, float>;
  std::map<std::pair<Point, Point>, int> walks;
  const MeshGeometry g = buildMeshGeometry(MeshShape::Box, {82, 4, 23}, 10);
  auto key = [](Vec3 p) { return Point{p.x, p.y, p.z}; };
  for (std::size_t i = 0; i < g.vertices.size(); i += 3) {
    for (std::size_t e = 0; e < 3; ++e) {
      ++walks[{key(g.vertices[i + e].position), key(g.vertices[i + (e + 1) % 3].position)}];
    }
  }
  for (const auto& [edge, count] : walks) {
    const auto back = walks.find({edge.second, edge.first});
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(back != walks.end() && back->second == 1)
        << std::get<0>(edge.first) << " " << std::get<1>(edge.first) << " "
        << std::get<2>(edge.first);
  }
}

TEST(MeshGeometry, CutFacesKeepTheirTextureMapping) {
  // A plane's u runs with x and its v with z over the whole face, cut or not.
  const Vec3 size{25, 0, 8};
  for (const MeshVertex& v : buildMeshGeometry(MeshShape::Plane, size, 10).vertices) {
    EXPECT_NEAR(v.uv.x, v.position.x / size.x + 0.5f, 1e-5f);
    EXPECT_NEAR(v.uv.y, v.position.z / size.z + 0.5f, 1e-5f);
  }
}

}  // namespace
}  // namespace dt
