#pragma once
// The crowd's neighbour search: a uniform grid over the ground plane, rebuilt at every crowd step
// by a counting sort, so that the agents of one cell lie side by side in one flat array and a
// search reads memory in order. Nothing is allocated once the grid has seen its largest crowd.
#include <vector>

#include "platform/math.h"

namespace dt {

class NavNeighbourGrid {
 public:
  /// Covers [minX, maxX] x [minZ, maxZ] with square cells `cellSize` metres wide; points outside
  /// fall into the border cells (still found, only searched less tightly).
  void configure(float minX, float minZ, float maxX, float maxZ, float cellSize);
  /// Sorts the points into their cells; point i is left out where `present[i]` is 0.
  void build(const Vec3* points, const unsigned char* present, int count);
  /// Writes the ids of at most `most` points nearest `at` (nearest first) within `range` across
  /// and `height` up or down, other than `self`, with their squared distances across; returns
  /// how many it wrote.
  int nearest(Vec3 at, float range, float height, int self, int most, int* ids,
              float* distancesSq) const;

 private:
  struct Entry {
    float x, y, z;
    int id;
  };
  int columnOf(float x) const;
  int rowOf(float z) const;
  int cellOf(float x, float z) const { return rowOf(z) * columns_ + columnOf(x); }

  float minX_ = 0;
  float minZ_ = 0;
  float inverseCell_ = 1;
  int columns_ = 1;
  int rows_ = 1;
  std::vector<int> start_;  // cell -> first entry; one more for the end of the last cell
  std::vector<int> cells_;  // point -> cell, -1 when left out
  std::vector<Entry> sorted_;
};

}  // namespace dt
