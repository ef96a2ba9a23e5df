#pragma once
// A small round scene built in code: the controller with every reference it needs, the heads-up
// texts, the popup, the dialogs, three spawn points and six zombie templates whose corpses point
// at the controller. Tests load it, or variants of it, as scene text or from a scene folder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/entity.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "round/gameplay.h"
#include "support/scene_folder.h"

namespace round_test {

/// The controller's fields as JSON values, by name; tests edit the map before building.
inline std::map<std::string, std::string> gameplayFields() {
  return {
      {"swapbtn", R"("HUD/swapbtn")"},
      {"gernadesprite", R"("gernade_icon")"},
      {"shootsprite", R"("shoot_icon")"},
      {"changebtn", R"("HUD/changebtn")"},
      {"firebtn", R"("HUD/firebtn")"},
      {"gernade", R"("Player/gernade")"},
      {"letsdoit", R"("letsdoit")"},
      {"source", R"("Gameplay")"},
      {"startcam", R"("startcam")"},
      {"survivaltimetext", R"("HUD/survivaltimetext")"},
      {"goldcollectedtext", R"("HUD/goldcollectedtext")"},
      {"enimieskilledtext", R"("HUD/enimieskilledtext")"},
      {"goldtext", R"("HUD/goldtext")"},
      {"pointtext", R"("HUD/pointtext")"},
      {"zombiespawnposition", R"("zombiespawnposition")"},
      {"zombiespawnposition1", R"("zombiespawnposition1")"},
      {"zombiespawnposition2", R"("zombiespawnposition2")"},
      {"zombies", R"(["Templates/zombie0", "Templates/simplezombie", "Templates/knifezombie",
                      "Templates/mutantzombie", "Templates/zombie4", "Templates/zombie5"])"},
      {"crosshair", R"("HUD/crosshair")"},
      {"loading", R"("HUD/loading")"},
      {"pausedialog", R"("HUD/pausedialog")"},
      {"killedsoldiers", R"("HUD/killedsoldiers")"},
      {"timer", R"("HUD/timer")"},
      {"ammodisplay", R"("HUD/ammodisplay")"},
  };
}

inline std::string uiText(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "UIText"}]})";
}

inline std::string zombieTemplate(const std::string& name) {
  return R"({"name": ")" + name + R"(", "active": false, "tag": "Flesh", "components": [
      {"type": "CorpseCleanup", "enabled": false, "fields": {"kill": "Gameplay"}}]})";
}

/// The whole scene; `extraEntities` are appended as further roots (JSON objects, comma-led), and
/// `playerComponents` (a JSON list's items) go on the entity "Player".
inline std::string roundScene(const std::map<std::string, std::string>& fields = gameplayFields(),
                              const std::string& extraEntities = "",
                              const std::string& playerComponents = "") {
  std::string gameplay;
  for (const auto& [name, value] : fields) {
    gameplay += (gameplay.empty() ? "" : ", ") + ("\"" + name + "\": " + value);
  }
  // The player comes first, as in the shipped round: its status hands the crosshair over on its
  // first frame, before the controller's shows it.
  return R"({"entities": [
    {"name": "Player", "components": [)" +
         playerComponents + R"(],
     "children": [{"name": "gernade", "active": false}]},
    {"name": "Gameplay", "components": [
      {"type": "Gameplay", "fields": {)" +
         gameplay + R"(}},
      {"type": "AudioSource"}]},
    {"name": "HUD", "children": [
      )" +
         uiText("timer") + ", " + uiText("survivaltimetext") + ", " + uiText("goldcollectedtext") +
         ", " + uiText("enimieskilledtext") + ", " + uiText("goldtext") + ", " +
         uiText("killedsoldiers") + R"(,
      {"name": "changebtn", "components": [{"type": "UIImage"}]},
      {"name": "firebtn", "components": [{"type": "UIImage"}]},
      {"name": "pointtext", "active": false, "children": [)" +
         uiText("text") + R"(]},
      {"name": "crosshair", "active": false, "components": [{"type": "UIImage"}]},
      {"name": "loading", "active": false},
      {"name": "pausedialog", "active": false},
      {"name": "swapbtn", "active": false},
      {"name": "ammodisplay", "active": false}]},
    {"name": "startcam"},
    {"name": "zombiespawnposition", "position": [10, 0, 0], "rotation": [0, 90, 0]},
    {"name": "zombiespawnposition1", "position": [0, 0, 10], "rotation": [0, 180, 0]},
    {"name": "zombiespawnposition2", "position": [-10, 0, 0], "rotation": [0, 270, 0]},
    {"name": "Templates", "children": [)" +
         zombieTemplate("zombie0") + ", " + zombieTemplate("simplezombie") + ", " +
         zombieTemplate("knifezombie") + ", " + zombieTemplate("mutantzombie") + ", " +
         zombieTemplate("zombie4") + ", " + zombieTemplate("zombie5") + "]}" + extraEntities + "]}";
}

class RoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
    scenes.write("Gameplay", roundScene());
    scenes.write("mainmenu", R"({"entities": [{"name": "menu"}]})");
  }
  void TearDown() override { dt::log::setEcho(true); }

  /// Loads the round by name, as the game does.
  void loadRound() { ASSERT_TRUE(world.loadSceneNow("Gameplay")); }

  Gameplay& round() const {
    dt::Entity* e = world.find("Gameplay");
    EXPECT_NE(e, nullptr);
    return *e->get<Gameplay>();
  }
  dt::Entity& entity(const std::string& path) const {
    dt::Entity* e = world.findIncludingInactive(path);
    EXPECT_NE(e, nullptr) << path;
    return *e;
  }
  std::string text(const std::string& path) const { return entity(path).get<dt::UIText>()->text(); }
  void frames(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  /// Live clones of the template `name`.
  std::vector<dt::Entity*> clonesOf(const std::string& name) const {
    std::vector<dt::Entity*> out;
    for (dt::Entity* e : world.entities()) {
      if (e->name() == name + "(Clone)") out.push_back(e);
    }
    return out;
  }
  bool logged(const std::string& line) const {
    for (const auto& l : dt::log::lines()) {
      if (l.text == line) return true;
    }
    return false;
  }
  int storedCoins() { return world.settings().getInt("coinsvalue", -1); }

  /// A frame length that adds up exactly in single precision.
  static constexpr float kStep = 0.25f;

  /// Holds the round as "Gameplay" and an empty "mainmenu", written by SetUp.
  dt::test::SceneFolder scenes{"round"};
  dt::World world{dt::WorldConfig{{scenes.path()}, nullptr, 7}};
};

}  // namespace round_test
