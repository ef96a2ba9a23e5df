#pragma once
// Drawing the models. Once a frame every copy is posed and its vertices are put in the world on
// the CPU (skinned once, however many passes read them), all of them into one stream buffer; each
// mesh node of a model is then one draw for all its copies, in the sun's depth pass and in the
// view. Far copies show their model's far meshes (engine/model_detail.h).
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/gpu_model_cache.h"
#include "app/lit_shader.h"
#include "app/shader_program.h"
#include "engine/model_pose.h"
#include "engine/placed_vertices.h"
#include "engine/view_volume.h"

namespace dt {
class ModelRenderer;
struct RenderView;
}  // namespace dt

namespace dt::app {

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
  /// Poses and places this frame's models once, for every pass that follows, seen from `view`
  /// on a view `viewHeight` pixels tall, with the sun's shadow map covering `sun` (none: shadows
  /// are off). A copy that neither the view nor the sun's map reaches is left out.
  void prepare(const RenderView& view, float viewHeight, const std::optional<ViewVolume>& sun,
               const std::vector<const ModelRenderer*>& solid,
               const std::vector<const ModelRenderer*>& seeThrough);
  /// Depth from the sun of the solid models that cast shadows (the shadow map is bound).
  void drawShadowCasters(const Mat4& lightViewProjection);
  void drawSolid(bool shadows);
  /// Models whose tint is see-through (alpha below 1), blended over what is drawn.
  void drawSeeThrough(bool shadows);
  /// Draws (one per primitive of a mesh node) and copies shown in the view by the last draws.
  int drawCalls() const { return drawCalls_; }
  int copies() const { return copies_; }
  void resetCounts() { drawCalls_ = copies_ = 0; }

 private:
  /// Which passes draw a copy of a node: the view only (a near mesh whose far twin casts the
  /// shadow, or a copy that casts none), both, or the sun's only (the far twin of a near copy).
  enum Passes { kViewOnly, kBoth, kSunOnly, kPassKinds };
  struct Copy {
    int matrices = 0;  ///< First in matrices_: one per joint of a skinned node, else one.
    std::uint8_t tint[4] = {255, 255, 255, 255};
  };
  /// The copies of one mesh node of one model, laid out in the stream view-only, both, then
  /// sun-only, so that each pass draws one run of them.
  struct Group {
    GpuModel* model = nullptr;
    int node = 0;
    bool seeThrough = false;
    float nearest = 0;  ///< Metres from the eye to its nearest copy, for the order of drawing.
    std::vector<Copy> copies[kPassKinds];
    int firstVertex = 0;
    int count(Passes p) const { return static_cast<int>(copies[p].size()); }
  };
  /// What the frame's copies are seen from.
  struct Sight {
    const RenderView* view = nullptr;
    float viewHeight = 0;
    ViewVolume volume;
    std::optional<ViewVolume> sun;
  };
  void collect(const ModelRenderer& renderer, const Sight& sight, bool seeThrough);
  void addCopy(GpuModel& model, int node, bool seeThrough, float distance, Passes passes,
               const Copy& copy);
  void place();
  /// Draws `count` copies of the group from its `first` one.
  void drawRun(const Group& group, int first, int count, const ShaderProgram* lit);
  void drawView(bool seeThrough, bool shadows);

  TextureCache& textures_;
  LitProgram program_;
  ShaderProgram depthProgram_;
  GpuModelCache models_;
  GLuint stream_ = 0;
  /// By model, mesh node and whether the copies are see-through; emptied, not freed, each frame.
  std::map<std::tuple<const GpuModel*, int, bool>, Group> groups_;
  std::vector<Group*> order_;  ///< Nearest group first.
  std::vector<Mat4> matrices_;
  std::vector<PlacedVertex> vertices_;
  PoseScratch scratch_;
  std::vector<Mat4> palette_;
  int drawCalls_ = 0;
  int copies_ = 0;
};

}  // namespace dt::app
