// The build's scene list: "MainMenu" is the main menu, found as its file and known by its name.
#include <gtest/gtest.h>

#include "engine/scene_loader.h"
#include "frontend_world.h"

namespace frontend_test {
namespace {

// Each test gets two scene files whose single roots have different names, so finding "menuroot" or
// "otherroot" proves which file was really loaded.
class SceneAliasTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    scenes.write("mainmenu", R"({"entities": [{"name": "menuroot"}]})");
    scenes.write("other", R"({"entities": [{"name": "otherroot"}]})");
  }
};

TEST_F(SceneAliasTest, MainMenuFindsTheMainMenusFile) {
  EXPECT_EQ(world.sceneFile("MainMenu"), world.sceneFile("mainmenu"));
  EXPECT_FALSE(world.sceneFile("MainMenu").empty());
  EXPECT_EQ(dt::canonicalSceneName("MainMenu"), "mainmenu");
  EXPECT_EQ(dt::canonicalSceneName("mainmenu"), "mainmenu");
  EXPECT_EQ(dt::canonicalSceneName("Gameplay"), "Gameplay");
}

// The last name differs from the listed one only by a trailing space, so the lookup must not trim
// either.
TEST_F(SceneAliasTest, OnlyTheListedSpellingIsAnAliasNotAnyCaseOfIt) {
  for (const char* name : {"MAINMENU", "Mainmenu", "mainMenu", "MainMenu "}) {
    EXPECT_TRUE(world.sceneFile(name).empty()) << name;
  }
}

// Covers both the immediate and the deferred load. Going back to "other" in between keeps the
// second half from passing on the menu left by the first.
TEST_F(SceneAliasTest, ASceneAskedForByItsAliasIsKnownByItsOwnName) {
  ASSERT_TRUE(world.loadSceneNow("other"));
  ASSERT_TRUE(world.loadSceneNow("MainMenu"));
  EXPECT_EQ(world.sceneName(), "mainmenu");
  EXPECT_NE(world.find("menuroot"), nullptr);

  ASSERT_TRUE(world.loadSceneNow("other"));
  world.loadScene("MainMenu");  // as a button does: at the end of the frame
  frames(1);
  EXPECT_EQ(world.sceneName(), "mainmenu");
  EXPECT_NE(world.find("menuroot"), nullptr);
}

// The deferred request fails only when the frame runs, and by then "other" must still be whole.
TEST_F(SceneAliasTest, AMissingSceneIsLoggedAndTheCurrentOneGoesOn) {
  ASSERT_TRUE(world.loadSceneNow("other"));
  world.loadScene("levelselection");
  frames(1);
  EXPECT_EQ(world.sceneName(), "other");
  EXPECT_NE(world.find("otherroot"), nullptr);
  EXPECT_TRUE(logged("scene \"levelselection\" not found; the current scene goes on"));
}

}  // namespace
}  // namespace frontend_test
