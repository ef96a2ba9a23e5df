#include "engine/mesh_geometry.h"

#include <algorithm>
#include <cmath>

namespace dt {

namespace {

class Builder {
 public:
  explicit Builder(MeshGeometry& out) : out_(out) {}

  // Winds the triangle so that its face normal agrees with `outward`: every shape below is
  // convex around a known centre, so the direction away from it is never in doubt, and the
  // corner order can be written in whichever way reads best.
  void triangle(MeshVertex a, MeshVertex b, MeshVertex c, Vec3 outward) {
    Vec3 n = normalized(cross(b.position - a.position, c.position - a.position));
    if (dot(n, outward) < 0) {
      std::swap(b, c);
      n = -n;
    }
    a.normal = b.normal = c.normal = n;
    out_.vertices.push_back(a);
    out_.vertices.push_back(b);
    out_.vertices.push_back(c);
  }

  // A quad a-b-c-d (in order around its edge) as two triangles; degenerate halves are dropped,
  // which is what happens at a pole where two corners meet.
  void quad(MeshVertex a, MeshVertex b, MeshVertex c, MeshVertex d, Vec3 outward) {
    if (lengthSquared(cross(b.position - a.position, c.position - a.position)) > 0) {
      triangle(a, b, c, outward);
    }
    if (lengthSquared(cross(c.position - a.position, d.position - a.position)) > 0) {
      triangle(a, c, d, outward);
    }
  }

