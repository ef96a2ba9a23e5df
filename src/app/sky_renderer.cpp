/*
 * Paints the sky as a screen-filling grid whose corner colours are worked out on the CPU and
 * blended by the GPU. init builds the program, the fixed triangle indices and an empty vertex
 * buffer, and must succeed before draw, which refills that buffer each time from the camera's axes
 * and skyColor.
 */
#include "app/sky_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/dusk_palette.h"

namespace dt::app {

namespace {

// Cells across and up the screen; fine enough that the bands of the gradient never show.
constexpr int kColumns = 24;
constexpr int kRows = 16;

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aNdc;
layout(location = 1) in vec3 aColor;
out vec3 vColor;
void main() {
  vColor = aColor;
  gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The attribute pointers in init repeat this layout: two floats of position, then three of colour,
// 20 bytes in all.
struct SkyVertex {
  float x, y;
  float r, g, b;
};

Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

float smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

Vec3 skyColor(Vec3 dir, Vec3 towardsSun) {
  const float h = dir.y;
  // The power below 1 makes the colour leave the horizon quickly: at a height of 0.1 it is already
  // about 28% of the way to the zenith. Below the horizon the change is complete at -0.2.
  Vec3 c = h >= 0 ? mix(kSkyHorizon, kSkyZenith, std::pow(std::min(h, 1.0f), 0.55f))
                  : mix(kSkyHorizon, kSkyBelow, smoothstep(0, 0.2f, -h));
  // Cut off at 0 because the even power would turn a negative value positive and put a second glow
  // opposite the sun.
  const float sun = std::max(dot(dir, towardsSun), 0.0f);
  return c + kSunGlow * (0.55f * std::pow(sun, 10.0f));
}

bool SkyRenderer::init(std::string& error) {
  if (!program_.build(kVertex, kFragment, error)) return false;
  std::vector<GLuint> index;
  for (int j = 0; j < kRows; ++j) {
    for (int i = 0; i < kColumns; ++i) {
      // A row has kColumns + 1 = 25 corners, so the first cell of row 1 has a = 25, b = 26, c = 50
      // and d = 51; a-d is the diagonal its two triangles share.
      const auto a = static_cast<GLuint>(j * (kColumns + 1) + i);
      const GLuint b = a + 1, c = a + kColumns + 1, d = c + 1;
      index.insert(index.end(), {a, b, d, a, d, c});
    }
  }
  indexCount_ = static_cast<GLsizei>(index.size());
  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(sizeof(SkyVertex) * (kColumns + 1) * (kRows + 1)), nullptr,
               GL_STREAM_DRAW);
  // The vertex array records this binding, so it must be made while that array is bound; draw then
  // need not bind the indices.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * sizeof(GLuint)),
               index.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(SkyVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

SkyRenderer::~SkyRenderer() {
  if (indices_) glDeleteBuffers(1, &indices_);
  if (vertices_) glDeleteBuffers(1, &vertices_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

void SkyRenderer::draw(const RenderView& view, Vec3 towardsSun) {
  // The field of view is the vertical one, in degrees; the aspect ratio widens it sideways.
  const float tanHalf = std::tan(0.5f * view.fieldOfView * kDegToRad);
  std::vector<SkyVertex> grid;
  grid.reserve((kColumns + 1) * (kRows + 1));
  for (int j = 0; j <= kRows; ++j) {
    for (int i = 0; i <= kColumns; ++i) {
      const float x = -1 + 2 * static_cast<float>(i) / kColumns;
      const float y = -1 + 2 * static_cast<float>(j) / kRows;
      // At 90 degrees tanHalf is 1, so the middle of the top edge looks along forward + up, 45
      // degrees above the view's axis.
      const Vec3 dir = normalized(view.forward + view.right * (x * tanHalf * view.aspect) +
                                  view.up * (y * tanHalf));
      const Vec3 c = skyColor(dir, towardsSun);
      grid.push_back({x, y, c.x, c.y, c.z});
    }
  }
  program_.use();
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(grid.size() * sizeof(SkyVertex)),
                  grid.data());
  // These stay off on return, so whatever is drawn next must enable what it needs.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

}  // namespace dt::app
