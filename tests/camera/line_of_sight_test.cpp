// The third-person line of sight: walls pull the camera in front of them and let it ease back.
#include <string>

#include "platform/smoothing.h"
#include "rig_fixture.h"

namespace camera_test {
namespace {

constexpr float kWallFace = 3.9f;  // metres behind the player
constexpr float kWallThickness = 0.2f;

class LineOfSightTest : public RigTest {
 protected:
  dt::Entity& wallBehind(float face = kWallFace) {
    return box({0, 2, -(face + kWallThickness / 2)}, {10, 6, kWallThickness});
  }
  /// Metres from the camera's anchor point out to the camera, along the view.
  float cameraDistance() const { return rig->smoothedDistance + rig->currentDistance; }
};

TEST_F(LineOfSightTest, AWallPullsTheCameraInToItsDistanceLessHalfAMetreAndThenLetsItBack) {
  seconds(3);  // at rest at its wanted distance, looking along +z
  ASSERT_NEAR(rig->smoothedDistance, 6.5f, 1e-3f);
  dt::Entity& wall = wallBehind();
  // The sphere's centre stops its radius short of the face.
  const float hitDistance = kWallFace - rig->sphereSizeTpCol;
  const float corrected = hitDistance - rig->zoomDistance + rig->rayTestPadding;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    SCOPED_TRACE("frame " + std::to_string(i));
    // Never more than half a metre farther out than the corrected distance.
    EXPECT_LE(rig->currentDistance, corrected + 0.5f + 1e-3f);
  }
  EXPECT_NEAR(rig->currentDistance, corrected, 0.02f);
  EXPECT_NEAR(cameraDistance(), hitDistance - 0.5f, 0.02f);
  EXPECT_LT(camera->transform().position().z, 0);
  EXPECT_GT(camera->transform().position().z, -kWallFace);

  // The view clears: the correction eases back to 0 on its 0.15 s spring.
  world.destroy(wall);
  frames(1);  // the wall is gone at the end of this frame
  float expected = rig->currentDistance;
  float velocity = rig->distanceVelocity;
  for (int i = 0; i < 40; ++i) {
    frames(1);
    expected = dt::smoothDamp(expected, 0, velocity, 0.15f, dt::kNoSpeedLimit, kFrame);
    EXPECT_FLOAT_EQ(rig->currentDistance, expected);
  }
  EXPECT_NEAR(rig->currentDistance, 0, 1e-2f);
}

TEST_F(LineOfSightTest, PickupsOtherLayersAndWallsBeyondTheDistanceNeverPullTheCameraIn) {
  struct Case {
    const char* what;
    const char* tag;
    int layer;
    float face;
  };
  const Case cases[] = {{"a pickup", "Usable", 0, kWallFace},
                        {"a layer outside the mask", "Untagged", 5, kWallFace},
                        {"beyond the wanted distance", "Untagged", 0, 7.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seconds(2);
    dt::Entity& wall = wallBehind(c.face);
    wall.setTag(c.tag);
    wall.setLayer(c.layer);
    seconds(1);
    EXPECT_EQ(rig->currentDistance, 0);
    EXPECT_NEAR(cameraDistance(), 6.5f, 1e-3f);
    world.destroy(wall);
  }
}

TEST_F(LineOfSightTest, AWallCloserThanTheCorrectionNeverPutsTheCameraInFrontOfThePlayer) {
  // Entering third person with a wall close behind: the correction (measured against the wanted
  // 6.5 m) outweighs the distance the camera has eased out to so far.
  wallBehind(1.2f);
  for (int i = 0; i < 60; ++i) {
    frames(1);
    SCOPED_TRACE("frame " + std::to_string(i));
    const dt::Vec3 anchor = rig->camPos + dt::Vec3{0, kShoulder, 0};
    const dt::Vec3 out = camera->transform().position() - anchor;
    EXPECT_LE(dt::dot(out, camera->transform().forward()), 1e-4f);
    EXPECT_GT(camera->transform().position().z, -1.2f);
  }
  EXPECT_LT(rig->currentDistance + rig->smoothedDistance, 0.5f);
}

}  // namespace
}  // namespace camera_test
