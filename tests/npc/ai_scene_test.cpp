// The NPC in scene files: what a scene must give it, and what a scene load ends.
#include <gtest/gtest.h>

#include <string>

#include "npc_world.h"
#include "platform/kit/weapon_inventory.h"

namespace npc_test {
namespace {

using NpcSceneTest = NpcWorldTest;

// Returns kScene with the zombie template's whole component list replaced, its collider included.
// The argument is the inside of the JSON array: objects separated by commas, without the brackets.
// Both search texts must match kScene exactly, spacing included; if one is missing, the last
// substr throws std::out_of_range.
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
      {"no agent", R"({"type": "Animator"}, {"type": "AI"})",
       "AI needs NavAgent on the same entity"},
      {"no animator", R"({"type": "NavAgent"}, {"type": "AI"})", "no Animator"},
      {"animator on another node", R"({"type": "NavAgent"}, {"type": "Animator"},
                                      {"type": "AI", "fields": {"objectWithAnims": "zombie/model"}})",
       "no Animator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each case, so a complaint left by the previous one cannot satisfy the checks.
    dt::log::clear();
    EXPECT_FALSE(world.loadSceneText("broken", sceneWithZombie(c.components), "broken.json"));
    EXPECT_TRUE(logged(c.complaint));
    EXPECT_TRUE(logged("broken.json"));
  }
  // The same edit with all the parts loads, so the refusals above come from the missing part and
  // not from the way the text was spliced.
  EXPECT_TRUE(world.loadSceneText(
      "fine", sceneWithZombie(R"({"type": "NavAgent"}, {"type": "Animator"}, {"type": "AI"})"),
      "fine.json"));
}

TEST_F(NpcSceneTest, AnNpcPlacedInTheSceneFindsThePlayersWeaponsAndHearsThem) {
  // Active from the load on: it is activated before the camera rig's first frame has looked for
  // the player's weapons.
  std::string scene = kScene;
  // Has to match the template's opening in kScene exactly. The replacement drops the inactive flag
  // and adds a position 24 m from the player.
  const std::string templateHead = R"({"name": "zombie", "active": false, "layer": 13,)";
  scene.replace(scene.find(templateHead), templateHead.size(),
                R"({"name": "zombie", "layer": 13, "position": [0, 0, 24],)");
  ASSERT_TRUE(world.loadSceneText("placed", scene, "placed.json"));
  AI& ai = *world.find("zombie")->get<AI>();
  frames(1);
  EXPECT_EQ(ai.PlayerWeaponsComponent, player().getInChildren<dt::WeaponInventory>());
  // Waits out the second of blindness after the spawn, during which the shot would go unheard.
  seconds(1.5f);
  gunshot();  // from behind the wall
  seconds(0.35f);
  EXPECT_TRUE(ai.heardPlayer);
}

TEST_F(NpcSceneTest, WithoutACameraRigAnNpcSaysSoAndDoesNothing) {
  std::string scene = kScene;
  const std::size_t rig = scene.find(R"({"type": "CameraControl")");
  const std::string rigEnd = R"("icon_thirdperson"]}})";
  // The end lies past the rig's closing braces, so the whole component is swapped for another and
  // the JSON stays valid.
  const std::size_t end = scene.find(rigEnd, rig) + rigEnd.size();
  scene.replace(rig, end - rig, R"({"type": "AudioListener"})");
  ASSERT_TRUE(world.loadSceneText("norig", scene, "norig.json")) << dt::log::lines().back().text;
  dt::log::clear();
  AI& ai = spawn({0, 0, 10});
  seconds(1);
  EXPECT_TRUE(logged("no camera rig"));
  EXPECT_EQ(ai.playerObj, nullptr);
  // Still 0 because the NPC was never started; a start would have stored the current time.
  EXPECT_FLOAT_EQ(ai.spawnTime, 0);
}

TEST_F(NpcSceneTest, ASceneLoadEndsEveryNpcRoutine) {
  // Hunters in the middle of their chase and their strikes.
  seconds(1);
  for (float x : {-1.0f, 0.0f, 1.0f}) spawn({x, 0, 1.5f}, 180, [](AI& a) { a.huntPlayer = true; });
  seconds(2);
  // Proves that the hunters were already striking when the next load cuts them off.
  ASSERT_LT(status().hitPoints, 100);
  ASSERT_TRUE(world.loadSceneText("npcworld", kScene, "npcworld.json"));
  dt::log::clear();
  // Longer than the 2 s in which the hunters did their first damage, so a surviving routine would
  // have had time to strike.
  seconds(3);
  EXPECT_FLOAT_EQ(status().hitPoints, 100);
  EXPECT_EQ(world.findIncludingInactive("zombie(Clone)"), nullptr);
  // The message after << is evaluated on failure alone, so front() is not called on an empty log.
  EXPECT_TRUE(dt::log::lines().empty()) << dt::log::lines().front().text;
}

}  // namespace
}  // namespace npc_test
