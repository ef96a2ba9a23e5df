#include "app/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/lit_shader.h"
#include "app/scene_lighting.h"
#include "engine/mat4.h"
#include "engine/render_view.h"
#include "engine/view_volume.h"
#include "platform/entity.h"
#include "platform/mesh.h"
#include "platform/model.h"
#include "platform/world.h"

namespace dt::app {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
void main() { lightCorner(normalize(uNormalMatrix * aNormal), uModel * vec4(aPosition, 1.0), aUv); }
)";

const char* kFragment = R"(
void main() {
#ifdef TEXTURED
  vec4 base = uColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
#else
  vec4 base = uColor;
#endif
  fragColor = shade(base, vec3(0.0));
}
)";

// Depth from the sun, for the shadow map.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

}  // namespace

bool SceneRenderer::init(std::string& error) {
  for (const int cornerFog : {0, 1}) {
    const std::string fog = cornerFog ? "#define CORNER_FOG 1\n" : "";
    if (!plain_[cornerFog].build(fog, kVertex, kFragment, error) ||
        !textured_[cornerFog].build(fog + "#define TEXTURED 1\n", kVertex, kFragment, error)) {
      return false;
    }
  }
  return depth_.build(kDepthVertex, kDepthFragmentGlsl, error) && sky_.init(error) &&
         models_.init(error) && shadow_.init(error);
}

void SceneRenderer::drawShape(const MeshRenderer& mesh) {
  const GLuint texture = textures_.get(mesh.texture.name);
  const Transform& t = mesh.entity().transform();
  const Vec3 scale = t.lossyScale();
  const GpuMesh& gpu = meshes_.get(mesh.shape, mesh.size);
  const float stretch = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  const int cornerFog = gpu.longestEdge * stretch <= kCornerFogLongestEdge ? 1 : 0;
  const ShaderProgram& program = (texture ? textured_ : plain_)[cornerFog].get(shadows_);
  program.use();
  const Mat4 pose = poseMatrix(t.position(), t.rotation(), scale);
  const auto normals = normalMatrix(t.rotation(), scale);
  glUniformMatrix4fv(program.uniform("uModel"), 1, GL_FALSE, pose.m.data());
  glUniformMatrix3fv(program.uniform("uNormalMatrix"), 1, GL_FALSE, normals.data());
  glUniform4f(program.uniform("uColor"), mesh.color.r, mesh.color.g, mesh.color.b, mesh.color.a);
  if (texture) glBindTexture(GL_TEXTURE_2D, texture);
  // A mirroring scale turns the winding round.
  glFrontFace(scale.x * scale.y * scale.z < 0 ? GL_CCW : GL_CW);
  glBindVertexArray(gpu.vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, gpu.vertexCount);
  ++drawn_;
}

void SceneRenderer::drawShadowMap(const std::vector<const MeshRenderer*>& solid) {
  shadow_.begin();
  depth_.use();
  glUniformMatrix4fv(depth_.uniform("uLightViewProjection"), 1, GL_FALSE,
                     shadow_.lightViewProjection().m.data());
  for (const MeshRenderer* mesh : solid) {
    if (!mesh->castShadows) continue;
    const Transform& t = mesh->entity().transform();
    const Vec3 scale = t.lossyScale();
    const Mat4 pose = poseMatrix(t.position(), t.rotation(), scale);
    glUniformMatrix4fv(depth_.uniform("uModel"), 1, GL_FALSE, pose.m.data());
    glFrontFace(scale.x * scale.y * scale.z < 0 ? GL_CCW : GL_CW);
    const GpuMesh& gpu = meshes_.get(mesh->shape, mesh->size);
    glBindVertexArray(gpu.vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, gpu.vertexCount);
  }
  models_.drawShadowCasters(shadow_.lightViewProjection());
  glBindVertexArray(0);
  shadow_.end();
}

