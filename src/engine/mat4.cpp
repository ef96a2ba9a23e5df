/*
 * Builds and applies the matrices used for drawing. poseMatrix() and normalMatrix() both normalise
 * the quaternion and take its rotated axes as columns, differing in whether each is multiplied or
 * divided by its scale.
 */
#include "engine/mat4.h"

namespace dt {

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 out;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.at(r, k) * b.at(k, c);
      out.at(r, c) = sum;
    }
  }
  return out;
}

namespace {

// Columns of the rotation: where the local axes end up.
void rotationColumns(Quat q, Vec3 (&axes)[3]) {
  axes[0] = q * Vec3{1, 0, 0};
  axes[1] = q * Vec3{0, 1, 0};
  axes[2] = q * Vec3{0, 0, 1};
}

}  // namespace

// Starts from the identity, so the bottom row stays 0, 0, 0, 1 and points pass through with w = 1.
Mat4 poseMatrix(Vec3 position, Quat rotation, Vec3 scale) {
  Vec3 axes[3];
  rotationColumns(normalized(rotation), axes);
  const float factors[3] = {scale.x, scale.y, scale.z};
  Mat4 out;
  for (int c = 0; c < 3; ++c) {
    const Vec3 a = axes[c] * factors[c];
    out.at(0, c) = a.x;
    out.at(1, c) = a.y;
    out.at(2, c) = a.z;
  }
  out.at(0, 3) = position.x;
  out.at(1, 3) = position.y;
  out.at(2, 3) = position.z;
  return out;
}

// Needs a resulting w other than 0, as nothing guards the division.
Vec3 projectPoint(const Mat4& matrix, Vec3 p) {
  const float in[4] = {p.x, p.y, p.z, 1};
  float out[4] = {0, 0, 0, 0};
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) out[r] += matrix.at(r, k) * in[k];
  }
  return Vec3{out[0], out[1], out[2]} / out[3];
}

// Scale (2, 1, 1) gives column factors 0.5, 1, 1, which keeps normals perpendicular to the
// stretched surface. Results are not unit length, so normalise after use.
std::array<float, 9> normalMatrix(Quat rotation, Vec3 scale) {
  Vec3 axes[3];
  rotationColumns(normalized(rotation), axes);
  const float factors[3] = {scale.x, scale.y, scale.z};
  std::array<float, 9> out{};
  for (std::size_t c = 0; c < 3; ++c) {
    const float inverse = factors[c] != 0 ? 1 / factors[c] : 0;
    const Vec3 a = axes[c] * inverse;
    out[c * 3 + 0] = a.x;
    out[c * 3 + 1] = a.y;
    out[c * 3 + 2] = a.z;
  }
  return out;
}

}  // namespace dt
