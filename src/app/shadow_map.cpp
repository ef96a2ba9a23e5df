#include "app/shadow_map.h"

#include <cmath>

namespace dt::app {

// The sun's view is orthographic, so a point's place in the map is an affine function of its
// world place: worked out per corner, it interpolates to exactly the per-pixel value.
const char* const kSunVertexGlsl = R"(
#ifdef SHADOWS
uniform mat4 uLightViewProjection;
out vec3 vSun;
void passSunPlace(vec4 world) { vSun = (uLightViewProjection * world).xyz * 0.5 + 0.5; }
#else
void passSunPlace(vec4 world) {}
#endif
)";

// One tap of the map with linear filtering: the driver compares the four texels round the point
// and blends the four answers, so a shadow's edge fades over a texel (4 cm) rather than stepping.
// Four such taps half a texel apart widened the fade to two texels but cost a sixth of the frame
// on a software rasteriser, for an edge that looks much the same at the view's distances. The map
// has one level, so the tap names it: a software rasteriser then skips working out a level of
// detail from the pixel's neighbours, for the same answer.
const char* const kSunFragmentGlsl = R"(
#ifdef SHADOWS
in vec3 vSun;
uniform sampler2DShadow uShadowMap;
float sunlight() {
  vec3 c = vSun;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  return textureLod(uShadowMap, vec3(c.xy, c.z - 0.0015), 0.0);
}
#else
float sunlight() { return 1.0; }
#endif
)";

const char* const kDepthFragmentGlsl = "#version 330 core\nvoid main() {}\n";

namespace {

constexpr float kDepthRange = 60.0f;  ///< Metres along the sun's rays the map holds.

/// World to the sun's eye space: x right, y up, z along the light, as the camera's view is.
Mat4 sunView(Vec3 focus, Vec3 direction) {
  const Vec3 forward = normalized(direction);
  const Vec3 helper = std::fabs(forward.y) > 0.95f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  const Vec3 right = normalized(cross(helper, forward));
  const Vec3 up = cross(forward, right);
  return lookFrom(focus - forward * (kDepthRange * 0.5f), right, up, forward);
}

Mat4 orthographic(float halfExtent, float depth) {
  Mat4 p;
  p.at(0, 0) = 1 / halfExtent;
  p.at(1, 1) = 1 / halfExtent;
  p.at(2, 2) = 2 / depth;
  p.at(2, 3) = -1;
  return p;
}

}  // namespace

ShadowMap::~ShadowMap() {
  if (depth_) glDeleteTextures(1, &depth_);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
}

bool ShadowMap::init(std::string& error) {
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) error = "the shadow map's depth target is refused by the driver";
  return complete;
}

void ShadowMap::aim(const RenderView& view, Vec3 lightDirection) {
  // The square of ground the camera mostly sees: ahead of the eye, on the ground.
  Vec3 focus = view.eye + view.forward * (kHalfExtent * 0.6f);
  focus.y = 0;
  Mat4 sun = sunView(focus, lightDirection);
  // Snap the focus to whole texels of the sun's view, so that edges do not crawl as it moves.
  const float texel = 2 * kHalfExtent / static_cast<float>(kSize);
  sun.at(0, 3) = std::floor(sun.at(0, 3) / texel) * texel;
  sun.at(1, 3) = std::floor(sun.at(1, 3) / texel) * texel;
  lightViewProjection_ = orthographic(kHalfExtent, kDepthRange) * sun;
}

void ShadowMap::begin() {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer_);
  glGetIntegerv(GL_VIEWPORT, previousViewport_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, kSize, kSize);
  glDisable(GL_SCISSOR_TEST);
  glClearDepth(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // Back faces only: a surface does not shadow itself, and thin parts still cast.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
}

void ShadowMap::end() {
  glCullFace(GL_BACK);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
  glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
             previousViewport_[3]);
}

void ShadowMap::bindForSampling(const ShaderProgram& program) const {
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(program.uniform("uShadowMap"), 2);
  glUniformMatrix4fv(program.uniform("uLightViewProjection"), 1, GL_FALSE,
                     lightViewProjection_.m.data());
}

}  // namespace dt::app
