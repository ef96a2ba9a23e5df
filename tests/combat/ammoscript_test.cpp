// The ammunition readout: the two counts on screen and the out-of-ammo flag that turns a fire
// press into a melee strike.
#include "combat/ammoscript.h"

#include <gtest/gtest.h>

#include "combat_scene.h"
#include "platform/kit/ammo_readout.h"
#include "platform/kit/input_state.h"
#include "platform/ui.h"

namespace combat_test {
namespace {

// Checks how the ammunition readout turns two counts into HUD text and into the input state's
// out-of-ammo flag. Each test loads this scene, writes the counts into the AmmoReadout component,
// steps frames, then reads the texts, the flag or the log. The script acts on changes rather than
// levels: it raises the flag when both counts reach zero and re-arms once either is above zero.
// The sphere begins inactive here, so finding it active proves that the script switched it on.
const std::string kAmmoScene = std::string(kPlayerEntity) + R"(,
  {"name": "HUD", "children": [
    {"name": "remaingbulletes", "components": [{"type": "UIText"}]},
    {"name": "remaingammo", "components": [{"type": "UIText"}]},
    {"name": "autoshootsphere", "active": false},
    {"name": "readout", "components": [{"type": "AmmoReadout"}]}]},
  {"name": "ammoscript", "components": [
    {"type": "ammoscript", "fields": {"setweaponattack": "Player",
      "autoshootsphere": "HUD/autoshootsphere", "ammotext": "HUD/readout",
      "remaingbulletes": "HUD/remaingbulletes", "remaingammo": "HUD/remaingammo"}}]})";

class AmmoReadoutTest : public CombatTest {
 protected:
  // The counts go in after the load, which creates the components, and before the first frame, so
  // that frame already works from them.
  void start(int magazine, int spare) {
    load(kAmmoScene);
    setCounts(magazine, spare);
    frames(1);
  }
  void setCounts(int magazine, int spare) {
    component<dt::AmmoReadout>("HUD/readout").ammoGui = magazine;
    component<dt::AmmoReadout>("HUD/readout").ammoGui2 = spare;
  }
  dt::InputState& input() { return component<dt::InputState>("Player"); }
  ammoscript& readout() { return component<ammoscript>("ammoscript"); }
  std::string shown(const char* name) {
    return component<dt::UIText>(std::string("HUD/") + name).text();
  }
  // Keeps just the lines that are exactly "True" or "False", in order, so other log output cannot
  // disturb the comparison.
  std::vector<std::string> flagLines() const {
    std::vector<std::string> out;
    for (const auto& l : dt::log::lines()) {
      if (l.text == "True" || l.text == "False") out.push_back(l.text);
    }
    return out;
  }
};

TEST_F(AmmoReadoutTest, StartShowsTheAutoFireSphere) {
  start(30, 90);
  EXPECT_TRUE(entity("HUD/autoshootsphere").activeSelf());
}

struct CountCase {
  int magazine;
  int spare;
  bool outOfAmmunition;
};

class AmmoCounts : public AmmoReadoutTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(AmmoCounts, ShowsBothCountsAndRaisesTheFlagOnlyWhenBothAreEmpty) {
  start(GetParam().magazine, GetParam().spare);
  EXPECT_EQ(shown("remaingbulletes"), std::to_string(GetParam().magazine));
  EXPECT_EQ(shown("remaingammo"), std::to_string(GetParam().spare));
  EXPECT_EQ(input().withoutbulletattack, GetParam().outOfAmmunition);
  // The script's own flag is the inverse of the input's: true means armed, with the empty state
  // not yet reported.
  EXPECT_EQ(readout().flag, !GetParam().outOfAmmunition);
  input().OnFireClickdown();
  EXPECT_EQ(input().meleePress, GetParam().outOfAmmunition);
}

// The two cases with a single zero show that an empty magazine or an empty reserve alone is not
// enough.
INSTANTIATE_TEST_SUITE_P(Cases, AmmoCounts,
                         ::testing::Values(CountCase{30, 90, false}, CountCase{0, 5, false},
                                           CountCase{3, 0, false}, CountCase{0, 0, true}));

TEST_F(AmmoReadoutTest, ARefillClearsTheFlagOnTheNextFrame) {
  start(0, 0);
  ASSERT_TRUE(input().withoutbulletattack);
  setCounts(0, 60);  // a crate brought spare rounds
  frames(1);
  EXPECT_FALSE(input().withoutbulletattack);
  EXPECT_TRUE(readout().flag);
  input().OnFireClickdown();
  EXPECT_FALSE(input().meleePress);
}

TEST_F(AmmoReadoutTest, FlagIsRaisedOnceOnTheFirstEmptyFrameOnly) {
  start(0, 0);
  // The script's flag is already false by now, so further empty frames must not write the input's
  // flag again.
  input().withoutbulletattack = false;  // someone else cleared it while still empty
  frames(3);
  EXPECT_FALSE(input().withoutbulletattack);
  // One round for one frame re-arms the script, which makes the next empty frame count as a new
  // change.
  setCounts(1, 0);
  frames(1);
  setCounts(0, 0);
  frames(1);
  EXPECT_TRUE(input().withoutbulletattack) << "raised again after ammunition came and went";
}

TEST_F(AmmoReadoutTest, LogsTheFlagAsItWasBeforeEachFrame) {
  load(kAmmoScene);
  setCounts(1, 0);
  frames(1);
  // Drops what the load and first frame wrote, leaving one line for each of the five frames that
  // follow.
  dt::log::clear();
  frames(1);  // still 1 round
  setCounts(0, 0);
  frames(2);  // raised during the first of these
  setCounts(0, 10);
  frames(2);  // cleared during the first of these
  // Each frame logs before it updates: False with 1 round, False as the flag goes up, True while
  // empty, True as 10 spare rounds clear it, then False.
  EXPECT_EQ(flagLines(), (std::vector<std::string>{"False", "False", "True", "True", "False"}));
}

}  // namespace
}  // namespace combat_test
