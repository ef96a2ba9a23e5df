#pragma once
// Where the game sits in a window. The game is landscape: a window at least as wide as it is
// tall shows it whole, laid out for its own shape (docs/ui-audio-animation.md holds every shape
// from 4:3 to 21:9 and beyond); a portrait window shows it as a phone locked to landscape does,
// in a 16:9 strip across the full width with bars above and below.
#include "platform/math.h"
#include "platform/ui.h"

namespace dt {

/// The part of a window `window` units across that the game draws into and takes pointers in,
/// in whole units from the window's top left.
ScreenRect gameViewport(Vec2 window);

/// The viewport in the pixels of a framebuffer `drawable` across, for a window `window` units
/// across (they differ on a high-density display), rounded to whole pixels.
ScreenRect viewportInPixels(const ScreenRect& viewport, Vec2 window, Vec2 drawable);

/// A point in window units as the game sees it: from the viewport's top left. Points in the bars
/// come out off the game's screen (negative, or past its size).
inline Vec2 toViewport(Vec2 windowPoint, const ScreenRect& viewport) {
  return windowPoint - viewport.min;
}

}  // namespace dt
