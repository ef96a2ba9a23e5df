#pragma once
// Drawing the models: every copy of one model's mesh in one instanced draw, each copy's place,
// tint and bone palette read by the vertex shader from a buffer texture filled once a draw.
#include <map>
#include <utility>
#include <vector>

#include "app/gpu_model_cache.h"
#include "app/shader_program.h"
#include "engine/model_pose.h"

namespace dt {
class ModelRenderer;
struct RenderView;
}  // namespace dt

namespace dt::app {

struct SceneLighting;
class TextureCache;

class ModelPass {
 public:
  explicit ModelPass(TextureCache& textures) : textures_(textures) {}
  ~ModelPass();
  ModelPass(const ModelPass&) = delete;
  ModelPass& operator=(const ModelPass&) = delete;

  bool init(std::string& error);
  /// The program, for the frame's shared uniforms (view, light, fog).
  const ShaderProgram& program() const { return program_; }
  /// Poses the models and draws them; `seeThrough` ones (tint alpha below 1) blended.
  void draw(const std::vector<const ModelRenderer*>& models, bool seeThrough);
  /// Meshes (not copies) drawn by the last draws, and copies.
  int drawCalls() const { return drawCalls_; }
  int copies() const { return copies_; }
  void resetCounts() { drawCalls_ = copies_ = 0; }

 private:
  /// The copies of one mesh node of one model: their texels, 5 + 4 a joint each.
  struct Group {
    const GpuModel* model = nullptr;
    int node = 0;
    int joints = 0;
    std::vector<float> texels;
    int count = 0;
  };
  void collect(const ModelRenderer& renderer);
  void drawGroup(const Group& group);

  TextureCache& textures_;
  ShaderProgram program_;
  GpuModelCache models_;
  GLuint instanceBuffer_ = 0;
  GLuint instanceTexture_ = 0;
  GLint maxTexels_ = 65536;
  std::map<std::pair<const GpuModel*, int>, Group> groups_;
  PoseScratch scratch_;
  std::vector<Mat4> palette_;
  int drawCalls_ = 0;
  int copies_ = 0;
};

}  // namespace dt::app
