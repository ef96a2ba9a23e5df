/*
 * Checks the view that the renderer draws with: where world points land on the screen, what depth
 * they get and which camera is chosen. Each projection test builds a view from a camera and a
 * screen size, then sends points through worldToScreen and compares pixels or depth. The selection
 * tests fill a world with cameras that differ in name, order and activity. A missing camera must
 * still give a usable view.
 */
#include "engine/render_view.h"

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/entity.h"
#include "platform/world.h"

namespace dt {
namespace {

constexpr Vec2 kScreen{1280, 720};

TEST(RenderView, PointsOnATouchRayLandUnderTheTouch) {
  // The renderer and the touch rays must agree, or a tap would hit what is drawn elsewhere.
  World world;
  Entity& e = world.createEntity("Eye");
  e.transform().setPosition({3, 2, -5});
  e.transform().setEulerAngles({12, 30, 0});
  auto* camera = e.add<Camera>();
  camera->fieldOfView = 55;
  const RenderView view = makeRenderView(camera, kScreen);
  for (Vec2 touch : {Vec2{640, 360}, Vec2{0, 0}, Vec2{1279, 719}, Vec2{200, 600}}) {
    const Ray ray = camera->screenPointToRay(touch, kScreen);
    // Several distances along one ray must share one pixel; a single distance could agree by
    // chance. Distance 0 is the start of the ray, which has to project as well.
    for (float along : {0.0f, 4.0f, 60.0f}) {
      const Vec3 onScreen = worldToScreen(view, ray.origin + ray.direction * along, kScreen);
      EXPECT_NEAR(onScreen.x, touch.x, 1e-2f);
      EXPECT_NEAR(onScreen.y, touch.y, 1e-2f);
    }
  }
}

TEST(RenderView, DepthRunsFromNearPlaneToFarPlane) {
  World world;
  Entity& e = world.createEntity("Eye");
  auto* camera = e.add<Camera>();
  camera->nearClip = 0.5f;
  camera->farClip = 200;
  const RenderView view = makeRenderView(camera, kScreen);
  // The camera is left unmoved and looks along +z, so z is the distance in front of it. Depth runs
  // from -1 at the near plane to 1 at the far plane.
  EXPECT_NEAR(worldToScreen(view, {0, 0, 0.5f}, kScreen).z, -1, 1e-5f);
  EXPECT_NEAR(worldToScreen(view, {0, 0, 200}, kScreen).z, 1, 1e-5f);
  const float mid = worldToScreen(view, {0, 0, 10}, kScreen).z;
  EXPECT_GT(mid, -1);
  EXPECT_LT(mid, 1);
}

TEST(RenderView, AspectFollowsTheScreen) {
  // Half the screen's width to the right of centre is as far as the view reaches sideways.
  World world;
  auto* camera = world.createEntity("Eye").add<Camera>();
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{720, 720}, Vec2{2400, 1080}}) {
    const RenderView view = makeRenderView(camera, screen);
    const float tanHalf = std::tan(0.5f * camera->fieldOfView * kDegToRad);
    // The field of view is vertical: at distance 10 the view reaches 10 * tanHalf up, and sideways
    // that times width / height. For 1280 x 720 the factor is 16/9, and the point must land on x =
    // 1280.
    const Vec3 edge{tanHalf * screen.x / screen.y * 10, 0, 10};
    EXPECT_NEAR(worldToScreen(view, edge, screen).x, screen.x, 1e-2f);
  }
}

TEST(RenderView, TheCameraNamedMainCameraWinsOverEarlierOnes) {
  World world;
  // Created first, so it would win if order alone decided.
  world.createEntity("Overview").add<Camera>();
  Entity& main = world.createEntity(kMainCameraName);
  auto* mainCamera = main.add<Camera>();
  EXPECT_EQ(findMainCamera(world), mainCamera);
}

TEST(RenderView, WithoutAnActiveMainCameraTheFirstActiveCameraDraws) {
  World world;
  Entity& off = world.createEntity("Off");
  off.add<Camera>();
  off.setActive(false);
  auto* first = world.createEntity("First").add<Camera>();
  world.createEntity("Second").add<Camera>();
  Entity& main = world.createEntity(kMainCameraName);
  // Here the component is disabled, while "Off" is passed over because its entity is inactive;
  // both ways must rule a camera out.
  main.add<Camera>()->setEnabled(false);
  EXPECT_EQ(findMainCamera(world), first);
}

TEST(RenderView, NoCameraGivesAViewOfTheOrigin) {
  World world;
  EXPECT_EQ(findMainCamera(world), nullptr);
  const RenderView view = makeRenderView(nullptr, kScreen);
  const Vec3 origin = worldToScreen(view, {0, 0, 0}, kScreen);
  // The middle of the 1280 x 720 screen, with a depth short of the far plane, so something at the
  // origin is still in view.
  EXPECT_NEAR(origin.x, 640, 1e-2f);
  EXPECT_NEAR(origin.y, 360, 1e-2f);
  EXPECT_LT(origin.z, 1);
}

}  // namespace
}  // namespace dt
