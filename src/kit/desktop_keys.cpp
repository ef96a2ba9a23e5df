// The desktop's keys onto the touch controls: the same InputState fields and the same buttons a
// thumb reaches, so a round plays alike on a phone and at a keyboard.
#include <string_view>

#include "platform/input.h"
#include "platform/kit/input_state.h"
#include "platform/touch_input.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt {

namespace {

/// Clicks a button the way a tap would, and only where a tap could: a hidden one (the
/// change-weapon button in the intro) or one a dialog covers takes no key either, and says
/// nothing about it.
bool clickIfReachable(UIButton* button) {
  if (!button || !uiReachable(*button)) return false;
  button->click();
  return true;
}

/// Sets a held flag on the key's press (when presses count) and clears it on its release, and
/// leaves it alone in between, so that another feeder may hold it too.
void holdWhileHeld(const Input& in, std::string_view key, bool& flag, bool pressesCount) {
  if (pressesCount && in.keyPressed(key)) flag = true;
  if (in.keyReleased(key)) flag = false;
}

}  // namespace

void TouchInput::applyKeys() {
  const Input& in = world().input();
  // Under a dialog the keys of play rest, as the controls they stand for are hidden.
  const bool play = topDialog(world()) == nullptr;

  // Move: added to the stick.
  if (play) {
    keyMove_ = {(in.keyHeld("d") ? 1.0f : 0.0f) - (in.keyHeld("a") ? 1.0f : 0.0f),
                (in.keyHeld("w") ? 1.0f : 0.0f) - (in.keyHeld("s") ? 1.0f : 0.0f)};
  }

  // Fire: the fire button, unless the click was the button's own or the stick's.
  if (in.keyPressed("mouse0") && !mouseOnControl_ && !mouseFiring_ && fireButton &&
      uiReachable(*fireButton)) {
    fireButton->press();
    mouseFiring_ = true;
  }
  if (in.keyReleased("mouse0") && mouseFiring_) {
    mouseFiring_ = false;
    if (fireButton) fireButton->release();
  }

  // Escape pauses, and resumes from the pause dialog; one press does one of the two.
  if (in.keyPressed("escape") && !clickIfReachable(pauseButton.get()))
    clickIfReachable(resumeButton.get());
  if (in.keyPressed("tab") || in.keyPressed("q")) clickIfReachable(changeWeaponButton.get());

  if (play && in.keyPressed("c")) input->toggleCameraDown = true;
  holdWhileHeld(in, "c", input->toggleCameraHold, play);
  holdWhileHeld(in, "left shift", input->sprintHold, play);
  if (!play) return;
  if (in.keyPressed("r")) input->onReloadClick();
  if (in.keyPressed("e")) input->onUseClick();
  if (in.keyPressed("space")) input->onJumpClick();
}

}  // namespace dt
