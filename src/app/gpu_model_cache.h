#pragma once
// Models on the graphics card: each model's primitives (vertex and index buffers) and pictures
// uploaded the first time the model is drawn, and kept for the rest of the run.
#include <map>
#include <string>
#include <vector>

#include "app/gl.h"
#include "engine/model_asset.h"

namespace dt::app {

struct GpuPrimitive {
  GLuint vertexArray = 0;
  GLuint vertices = 0;
  GLuint indices = 0;
  GLsizei indexCount = 0;
  int material = -1;
};

struct GpuModel {
  const ModelAsset* asset = nullptr;
  /// One list per mesh of the asset.
  std::vector<std::vector<GpuPrimitive>> meshes;
  /// One per picture of the asset.
  std::vector<GLuint> textures;
};

class GpuModelCache {
 public:
  GpuModelCache() = default;
  ~GpuModelCache();
  GpuModelCache(const GpuModelCache&) = delete;
  GpuModelCache& operator=(const GpuModelCache&) = delete;

  /// The model named so on the card; nullptr when it cannot be read (the reason is logged once
  /// by the model cache).
  const GpuModel* get(const std::string& name);

 private:
  std::map<std::string, GpuModel, std::less<>> models_;
};

}  // namespace dt::app
