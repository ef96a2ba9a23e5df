#include "app/model_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/shadow_map.h"
#include "app/texture_cache.h"
#include "engine/model_detail.h"
#include "engine/render_view.h"
#include "platform/entity.h"
#include "platform/model.h"

namespace dt::app {

namespace {

// The vertices come placed in the world (engine/placed_vertices.h): lighting as the shapes have
// it, a sun worked out per corner, and the fog too (lit_shader.cpp): no face of a model is longer
// than a building's wall.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTint;
flat out vec4 vTint;
void main() {
  vTint = aTint;
  lightCorner(normalize(aNormal), vec4(aPosition, 1.0), aUv);
}
)";

const char* kFragment = R"(
flat in vec4 vTint;
uniform vec3 uEmissive;
void main() { fragColor = shade(uColor * texture(uTexture, vUv) * vTint, uEmissive); }
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * vec4(aPosition, 1.0); }
)";

// After this many triangles of the view have been handed over, the driver is told to start on
// them: a software rasteriser then fills what is drawn so far while the rest is still being sent,
// instead of waiting for the whole frame. A GPU takes the hint as a flush of its command queue.
// The first piece is smaller: the view's first draw waits for the sun's map to be filled, and
// the rasteriser stands idle until that piece is handed over.
constexpr int kTrianglesPerFlush = 6000;
constexpr int kTrianglesBeforeFirstFlush = 1000;

}  // namespace

ModelPass::~ModelPass() {
  if (stream_) glDeleteBuffers(1, &stream_);
}

bool ModelPass::init(std::string& error) {
  if (!program_.build("#define CORNER_FOG 1\n", kVertex, kFragment, error) ||
      !depthProgram_.build(kDepthVertex, kDepthFragmentGlsl, error)) {
    return false;
  }
  glGenBuffers(1, &stream_);
  models_.setStream(stream_);
  for (const bool shadows : {true, false}) {
    program_.get(shadows).use();
    glUniform1i(program_.get(shadows).uniform("uTexture"), 0);
  }
  return true;
}

void ModelPass::addCopy(GpuModel& model, int node, bool seeThrough, float distance, Passes passes,
                        const Copy& copy) {
  Group& group = groups_[{&model, node, seeThrough}];
  group.model = &model;
  group.node = node;
  group.seeThrough = seeThrough;
  group.nearest = std::min(group.nearest, distance);
  group.copies[passes].push_back(copy);
}

namespace {

/// How much a matrix enlarges a sphere at most: its longest column of the upper 3x3.
float largestScale(const Mat4& m) {
  float most = 0;
  for (int c = 0; c < 3; ++c) {
    most = std::max(most, length(Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}));
  }
  return most;
}

// A skinned mesh's sphere is round its origin, as far out as its farthest vertex at rest and a
// quarter again: a clip swings an arm forward or lays the body down about the root, which stays
// near the origin, so no pose reaches past it.
constexpr float kPosedSlack = 1.25f;

}  // namespace

