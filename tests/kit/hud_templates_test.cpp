// The heads-up templates the player status and the weapons clone when they start: left unset
// (a scene without a heads-up) they are fine, but a template that lacks what its clone is read
// for is refused at load with one line, instead of a round whose readouts fail every frame.
#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "platform/world.h"

namespace dt::kit_test {
namespace {

// A player with a weapon holder; `player` and `weapons` are their components' fields, and
// `templates` the entities under "HUD".
std::string scene(const std::string& player, const std::string& weapons,
                  const std::string& templates) {
  return R"({"entities": [{"name": "Player", "components": [{"type": "PlayerStatus", "fields": {)" +
         player + R"(}}], "children": [{"name": "Weapons", "components": [)" +
         R"({"type": "WeaponInventory", "fields": {)" + weapons +
         R"(}}]}]}, {"name": "HUD", "children": [)" + templates + "]}]}";
}

TEST(HudTemplates, ATemplateWithoutWhatItsCloneIsReadForIsRefusedWithOneLine) {
  const std::string health = R"("healthReadoutTemplate": "HUD/t")";
  const std::string crosshair = R"("crosshairTemplate": "HUD/t")";
  const std::string ammo = R"("ammoReadoutTemplate": "HUD/t")";
  const std::string player = R"(entity "Player", field "PlayerStatus.)";
  const std::string weapons = R"(entity "Player/Weapons", field "WeaponInventory.)";
  struct Case {
    const char* what;
    std::string text;
    std::string line;  // empty: the scene loads
  };
  const Case cases[] = {
      {"no heads-up at all", scene("", "", ""), ""},
      {"the readouts on their templates' roots",
       scene(health + ", " + crosshair, ammo,
             R"({"name": "t", "active": false, "components": [{"type": "HealthReadout"},)"
             R"( {"type": "AmmoReadout"}, {"type": "UIImage"}]})"),
       ""},
      {"a readout below its template's root",
       scene(health, "",
             R"({"name": "t", "children": [{"name": "r", "components": [)"
             R"({"type": "HealthReadout"}]}]})"),
       ""},
      {"a health template without its readout", scene(health, "", R"({"name": "t"})"),
       player + R"(healthReadoutTemplate": "HUD/t" holds no HealthReadout, on itself or below)"},
      {"an ammunition template without its readout", scene("", ammo, R"({"name": "t"})"),
       weapons + R"(ammoReadoutTemplate": "HUD/t" holds no AmmoReadout, on itself or below)"},
      // The crosshair's picture is changed on the clone's root.
      {"a crosshair whose picture is below its root",
       scene(crosshair, "",
             R"({"name": "t", "children": [{"name": "p", "components": [{"type": "UIImage"}]}]})"),
       player + R"(crosshairTemplate": "HUD/t" has no UIImage)"},
  };
  log::setEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    log::clear();
    const bool loaded = world.loadSceneText("round", c.text, "round.json");
    EXPECT_EQ(loaded, c.line.empty());
    if (!c.line.empty()) {
      ASSERT_EQ(log::lines().size(), 1u);
      EXPECT_EQ(log::lines()[0].text, "round.json: " + c.line);
    }
  }
  log::setEcho(true);
}

}  // namespace
}  // namespace dt::kit_test
