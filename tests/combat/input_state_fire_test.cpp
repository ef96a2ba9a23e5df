// The fire operations the game adds to the kit's input state, reached by name as buttons do.
#include <gtest/gtest.h>

#include "combat_scene.h"
#include "platform/kit/input_state.h"
#include "platform/registry.h"

namespace combat_test {
namespace {

// The ammunition flag is given separately for the press and for the release, because it can change
// while the button is held. The name becomes the last part of the test's name.
struct FireCase {
  const char* name;
  bool outOfAmmoAtPress;
  bool outOfAmmoAtRelease;
  bool meleeWhileHeld;
  bool meleeAfterRelease;
};

class FireOperations : public CombatTest, public ::testing::WithParamInterface<FireCase> {
 protected:
  // Looks the operation up in the component's type table, so a wrong or unregistered name fails
  // here. The ASSERT leaves only this helper, and the calling test carries on with its next line.
  void call(const char* operation) {
    dt::InputState& input = component<dt::InputState>("Player");
    const dt::OperationInfo* op = input.type().operation(operation);
    ASSERT_NE(op, nullptr) << operation;
    op->call(input, 0);
  }
};

TEST_P(FireOperations, PressAndReleaseFireAndMeleeOnlyWhileOutOfAmmunition) {
  load(kPlayerEntity);
  frames(1);
  dt::InputState& input = component<dt::InputState>("Player");
  input.withoutbulletattack = GetParam().outOfAmmoAtPress;
  call("OnFireClickdown");
  EXPECT_TRUE(input.fireHold);
  EXPECT_EQ(input.meleePress, GetParam().meleeWhileHeld);
  frames(3);
  EXPECT_TRUE(input.fireHold) << "held until released, whatever the kit's frame does";
  input.withoutbulletattack = GetParam().outOfAmmoAtRelease;
  call("OnFireClickup");
  EXPECT_FALSE(input.fireHold);
  EXPECT_EQ(input.meleePress, GetParam().meleeAfterRelease);
}

// Each operation reads the flag as it stands at that moment. In RefilledWhileHeld the press sets
// meleePress, and the release, finding ammunition again, clears fireHold alone and leaves
// meleePress true. In EmptiedWhileHeld no melee was pressed, so the release has none to clear.
INSTANTIATE_TEST_SUITE_P(Cases, FireOperations,
                         ::testing::Values(FireCase{"WithAmmunition", false, false, false, false},
                                           FireCase{"OutOfAmmunition", true, true, true, false},
                                           FireCase{"RefilledWhileHeld", true, false, true, true},
                                           FireCase{"EmptiedWhileHeld", false, true, false, false}),
                         [](const ::testing::TestParamInfo<FireCase>& param) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, which the case names must respect.
                           return std::string(param.param.name);
                         });

TEST_F(CombatTest, OutOfAmmunitionFlagIsASceneField) {
  load(R"({"name": "Player", "components": [{"type": "PlayerStatus"},
      {"type": "InputState", "fields": {"withoutbulletattack": true}}]})");
  EXPECT_TRUE(component<dt::InputState>("Player").withoutbulletattack);
}

}  // namespace
}  // namespace combat_test
