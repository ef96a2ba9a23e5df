#include "app/model_pass.h"

#include <algorithm>

#include "app/lit_shader.h"
#include "app/shadow_map.h"
#include "app/texture_cache.h"
#include "platform/entity.h"
#include "platform/model.h"

namespace dt::app {

namespace {

// Per copy, in the buffer texture: its place (4 texels, the columns of a matrix), its tint (1),
// then for a skinned mesh each joint's palette matrix (4 each). A rigid mesh has its node's
// matrix folded into the place. Lighting as the shapes have it: a sun worked out per corner.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform samplerBuffer uCopies;
uniform int uStride;
uniform int uJoints;
flat out vec4 vTint;
#ifdef DEPTH_ONLY
uniform mat4 uLightViewProjection;
#endif
mat4 fetchMatrix(int at) {
  return mat4(texelFetch(uCopies, at), texelFetch(uCopies, at + 1), texelFetch(uCopies, at + 2),
              texelFetch(uCopies, at + 3));
}
void main() {
  int base = gl_InstanceID * uStride;
  mat4 place = fetchMatrix(base);
  vTint = texelFetch(uCopies, base + 4);
  if (uJoints > 0) {
    int bones = base + 5;
    // Most vertices follow one bone: the other three are fetched only when they weigh.
    mat4 skin = aWeights.x * fetchMatrix(bones + 4 * int(aJoints.x));
    if (aWeights.y > 0.0) skin += aWeights.y * fetchMatrix(bones + 4 * int(aJoints.y));
    if (aWeights.z > 0.0) skin += aWeights.z * fetchMatrix(bones + 4 * int(aJoints.z));
    if (aWeights.w > 0.0) skin += aWeights.w * fetchMatrix(bones + 4 * int(aJoints.w));
    place = place * skin;
  }
  vec4 world = place * vec4(aPosition, 1.0);
#ifdef DEPTH_ONLY
  gl_Position = uLightViewProjection * world;
#else
  lightCorner(normalize(mat3(place) * aNormal), world, aUv);
#endif
}
)";

const char* kFragment = R"(
flat in vec4 vTint;
uniform vec3 uEmissive;
void main() { fragColor = shade(uColor * texture(uTexture, vUv) * vTint, uEmissive); }
)";

void putMatrix(std::vector<float>& out, const Mat4& m) {
  out.insert(out.end(), m.m.begin(), m.m.end());
}

}  // namespace

ModelPass::~ModelPass() {
  if (instanceTexture_) glDeleteTextures(1, &instanceTexture_);
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

bool ModelPass::init(std::string& error) {
  // The depth variant lights nothing, so it needs none of the shared lighting.
  const std::string depthVertex =
      std::string("#version 330 core\n#define DEPTH_ONLY 1\n") + kVertex;
  if (!program_.build("", kVertex, kFragment, error) ||
      !depthProgram_.build(depthVertex.c_str(), kDepthFragmentGlsl, error)) {
    return false;
  }
  glGenBuffers(1, &instanceBuffer_);
  glGenTextures(1, &instanceTexture_);
  glBindBuffer(GL_TEXTURE_BUFFER, instanceBuffer_);
  glBufferData(GL_TEXTURE_BUFFER, 16, nullptr, GL_STREAM_DRAW);
  glBindTexture(GL_TEXTURE_BUFFER, instanceTexture_);
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, instanceBuffer_);
  glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels_);
  for (const ShaderProgram* p : std::initializer_list<const ShaderProgram*>{
           &program_.get(true), &program_.get(false), &depthProgram_}) {
    p->use();
    glUniform1i(p->uniform("uCopies"), 1);
    glUniform1i(p->uniform("uTexture"), 0);
  }
  return true;
}

