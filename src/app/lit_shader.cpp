#include "app/lit_shader.h"

#include "app/dusk_palette.h"
#include "app/scene_lighting.h"
#include "app/shadow_map.h"
#include "engine/render_view.h"

namespace dt::app {

// Faces are flat and the light is a sun, so lighting worked out once per corner is exactly what
// per-pixel lighting would give; only the fog and the shadow have to be per pixel, and the fog
// needs no square root. Built with CORNER_FOG, the fog too is worked out per corner: the fog
// grows slowly (its second derivative along any line is at most 2 * density^2, 0.00065 per m^2),
// so across an edge of L metres the blend between corners strays from the true fog by at most
// density^2 * L^2 / 4: under 0.02 for an edge of kCornerFogLongestEdge (the diagonal of a
// building's 10 m wall), a colour step or two of 255. Only meshes with no longer edges may use it.
const char* const kLitVertexGlsl = R"(
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uGroundBounce;
uniform vec3 uEye;
uniform float uFogScale;
#ifdef CORNER_FOG
out float vFog;
#else
out vec3 vWorld;
#endif
flat out vec3 vAmbient;
flat out vec3 vKey;
out vec2 vUv;
float fogAt(vec3 world) {
  vec3 toEye = world - uEye;
  return 1.0 - exp2(-dot(toEye, toEye) * uFogScale);
}
void lightCorner(vec3 n, vec4 world, vec2 uv) {
  float key = max(dot(n, -uLightDirection), 0.0);
  float skyward = mix(uGroundBounce, 1.0, n.y * 0.5 + 0.5);
  vAmbient = uAmbient * skyward;
  vKey = uLightColor * key;
#ifdef CORNER_FOG
  vFog = fogAt(world.xyz);
#else
  vWorld = world.xyz;
#endif
  vUv = uv;
  passSunPlace(world);
  gl_Position = uViewProjection * world;
}
)";

const char* const kLitFragmentGlsl = R"(
#ifdef CORNER_FOG
in float vFog;
#else
in vec3 vWorld;
uniform vec3 uEye;
uniform float uFogScale;
#endif
flat in vec3 vAmbient;
flat in vec3 vKey;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
out vec4 fragColor;
vec4 shade(vec4 base, vec3 glow) {
#ifdef CORNER_FOG
  float fog = vFog;
#else
  vec3 toEye = vWorld - uEye;
  float fog = 1.0 - exp2(-dot(toEye, toEye) * uFogScale);
#endif
  vec3 light = vAmbient + vKey * sunlight();
  return vec4(mix(base.rgb * light + glow, uFogColor, fog), base.a);
}
)";

bool LitProgram::build(const std::string& defines, const char* vertexBody, const char* fragmentBody,
                       std::string& error) {
  for (const bool shadows : {true, false}) {
    const std::string header =
        "#version 330 core\n" + defines + (shadows ? "#define SHADOWS 1\n" : "");
    const std::string vertex = header + kSunVertexGlsl + kLitVertexGlsl + vertexBody;
    const std::string fragment = header + kSunFragmentGlsl + kLitFragmentGlsl + fragmentBody;
    if (!(shadows ? shadowed_ : unshadowed_).build(vertex.c_str(), fragment.c_str(), error)) {
      return false;
    }
  }
  return true;
}

namespace {

void setVec3(GLint location, Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }

}  // namespace

void setLitFrameUniforms(const ShaderProgram& program, const RenderView& view,
                         const SceneLighting& light) {
  program.use();
  glUniformMatrix4fv(program.uniform("uViewProjection"), 1, GL_FALSE, view.viewProjection.m.data());
  setVec3(program.uniform("uLightDirection"), light.direction);
  setVec3(program.uniform("uLightColor"), light.color);
  setVec3(program.uniform("uAmbient"), light.ambient);
  glUniform1f(program.uniform("uGroundBounce"), kGroundBounce);
  setVec3(program.uniform("uEye"), view.eye);
  setVec3(program.uniform("uFogColor"), kSkyHorizon);
  // exp(-(d * density)^2) written as exp2(-d^2 * scale).
  glUniform1f(program.uniform("uFogScale"), kFogDensity * kFogDensity * 1.44269504f);
  glUniform1i(program.uniform("uTexture"), 0);
}

}  // namespace dt::app
