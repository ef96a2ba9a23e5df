#include "app/gpu_model_cache.h"

#include <cstddef>

#include "app/texture_upload.h"
#include "engine/model_cache.h"

namespace dt::app {

namespace {

GpuPrimitive upload(const ModelPrimitive& p) {
  GpuPrimitive gpu;
  gpu.indexCount = static_cast<GLsizei>(p.indices.size());
  gpu.material = p.material;
  glGenVertexArrays(1, &gpu.vertexArray);
  glGenBuffers(1, &gpu.vertices);
  glGenBuffers(1, &gpu.indices);
  glBindVertexArray(gpu.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vertices.size() * sizeof(ModelVertex)),
               p.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(p.indices.size() * sizeof(std::uint32_t)), p.indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(ModelVertex));
  auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribIPointer(3, 4, GL_UNSIGNED_BYTE, stride, at(offsetof(ModelVertex, joints)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(ModelVertex, weights)));
  glBindVertexArray(0);
  return gpu;
}

}  // namespace

GpuModelCache::~GpuModelCache() {
  for (auto& [name, model] : models_) {
    for (auto& mesh : model.meshes) {
      for (GpuPrimitive& p : mesh) {
        glDeleteBuffers(1, &p.vertices);
        glDeleteBuffers(1, &p.indices);
        glDeleteVertexArrays(1, &p.vertexArray);
      }
    }
    if (!model.textures.empty()) {
      glDeleteTextures(static_cast<GLsizei>(model.textures.size()), model.textures.data());
    }
  }
}

const GpuModel* GpuModelCache::get(const std::string& name) {
  if (auto it = models_.find(name); it != models_.end())
    return it->second.asset ? &it->second : nullptr;
  GpuModel& gpu = models_[name];
  gpu.asset = findModel(name);
  if (!gpu.asset) return nullptr;
  for (const ModelMesh& mesh : gpu.asset->meshes) {
    std::vector<GpuPrimitive>& out = gpu.meshes.emplace_back();
    for (const ModelPrimitive& p : mesh.primitives) out.push_back(upload(p));
  }
  for (const ModelImage& image : gpu.asset->images) {
    gpu.textures.push_back(
        uploadRgbaTexture(image.width, image.height, image.rgba.data(), GL_REPEAT));
  }
  return &gpu;
}

}  // namespace dt::app
