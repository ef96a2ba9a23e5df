// A scene load asked for at once from inside a frame must not tear the scene down under the
// handler that asked: it waits for the end of the frame.
#include "core_probe.h"

namespace dt::core_test {
namespace {

using SceneLoadInFrame = CoreTest;

TEST_F(SceneLoadInFrame, ImmediateLoadFromAHandlerWaitsForTheEndOfTheFrame) {
  writeScene("next", R"({"entities": [{"name": "arrival"}]})");
  Probe& p = probe("asker");
  frames(1);
  bool loaded = false;
  p.on["onFrame"] = [&](Probe& self) {
    if (!loaded) loaded = self.world().loadSceneNow("next");
    // Still in the old scene for the rest of this handler.
    EXPECT_NE(self.world().find("asker"), nullptr);
  };
  p.on["onLateFrame"] = [](Probe& self) { EXPECT_EQ(self.world().find("arrival"), nullptr); };
  frames(1);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(world->sceneName(), "next");
  EXPECT_NE(world->find("arrival"), nullptr);
  EXPECT_EQ(world->find("asker"), nullptr);
}

TEST_F(SceneLoadInFrame, LoadingSceneTextInsideAFrameIsRefused) {
  Probe& p = probe("asker");
  frames(1);
  bool result = true;
  p.on["onFrame"] = [&](Probe& self) {
    result = self.world().loadSceneText("inline", R"({"entities": []})", "inline.json");
  };
  frames(1);
  EXPECT_FALSE(result);
  EXPECT_NE(world->find("asker"), nullptr);
  EXPECT_FALSE(logged(log::Level::Error).empty());
}

}  // namespace
}  // namespace dt::core_test
