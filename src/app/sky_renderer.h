#pragma once
// The dusk sky behind the scene: a gradient from the warm horizon to the deep blue zenith, with a
// glow towards the sun. It is worked out per view direction, so it turns with the camera and meets
// the fog at the horizon. The colours are computed on a coarse grid of directions each frame and
// blended across the screen, which costs the software rasteriser next to nothing per pixel. The
// sky is the view's backdrop: drawn first, in place of a colour clear, and everything drawn after
// covers it.
#include <string>

#include "app/shader_program.h"
#include "engine/render_view.h"

namespace dt::app {

/// The sky's colour seen along unit direction `dir`, with the sun towards unit `towardsSun`.
Vec3 skyColor(Vec3 dir, Vec3 towardsSun);

class SkyRenderer {
 public:
  SkyRenderer() = default;
  ~SkyRenderer();
  SkyRenderer(const SkyRenderer&) = delete;
  SkyRenderer& operator=(const SkyRenderer&) = delete;

  bool init(std::string& error);
  /// Paints the whole viewport; tests and writes no depth, so it goes before the view's solids.
  void draw(const RenderView& view, Vec3 towardsSun);

 private:
  ShaderProgram program_;
  GLuint vertexArray_ = 0;
  GLuint vertices_ = 0;
  GLuint indices_ = 0;
  GLsizei indexCount_ = 0;
};

}  // namespace dt::app
