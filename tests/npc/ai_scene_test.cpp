// The NPC in scene files: what a scene must give it, and what a scene load ends.
#include <gtest/gtest.h>

#include <string>

#include "npc_world.h"

namespace npc_test {
namespace {

using NpcSceneTest = NpcWorldTest;

std::string sceneWithZombie(const std::string& components) {
  std::string scene = kScene;
  const std::string from = R"("components": [
     {"type": "CapsuleCollider")";
  const std::size_t at = scene.find(from);
  // Replaces the template's component list up to its children.
  const std::size_t end = scene.find(R"("children": [{"name": "model")", at);
  return scene.substr(0, at) + "\"components\": [" + components + "],\n   " + scene.substr(end);
}

TEST_F(NpcSceneTest, ASceneIsRefusedWhenItsNpcLacksAnAgentOrAnAnimator) {
  struct Case {
    const char* what;
    const char* components;
    const char* complaint;
  };
  const Case cases[] = {
      {"no agent", R"({"type": "Animator"}, {"type": "AI"})", "the NPC has no NavAgent"},
      {"no animator", R"({"type": "NavAgent"}, {"type": "AI"})", "no Animator"},
      {"animator on another node", R"({"type": "NavAgent"}, {"type": "Animator"},
                                      {"type": "AI", "fields": {"objectWithAnims": "zombie/model"}})",
       "no Animator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt::log::clear();
    EXPECT_FALSE(world.loadSceneText("broken", sceneWithZombie(c.components), "broken.json"));
    EXPECT_TRUE(logged(c.complaint));
    EXPECT_TRUE(logged("broken.json"));
  }
  EXPECT_TRUE(world.loadSceneText(
      "fine", sceneWithZombie(R"({"type": "NavAgent"}, {"type": "Animator"}, {"type": "AI"})"),
      "fine.json"));
}

TEST_F(NpcSceneTest, ASceneLoadEndsEveryNpcRoutine) {
  // Hunters in the middle of their chase and their strikes.
  seconds(1);
  for (float x : {-1.0f, 0.0f, 1.0f}) spawn({x, 0, 1.5f}, 180, [](AI& a) { a.huntPlayer = true; });
  seconds(2);
  ASSERT_LT(status().hitPoints, 100);
  ASSERT_TRUE(world.loadSceneText("npcworld", kScene, "npcworld.json"));
  dt::log::clear();
  seconds(3);
  EXPECT_FLOAT_EQ(status().hitPoints, 100);
  EXPECT_EQ(world.findIncludingInactive("zombie(Clone)"), nullptr);
  EXPECT_TRUE(dt::log::lines().empty()) << dt::log::lines().front().text;
}

}  // namespace
}  // namespace npc_test
