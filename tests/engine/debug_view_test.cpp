// The world's debug view across scene loads: the window's toggle lives on the world, which stays
// while scenes come and go, so a view switched on stays on and shows the new scene's shapes only.
#include "platform/debug_draw.h"

#include "core_probe.h"
#include "platform/registry.h"

namespace dt::core_test {
namespace {

constexpr Color kMarkerColor{0, 1, 1, 1};

/// Draws one sphere of `radius` where it stands.
class DebugMarker : public Component, public DebugDrawable {
 public:
  float radius = 1;
  void drawDebug(DebugShapes& shapes) override {
    shapes.sphere(transform().position(), radius, kMarkerColor);
  }
};

const Registration<DebugMarker> markerRegistration(
    "CoreDebugMarker", [](TypeBuilder<DebugMarker>& t) { t.field("radius", &DebugMarker::radius); });

std::string markerScene(float x, float radius) {
  return R"({"entities": [{"name": "marker", "position": [)" + std::to_string(x) +
         R"(, 0, 0], "components": [{"type": "CoreDebugMarker", "fields": {"radius": )" +
         std::to_string(radius) + "}}]}]}";
}

using DebugViewTest = CoreTest;

TEST_F(DebugViewTest, TheViewKeepsItsToggleThroughASceneLoadAndShowsOnlyTheNewScene) {
  writeScene("first", markerScene(-5, 1));
  writeScene("second", markerScene(7, 2));
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "switched on" : "left off");
    ASSERT_TRUE(world->loadSceneNow("first"));
    DebugView& view = debugView(*world);
    view.setEnabled(on);
    frames(1);
    ASSERT_EQ(view.shapes().spheres().size(), on ? 1u : 0u);

    ASSERT_TRUE(world->loadSceneNow("second"));
    EXPECT_EQ(&debugView(*world), &view) << "one view for the world's life";
    EXPECT_EQ(view.enabled(), on);
    // The old scene's shapes go with it, before the new scene's first frame.
    EXPECT_TRUE(view.shapes().spheres().empty());
    frames(1);
    ASSERT_EQ(view.shapes().spheres().size(), on ? 1u : 0u);
    if (on) {
      EXPECT_EQ(view.shapes().spheres()[0].center, (Vec3{7, 0, 0}));
      EXPECT_EQ(view.shapes().spheres()[0].radius, 2);
    }
  }
}

}  // namespace
}  // namespace dt::core_test
