#include "app/debug_shape_renderer.h"

#include <cstddef>
#include <vector>

#include "engine/debug_shape_geometry.h"

namespace dt::app {

namespace {

// Each point is drawn from a little nearer the eye along its own line of sight: its place on the
// screen stays exactly where it was, and a line lying on a surface (a sphere half in the ground, a
// sight line grazing a wall) wins the depth test against it instead of flickering. A share of the
// distance rather than a fixed step, because depth grows coarser with distance.
constexpr float kTowardsEye = 0.003f;
// How strongly the parts the scene hides still show.
constexpr float kHiddenAlpha = 0.3f;

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform float uTowardsEye;
uniform float uAlpha;
out vec4 vColor;
void main() {
  vColor = vec4(aColor.rgb, aColor.a * uAlpha);
  gl_Position = uViewProjection * vec4(mix(aPosition, uEye, uTowardsEye), 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace

bool DebugShapeRenderer::init(std::string& error) {
  if (!program_.build(kVertex, kFragment, error)) return false;
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertices_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  const auto stride = static_cast<GLsizei>(sizeof(DebugVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(DebugVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(DebugVertex, color)));
  glBindVertexArray(0);
  return true;
}

DebugShapeRenderer::~DebugShapeRenderer() {
  if (vertices_) glDeleteBuffers(1, &vertices_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

void DebugShapeRenderer::pass(const RenderView& view, float alpha, bool depthTested,
                              GLsizei vertexCount) const {
  glUniform1f(program_.uniform("uAlpha"), alpha);
  if (depthTested) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glUniform1f(program_.uniform("uTowardsEye"), depthTested ? kTowardsEye : 0.0f);
  glUniform3f(program_.uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
  glDrawArrays(GL_LINES, 0, vertexCount);
}

void DebugShapeRenderer::draw(const DebugShapes& shapes, const RenderView& view) {
  const std::vector<DebugVertex> vertices = buildDebugLineVertices(shapes);
  if (vertices.empty()) return;
  program_.use();
  glUniformMatrix4fv(program_.uniform("uViewProjection"), 1, GL_FALSE,
                     view.viewProjection.m.data());
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  // A new store every frame: the driver need not wait for the last frame's lines to be drawn.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DebugVertex)),
               vertices.data(), GL_STREAM_DRAW);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const auto count = static_cast<GLsizei>(vertices.size());
  // Faint everywhere first, then at full strength where the scene does not hide them.
  pass(view, kHiddenAlpha, false, count);
  pass(view, 1.0f, true, count);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace dt::app
