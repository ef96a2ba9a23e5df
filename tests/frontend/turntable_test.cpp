// The showcase turntable: turning under a drag that began on the model, holding still under any
// other drag, and the slow return to rest.
#include <gtest/gtest.h>

#include "frontend/gunandcharacterrotate.h"
#include "frontend_world.h"
#include "platform/camera.h"
#include "platform/collider.h"

namespace frontend_test {
namespace {

// The camera helper's views look along +z at the origin, where the model stands by default, so a
// press here lands on it.
constexpr dt::Vec2 kOnModel{640, 360};  // the screen's centre, where the camera looks
constexpr dt::Vec2 kBeside{120, 360};

// Scenes are built by hand from cameras and box-shaped models. A model picks its camera when its
// component is added, so a test must create its cameras before calling model().
class TurntableTest : public FrontendTest {
 protected:
  // The default tag matters: a turntable takes only an untagged camera, so one tagged "MainCamera"
  // is passed over.
  dt::Entity& camera(const std::string& name, dt::Vec3 at, const std::string& tag = "Untagged") {
    dt::Entity& e = world.createEntity(name);
    e.setTag(tag);
    e.transform().setPosition(at);
    e.add<dt::Camera>();
    return e;
  }
  /// A box 3 m across on the turntable, tagged as a model, at `at`: from 5 m away it covers the
  /// middle of the screen some 260 px to either side.
  gunandcharacterrotate& model(const std::string& name, dt::Vec3 at = {0, 0, 0}, float yaw = 90) {
    // The default yaw of 90 starts the model a quarter turn from rest, so a step of the return
    // shows as a shrinking angle.
    dt::Entity& e = world.createEntity(name);
    e.setTag("avatar_model");
    e.transform().setPosition(at);
    e.transform().setRotation(dt::fromEuler(0, yaw, 0));
    e.add<dt::BoxCollider>()->size = {3, 1, 3};
    return *e.add<gunandcharacterrotate>();
  }
  dt::Quat rotation(const gunandcharacterrotate& t) const { return t.transform().rotation(); }
  dt::Input& input() { return world.input(); }
  static dt::Quat rest() { return dt::fromEuler(0, 180, 0); }
};

// Four cameras tell the rules apart: "first" is not the last, "main" is tagged and "off" is
// inactive, which leaves "second".
TEST_F(TurntableTest, WhenCreatedItTakesTheLastActiveUntaggedCameraAndTheHalfTurnRest) {
  camera("first", {0, 0, -5});
  dt::Entity& second = camera("second", {0, 0, -6});
  camera("main", {0, 0, -7}, "MainCamera");
  camera("off", {0, 0, -8}).setActive(false);
  gunandcharacterrotate& t = model("gun");
  EXPECT_EQ(t.cam, second.get<dt::Camera>());
  // Compared as raw numbers: this quaternion is not of unit length, but its direction is the same
  // half turn about y that rest() gives.
  EXPECT_EQ(t.defaultAvatarRotation, (dt::Quat{0, 180, 0, 0}));
  EXPECT_FLOAT_EQ(t.slowSpeedRotation, 0.03f);
  EXPECT_FLOAT_EQ(t.speedRotation, 0.03f);
  EXPECT_TRUE(t.isRotating);
  EXPECT_FALSE(t.hit.has_value());
}

TEST_F(TurntableTest, ADragOnTheModelTurnsItAboutItsOwnUpAxisNegativelyForAFingerMovingRight) {
  camera("cam", {0, 0, -5});
  gunandcharacterrotate& t = model("gun");
  const dt::Quat start = rotation(t);
  // The press gets a frame of its own, so the hit is recorded before there is any movement to turn
  // by.
  input().pointerDown(0, kOnModel);
  frames(1);
  ASSERT_TRUE(t.hit.has_value());
  EXPECT_EQ(t.hit->entity, &t.entity());
  EXPECT_LT(dt::angleBetween(rotation(t), start), 1e-4f) << "a press alone turns nothing";
  input().pointerMove(0, kOnModel + dt::Vec2{100, 0});
  frames(1);
  // 100 px at 0.03 degrees a pixel, to the right: -3 degrees about the model's own up.
  const dt::Quat expected = start * dt::angleAxis(-3, {0, 1, 0});
  EXPECT_LT(dt::angleBetween(rotation(t), expected), 1e-3f);
  EXPECT_NEAR(dt::angleBetween(rotation(t), start), 3, 1e-3f);
  // Turning follows the change since the last frame: from +100 to +50 is -50 px, or +1.5 degrees,
  // which brings the total from -3 to -1.5.
  input().pointerMove(0, kOnModel + dt::Vec2{50, 0});
  frames(1);
  EXPECT_LT(dt::angleBetween(rotation(t), start * dt::angleAxis(-1.5f, {0, 1, 0})), 1e-3f)
      << "moving back left turns back";
}

// The model covers about x 380 to 900, so 300 is still beside it and the later points are over it;
// the last step also reverses direction. No return shows either, because isRotating is still true
// from the start.
TEST_F(TurntableTest, ADragThatStartsBesideTheModelNeverTurnsItEvenOverTheModel) {
  camera("cam", {0, 0, -5});
  gunandcharacterrotate& t = model("gun");
  const dt::Quat start = rotation(t);
  input().pointerDown(0, kBeside);
  frames(1);
  for (float x : {300.0f, 500.0f, 640.0f, 700.0f, 660.0f}) {
    input().pointerMove(0, {x, 360});
    frames(1);
    EXPECT_LT(dt::angleBetween(rotation(t), start), 1e-4f) << x << ": neither a turn nor a return";
  }
}

TEST_F(TurntableTest, ADragThatLeavesTheModelPausesAndResumesWhenItComesBack) {
  camera("cam", {0, 0, -5});
  gunandcharacterrotate& t = model("gun");
  const dt::Quat start = rotation(t);
  input().pointerDown(0, kOnModel);
  frames(1);
  input().pointerMove(0, kBeside);  // 520 px left, off the model
  frames(1);
  EXPECT_LT(dt::angleBetween(rotation(t), start), 1e-4f);
  input().pointerMove(0, kBeside + dt::Vec2{0, 40});
  frames(1);
  EXPECT_LT(dt::angleBetween(rotation(t), start), 1e-4f);
  // Only the x movement of this one frame counts: from 120 to 650 is 530 px, or 15.9 degrees. The
  // 520 px moved while leaving the model are not made up for.
  input().pointerMove(0, kOnModel + dt::Vec2{10, 0});  // back over it: this frame's movement
  frames(1);
  const float turned = 0.03f * (kOnModel.x + 10 - kBeside.x);
  EXPECT_LT(dt::angleBetween(rotation(t), start * dt::angleAxis(-turned, {0, 1, 0})), 1e-3f);
}

TEST_F(TurntableTest, WithoutADragTheModelTurnsBackTowardRestEveryFrameFasterForLongerFrames) {
  camera("cam", {0, 0, -5});
  gunandcharacterrotate& t = model("gun");
  // A press and release come first because isRotating starts true, and the return does not run
  // until a release has cleared it.
  input().pointerDown(0, kOnModel);
  frames(1);
  input().pointerUp(0, kOnModel);
  frames(1);
  EXPECT_FALSE(t.isRotating);
  EXPECT_FALSE(t.hit.has_value());
  float before = dt::angleBetween(rotation(t), rest());
  for (int i = 0; i < 10; ++i) {
    frames(1);
    const float now = dt::angleBetween(rotation(t), rest());
    EXPECT_LT(now, before) << "frame " << i;
    before = now;
  }
  const dt::Quat from = rotation(t);
  frames(1, 1.0f / 60);
  const float shortStep = dt::angleBetween(from, rotation(t));
  // Both steps start from the same rotation, so only the frame's length differs. Twice the time
  // gives about twice the angle, and 1.9 leaves room for rounding.
  t.transform().setRotation(from);
  frames(1, 1.0f / 30);
  const float longStep = dt::angleBetween(from, rotation(t));
  EXPECT_GT(longStep, shortStep * 1.9f);
  // Slerp by 0.03 a second of the way: from 90 degrees off, about 2.7 degrees in the first second.
  t.transform().setRotation(dt::fromEuler(0, 90, 0));
  frames(60);
  // Each frame leaves 1 - 0.03 / 60 = 0.9995 of the angle; after 60 frames that is about 0.9704 of
  // 90, or 87.3 degrees.
  EXPECT_NEAR(dt::angleBetween(rotation(t), rest()), 90 * std::pow(1 - 0.03f / 60, 60), 0.05f);
}

TEST_F(TurntableTest, AtTimeScaleZeroTheReturnStandsStillButADragStillTurns) {
  camera("cam", {0, 0, -5});
  gunandcharacterrotate& t = model("gun");
  // Cleared by hand so that the time scale, not the initial hold, is what keeps the model still.
  t.isRotating = false;
  world.setTimeScale(0);
  const dt::Quat start = rotation(t);
  frames(30);
  EXPECT_LT(dt::angleBetween(rotation(t), start), 1e-5f);
  input().pointerDown(0, kOnModel);
  frames(1);
  // A drag turns by pixels and not by time, so 200 px still give 6 degrees while time stands
  // still.
  input().pointerMove(0, kOnModel + dt::Vec2{-200, 0});
  frames(1);
  EXPECT_NEAR(dt::angleBetween(rotation(t), start), 6, 1e-3f);
}

TEST_F(TurntableTest, UntilTheFirstReleaseAHeldPointerAnywhereHoldsTheModel) {
  camera("cam", {0, 0, -5});
  gunandcharacterrotate& t = model("gun");
  const dt::Quat start = rotation(t);
  input().pointerDown(0, kBeside);
  frames(20);
  EXPECT_LT(dt::angleBetween(rotation(t), start), 1e-5f) << "isRotating starts true";
  // This release is what ends the initial hold by clearing isRotating.
  input().pointerUp(0, kBeside);
  frames(1);
  input().pointerDown(0, kBeside);  // a later press beside the model leaves isRotating false
  frames(1);
  const float before = dt::angleBetween(rotation(t), rest());
  frames(5);
  EXPECT_LT(dt::angleBetween(rotation(t), rest()), before) << "so the model goes on returning";
  EXPECT_FALSE(t.isRotating);
}

// The only camera is tagged, so the model finds none. The pointer is held throughout, yet the
// return runs, unlike with a camera, where the initial hold would stop it.
TEST_F(TurntableTest, WithoutACameraTouchesDoNothingAndTheReturnStillRuns) {
  camera("main", {0, 0, -5}, "MainCamera");
  gunandcharacterrotate& t = model("gun");
  ASSERT_EQ(t.cam, nullptr);
  input().pointerDown(0, kOnModel);
  frames(1);
  const float before = dt::angleBetween(rotation(t), rest());
  input().pointerMove(0, kOnModel + dt::Vec2{300, 0});
  frames(1);
  EXPECT_FALSE(t.hit.has_value());
  EXPECT_LT(dt::angleBetween(rotation(t), rest()), before);
  // One return step from about 90 degrees is some 0.045 degrees, well under the limit, while 300
  // px of drag would give 9.
  EXPECT_LT(before - dt::angleBetween(rotation(t), rest()), 0.1f)
      << "a return step, not a 9 degree turn";
}

// Model b also stays exactly where it was: the pointer has not been released yet, so its return
// has not begun.
TEST_F(TurntableTest, EachModelTurnsOnlyUnderADragThatBeganOnItself) {
  camera("cam", {0, 0, -5});
  gunandcharacterrotate& a = model("a");
  gunandcharacterrotate& b = model("b", {8, 0, 0});
  const dt::Quat startA = rotation(a);
  const dt::Quat startB = rotation(b);
  input().pointerDown(0, kOnModel);
  frames(1);
  input().pointerMove(0, kOnModel + dt::Vec2{60, 0});
  frames(1);
  EXPECT_NEAR(dt::angleBetween(rotation(a), startA), 1.8f, 1e-3f);
  EXPECT_LT(dt::angleBetween(rotation(b), startB), 1e-5f);
}

TEST_F(TurntableTest, ADragThatBeganOnAnotherModelDoesNotTurnThisOneWhenItCrossesIt) {
  camera("cam", {0, 0, -5});
  gunandcharacterrotate& a = model("a");
  gunandcharacterrotate& b = model("b", {0, 2.5f, 0});  // above a on the screen
  const dt::Quat startA = rotation(a);
  const dt::Quat startB = rotation(b);
  const dt::Vec2 onB{640, 160};
  input().pointerDown(0, onB);
  frames(1);
  // Makes sure the press really landed on b; otherwise the checks below could pass without testing
  // a crossing.
  ASSERT_TRUE(b.hit.has_value());
  ASSERT_EQ(b.hit->entity, &b.entity());
  input().pointerMove(0, kOnModel);
  frames(1);
  // The first move only brings the pointer onto a; this one is a 100 px drag over it, which would
  // show as 3 degrees if a accepted it.
  input().pointerMove(0, kOnModel + dt::Vec2{100, 0});
  frames(1);
  EXPECT_LT(dt::angleBetween(rotation(a), startA), 1e-5f);
  EXPECT_LT(dt::angleBetween(rotation(b), startB), 1e-5f);
}

TEST_F(TurntableTest, AModelWithoutTheTagIsNotTurned) {
  camera("cam", {0, 0, -5});
  gunandcharacterrotate& t = model("gun");
  t.entity().setTag("Untagged");
  // Without this the initial true would hold the model, and the check after the press could not
  // tell whether the press had started a drag.
  t.isRotating = false;
  input().pointerDown(0, kOnModel);
  frames(1);
  EXPECT_FALSE(t.isRotating) << "a press on an untagged collider starts no drag";
  const float before = dt::angleBetween(rotation(t), rest());
  input().pointerMove(0, kOnModel + dt::Vec2{100, 0});
  frames(1);
  EXPECT_LT(dt::angleBetween(rotation(t), rest()), before) << "it returns to rest instead";
}

}  // namespace
}  // namespace frontend_test
