#include "engine/image_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dt {

namespace {

std::vector<Vec2> box(Vec2 min, Vec2 max) { return {min, {max.x, min.y}, max, {min.x, max.y}}; }

// Where the ray from the centre at `angle` (radians clockwise from straight up) leaves the
// rectangle.
Vec2 edgePoint(Vec2 centre, Vec2 half, float angle) {
  const Vec2 d{std::sin(angle), -std::cos(angle)};
  float t = std::numeric_limits<float>::infinity();
  if (std::abs(d.x) > 1e-7f) t = std::min(t, half.x / std::abs(d.x));
  if (std::abs(d.y) > 1e-7f) t = std::min(t, half.y / std::abs(d.y));
  return centre + d * t;
}

std::vector<Vec2> pie(const ScreenRect& rect, float amount) {
  const Vec2 half = rect.size * 0.5f;
  const Vec2 centre = rect.min + half;
  const float end = amount * 2 * kPi;
  // The corners are where the outline bends; every wedge between two of these points then lies
  // along a single edge, so the fan covers the pie exactly.
  const float corner = std::atan2(half.x, half.y);
  const float bends[] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
  std::vector<Vec2> fan{centre, edgePoint(centre, half, 0)};
  for (float a : bends) {
    if (a < end) fan.push_back(edgePoint(centre, half, a));
  }
  fan.push_back(edgePoint(centre, half, end));
  return fan;
}

}  // namespace

std::vector<Vec2> imageFillFan(const ScreenRect& rect, FillMethod method, float amount) {
  const float f = std::clamp(amount, 0.0f, 1.0f);
  if (method == FillMethod::None) return box(rect.min, rect.max());
  if (!(f > 0) || rect.size.x <= 0 || rect.size.y <= 0) return {};
  switch (method) {
    case FillMethod::Horizontal:
      return box(rect.min, {rect.min.x + rect.size.x * f, rect.max().y});
    case FillMethod::Vertical:
      return box({rect.min.x, rect.max().y - rect.size.y * f}, rect.max());
    case FillMethod::Radial:
      return pie(rect, f);
    case FillMethod::None:
      break;
  }
  return box(rect.min, rect.max());
}

}  // namespace dt