 private:
  MeshGeometry& out_;
};

MeshVertex vertex(Vec3 p, Vec2 uv) { return MeshVertex{p, {}, uv}; }

// Cells along a side of `length` metres so that none is longer than `longestSide` (0: one).
int cellsAlong(float length, float longestSide) {
  if (longestSide <= 0) return 1;
  return std::max(1, static_cast<int>(std::ceil(length / longestSide - 1e-4f)));
}

// A flat face whose corner at (s, t) in [-1, 1]^2 is `corner(s, t)`, as a grid of quads, `across`
// by `up` of them. Each cell's corners come from the same (s, t), so neighbouring cells, and a
// neighbouring face cut as often along the edge they share, meet at the very same points.
template <typename Corner>
void gridFace(Builder& b, Corner corner, int across, int up, Vec3 outward) {
  // (2k - n) / n: a whole numerator, so that a point a face reaches from the far side, where
  // its axis runs the other way, comes out bit for bit the same.
  auto at = [](int k, int n) { return static_cast<float>(2 * k - n) / static_cast<float>(n); };
  for (int j = 0; j < up; ++j) {
    for (int i = 0; i < across; ++i) {
      const float s0 = at(i, across), s1 = at(i + 1, across);
      const float t0 = at(j, up), t1 = at(j + 1, up);
      b.quad(corner(s0, t0), corner(s1, t0), corner(s1, t1), corner(s0, t1), outward);
    }
  }
}

void buildBox(Builder& b, Vec3 half, float longestSide) {
  // Each face: its normal, and the axes across (u) and up (v) the face.
  struct Face {
    Vec3 normal, u, v;
  };
  const Face faces[] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (const Face& f : faces) {
    auto corner = [&](float s, float t) {
      Vec3 p = f.normal + f.u * s + f.v * t;
      return vertex(scale(p, half), {(s + 1) * 0.5f, (t + 1) * 0.5f});
    };
    const float width = 2 * length(scale(f.u, half)), height = 2 * length(scale(f.v, half));
    gridFace(b, corner, cellsAlong(width, longestSide), cellsAlong(height, longestSide), f.normal);
  }
}

void buildPlane(Builder& b, Vec3 half, float longestSide) {
  auto corner = [&](float s, float t) {
    return vertex({s * half.x, 0, t * half.z}, {(s + 1) * 0.5f, (t + 1) * 0.5f});
  };
  gridFace(b, corner, cellsAlong(2 * half.x, longestSide), cellsAlong(2 * half.z, longestSide),
           {0, 1, 0});
}

// A point on the unit circle around y, slice `i` of kMeshSegments.
Vec3 around(int i) {
  const float a = 2 * kPi * static_cast<float>(i) / kMeshSegments;
  return {std::sin(a), 0, std::cos(a)};
}

float sliceU(int i) { return static_cast<float>(i) / kMeshSegments; }

// A ring of the round shapes: its height, its radius as a fraction of the full one, and its
// texture row.
struct Ring {
  float y;
  float radius;
  float v;
};

// Bands between consecutive rings of a surface of revolution with half-widths `rx`, `rz`.
void buildRevolution(Builder& b, const std::vector<Ring>& rings, float rx, float rz) {
  for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
    const Ring& lo = rings[k];
    const Ring& hi = rings[k + 1];
    for (int i = 0; i < kMeshSegments; ++i) {
      auto at = [&](const Ring& r, int slice) {
        Vec3 c = around(slice);
        return vertex({c.x * rx * r.radius, r.y, c.z * rz * r.radius}, {sliceU(slice), r.v});
      };
      MeshVertex a = at(lo, i), bb = at(lo, i + 1), c = at(hi, i + 1), d = at(hi, i);
      // Away from the axis at the band's height: outward for every band of a convex shape.
      Vec3 mid = (a.position + bb.position + c.position + d.position) * 0.25f;
      const float midY = (lo.y + hi.y) * 0.5f;
      Vec3 outward{mid.x, 0, mid.z};
      // Bands that close a cap lean up or down; the axis point at the middle height would not
      // tell which way, so the tilt of the band itself does.
      outward.y = (lo.radius > hi.radius   ? 1.0f
                   : lo.radius < hi.radius ? -1.0f
                                           : 0.0f) *
                  std::max(std::abs(midY), 1e-3f);
      b.quad(a, bb, c, d, outward);
    }
  }
}

void buildDisc(Builder& b, float y, float rx, float rz, float facing) {
  const MeshVertex centre = vertex({0, y, 0}, {0.5f, 0.5f});
  for (int i = 0; i < kMeshSegments; ++i) {
    Vec3 p = around(i), q = around(i + 1);
    b.triangle(centre, vertex({p.x * rx, y, p.z * rz}, {p.x * 0.5f + 0.5f, p.z * 0.5f + 0.5f}),
               vertex({q.x * rx, y, q.z * rz}, {q.x * 0.5f + 0.5f, q.z * 0.5f + 0.5f}),
               {0, facing, 0});
  }
}

// cos(90 degrees) in floats is not quite 0; the poles must close to a point, or the pole bands get
// hair-thin triangles with meaningless normals.
float poleSafeCos(int k, int last, float a) { return k == 0 || k == last ? 0.0f : std::cos(a); }

void buildSphere(Builder& b, Vec3 half) {
  std::vector<Ring> rings;
  for (int k = 0; k <= kMeshBands; ++k) {
    const float a = kPi * static_cast<float>(k) / kMeshBands - 0.5f * kPi;  // -90 to 90 degrees
    rings.push_back(
        {std::sin(a) * half.y, poleSafeCos(k, kMeshBands, a), static_cast<float>(k) / kMeshBands});
  }
  buildRevolution(b, rings, half.x, half.z);
}

void buildCylinder(Builder& b, Vec3 half) {
  buildRevolution(b, {{-half.y, 1, 0}, {half.y, 1, 1}}, half.x, half.z);
  buildDisc(b, half.y, half.x, half.z, 1);
  buildDisc(b, -half.y, half.x, half.z, -1);
}

// Round caps of the narrower half-width on a straight middle; a capsule shorter than it is
// wide is all caps, squashed to fit.
void buildCapsule(Builder& b, Vec3 half) {
  const float cap = std::min({half.x, half.z, half.y});
  const float straight = half.y - cap;
  const int capBands = kMeshBands / 2;
  std::vector<Ring> rings;
  for (int k = 0; k <= capBands; ++k) {
    const float a = 0.5f * kPi * static_cast<float>(k) / capBands - 0.5f * kPi;  // -90 to 0
    rings.push_back({-straight + std::sin(a) * cap, k == 0 ? 0.0f : std::cos(a), 0});
  }
  for (int k = 0; k <= capBands; ++k) {
    const float a = 0.5f * kPi * static_cast<float>(k) / capBands;  // 0 to 90
    rings.push_back({straight + std::sin(a) * cap, k == capBands ? 0.0f : std::cos(a), 0});
  }
  for (Ring& r : rings) r.v = half.y > 0 ? (r.y + half.y) / (2 * half.y) : 0;
  buildRevolution(b, rings, half.x, half.z);
}

}  // namespace

MeshGeometry buildMeshGeometry(MeshShape shape, Vec3 size, float longestSide) {
  MeshGeometry out;
  Builder b(out);
  const Vec3 half = size * 0.5f;
  switch (shape) {
    case MeshShape::Box:
      buildBox(b, half, longestSide);
      break;
    case MeshShape::Plane:
      buildPlane(b, half, longestSide);
      break;
    case MeshShape::Sphere:
      buildSphere(b, half);
      break;
    case MeshShape::Cylinder:
      buildCylinder(b, half);
      break;
    case MeshShape::Capsule:
      buildCapsule(b, half);
      break;
  }
  return out;
}

float longestEdge(const MeshGeometry& geometry) {
  float longest = 0;
  const std::vector<MeshVertex>& v = geometry.vertices;
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      const Vec3 edge = v[i + static_cast<std::size_t>(e)].position -
                        v[i + static_cast<std::size_t>((e + 1) % 3)].position;
      longest = std::max(longest, length(edge));
    }
  }
  return longest;
}

}  // namespace dt
