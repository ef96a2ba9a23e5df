/*
 * Places a model's vertices in the world on the CPU. placeVertices cuts the matrices down to their
 * top three rows, then carries positions and normals through the first one for a rigid mesh, or
 * through a weighted blend of up to four for a skinned one. The tint is copied into each vertex as
 * the four bytes packTint makes.
 */
#include "engine/placed_vertices.h"

#include <algorithm>
#include <cmath>

namespace dt {

namespace {

/// The top three rows of an affine matrix (every palette and place matrix is one), column by
/// column: 12 floats to blend instead of 16.
struct Affine {
  // Element c[col * 3 + row]; c[9] to c[11] are the translation.
  float c[12];
};

Affine affineOf(const Mat4& m) {
  Affine a;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 3; ++row) a.c[col * 3 + row] = m.at(row, col);
  }
  return a;
}

void addScaled(Affine& to, const Affine& m, float w) {
  for (int i = 0; i < 12; ++i) to.c[i] += m.c[i] * w;
}

void put(const Affine& m, const ModelVertex& v, const std::uint8_t tint[4], PlacedVertex& out) {
  const Vec3 p = v.position, n = v.normal;
  const float* c = m.c;
  out.position = {c[0] * p.x + c[3] * p.y + c[6] * p.z + c[9],
                  c[1] * p.x + c[4] * p.y + c[7] * p.z + c[10],
                  c[2] * p.x + c[5] * p.y + c[8] * p.z + c[11]};
  // The translation is left out, since moving a model must not turn its normals.
  out.normal = {c[0] * n.x + c[3] * n.y + c[6] * n.z, c[1] * n.x + c[4] * n.y + c[7] * n.z,
                c[2] * n.x + c[5] * n.y + c[8] * n.z};
  out.uv = v.uv;
  std::copy_n(tint, 4, out.tint);
}

// Palettes hold at most ModelAsset::kMaxJoints matrices.
constexpr std::size_t kMaxMatrices = ModelAsset::kMaxJoints;

}  // namespace

void packTint(Color tint, std::uint8_t out[4]) {
  const float channels[4] = {tint.r, tint.g, tint.b, tint.a};
  for (int i = 0; i < 4; ++i) {
    // lround takes halves away from zero: 0.5 * 255 = 127.5 gives 128.
    out[i] = static_cast<std::uint8_t>(std::lround(std::clamp(channels[i], 0.0f, 1.0f) * 255));
  }
}

void placeVertices(std::span<const ModelVertex> in, std::span<const Mat4> matrices, bool skinned,
                   const std::uint8_t tint[4], PlacedVertex* out) {
  if (matrices.empty()) return;
  if (!skinned) {
    const Affine m = affineOf(matrices[0]);
    for (std::size_t i = 0; i < in.size(); ++i) put(m, in[i], tint, out[i]);
    return;
  }
  Affine joints[kMaxMatrices];
  const std::size_t count = std::min(matrices.size(), kMaxMatrices);
  for (std::size_t j = 0; j < count; ++j) joints[j] = affineOf(matrices[j]);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const ModelVertex& v = in[i];
    // Most vertices follow one bone wholly: no blend to make.
    if (v.weights[0] == 1.0f) {
      put(joints[v.joints[0]], v, tint, out[i]);
      continue;
    }
    // Starts at zero because the blend is a sum. Weights are not normalised here: 0.75 and 0.25
    // simply add three quarters of one matrix to a quarter of another.
    Affine m{};
    for (int k = 0; k < 4; ++k) {
      if (v.weights[k] > 0) addScaled(m, joints[v.joints[k]], v.weights[k]);
    }
    put(m, v, tint, out[i]);
  }
}

}  // namespace dt
