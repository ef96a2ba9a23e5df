/*
 * Places the game's area in a window and scales it to framebuffer pixels.
 */
#include "engine/game_viewport.h"

#include <cmath>

namespace dt {

ScreenRect gameViewport(Vec2 window) {
  if (window.y <= window.x) return ScreenRect{{0, 0}, window};
  // A 1080 by 1920 window gives 607.5, rounded to 608, and a top of 656.
  const float height = std::round(window.x * 9 / 16);
  const float top = std::floor((window.y - height) / 2);
  return ScreenRect{{0, top}, {window.x, height}};
}

ScreenRect viewportInPixels(const ScreenRect& viewport, Vec2 window, Vec2 drawable) {
  if (window.x <= 0 || window.y <= 0) return ScreenRect{{0, 0}, drawable};
  const Vec2 k{drawable.x / window.x, drawable.y / window.y};
  // Both edges are rounded, not the size, so the far edge cannot drift.
  const Vec2 min{std::round(viewport.min.x * k.x), std::round(viewport.min.y * k.y)};
  const Vec2 max{std::round(viewport.max().x * k.x), std::round(viewport.max().y * k.y)};
  return ScreenRect{min, max - min};
}

}  // namespace dt
