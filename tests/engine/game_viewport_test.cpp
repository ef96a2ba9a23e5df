/*
 * Checks how the game's rectangle is placed in a window, how window points become points relative
 * to its corner, and how it scales to pixels. A window at least as wide as it is tall is used
 * whole; a taller one gets a centred strip of full width.
 */
#include "engine/game_viewport.h"

#include <gtest/gtest.h>

#include <vector>

namespace dt {
namespace {

TEST(GameViewport, LandscapeWindowsAreTheGameWholeAndPortraitOnesA16By9StripAcrossTheMiddle) {
  struct Case {
    const char* what;
    Vec2 window;
    ScreenRect expected;
  };
  const std::vector<Case> cases = {
      {"16:9", {1280, 720}, {{0, 0}, {1280, 720}}},
      {"4:3", {1024, 768}, {{0, 0}, {1024, 768}}},
      {"21:9", {2560, 1080}, {{0, 0}, {2560, 1080}}},
      {"square", {800, 800}, {{0, 0}, {800, 800}}},
      {"portrait phone", {720, 1280}, {{0, 437}, {720, 405}}},
      {"tall phone", {1080, 2340}, {{0, 866}, {1080, 608}}},
      {"a pixel taller than wide", {640, 641}, {{0, 140}, {640, 360}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For 720 x 1280 the strip is 720 * 9 / 16 = 405 high and starts at (1280 - 405) / 2 = 437.5,
    // cut to 437.
    const ScreenRect v = gameViewport(c.window);
    EXPECT_EQ(v.min, c.expected.min);
    EXPECT_EQ(v.size, c.expected.size);
    EXPECT_LE(v.max().y, c.window.y) << "inside the window";
  }
}

TEST(GameViewport, PointsAreTakenFromTheViewportsCornerAndThePixelsFollowTheDensity) {
  const ScreenRect v = gameViewport({720, 1280});
  EXPECT_EQ(toViewport({100, 437}, v), (Vec2{100, 0}));
  EXPECT_EQ(toViewport({100, 100}, v), (Vec2{100, -337})) << "a bar is off the game";

  // Twice the pixels per window unit doubles corner and size alike.
  const ScreenRect pixels = viewportInPixels(v, {720, 1280}, {1440, 2560});
  EXPECT_EQ(pixels.min, (Vec2{0, 874}));
  EXPECT_EQ(pixels.size, (Vec2{1440, 810}));
}

}  // namespace
}  // namespace dt
