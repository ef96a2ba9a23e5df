#pragma once
// The 3D view: the sky and every active entity with an active MeshRenderer or ModelRenderer,
// flat-shaded under the key light with its shadows and fading into the dusk with distance, from the
// main camera.
#include <string>
#include <vector>

#include "app/combat_effect_overlay.h"
#include "app/gpu_mesh_cache.h"
#include "app/lit_shader.h"
#include "app/model_pass.h"
#include "app/scene_lighting.h"
#include "app/shader_program.h"
#include "app/shadow_map.h"
#include "app/sky_renderer.h"
#include "app/texture_cache.h"
#include "engine/render_view.h"
#include "platform/ui.h"

namespace dt {
class MeshRenderer;
class World;
}  // namespace dt

namespace dt::app {

class SceneRenderer {
 public:
  explicit SceneRenderer(TextureCache& textures) : textures_(textures), models_(textures) {}
  /// Builds the shaders; false with the reason when the driver refuses them.
  bool init(std::string& error);
  /// Draws into `viewport` of the current framebuffer, `drawableSize` pixels across (both in
  /// pixels from the top left); the rest of the framebuffer, the bars of a letterboxed window,
  /// is cleared to black. `nudge` shakes the eye and lights the scene for a muzzle flash.
  void draw(const World& world, Vec2 drawableSize, const ScreenRect& viewport,
            const ViewNudge& nudge = {});
  /// Whether the sun casts shadows (the player's setting), from the next draw on.
  void setShadows(bool on) { shadows_ = on; }
  /// Shapes drawn by the last draw(); model draw calls and model copies.
  int drawnLastFrame() const { return drawn_; }
  int modelDrawCalls() const { return models_.drawCalls(); }
  int modelCopies() const { return models_.copies(); }
  /// The view the last draw() was made from, for whatever is drawn over the scene.
  const RenderView& lastView() const { return view_; }

 private:
  void drawShape(const MeshRenderer& mesh);
  /// The sun's depth of the solid shapes and models, from the view shadow_.aim() worked out.
  void drawShadowMap(const std::vector<const MeshRenderer*>& solid);

  TextureCache& textures_;
  /// Each with its fog per pixel [0] and per corner [1], for meshes with no edge longer than
  /// kCornerFogLongestEdge.
  LitProgram plain_[2];
  LitProgram textured_[2];
  SkyRenderer sky_;
  GpuMeshCache meshes_;
  ModelPass models_;
  ShaderProgram depth_;
  ShadowMap shadow_;
  bool shadows_ = true;
  RenderView view_;
  int drawn_ = 0;
};

}  // namespace dt::app
