#pragma once
// The triangles of each mesh shape, made in code: low-poly, with one normal per face so that
// every face is lit flat, the look the game is drawn in.
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"

namespace dt {

struct MeshVertex {
  Vec3 position;  ///< Metres, in the entity's own space.
  Vec3 normal;    ///< Unit length; the same for the three corners of a triangle.
  Vec2 uv;        ///< Texture coordinates in 0..1, v up.
};

/// A triangle list: vertices 3k, 3k+1, 3k+2 form triangle k. Each triangle (a, b, c) is wound so
/// that cross(b - a, c - a) points out of the shape, along its normal.
struct MeshGeometry {
  std::vector<MeshVertex> vertices;
};

/// Round shapes are cut into this many slices around their axis.
inline constexpr int kMeshSegments = 12;
/// And a sphere into this many bands from pole to pole (a capsule's caps each into half).
inline constexpr int kMeshBands = 8;

/// The shape filling a box of `size` metres centred on the origin (a plane: flat at y = 0).
/// With `longestSide` above 0 each flat face of a box or a plane is cut into a grid of equal
/// cells no side of which is longer (the round shapes keep their slices): a face's neighbours
/// share its edges' lengths, so they cut a shared edge at the same points and no corner of one
/// cell lies on the edge of another. A renderer that works a value out per corner and blends it
/// across a triangle (the fog) needs triangles no bigger than that value's smoothness allows.
MeshGeometry buildMeshGeometry(MeshShape shape, Vec3 size, float longestSide = 0);

/// The longest edge of any triangle of `geometry`, in metres.
float longestEdge(const MeshGeometry& geometry);

}  // namespace dt
