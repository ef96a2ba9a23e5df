#pragma once
// The mesh shapes on the graphics card, built once per shape and size: fifty zombies of one kind
// share one buffer.
#include <map>
#include <tuple>

#include "app/gl.h"
#include "platform/mesh.h"

namespace dt::app {

struct GpuMesh {
  GLuint vertexArray = 0;
  GLuint buffer = 0;
  GLsizei vertexCount = 0;
};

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
