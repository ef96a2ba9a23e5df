#pragma once
// The sun's shadows: the scene's depth seen from the sun into a depth texture, over a square of
// ground around what the camera looks at, and the GLSL that the scene's shaders use to ask how
// much of the sun reaches a point (a filtered tap, so edges are soft rather than stepped).
#include <string>

#include "app/gl.h"
#include "app/shader_program.h"
#include "engine/mat4.h"
#include "engine/render_view.h"

namespace dt::app {

/// GLSL for the lit shaders, both built with `#define SHADOWS` for the sun's shadows or without
/// it for none (and no cost). Vertex stage: `void passSunPlace(vec4 world)`, for each corner.
/// Fragment stage: `float sunlight()`, 1 in the open, 0 in shadow, for the pixel. With shadows
/// they use uLightViewProjection and uShadowMap (texture unit 2).
extern const char* const kSunVertexGlsl;
extern const char* const kSunFragmentGlsl;
/// A whole fragment shader that writes nothing but depth, for the passes into the map.
extern const char* const kDepthFragmentGlsl;

class ShadowMap {
 public:
  static constexpr int kSize = 1024;           ///< Texels a side.
  static constexpr float kHalfExtent = 22.0f;  ///< Metres covered each way from the focus.

  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  bool init(std::string& error);
  /// Works out the sun's view for this frame's camera view.
  void aim(const RenderView& view, Vec3 lightDirection);
  /// Binds the depth target, for the sun's view aim() worked out.
  void begin();
  /// Back to the framebuffer that was bound before begin().
  void end();
  const Mat4& lightViewProjection() const { return lightViewProjection_; }
  /// Binds the depth texture to unit 2 and sets the sampling uniforms of a program in use, one
  /// built with shadows.
  void bindForSampling(const ShaderProgram& program) const;

 private:
  GLuint framebuffer_ = 0;
  GLuint depth_ = 0;
  GLint previousFramebuffer_ = 0;
  GLint previousViewport_[4] = {0, 0, 0, 0};
  Mat4 lightViewProjection_;
};

}  // namespace dt::app
