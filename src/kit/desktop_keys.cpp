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

/// Clicks a button the way a tap would; a hidden one (the change-weapon button in the intro)
/// takes no key either, and says nothing about it.
void clickIfShown(UIButton* button) {
  if (button && button->acceptsInput()) button->click();
}

/// Sets a held flag on the key's press and clears it on its release, and leaves it alone in
/// between, so that another feeder may hold it too.
void holdWhileHeld(const Input& in, std::string_view key, bool& flag) {
  if (in.keyPressed(key)) flag = true;
  if (in.keyReleased(key)) flag = false;
}

}  // namespace

void TouchInput::applyKeys() {
  const Input& in = world().input();

  // Move: added to the stick.
  keyMove_ = {(in.keyHeld("d") ? 1.0f : 0.0f) - (in.keyHeld("a") ? 1.0f : 0.0f),
              (in.keyHeld("w") ? 1.0f : 0.0f) - (in.keyHeld("s") ? 1.0f : 0.0f)};

  // Fire: the fire button, unless the click was the button's own or the stick's.
  if (in.keyPressed("mouse0") && !mouseOnControl_ && !mouseFiring_ && fireButton &&
      fireButton->acceptsInput()) {
    fireButton->press();
    mouseFiring_ = true;
  }
  if (in.keyReleased("mouse0") && mouseFiring_) {
    mouseFiring_ = false;
    if (fireButton) fireButton->release();
  }

  if (in.keyPressed("escape")) clickIfShown(pauseButton);
  if (in.keyPressed("tab") || in.keyPressed("q")) clickIfShown(changeWeaponButton);

  if (in.keyPressed("c")) input->toggleCameraDown = true;
  holdWhileHeld(in, "c", input->toggleCameraHold);
  holdWhileHeld(in, "left shift", input->sprintHold);
  if (in.keyPressed("r")) input->onReloadClick();
  if (in.keyPressed("e")) input->onUseClick();
  if (in.keyPressed("space")) input->onJumpClick();
}

}  // namespace dt
