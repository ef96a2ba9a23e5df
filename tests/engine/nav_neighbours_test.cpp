/*
 * Checks the neighbour grid against a plain search over every point. The grid is configured once
 * with its area and cell size, then built from the points, and only then asked for the nearest
 * ones. Crowds of different density, reach and cell size run through both searches, and a second
 * test builds the same grid twice to see that old positions are gone.
 */
#include "engine/nav_neighbours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace dt {
namespace {

// The answer by looking at every point: the nearest `most` within reach, nearest first.
std::vector<std::pair<float, int>> byHand(const std::vector<Vec3>& points,
                                          const std::vector<unsigned char>& present, Vec3 at,
                                          float range, float height, int self, int most) {
  // Distance is measured on the ground, in x and z, and kept squared to avoid a root. Height is a
  // separate limit: a point exactly at range is left out, while one exactly at the height limit is
  // kept.
  std::vector<std::pair<float, int>> found;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const Vec3 p = points[static_cast<std::size_t>(i)];
    const float dSq = (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z);
    if (i == self || !present[static_cast<std::size_t>(i)] || dSq >= range * range ||
        std::abs(p.y - at.y) > height) {
      continue;
    }
    found.emplace_back(dSq, i);
  }
  // Pairs sort by squared distance first and by index when distances are equal, so cutting the
  // list to size drops the farthest.
  std::sort(found.begin(), found.end());
  if (static_cast<int>(found.size()) > most) found.resize(static_cast<std::size_t>(most));
  return found;
}

TEST(NavNeighbourGridTest, FindsTheNearestWithinReachAsALookAtEveryPointWould) {
  struct Case {
    std::string what;
    int points;
    float spread;    // half width of the square they are strewn over, metres
    float cellSize;  // of the grid over [-10, 10] x [-10, 10]
    float range;
    float levels;  // heights are drawn from {0, levels}: two floors
  };
  const Case cases[] = {
      {"a packed crowd, cells smaller than the reach", 2000, 6, 0.8f, 1.6f, 0},
      {"a sparse crowd, cells larger than the reach", 300, 10, 3.0f, 1.6f, 0},
      {"a wide reach over many cells", 800, 8, 0.5f, 4.8f, 0},
      {"two floors: only those on the agent's own count", 1500, 6, 1.2f, 1.6f, 3},
      {"points strewn past the grid's edges", 600, 14, 1.2f, 1.6f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fixed seed repeats the same crowd from run to run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-c.spread, c.spread);
    std::vector<Vec3> points;
    std::vector<unsigned char> present;
    for (int i = 0; i < c.points; ++i) {
      // With levels at 3 and a height limit of 1.8, points on the other floor are out of reach
      // even when directly above or below.
      const float y = (rng() % 2 == 0) ? 0 : c.levels;
      points.push_back({across(rng), y, across(rng)});
      // Places 3, 10, 17 and so on are marked absent and must not be returned.
      present.push_back(i % 7 == 3 ? 0 : 1);  // some places stand empty
    }
    NavNeighbourGrid grid;
    grid.configure(-10, -10, 10, 10, c.cellSize);
    grid.build(points.data(), present.data(), c.points);
    constexpr int kMost = 6;
    int mismatches = 0;
    for (int self = 0; self < c.points; self += 3) {
      int ids[kMost];
      float distancesSq[kMost];
      const Vec3 at = points[static_cast<std::size_t>(self)];
      const int n = grid.nearest(at, c.range, 1.8f, self, kMost, ids, distancesSq);
      const auto expected = byHand(points, present, at, c.range, 1.8f, self, kMost);
      // The counts are compared first, so the loop below stays within both lists.
      bool same = n == static_cast<int>(expected.size());
      for (int k = 0; same && k < n; ++k) {
        // Equal distances may come in either order; the distances themselves may not differ.
        same = std::abs(distancesSq[k] - expected[static_cast<std::size_t>(k)].first) < 1e-6f;
      }
      mismatches += same ? 0 : 1;
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(NavNeighbourGridTest, ARebuildForgetsWhereThePointsWere) {
  NavNeighbourGrid grid;
  grid.configure(-10, -10, 10, 10, 1);
  std::vector<Vec3> points{{0, 0, 0}, {0.5f, 0, 0}};
  const std::vector<unsigned char> present{1, 1};
  grid.build(points.data(), present.data(), 2);
  int ids[6];
  float distancesSq[6];
  ASSERT_EQ(grid.nearest(points[0], 1.6f, 1.8f, 0, 6, ids, distancesSq), 1);
  EXPECT_EQ(ids[0], 1);
  points[1] = {8, 0, 8};
  grid.build(points.data(), present.data(), 2);
  // The moved point is now about 11.3 m away, well beyond the reach of 1.6, so any result would
  // come from the first build.
  EXPECT_EQ(grid.nearest(points[0], 1.6f, 1.8f, 0, 6, ids, distancesSq), 0);
}

}  // namespace
}  // namespace dt
