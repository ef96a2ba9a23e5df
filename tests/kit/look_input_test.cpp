/*
 * Checks how LookInput turns the view: yaw goes to the body and pitch to the pivot that carries
 * the camera. The tests drive it through aimAt, which acts at once, or through the look drag in
 * the input state, which acts in the next frame. A frame comes first so that yaw and pitch are
 * taken from the scene's pose.
 */
#include "platform/kit/look_input.h"

#include <gtest/gtest.h>

#include "kit_world.h"

namespace dt::kit_test {
namespace {

class LookInputTest : public KitWorldTest {
 protected:
  void SetUp() override {
    KitWorldTest::SetUp();
    makePlayer();
    look = camera->parent()->add<LookInput>();
  }
  /// How well the camera's line of sight points at `p`: 1 when exactly.
  float alignment(Vec3 p) {
    Vec3 toPoint = normalized(p - camera->transform().position());
    // This is the cosine of the angle between the two, so the tolerance of 1e-5 used below lets
    // through about a quarter of a degree.
    return dot(normalized(camera->transform().forward()), toPoint);
  }

  LookInput* look = nullptr;
};

TEST_F(LookInputTest, AimAtLinesTheCameraUpWithThePoint) {
  const Vec3 points[] = {{0, kEye, 10}, {5, 2, 5}, {-3, 0, -4}, {0.2f, 6, 1}, {-20, -4, 0.5f}};
  frames(1);
  for (Vec3 p : points) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    look->aimAt(p);
    EXPECT_NEAR(alignment(p), 1, 1e-5f);
  }
}

TEST_F(LookInputTest, AimAtAllowsForACameraSetOffThePivotAndTurnedAgainstIt) {
  // Pointing the pivot itself at the target would miss here; both the offset and the camera's own
  // turn have to be worked in.
  camera->transform().setLocalPosition({0.4f, 0.3f, -2.5f});
  camera->transform().setLocalEulerAngles({5, -3, 0});
  frames(1);
  const Vec3 points[] = {{0, kEye, 12}, {6, 1, 4}, {-8, 3, -2}};
  for (Vec3 p : points) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    look->aimAt(p);
    EXPECT_NEAR(alignment(p), 1, 1e-5f);
  }
}

TEST_F(LookInputTest, AimAtTurnsTheBodyByYawAndThePivotByPitch) {
  frames(1);
  // 10 m across and 10 m below the eye gives 45 degrees; looking down is positive pitch.
  look->aimAt({10, kEye - 10, 0});  // right and 45 degrees down
  EXPECT_NEAR(look->yaw, 90, 1e-3f);
  EXPECT_NEAR(look->pitch, 45, 1e-3f);
  Vec3 bodyForward = player->entity().transform().forward();
  EXPECT_NEAR(bodyForward.x, 1, 1e-5f);
  EXPECT_NEAR(bodyForward.y, 0, 1e-5f);
}

TEST_F(LookInputTest, AimAtStopsAtThePitchLimit) {
  frames(1);
  // The target is about 89 degrees up, and up is negative, so the pitch stops at minPitch and the
  // view falls short of the point.
  look->aimAt({0, 100, 1});
  EXPECT_FLOAT_EQ(look->pitch, look->minPitch);
  EXPECT_LT(alignment({0, 100, 1}), 0.999f);
}

TEST_F(LookInputTest, TheLookDragTurnsBySensitivityWithinThePitchLimits) {
  look->sensitivity = 2;
  frames(1);
  // With sensitivity 2, 10 across gives a yaw of 20, and 5 upwards gives a pitch of -10.
  input->lookInput = {10, 5};
  frames(1);
  EXPECT_NEAR(look->yaw, 20, 1e-4f);
  EXPECT_NEAR(look->pitch, -10, 1e-4f);
  frames(1);  // the drag was one frame's
  EXPECT_NEAR(look->yaw, 20, 1e-4f);
  input->lookInput = {0, -100};
  frames(1);
  EXPECT_FLOAT_EQ(look->pitch, look->maxPitch);
}

TEST_F(LookInputTest, StartsFromThePoseTheSceneGave) {
  player->entity().transform().setEulerAngles({0, 30, 0});
  camera->parent()->transform().setLocalEulerAngles({-12, 0, 0});
  frames(1);
  EXPECT_NEAR(look->yaw, 30, 1e-3f);
  EXPECT_NEAR(look->pitch, -12, 1e-3f);
}

}  // namespace
}  // namespace dt::kit_test
