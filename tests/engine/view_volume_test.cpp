#include "engine/view_volume.h"

#include <gtest/gtest.h>

#include "engine/render_view.h"

namespace dt {
namespace {

// An eye at the origin looking along +z with a 60-degree view, 16:9, clipping at 0.3 and 100 m;
// and the sun's kind of box: 10 m each way across, 40 m deep.
TEST(ViewVolume, SpheresInsideTouchingAndOutsideEachPlane) {
  const Mat4 view = lookFrom({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const ViewVolume eye = viewVolume(perspective(60, 16.0f / 9.0f, 0.3f, 100) * view);
  Mat4 box;
  box.at(0, 0) = box.at(1, 1) = 0.1f;
  box.at(2, 2) = 2.0f / 40;
  box.at(2, 3) = -1;
  const ViewVolume sun = viewVolume(box * view);
  struct Case {
    const char* what;
    const ViewVolume& volume;
    Vec3 centre;
    float radius;
    bool reaches;
  };
  const Case cases[] = {
      {"ahead", eye, {0, 0, 10}, 0.5f, true},
      {"behind", eye, {0, 0, -5}, 1, false},
      {"behind, large enough to reach past the eye", eye, {0, 0, -5}, 6, true},
      {"off to the right", eye, {30, 0, 10}, 1, false},
      {"just over the right edge, its rim inside", eye, {12, 0, 10}, 3, true},
      {"past the far plane", eye, {0, 0, 105}, 2, false},
      {"in the sun's box", sun, {9, -9, 39}, 0.5f, true},
      {"beside the sun's box", sun, {12, 0, 20}, 1, false},
      {"beyond its depth", sun, {0, 0, 42}, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reachesInto(c.volume, c.centre, c.radius), c.reaches) << c.what;
}

}  // namespace
}  // namespace dt
