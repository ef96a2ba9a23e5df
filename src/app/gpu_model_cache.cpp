/*
 * Uploads a model's pictures and index buffers on the first request for its name and keeps them
 * until the cache is destroyed. Vertex arrays read from the shared stream buffer, so that buffer
 * must be set before the first model is fetched. Fetching leaves the index buffers without data;
 * reserving copies fills them, and has to come before a draw.
 */
#include "app/gpu_model_cache.h"

#include <algorithm>
#include <cstddef>

#include "app/texture_upload.h"
#include "engine/model_cache.h"
#include "engine/model_detail.h"
#include "engine/placed_vertices.h"

namespace dt::app {

namespace {

GpuPrimitive makePrimitive(GLuint stream, const ModelPrimitive& p, int firstVertex) {
  GpuPrimitive gpu;
  gpu.indexCount = static_cast<GLsizei>(p.indices.size());
  gpu.firstVertex = firstVertex;
  gpu.material = p.material;
  glGenVertexArrays(1, &gpu.vertexArray);
  glGenBuffers(1, &gpu.indices);
  glBindVertexArray(gpu.vertexArray);
  // glVertexAttribPointer records the buffer bound here, so a stream set later would not reach
  // vertex arrays already made.
  glBindBuffer(GL_ARRAY_BUFFER, stream);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
  const auto stride = static_cast<GLsizei>(sizeof(PlacedVertex));
  auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(PlacedVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(PlacedVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(PlacedVertex, uv)));
  glEnableVertexAttribArray(3);
  // Four bytes, normalized: a stored 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(PlacedVertex, tint)));
  glBindVertexArray(0);
  return gpu;
}

}  // namespace

// Needs the OpenGL context still current. The stream buffer is left alone, since it was handed in
// rather than generated here.
GpuModelCache::~GpuModelCache() {
  for (auto& [name, model] : models_) {
    for (GpuModelMesh& mesh : model.meshes) {
      for (GpuPrimitive& p : mesh.primitives) {
        glDeleteBuffers(1, &p.indices);
        glDeleteVertexArrays(1, &p.vertexArray);
      }
    }
    if (!model.textures.empty()) {
      glDeleteTextures(static_cast<GLsizei>(model.textures.size()), model.textures.data());
    }
  }
}

GpuModel* GpuModelCache::get(const std::string& name) {
  if (auto it = models_.find(name); it != models_.end())
    return it->second.asset ? &it->second : nullptr;
  // The entry is made before the lookup, so a name that fails keeps a null asset and later calls
  // return nullptr without searching again.
  GpuModel& gpu = models_[name];
  gpu.asset = findModel(name);
  if (!gpu.asset) return nullptr;
  for (const ModelMesh& mesh : gpu.asset->meshes) {
    GpuModelMesh& out = gpu.meshes.emplace_back();
    Vec3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    for (const ModelPrimitive& p : mesh.primitives) {
      // Passes the count before this primitive's own vertices are added, which is its first vertex
      // within a copy.
      out.primitives.push_back(makePrimitive(stream_, p, out.vertexCount));
      out.vertexCount += static_cast<int>(p.vertices.size());
      for (const ModelVertex& v : p.vertices) {
        out.reach = std::max(out.reach, length(v.position));
        low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y),
               std::min(low.z, v.position.z)};
        high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y),
                std::max(high.z, v.position.z)};
      }
    }
    // A mesh without vertices keeps a zero centre and radius instead of the inverted starting
    // bounds.
    if (out.vertexCount > 0) {
      out.centre = (low + high) * 0.5f;
      // Half the box's diagonal: a 2 by 4 by 4 box gives length(1, 2, 2) = 3.
      out.radius = length(high - out.centre);
    }
  }
  for (const ModelImage& image : gpu.asset->images) {
    gpu.textures.push_back(
        uploadRgbaTexture(image.width, image.height, image.rgba.data(), GL_REPEAT));
  }
  gpu.farTwin = farTwins(*gpu.asset);
  gpu.isTwin.assign(gpu.asset->nodes.size(), false);
  for (int twin : gpu.farTwin) {
    // The value -1 means no twin and must not be used as an index.
    if (twin >= 0) gpu.isTwin[static_cast<std::size_t>(twin)] = true;
  }
  return &gpu;
}

void GpuModelCache::reserveCopies(GpuModel& model, int mesh, int copies) {
  GpuModelMesh& gpu = model.meshes[static_cast<std::size_t>(mesh)];
  const ModelMesh& source = model.asset->meshes[static_cast<std::size_t>(mesh)];
  for (std::size_t i = 0; i < gpu.primitives.size(); ++i) {
    GpuPrimitive& p = gpu.primitives[i];
    // Lists never shrink. One holding 8 copies, asked for 9, is rebuilt for max(9, 8 + 4) = 12.
    if (p.copies >= copies) continue;
    // Grown by half again at least, so that a crowd that builds up copy by copy rebuilds the
    // lists a few times only.
    p.copies = std::max(copies, p.copies + p.copies / 2);
    const std::vector<std::uint32_t>& one = source.primitives[i].indices;
    std::vector<std::uint32_t> all;
    all.reserve(one.size() * static_cast<std::size_t>(p.copies));
    for (int c = 0; c < p.copies; ++c) {
      // With 30 vertices a copy and a primitive starting at 10, copy 2 gets offset 70, so its
      // index 3 becomes 73. The stream must hold whole copies back to back in primitive order.
      const auto offset = static_cast<std::uint32_t>(c * gpu.vertexCount + p.firstVertex);
      for (std::uint32_t index : one) all.push_back(index + offset);
    }
    // The index list is part of the vertex array's state.
    glBindVertexArray(p.vertexArray);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(all.size() * sizeof(std::uint32_t)), all.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
  }
}

}  // namespace dt::app