void ModelPass::collect(const ModelRenderer& renderer, const Sight& sight, bool seeThrough) {
  GpuModel* gpu = models_.get(renderer.model.name);
  if (!gpu) return;
  const ModelAsset& asset = *gpu->asset;
  const Transform& t = renderer.entity().transform();
  const Mat4 place = poseMatrix(t.position(), t.rotation(), t.lossyScale());
  const float distance = length(t.position() - sight.view->eye);
  const bool far = showsFar(distance, sight.viewHeight, sight.view->fieldOfView);
  const bool casts = renderer.castShadows && !seeThrough && sight.sun.has_value();
  Copy copy;
  packTint(renderer.tint, copy.tint);
  bool posed = false;
  // One palette per skin a copy uses, shared by a node and its far twin.
  int paletteSkin = -1, paletteAt = 0;
  for (std::size_t n = 0; n < asset.nodes.size(); ++n) {
    const ModelNode& node = asset.nodes[n];
    if (node.mesh < 0 || gpu->isTwin[n]) continue;
    const GpuModelMesh& bounds = gpu->meshes[static_cast<std::size_t>(node.mesh)];
    const bool skinned = node.skin >= 0;
    if (!posed) {
      poseNodes(asset, renderer.current, renderer.previous, renderer.blend, scratch_,
                renderer.nodeTurns);
      posed = true;
    }
    const Mat4 carry = skinned ? place : place * scratch_.nodes[n];
    const Vec3 centre = projectPoint(carry, skinned ? Vec3{} : bounds.centre);
    const float radius =
        largestScale(carry) * (skinned ? bounds.reach * kPosedSlack : bounds.radius);
    const bool inView = reachesInto(sight.volume, centre, radius);
    const bool inSun = casts && reachesInto(*sight.sun, centre, radius);
    if (!inView && !inSun) continue;
    if (skinned) {
      if (node.skin != paletteSkin) {
        skinPalette(asset.skins[static_cast<std::size_t>(node.skin)], scratch_.nodes, palette_);
        paletteSkin = node.skin;
        paletteAt = static_cast<int>(matrices_.size());
        for (const Mat4& m : palette_) matrices_.push_back(place * m);
      }
      copy.matrices = paletteAt;
    }
    const int twin = gpu->farTwin[n];
    const int shown = far && twin >= 0 ? twin : static_cast<int>(n);
    const int shadow = twin >= 0 ? twin : static_cast<int>(n);
    // A rigid node is carried by its own node's matrix, a twin by the twin's.
    auto forNode = [&](int at) {
      if (!skinned) {
        copy.matrices = static_cast<int>(matrices_.size());
        matrices_.push_back(place * scratch_.nodes[static_cast<std::size_t>(at)]);
      }
      return copy;
    };
    if (inView && inSun && shown == shadow) {
      addCopy(*gpu, shown, seeThrough, distance, kBoth, forNode(shown));
      continue;
    }
    if (inView) addCopy(*gpu, shown, seeThrough, distance, kViewOnly, forNode(shown));
    if (inSun) addCopy(*gpu, shadow, seeThrough, distance, kSunOnly, forNode(shadow));
  }
}

