#pragma once
// The triangles a navigation mesh is baked from, and where they come from.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.h"

namespace dt {

class World;
class Component;

/// A closed upright prism: triangles alone only give a box's surfaces, and the floor inside a
/// tall box would bake as a walkable room of its own.
struct NavSolid {
  std::vector<float> outline;  ///< Convex footprint, x and z per corner, metres.
  float minY = 0;              ///< Bottom, metres.
  float maxY = 0;              ///< Top, metres.
};

/// A triangle soup in world space, metres, with the solids some of them enclose.
struct NavGeometry {
  std::vector<float> vertices;  ///< x, y, z per vertex.
  std::vector<int> triangles;   ///< Three vertex indices per triangle.
  std::vector<NavSolid> solids;

  int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  bool empty() const { return triangles.empty(); }

  int addVertex(Vec3 p);
  void addTriangle(int a, int b, int c);
  /// A box from its centre, half edge lengths and rotation; a box standing upright (turned about
  /// the vertical only, or upside down) is a solid too.
  void addBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat::identity());
};

/// Fills `out` with the world's static geometry.
using NavGeometrySource = std::function<void(World&, NavGeometry& out)>;

/// Every enabled, solid (non-trigger) BoxCollider and MeshCollider of the world whose entity
/// would be active by its own and its ancestors' flags, and that belongs to no RigidBody and no
/// NavAgent (on its entity or an ancestor). Read through the component registry, so it needs no
/// physics header.
void collectStaticColliders(World& world, NavGeometry& out);

/// Whether switching `c` on or off can change what collectStaticColliders finds.
bool affectsStaticGeometry(const Component& c);

}  // namespace dt
