// What a scene must give the rig: the player, and two icons for the view button.
#include <gtest/gtest.h>

#include <string>

#include "camera/CameraControl.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace camera_test {
namespace {

std::string logText() {
  std::string all;
  for (const dt::log::Line& line : dt::log::lines()) all += line.text + "\n";
  return all;
}

TEST(RigSceneCheckTest, AViewButtonNeedsTwoIconsAndTheRigAPlayer) {
  struct Case {
    const char* what;
    const char* fields;
    bool loads;
    const char* complaint;
  };
  const Case cases[] = {
      {"both set", R"("playerObj": "Player", "fpstps": ["first", "third"])", true, ""},
      {"one icon", R"("playerObj": "Player", "fpstps": ["first"])", false, "fpstps"},
      {"no icons", R"("playerObj": "Player")", false, "fpstps"},
      {"no player", R"("fpstps": ["first", "third"])", false, "playerObj"},
  };
  dt::log::setEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt::log::clear();
    dt::World world;
    const std::string scene = std::string(R"({"entities": [{"name": "Player"},
        {"name": "MainCamera", "components": [{"type": "CameraControl", "fields": {)") +
                              c.fields + "}}]}]}";
    EXPECT_EQ(world.loadSceneText("round", scene, "round.json"), c.loads);
    if (!c.loads) {
      EXPECT_NE(logText().find(c.complaint), std::string::npos) << logText();
      EXPECT_EQ(world.find("MainCamera"), nullptr);
    } else {
      ASSERT_NE(world.find("MainCamera"), nullptr);
      EXPECT_EQ(world.find("MainCamera")->get<CameraControl>()->fpstps.size(), 2u);
    }
  }
  dt::log::setEcho(true);
}

}  // namespace
}  // namespace camera_test
