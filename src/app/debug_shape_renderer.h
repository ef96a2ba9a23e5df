#pragma once
// The debug view's shapes over the 3D scene, before the UI: lines and wire spheres in their own
// colours, unlit and unfogged. Where the scene hides them they still show, faintly, so that an
// NPC's sight line behind a wall can be followed; where nothing is in the way they are drawn at
// full strength. The segments come from engine/debug_shape_geometry.h.
#include <string>

#include "app/shader_program.h"
#include "engine/render_view.h"
#include "platform/debug_draw.h"

namespace dt::app {

class DebugShapeRenderer {
 public:
  DebugShapeRenderer() = default;
  ~DebugShapeRenderer();
  DebugShapeRenderer(const DebugShapeRenderer&) = delete;
  DebugShapeRenderer& operator=(const DebugShapeRenderer&) = delete;

  bool init(std::string& error);
  /// Draws `shapes` seen through `view` into the current framebuffer, tested against the depth
  /// the scene left there; writes no depth.
  void draw(const DebugShapes& shapes, const RenderView& view);

 private:
  void pass(const RenderView& view, float alpha, bool depthTested, GLsizei vertexCount) const;

  ShaderProgram program_;
  GLuint vertexArray_ = 0;
  GLuint vertices_ = 0;
};

}  // namespace dt::app
