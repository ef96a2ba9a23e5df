// What a scene must give the rig: the player with the parts the rig drives, the look pivot above
// it, its own animator, the weapons' holder, and two icons for the view button. A scene short of
// any of them is refused at load with one line, rather than crashing on its first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "camera/CameraControl.h"
#include "engine/scene_loader.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace camera_test {
namespace {

using json = nlohmann::json;

/// The smallest scene a rig runs in; `drop` names a component type left out, `fields` the rig's.
std::string rigScene(const std::string& drop, const std::string& fields) {
  auto parts = [&](std::initializer_list<const char*> types) {
    std::string out;
    for (const char* type : types) {
      if (drop == type) continue;
      if (!out.empty()) out += ", ";
      out += std::string(R"({"type": ")") + type + "\"";
      if (std::string(type) == "PlayerStatus") {
        out += R"(, "fields": {"weaponObj": "Player/LookPivot/MainCamera/Weapons"})";
      }
      if (std::string(type) == "CameraControl") out += R"(, "fields": {)" + fields + "}";
      out += "}";
    }
    return out;
  };
  return R"({"entities": [{"name": "Player", "components": [)" +
         parts({"InputState", "PlayerMotor", "PlayerStatus", "AimSights"}) +
         R"(], "children": [{"name": "LookPivot", "components": [)" +
         parts({"LookInput", "ViewAnims"}) +
         R"(], "children": [{"name": "MainCamera", "components": [)" +
         parts({"Animator", "CameraControl"}) +
         R"(], "children": [{"name": "Weapons", "components": [)" +
         parts({"WeaponSway", "WeaponInventory"}) + "]}]}]}]}]}";
}

constexpr const char* kRigFields = R"("playerObj": "Player", "fpstps": ["first", "third"])";

class RigSceneCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
  }
  void TearDown() override { dt::log::setEcho(true); }

  /// The one line the refusal wrote, or empty when the scene loaded.
  std::string refusal(const std::string& scene) {
    dt::log::clear();
    if (world.loadSceneText("round", scene, "round.json")) return {};
    EXPECT_EQ(world.findIncludingInactive("MainCamera"), nullptr);
    return dt::log::lines().empty() ? "(nothing logged)" : dt::log::lines().back().text;
  }

  dt::World world;
};

TEST_F(RigSceneCheckTest, AWholeRigLoadsAndRuns) {
  ASSERT_EQ(refusal(rigScene("", kRigFields)), "");
  for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);
  EXPECT_TRUE(world.find("MainCamera")->get<CameraControl>()->tpState);
}

TEST_F(RigSceneCheckTest, EachMissingPartIsRefusedWithOneLineNamingIt) {
  // Components on the parent or on the rig's own entity are reported against the entity (no field);
  // the rest against the field that leads to them.
  struct Case {
    const char* drop;
    const char* fields;
    const char* field;
    const char* what;
  };
  const Case cases[] = {
      {"AimSights", kRigFields, "playerObj", R"("Player" has no AimSights)"},
      {"PlayerMotor", kRigFields, "playerObj", R"("Player" has no PlayerMotor)"},
      {"PlayerStatus", kRigFields, "playerObj", R"("Player" has no PlayerStatus)"},
      {"InputState", kRigFields, "playerObj", R"("Player" has no InputState)"},
      {"LookInput", kRigFields, "",
       R"(CameraControl needs LookInput on its parent "Player/LookPivot")"},
      {"ViewAnims", kRigFields, "",
       R"(CameraControl needs ViewAnims on its parent "Player/LookPivot")"},
      {"Animator", kRigFields, "", "CameraControl needs Animator on the same entity"},
      {"WeaponSway", kRigFields, "playerObj",
       R"(its PlayerStatus.weaponObj: "Player/LookPivot/MainCamera/Weapons" has no WeaponSway)"},
      {"WeaponInventory", kRigFields, "playerObj",
       R"(its PlayerStatus.weaponObj: "Player/LookPivot/MainCamera/Weapons" has no )"
       "WeaponInventory"},
      {"", R"("fpstps": ["first", "third"])", "playerObj", "required field not set"},
      {"", R"("playerObj": "Player", "fpstps": ["first"])", "fpstps", "needs two icons at least"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drop) + " " + c.fields);
    std::string line = R"(round.json: entity "Player/LookPivot/MainCamera")";
    if (*c.field) line += std::string(R"(, field "CameraControl.)") + c.field + "\"";
    EXPECT_EQ(refusal(rigScene(c.drop, c.fields)), line + ": " + c.what);
  }
}

TEST_F(RigSceneCheckTest, ARigWithoutAPlayerStatusWeaponHolderIsRefused) {
  std::string scene = rigScene("", kRigFields);
  const std::string holder = R"("weaponObj": "Player/LookPivot/MainCamera/Weapons")";
  scene.replace(scene.find(holder), holder.size(), R"("weaponObj": null)");
  EXPECT_EQ(refusal(scene), R"(round.json: entity "Player/LookPivot/MainCamera", field )"
                            R"("CameraControl.playerObj": its PlayerStatus.weaponObj: required )"
                            "field not set");
}

// The shipped round without the player's sights loaded, then crashed on its first frame.
TEST_F(RigSceneCheckTest, TheShippedRoundWithoutThePlayersSightsIsRefused) {
  std::string text;
  ASSERT_TRUE(dt::readTextFile(std::string(DT_SOURCE_DIR) + "/scenes/Gameplay.json", text));
  json doc = json::parse(text);
  json* player = nullptr;
  for (json& e : doc["entities"]) {
    if (e["name"] == "Player") player = &e;
  }
  ASSERT_NE(player, nullptr);
  json& components = (*player)["components"];
  const auto before = components.size();
  components.erase(std::remove_if(components.begin(), components.end(),
                                  [](const json& c) { return c["type"] == "AimSights"; }),
                   components.end());
  ASSERT_EQ(components.size(), before - 1);
  EXPECT_EQ(refusal(doc.dump()),
            R"(round.json: entity "Player/LookPivot/MainCamera", field "CameraControl.playerObj": )"
            R"("Player" has no AimSights)");
}

}  // namespace
}  // namespace camera_test
