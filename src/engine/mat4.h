#pragma once
// 4x4 matrices for drawing, stored column by column as OpenGL reads them: element (row r,
// column c) is m[c * 4 + r]. Points are columns, so (a * b) applied to p is a applied to (b p).
#include <array>

#include "platform/math.h"

namespace dt {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
  float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
};

Mat4 operator*(const Mat4& a, const Mat4& b);

/// Scale, then rotation, then translation: the mapping Transform::transformPoint makes.
Mat4 poseMatrix(Vec3 position, Quat rotation, Vec3 scale);

/// p with w = 1, through the matrix and divided by the resulting w.
Vec3 projectPoint(const Mat4& matrix, Vec3 p);

/// The 3x3 matrix, column by column, that turns a local surface normal into a world one under
/// poseMatrix(., rotation, scale): the rotation times the inverse scale. An axis of scale 0 gets
/// a factor of 0 rather than infinity, so a flattened shape still draws.
std::array<float, 9> normalMatrix(Quat rotation, Vec3 scale);

}  // namespace dt