void ModelPass::collect(const ModelRenderer& renderer, bool seeThrough) {
  const GpuModel* gpu = models_.get(renderer.model.name);
  if (!gpu) return;
  const ModelAsset& asset = *gpu->asset;
  poseNodes(asset, renderer.current, renderer.previous, renderer.blend, scratch_,
            renderer.nodeTurns);
  const Transform& t = renderer.entity().transform();
  const Mat4 place = poseMatrix(t.position(), t.rotation(), t.lossyScale());
  const Color tint = renderer.tint;
  for (std::size_t n = 0; n < asset.nodes.size(); ++n) {
    const ModelNode& node = asset.nodes[n];
    if (node.mesh < 0) continue;
    Group& group = groups_[{gpu, static_cast<int>(n), renderer.castShadows, seeThrough}];
    group.model = gpu;
    group.node = static_cast<int>(n);
    group.castsShadows = renderer.castShadows && !seeThrough;
    group.seeThrough = seeThrough;
    if (node.skin >= 0) {
      const ModelSkin& skin = asset.skins[static_cast<std::size_t>(node.skin)];
      group.joints = static_cast<int>(skin.joints.size());
      skinPalette(skin, scratch_.nodes, palette_);
      putMatrix(group.texels, place);
    } else {
      putMatrix(group.texels, place * scratch_.nodes[n]);
    }
    group.texels.insert(group.texels.end(), {tint.r, tint.g, tint.b, tint.a});
    if (node.skin >= 0) {
      for (const Mat4& m : palette_) putMatrix(group.texels, m);
    }
    ++group.count;
  }
}

void ModelPass::drawGroup(const Group& group, const ShaderProgram& program) {
  const ModelAsset& asset = *group.model->asset;
  const int stride = 5 + 4 * group.joints;
  const int perBatch = std::max(1, maxTexels_ / stride);
  glUniform1i(program.uniform("uStride"), stride);
  glUniform1i(program.uniform("uJoints"), group.joints);
  const auto& primitives = group.model->meshes[static_cast<std::size_t>(
      asset.nodes[static_cast<std::size_t>(group.node)].mesh)];
  for (int first = 0; first < group.count; first += perBatch) {
    const int count = std::min(perBatch, group.count - first);
    glBindBuffer(GL_TEXTURE_BUFFER, instanceBuffer_);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(count) * stride * 16,
                 group.texels.data() +
                     static_cast<std::size_t>(first) * static_cast<std::size_t>(stride) * 4,
                 GL_STREAM_DRAW);
    for (const GpuPrimitive& p : primitives) {
      const ModelMaterial* mat =
          p.material >= 0 ? &asset.materials[static_cast<std::size_t>(p.material)] : nullptr;
      const Color color = mat ? mat->baseColor : Color{1, 1, 1, 1};
      const Color glow = mat ? mat->emissive : Color{0, 0, 0, 1};
      glUniform4f(program.uniform("uColor"), color.r, color.g, color.b, color.a);
      glUniform3f(program.uniform("uEmissive"), glow.r, glow.g, glow.b);
      const GLuint texture = mat && mat->image >= 0
                                 ? group.model->textures[static_cast<std::size_t>(mat->image)]
                                 : textures_.white();
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture);
      glBindVertexArray(p.vertexArray);
      glDrawElementsInstanced(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, nullptr, count);
      ++drawCalls_;
    }
    copies_ += count;
  }
}

void ModelPass::prepare(const std::vector<const ModelRenderer*>& solid,
                        const std::vector<const ModelRenderer*>& seeThrough) {
  for (auto& [key, group] : groups_) {
    group.texels.clear();
    group.count = 0;
  }
  for (const ModelRenderer* m : solid) collect(*m, false);
  for (const ModelRenderer* m : seeThrough) collect(*m, true);
}

void ModelPass::drawGroups(const ShaderProgram& program, bool (*wanted)(const Group&)) {
  program.use();
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_BUFFER, instanceTexture_);
  glActiveTexture(GL_TEXTURE0);
  glFrontFace(GL_CW);
  for (const auto& [key, group] : groups_) {
    if (group.count > 0 && wanted(group)) drawGroup(group, program);
  }
}

void ModelPass::drawShadowCasters(const Mat4& lightViewProjection) {
  depthProgram_.use();
  glUniformMatrix4fv(depthProgram_.uniform("uLightViewProjection"), 1, GL_FALSE,
                     lightViewProjection.m.data());
  drawGroups(depthProgram_, [](const Group& g) { return g.castsShadows; });
}

void ModelPass::drawSolid(bool shadows) {
  drawGroups(program_.get(shadows), [](const Group& g) { return !g.seeThrough; });
}

void ModelPass::drawSeeThrough(bool shadows) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawGroups(program_.get(shadows), [](const Group& g) { return g.seeThrough; });
  glDepthMask(GL_TRUE);
}

}  // namespace dt::app
