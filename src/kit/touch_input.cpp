// The touch controls' pointers: who drives the stick and who drags the view.
#include "platform/touch_input.h"

#include <algorithm>

#include "kit/touch_stick.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/kit/input_state.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt {

namespace {

constexpr int kMousePointer = 0;

Vec2 clampedToOne(Vec2 v) {
  const float len = length(v);
  return len > 1 ? v / len : v;
}

}  // namespace

void TouchInput::onFrame() {
  if (!input) return;
  keyMove_ = {};
  lookDrag_ = {};
  mouseOnControl_ = false;
  claimPointers();
  dragControls();
  letGoOfPointers();
  if (desktopKeys) applyKeys();
  writeMove();
  if (lookDrag_ != Vec2{}) input->lookInput += lookDrag_;
}

void TouchInput::onDeactivated() {
  // Hidden controls hold nothing: the player must not walk on with no thumb on the stick.
  if (input && drivingMove_) input->moveInput = {};
  drivingMove_ = false;
  if (mouseFiring_ && fireButton) fireButton->release();
  mouseFiring_ = false;
  stickPointer = lookPointer = -1;
  stick = {};
  placeKnob();
}

bool TouchInput::insideStick(Vec2 point) const {
  if (!moveStick || !moveStick->activeInHierarchy()) return false;
  std::optional<StickCircle> circle = stickCircle(*moveStick, world().input().screenSize());
  return circle && length(point - circle->centre) <= circle->radius;
}

void TouchInput::claimPointers() {
  const Input& in = world().input();
  const Vec2 screen = in.screenSize();
  for (const Input::Pointer& p : in.pointers()) {
    if (!p.pressed || p.id == stickPointer || p.id == lookPointer) continue;
    if (buttonAt(world(), p.position, screen)) {
      if (p.id == kMousePointer) mouseOnControl_ = true;
      continue;
    }
    if (insideStick(p.position)) {
      if (p.id == kMousePointer) mouseOnControl_ = true;
      if (stickPointer < 0) stickPointer = p.id;
      continue;
    }
    const bool onLookArea = p.id == kMousePointer || p.position.x >= lookAreaFrom * screen.x;
    if (onLookArea && lookPointer < 0) lookPointer = p.id;
  }
}

void TouchInput::dragControls() {
  const Input& in = world().input();
  if (const Input::Pointer* p = stickPointer >= 0 ? in.pointer(stickPointer) : nullptr) {
    std::optional<StickCircle> circle =
        moveStick ? stickCircle(*moveStick, in.screenSize()) : std::nullopt;
    stick = circle ? stickPush(p->position - circle->centre, circle->radius, deadZone) : Vec2{};
    placeKnob();
  }
  if (const Input::Pointer* p = lookPointer >= 0 ? in.pointer(lookPointer) : nullptr) {
    // Reference pixels, so a swipe across the screen turns as far on any screen size.
    const Vec2 drag = p->delta / uiScale(in.screenSize());
    lookDrag_ = Vec2{drag.x, -drag.y} * lookSensitivity;
  }
}

void TouchInput::letGoOfPointers() {
  const Input& in = world().input();
  // A pointer that went up, or vanished without going up (an input reset), lets go.
  auto gone = [&](int id) {
    const Input::Pointer* p = in.pointer(id);
    return !p || !p->held;
  };
  if (stickPointer >= 0 && gone(stickPointer)) releaseStick();
  if (lookPointer >= 0 && gone(lookPointer)) lookPointer = -1;
}

void TouchInput::releaseStick() {
  stickPointer = -1;
  stick = {};
  placeKnob();
}

void TouchInput::placeKnob() {
  if (!stickKnob || !moveStick) return;
  auto* knob = stickKnob->get<UIRect>();
  const auto* base = moveStick->get<UIRect>();
  if (!knob || !base) return;
  const float radius = std::min(base->size.x, base->size.y) * 0.5f;
  knob->offset = Vec2{stick.x, -stick.y} * radius;
}

void TouchInput::writeMove() {
  const bool inUse = stickPointer >= 0 || keyMove_ != Vec2{};
  if (inUse) {
    input->moveInput = clampedToOne(stick + keyMove_);
  } else if (drivingMove_) {
    input->moveInput = {};
  }
  drivingMove_ = inUse;
}

static const Registration<TouchInput> registration("TouchInput", [](TypeBuilder<TouchInput>& t) {
  t.field("input", &TouchInput::input)
      .field("moveStick", &TouchInput::moveStick)
      .field("stickKnob", &TouchInput::stickKnob)
      .field("deadZone", &TouchInput::deadZone)
      .field("lookAreaFrom", &TouchInput::lookAreaFrom)
      .field("lookSensitivity", &TouchInput::lookSensitivity)
      .field("fireButton", &TouchInput::fireButton)
      .field("changeWeaponButton", &TouchInput::changeWeaponButton)
      .field("pauseButton", &TouchInput::pauseButton)
      .field("desktopKeys", &TouchInput::desktopKeys)
      .field("stick", &TouchInput::stick)
      .field("stickPointer", &TouchInput::stickPointer)
      .field("lookPointer", &TouchInput::lookPointer)
      .required("input");
});

}  // namespace dt
