#pragma once
// Drawing the models: every copy of one model's mesh in one instanced draw, each copy's place,
// tint and bone palette read by the vertex shader from a buffer texture filled once a draw.
#include <map>
#include <tuple>
#include <vector>

#include "app/gpu_model_cache.h"
#include "app/lit_shader.h"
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
  /// The program drawn with, with or without shadows, for the frame's shared uniforms (view,
  /// light, fog, shadow map).
  const ShaderProgram& program(bool shadows) const { return program_.get(shadows); }
  /// Poses this frame's models once, for every pass that follows.
  void prepare(const std::vector<const ModelRenderer*>& solid,
               const std::vector<const ModelRenderer*>& seeThrough);
  /// Depth from the sun of the solid models that cast shadows (the shadow map is bound).
  void drawShadowCasters(const Mat4& lightViewProjection);
  void drawSolid(bool shadows);
  /// Models whose tint is see-through (alpha below 1), blended over what is drawn.
  void drawSeeThrough(bool shadows);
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
    bool castsShadows = true;
    bool seeThrough = false;
  };
  void collect(const ModelRenderer& renderer, bool seeThrough);
  void drawGroup(const Group& group, const ShaderProgram& program);
  void drawGroups(const ShaderProgram& program, bool (*wanted)(const Group&));

  TextureCache& textures_;
  LitProgram program_;
  ShaderProgram depthProgram_;
  GpuModelCache models_;
  GLuint instanceBuffer_ = 0;
  GLuint instanceTexture_ = 0;
  GLint maxTexels_ = 65536;
  /// By model, mesh node, whether the copies cast shadows, and whether they are see-through.
  std::map<std::tuple<const GpuModel*, int, bool, bool>, Group> groups_;
  PoseScratch scratch_;
  std::vector<Mat4> palette_;
  int drawCalls_ = 0;
  int copies_ = 0;
};

}  // namespace dt::app
