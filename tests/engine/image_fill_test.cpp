/*
 * Checks the polygon that shows part of a rectangle for a fill method and an amount from 0 to 1.
 * It comes as a fan whose triangles share the first point, so the tests add up triangle areas,
 * bound the points and look at where the edges lie.
 */
#include "engine/image_fill.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dt {
namespace {

const ScreenRect kRect{{100, 50}, {80, 40}};

// Area covered by the fan's triangles.
float fanArea(const std::vector<Vec2>& fan) {
  // Half the cross product gives each triangle's area, and the absolute value makes the winding
  // irrelevant. Fewer than three points give 0; writing i + 1 < size avoids an unsigned wrap on an
  // empty fan.
  float area = 0;
  for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
    const Vec2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
    area += 0.5f * std::abs(a.x * b.y - a.y * b.x);
  }
  return area;
}

bool inside(const ScreenRect& r, Vec2 p) {
  return p.x >= r.min.x - 1e-3f && p.y >= r.min.y - 1e-3f && p.x <= r.max().x + 1e-3f &&
         p.y <= r.max().y + 1e-3f;
}

TEST(ImageFill, StraightFillsShowTheAmountsShareOfTheRectangle) {
  const float whole = kRect.size.x * kRect.size.y;
  for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical}) {
    for (float amount : {0.1f, 0.25f, 0.5f, 0.7f, 0.9f, 1.0f}) {
      const std::vector<Vec2> fan = imageFillFan(kRect, m, amount);
      EXPECT_NEAR(fanArea(fan), amount * whole, 1e-2f * whole)
          << "method " << static_cast<int>(m) << " amount " << amount;
      for (Vec2 p : fan) EXPECT_TRUE(inside(kRect, p));
    }
  }
}

TEST(ImageFill, RadialSweepsTheAmountsShareOfAFullTurn) {
  // The pie's edge sits at the amount's angle, measured clockwise from straight up; by symmetry
  // the quarter turns also cover that share of the rectangle.
  const Vec2 centre = kRect.min + kRect.size * 0.5f;
  const float whole = kRect.size.x * kRect.size.y;
  for (float amount : {0.1f, 0.25f, 0.4f, 0.5f, 0.7f, 0.75f, 0.9f}) {
    const std::vector<Vec2> fan = imageFillFan(kRect, FillMethod::Radial, amount);
    const Vec2 edge = fan.back() - centre;
    // With y downwards, atan2(x, -y) is 0 straight up and grows clockwise: an edge pointing right
    // gives a quarter turn. The left half comes out negative, so 0.75 reads as minus a quarter
    // turn until the full turn is added.
    float angle = std::atan2(edge.x, -edge.y);
    if (angle < 0) angle += 2 * kPi;
    EXPECT_NEAR(angle, amount * 2 * kPi, 1e-4f) << amount;
    for (Vec2 p : fan) EXPECT_TRUE(inside(kRect, p));
  }
  // Other amounts would miss the share: at 0.1 the pie covers about 145 of 3200, not 320.
  for (float amount : {0.25f, 0.5f, 0.75f, 1.0f}) {
    EXPECT_NEAR(fanArea(imageFillFan(kRect, FillMethod::Radial, amount)), amount * whole,
                1e-3f * whole);
  }
}

TEST(ImageFill, HorizontalGrowsFromTheLeftAndVerticalFromTheBottom) {
  const std::vector<Vec2> h = imageFillFan(kRect, FillMethod::Horizontal, 0.25f);
  // A quarter of the width 80 is 20; below, a quarter of the height 40 is 10, measured up from the
  // largest y.
  for (Vec2 p : h) EXPECT_LE(p.x, kRect.min.x + 20 + 1e-3f);
  const std::vector<Vec2> v = imageFillFan(kRect, FillMethod::Vertical, 0.25f);
  for (Vec2 p : v) EXPECT_GE(p.y, kRect.max().y - 10 - 1e-3f);
}

TEST(ImageFill, RadialStartsStraightUpAndTurnsClockwise) {
  // A quarter is the top-right quarter of the rectangle (y grows downwards).
  const std::vector<Vec2> quarter = imageFillFan(kRect, FillMethod::Radial, 0.25f);
  const Vec2 centre = kRect.min + kRect.size * 0.5f;
  EXPECT_EQ(quarter.front(), centre);
  for (Vec2 p : quarter) {
    EXPECT_GE(p.x, centre.x - 1e-3f);
    EXPECT_LE(p.y, centre.y + 1e-3f);
  }
  EXPECT_NEAR(quarter[1].x, centre.x, 1e-3f);
  EXPECT_NEAR(quarter[1].y, kRect.min.y, 1e-3f);
}

TEST(ImageFill, NothingShowsAtZeroAndEverythingWithoutAFillMethod) {
  EXPECT_TRUE(imageFillFan(kRect, FillMethod::Horizontal, 0).empty());
  EXPECT_TRUE(imageFillFan(kRect, FillMethod::Radial, 0).empty());
  // Without a method the amount is ignored, even at 0.
  const std::vector<Vec2> whole = imageFillFan(kRect, FillMethod::None, 0);
  EXPECT_FLOAT_EQ(fanArea(whole), kRect.size.x * kRect.size.y);
}

}  // namespace
}  // namespace dt
