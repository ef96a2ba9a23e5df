#include "app/model_pass.h"

#include <algorithm>

#include "app/texture_cache.h"
#include "platform/entity.h"
#include "platform/model.h"

namespace dt::app {

namespace {

// Per copy, in the buffer texture: its place (4 texels, the columns of a matrix), its tint (1),
// then for a skinned mesh each joint's palette matrix (4 each). A rigid mesh has its node's
// matrix folded into the place. Lighting as the shapes have it: a sun worked out per corner.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform samplerBuffer uCopies;
uniform int uStride;
uniform int uJoints;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uGroundBounce;
out vec3 vWorld;
flat out vec3 vLight;
out vec2 vUv;
flat out vec4 vTint;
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
    place = place * (aWeights.x * fetchMatrix(bones + 4 * int(aJoints.x)) +
                     aWeights.y * fetchMatrix(bones + 4 * int(aJoints.y)) +
                     aWeights.z * fetchMatrix(bones + 4 * int(aJoints.z)) +
                     aWeights.w * fetchMatrix(bones + 4 * int(aJoints.w)));
  }
  vec4 world = place * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(place) * aNormal);
  float key = max(dot(n, -uLightDirection), 0.0);
  float skyward = mix(uGroundBounce, 1.0, n.y * 0.5 + 0.5);
  vLight = uAmbient * skyward + uLightColor * key;
  vWorld = world.xyz;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vWorld;
flat in vec3 vLight;
in vec2 vUv;
flat in vec4 vTint;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform sampler2D uTexture;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogScale;
out vec4 fragColor;
void main() {
  vec4 base = uColor * texture(uTexture, vUv) * vTint;
  vec3 toEye = vWorld - uEye;
  float fog = 1.0 - exp2(-dot(toEye, toEye) * uFogScale);
  fragColor = vec4(mix(base.rgb * vLight + uEmissive, uFogColor, fog), base.a);
}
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
  if (!program_.build(kVertex, kFragment, error)) return false;
  glGenBuffers(1, &instanceBuffer_);
  glGenTextures(1, &instanceTexture_);
  glBindBuffer(GL_TEXTURE_BUFFER, instanceBuffer_);
  glBufferData(GL_TEXTURE_BUFFER, 16, nullptr, GL_STREAM_DRAW);
  glBindTexture(GL_TEXTURE_BUFFER, instanceTexture_);
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, instanceBuffer_);
  glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels_);
  program_.use();
  glUniform1i(program_.uniform("uCopies"), 1);
  glUniform1i(program_.uniform("uTexture"), 0);
  return true;
}

void ModelPass::collect(const ModelRenderer& renderer) {
  const GpuModel* gpu = models_.get(renderer.model.name);
  if (!gpu) return;
  const ModelAsset& asset = *gpu->asset;
  poseNodes(asset, renderer.current, renderer.previous, renderer.blend, scratch_);
  const Transform& t = renderer.entity().transform();
  const Mat4 place = poseMatrix(t.position(), t.rotation(), t.lossyScale());
  const Color tint = renderer.tint;
  for (std::size_t n = 0; n < asset.nodes.size(); ++n) {
    const ModelNode& node = asset.nodes[n];
    if (node.mesh < 0) continue;
    Group& group = groups_[{gpu, static_cast<int>(n)}];
    group.model = gpu;
    group.node = static_cast<int>(n);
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

void ModelPass::drawGroup(const Group& group) {
  const ModelAsset& asset = *group.model->asset;
  const int stride = 5 + 4 * group.joints;
  const int perBatch = std::max(1, maxTexels_ / stride);
  glUniform1i(program_.uniform("uStride"), stride);
  glUniform1i(program_.uniform("uJoints"), group.joints);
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
      glUniform4f(program_.uniform("uColor"), color.r, color.g, color.b, color.a);
      glUniform3f(program_.uniform("uEmissive"), glow.r, glow.g, glow.b);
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

void ModelPass::draw(const std::vector<const ModelRenderer*>& models, bool seeThrough) {
  if (models.empty()) return;
  for (auto& [key, group] : groups_) {
    group.texels.clear();
    group.count = 0;
  }
  for (const ModelRenderer* m : models) collect(*m);
  program_.use();
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_BUFFER, instanceTexture_);
  if (seeThrough) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  }
  glFrontFace(GL_CW);
  for (const auto& [key, group] : groups_) {
    if (group.count > 0) drawGroup(group);
  }
  if (seeThrough) glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace dt::app