void ModelPass::place() {
  std::size_t total = 0;
  for (auto& [key, group] : groups_) {
    const ModelNode& node = group.model->asset->nodes[static_cast<std::size_t>(group.node)];
    const int perCopy = group.model->meshes[static_cast<std::size_t>(node.mesh)].vertexCount;
    group.firstVertex = static_cast<int>(total);
    total += static_cast<std::size_t>(perCopy) *
             static_cast<std::size_t>(group.count(kViewOnly) + group.count(kBoth) +
                                      group.count(kSunOnly));
  }
  vertices_.resize(total);
  for (auto& [key, group] : groups_) {
    const ModelAsset& asset = *group.model->asset;
    const ModelNode& node = asset.nodes[static_cast<std::size_t>(group.node)];
    const ModelMesh& mesh = asset.meshes[static_cast<std::size_t>(node.mesh)];
    const bool skinned = node.skin >= 0;
    const std::size_t joints =
        skinned ? asset.skins[static_cast<std::size_t>(node.skin)].joints.size() : 1;
    PlacedVertex* out = vertices_.data() + group.firstVertex;
    for (const std::vector<Copy>& run : group.copies) {
      for (const Copy& copy : run) {
        const std::span<const Mat4> matrices(matrices_.data() + copy.matrices, joints);
        for (const ModelPrimitive& p : mesh.primitives) {
          placeVertices(p.vertices, matrices, skinned, copy.tint, out);
          out += p.vertices.size();
        }
      }
    }
    const int view = group.count(kViewOnly) + group.count(kBoth);
    const int sun = group.count(kBoth) + group.count(kSunOnly);
    models_.reserveCopies(*group.model, node.mesh, std::max(view, sun));
  }
  glBindBuffer(GL_ARRAY_BUFFER, stream_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(PlacedVertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ModelPass::prepare(const RenderView& view, float viewHeight,
                        const std::optional<ViewVolume>& sun,
                        const std::vector<const ModelRenderer*>& solid,
                        const std::vector<const ModelRenderer*>& seeThrough) {
  for (auto& [key, group] : groups_) {
    for (std::vector<Copy>& run : group.copies) run.clear();
    group.nearest = std::numeric_limits<float>::max();
  }
  matrices_.clear();
  // Solid copies nearest first, so that what they hide fails the depth test early; see-through
  // ones farthest first, so that each blends over what lies behind it.
  auto byDistance = [&](const std::vector<const ModelRenderer*>& list, bool nearFirst) {
    std::vector<std::pair<float, const ModelRenderer*>> sorted;
    sorted.reserve(list.size());
    for (const ModelRenderer* m : list) {
      sorted.emplace_back(lengthSquared(m->entity().transform().position() - view.eye), m);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [nearFirst](const auto& a, const auto& b) {
      return nearFirst ? a.first < b.first : a.first > b.first;
    });
    return sorted;
  };
  const Sight sight{&view, viewHeight, viewVolume(view.viewProjection), sun};
  for (const auto& [d, m] : byDistance(solid, true)) collect(*m, sight, false);
  for (const auto& [d, m] : byDistance(seeThrough, false)) collect(*m, sight, true);
  order_.clear();
  for (auto& [key, group] : groups_) order_.push_back(&group);
  std::stable_sort(order_.begin(), order_.end(),
                   [](const Group* a, const Group* b) { return a->nearest < b->nearest; });
  place();
}

void ModelPass::drawRun(const Group& group, int first, int count, const ShaderProgram* lit) {
  if (count <= 0) return;
  const ModelAsset& asset = *group.model->asset;
  const ModelNode& node = asset.nodes[static_cast<std::size_t>(group.node)];
  const GpuModelMesh& mesh = group.model->meshes[static_cast<std::size_t>(node.mesh)];
  const GLint base = group.firstVertex + first * mesh.vertexCount;
  for (const GpuPrimitive& p : mesh.primitives) {
    if (lit) {
      const ModelMaterial* mat =
          p.material >= 0 ? &asset.materials[static_cast<std::size_t>(p.material)] : nullptr;
      const Color color = mat ? mat->baseColor : Color{1, 1, 1, 1};
      const Color glow = mat ? mat->emissive : Color{0, 0, 0, 1};
      glUniform4f(lit->uniform("uColor"), color.r, color.g, color.b, color.a);
      glUniform3f(lit->uniform("uEmissive"), glow.r, glow.g, glow.b);
      const GLuint texture = mat && mat->image >= 0
                                 ? group.model->textures[static_cast<std::size_t>(mat->image)]
                                 : textures_.white();
      glBindTexture(GL_TEXTURE_2D, texture);
    }
    glBindVertexArray(p.vertexArray);
    glDrawElementsBaseVertex(GL_TRIANGLES, p.indexCount * count, GL_UNSIGNED_INT, nullptr, base);
    if (lit) ++drawCalls_;
  }
}

void ModelPass::drawShadowCasters(const Mat4& lightViewProjection) {
  depthProgram_.use();
  glUniformMatrix4fv(depthProgram_.uniform("uLightViewProjection"), 1, GL_FALSE,
                     lightViewProjection.m.data());
  glFrontFace(GL_CW);
  for (const Group* group : order_) {
    if (group->seeThrough) continue;
    drawRun(*group, group->count(kViewOnly), group->count(kBoth) + group->count(kSunOnly), nullptr);
  }
}

void ModelPass::drawView(bool seeThrough, bool shadows) {
  const ShaderProgram& program = program_.get(shadows);
  program.use();
  glActiveTexture(GL_TEXTURE0);
  glFrontFace(GL_CW);
  int sinceFlush = 0;
  int flushAt = kTrianglesBeforeFirstFlush;
  for (const Group* group : order_) {
    if (group->seeThrough != seeThrough) continue;
    const int count = group->count(kViewOnly) + group->count(kBoth);
    if (count == 0) continue;
    drawRun(*group, 0, count, &program);
    copies_ += count;
    const ModelAsset& asset = *group->model->asset;
    const int mesh = asset.nodes[static_cast<std::size_t>(group->node)].mesh;
    for (const GpuPrimitive& p : group->model->meshes[static_cast<std::size_t>(mesh)].primitives) {
      sinceFlush += p.indexCount / 3 * count;
    }
    if (sinceFlush >= flushAt) {
      glFlush();
      sinceFlush = 0;
      flushAt = kTrianglesPerFlush;
    }
  }
}

void ModelPass::drawSolid(bool shadows) { drawView(false, shadows); }

void ModelPass::drawSeeThrough(bool shadows) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawView(true, shadows);
  glDepthMask(GL_TRUE);
}

}  // namespace dt::app
