#pragma once
// What every lit pass of the 3D view shares: the GLSL that lights a corner under the sun and the
// sky, the GLSL that fogs and shadows a pixel, and the frame's uniforms both read. The shapes and
// the models differ only in where a corner comes from and what colours a pixel.
#include <string>

#include "app/shader_program.h"

namespace dt {
struct RenderView;
}

namespace dt::app {

struct SceneLighting;

/// A mesh may take its fog per corner (built with `#define CORNER_FOG`, lit_shader.cpp) when
/// none of its triangles' edges is longer than this, in metres in the world.
inline constexpr float kCornerFogLongestEdge = 15.0f;

/// Vertex stage: `void lightCorner(vec3 normal, vec4 world, vec2 uv)` writes the corner's
/// ambient and key light, its world place and uv, and gl_Position.
extern const char* const kLitVertexGlsl;
/// Fragment stage: the corner's outputs as inputs, `uColor`, `uTexture`, `fragColor`, and
/// `vec4 shade(vec4 base, vec3 glow)`: the base colour lit, shadowed and fogged, plus the glow.
extern const char* const kLitFragmentGlsl;

/// A lit program built twice, with the sun's shadows and without them, so that with shadows
/// switched off not a single pixel pays for them.
class LitProgram {
 public:
  /// Builds both from the body of each stage (each with its own main), after the version line,
  /// `defines` (whole `#define` lines, or nothing) and the shared part of that stage.
  bool build(const std::string& defines, const char* vertexBody, const char* fragmentBody,
             std::string& error);
  const ShaderProgram& get(bool shadows) const { return shadows ? shadowed_ : unshadowed_; }

 private:
  ShaderProgram shadowed_;
  ShaderProgram unshadowed_;
};

/// Sets the frame's view, light and fog on a lit program, and leaves it in use.
void setLitFrameUniforms(const ShaderProgram& program, const RenderView& view,
                         const SceneLighting& light);

}  // namespace dt::app
