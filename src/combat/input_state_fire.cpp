// The fire input that the on-screen fire button and auto-fire share. Out of ammunition a fire
// press is also a melee strike, so an empty gun still fights.
#include "platform/entity.h"
#include "platform/kit/input_state.h"
#include "platform/registry.h"

namespace dt {

void InputState::OnFireClickdown() {
  if (withoutbulletattack) meleePress = true;
  fireHold = true;
}

void InputState::OnFireClickup() {
  // Melee is let go only while still out of ammunition: a refill between press and release
  // leaves the strike flag as it was.
  if (withoutbulletattack) meleePress = false;
  fireHold = false;
}

namespace {

const Extension<InputState> fireOperations([](TypeBuilder<InputState>& t) {
  t.field("withoutbulletattack", &InputState::withoutbulletattack)
      .operation("OnFireClickdown", &InputState::OnFireClickdown)
      .operation("OnFireClickup", &InputState::OnFireClickup);
});

}  // namespace

}  // namespace dt
