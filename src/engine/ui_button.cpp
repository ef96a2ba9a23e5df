// Buttons: what press, release and click do, whoever asks (pointers, the driver, game code).
#include <algorithm>

#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt {

static const Registration<UIButton> registration("UIButton", [](TypeBuilder<UIButton>& t) {
  t.field("interactable", &UIButton::interactable)
      .field("onPress", &UIButton::onPress)
      .field("onRelease", &UIButton::onRelease)
      .field("onClick", &UIButton::onClick)
      .field("clickSound", &UIButton::clickSound)
      .readOnly("showsPressed", &UIButton::showsPressed)
      .operation("press", &UIButton::press)
      .operation("release", &UIButton::release)
      .operation("click", &UIButton::click);
});

namespace {

void runAll(std::vector<UIBinding> bindings) {
  // A copy: an operation may rebind or even destroy the button that runs it.
  for (const UIBinding& b : bindings) b.run();
}

bool admit(const UIButton& button, const char* what) {
  if (button.acceptsInput()) return true;
  log::warning(button.entity().path() + ": UIButton." + what + " ignored, the button is " +
               (button.interactable ? "not active" : "not interactable"));
  return false;
}

}  // namespace

bool UIButton::acceptsInput() const { return interactable && isActiveAndEnabled(); }

void UIButton::press() {
  if (!admit(*this, "press")) return;
  ++holds_;
  // Before the bindings: they may load a scene, hide the button or take their time.
  if (clickSound) playUiClick(world());
  runAll(onPress);
}

void UIButton::release() {
  if (holds_ > 0) releasedAt_ = world().time().unscaledTime;
  holds_ = std::max(0, holds_ - 1);
  runAll(onRelease);
}

bool UIButton::showsPressed() const {
  return isHeld() || world().time().unscaledTime - releasedAt_ < kUiPressLinger;
}

void UIButton::click() {
  if (!admit(*this, "click")) return;
  runAll(onClick);
}

void UIButton::onFirstFrame() {
  if (!get<UIRect>()) {
    log::warning(entity().path() + ": UIButton has no UIRect, so no pointer can reach it");
  }
}

}  // namespace dt
