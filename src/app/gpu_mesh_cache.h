#pragma once
// The mesh shapes on the graphics card, built once per shape and size: fifty zombies of one kind
// share one buffer. Flat faces are cut into cells of at most kFlatCellSide a side, so that a box
// as large as the round's ground takes its fog per corner as the smaller shapes do.
#include <map>
#include <tuple>

#include "app/gl.h"
#include "platform/mesh.h"

namespace dt::app {

struct GpuMesh {
  GLuint vertexArray = 0;
  GLuint buffer = 0;
  GLsizei vertexCount = 0;
  float longestEdge = 0;  ///< Of any triangle, in metres in the mesh's own space.
};

/// Metres: a cell's diagonal, 14.1 m, stays within kCornerFogLongestEdge.
inline constexpr float kFlatCellSide = 10.0f;

class GpuMeshCache {
 public:
  GpuMeshCache() = default;
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  const GpuMesh& get(MeshShape shape, Vec3 size);

 private:
  std::map<std::tuple<int, float, float, float>, GpuMesh> meshes_;
};

}  // namespace dt::app
