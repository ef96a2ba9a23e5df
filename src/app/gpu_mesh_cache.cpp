/*
 * Turns a shape and size into a vertex buffer with its vertex array on first request and hands
 * back the same entry afterwards. Entries stay until the cache is destroyed, which must happen
 * while the OpenGL context is still current.
 */
#include "app/gpu_mesh_cache.h"

#include <cstddef>

#include "engine/mesh_geometry.h"

namespace dt::app {

GpuMeshCache::~GpuMeshCache() {
  for (auto& [key, mesh] : meshes_) {
    glDeleteBuffers(1, &mesh.buffer);
    glDeleteVertexArrays(1, &mesh.vertexArray);
  }
}

const GpuMesh& GpuMeshCache::get(MeshShape shape, Vec3 size) {
  // Sizes are compared exactly, so two that differ in the last bit get separate buffers.
  const auto key = std::make_tuple(static_cast<int>(shape), size.x, size.y, size.z);
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;

  const MeshGeometry geometry = buildMeshGeometry(shape, size, kFlatCellSide);
  GpuMesh mesh;
  mesh.vertexCount = static_cast<GLsizei>(geometry.vertices.size());
  mesh.longestEdge = longestEdge(geometry);
  glGenVertexArrays(1, &mesh.vertexArray);
  glGenBuffers(1, &mesh.buffer);
  glBindVertexArray(mesh.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.buffer);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(MeshVertex)),
               geometry.vertices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  // Locations 0, 1 and 2 carry position, normal and uv; a shader drawing these meshes must declare
  // the same.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  glBindVertexArray(0);
  // Map nodes do not move, so references returned earlier survive later insertions.
  return meshes_.emplace(key, mesh).first->second;
}

}  // namespace dt::app
