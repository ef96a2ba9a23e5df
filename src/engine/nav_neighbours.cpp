// The crowd's neighbour grid: counting sort into cells, nearest-first search.
#include "engine/nav_neighbours.h"

#include <algorithm>
#include <cmath>

namespace dt {

namespace {

// A level so wide that its cells would not fit in memory is searched in coarser cells.
constexpr float kMostCells = 4.0e6f;

}  // namespace

void NavNeighbourGrid::configure(float minX, float minZ, float maxX, float maxZ, float cellSize) {
  const float width = std::max(maxX - minX, 0.0f);
  const float depth = std::max(maxZ - minZ, 0.0f);
  float cell = std::max(cellSize, 1e-3f);
  if ((width / cell + 1) * (depth / cell + 1) > kMostCells) {
    cell = std::sqrt(width * depth / kMostCells) + cell;
  }
  minX_ = minX;
  minZ_ = minZ;
  inverseCell_ = 1 / cell;
  columns_ = static_cast<int>(width * inverseCell_) + 1;
  rows_ = static_cast<int>(depth * inverseCell_) + 1;
  start_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) + 1, 0);
}

int NavNeighbourGrid::columnOf(float x) const {
  return std::clamp(static_cast<int>((x - minX_) * inverseCell_), 0, columns_ - 1);
}

int NavNeighbourGrid::rowOf(float z) const {
  return std::clamp(static_cast<int>((z - minZ_) * inverseCell_), 0, rows_ - 1);
}

void NavNeighbourGrid::build(const Vec3* points, const unsigned char* present, int count) {
  const auto n = static_cast<std::size_t>(count);
  cells_.resize(n);
  std::fill(start_.begin(), start_.end(), 0);
  int placed = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!present[i]) {
      cells_[i] = -1;
      continue;
    }
    const int c = cellOf(points[i].x, points[i].z);
    cells_[i] = c;
    ++start_[static_cast<std::size_t>(c)];
    ++placed;
  }
  // Running totals make start_[c] the end of cell c; filling backwards walks each back to the
  // cell's first entry and keeps the entries of a cell in id order.
  int total = 0;
  for (int& s : start_) {
    total += s;
    s = total;
  }
  sorted_.resize(static_cast<std::size_t>(placed));
  for (std::size_t i = n; i-- > 0;) {
    const int c = cells_[i];
    if (c < 0) continue;
    const int at = --start_[static_cast<std::size_t>(c)];
    sorted_[static_cast<std::size_t>(at)] = {points[i].x, points[i].y, points[i].z,
                                             static_cast<int>(i)};
  }
}

int NavNeighbourGrid::nearest(Vec3 at, float range, float height, int self, int most, int* ids,
                              float* distancesSq) const {
  if (most <= 0) return 0;
  const int x0 = columnOf(at.x - range);
  const int x1 = columnOf(at.x + range);
  const int z0 = rowOf(at.z - range);
  const int z1 = rowOf(at.z + range);
  // Until the list is full a point must be within range; then nearer than its farthest.
  float worst = range * range;
  int found = 0;
  auto scanRow = [&](int cz) {
    // The cells of one row are one run of entries.
    const int first = start_[static_cast<std::size_t>(cz * columns_ + x0)];
    const int last = start_[static_cast<std::size_t>(cz * columns_ + x1 + 1)];
    for (int e = first; e < last; ++e) {
      const Entry& p = sorted_[static_cast<std::size_t>(e)];
      const float dx = p.x - at.x;
      const float dz = p.z - at.z;
      const float dSq = dx * dx + dz * dz;
      if (dSq >= worst || std::abs(p.y - at.y) > height || p.id == self) continue;
      // Insertion into the short nearest-first list.
      int k = found < most ? found++ : most - 1;
      while (k > 0 && distancesSq[k - 1] > dSq) {
        distancesSq[k] = distancesSq[k - 1];
        ids[k] = ids[k - 1];
        --k;
      }
      distancesSq[k] = dSq;
      ids[k] = p.id;
      if (found == most) worst = distancesSq[most - 1];
    }
  };
  // Rows from the point's own outwards: once the list is full, rows no nearer than its farthest
  // entry end the search.
  const int own = std::clamp(rowOf(at.z), z0, z1);
  const float cell = 1 / inverseCell_;
  for (int d = 0; own - d >= z0 || own + d <= z1; ++d) {
    if (d > 0) {
      // The nearest either row of this ring can be: one cell less than d away across rows.
      const float gap =
          std::max(0.0f, std::min(at.z - (minZ_ + static_cast<float>(own - d + 1) * cell),
                                  (minZ_ + static_cast<float>(own + d) * cell) - at.z));
      if (gap * gap >= worst) break;
    }
    if (own - d >= z0) scanRow(own - d);
    if (d > 0 && own + d <= z1) scanRow(own + d);
  }
  return found;
}

}  // namespace dt