namespace {

constexpr Vec3 kFlashLight{0.55f, 0.4f, 0.2f};

// Moves the eye across its own view, the aim and the camera's entity staying where they are.
void shake(RenderView& view, Vec2 offset) {
  if (offset.x == 0 && offset.y == 0) return;
  view.eye = view.eye + view.right * offset.x + view.up * offset.y;
  view.view = poseMatrix({-offset.x, -offset.y, 0}, Quat::identity(), {1, 1, 1}) * view.view;
  view.viewProjection = view.projection * view.view;
}

}  // namespace

void SceneRenderer::draw(const World& world, Vec2 drawableSize, const ScreenRect& viewport,
                         const ViewNudge& nudge) {
  view_ = makeRenderView(findMainCamera(world), viewport.size);
  shake(view_, nudge.shake);
  const RenderView& view = view_;
  SceneLighting light = sceneLighting(world);
  // The flash's light: no light of its own, the whole near scene warms for a frame or two.
  light.ambient = light.ambient + kFlashLight * nudge.flash;
  // The bars, then the game's own part; GL counts rows from the bottom.
  glDisable(GL_SCISSOR_TEST);
  const bool letterboxed = viewport.size.x < drawableSize.x || viewport.size.y < drawableSize.y;
  if (letterboxed) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const GLint x = static_cast<GLint>(viewport.min.x);
  const GLint y = static_cast<GLint>(drawableSize.y - viewport.max().y);
  const auto w = static_cast<GLsizei>(viewport.size.x), h = static_cast<GLsizei>(viewport.size.y);
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glClearDepth(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // The sky first, over the whole view in place of a colour clear, and handed to the driver at
  // once: a software rasteriser fills it while the copies below are placed and the sun's pass is
  // sent, time in which it would otherwise stand idle. Painting it under the solids costs about
  // what the depth test of a sky drawn after them did.
  sky_.draw(view, -light.direction);
  glFlush();

  std::vector<const MeshRenderer*> solid, seeThrough;
  std::vector<const ModelRenderer*> solidModels, seeThroughModels;
  for (const Entity* e : world.entities()) {
    if (!e->activeInHierarchy()) continue;
    if (const MeshRenderer* mesh = e->get<MeshRenderer>(); mesh && mesh->enabled()) {
      (mesh->color.a < 1 ? seeThrough : solid).push_back(mesh);
    }
    if (const ModelRenderer* model = e->get<ModelRenderer>();
        model && model->enabled() && model->model && model->tint.a > 0) {
      (model->tint.a < 1 ? seeThroughModels : solidModels).push_back(model);
    }
  }

  // The sun's depth, into its own target, before the view's draws that sample it.
  drawn_ = 0;
  models_.resetCounts();
  if (shadows_) shadow_.aim(view, light.direction);
  const std::optional<ViewVolume> sun =
      shadows_ ? std::optional(viewVolume(shadow_.lightViewProjection())) : std::nullopt;
  models_.prepare(view, viewport.size.y, sun, solidModels, seeThroughModels);
  if (shadows_) drawShadowMap(solid);

  for (const ShaderProgram* program :
       {&plain_[0].get(shadows_), &textured_[0].get(shadows_), &plain_[1].get(shadows_),
        &textured_[1].get(shadows_), &models_.program(shadows_)}) {
    setLitFrameUniforms(*program, view, light);
    if (shadows_) shadow_.bindForSampling(*program);
  }
  glActiveTexture(GL_TEXTURE0);

  // Solid models, then solid shapes. Our triangles turn clockwise on screen when they face the
  // eye (see mesh_geometry.h: the engine's axes are left-handed and go into clip space
  // unmirrored). The models come first because the shapes hold the ground and the walls, which
  // fill the screen behind them: what a model covers then fails the depth test early instead of
  // being shaded twice, which on a software rasteriser is most of a frame's cost.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  models_.drawSolid(shadows_);
  for (const MeshRenderer* mesh : solid) drawShape(*mesh);

  // See-through shapes over both, in scene order.
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const MeshRenderer* mesh : seeThrough) drawShape(*mesh);
  models_.drawSeeThrough(shadows_);

  glBindVertexArray(0);
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace dt::app
