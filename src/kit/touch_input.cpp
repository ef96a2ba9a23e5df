// The touch controls' pointers: who drives the stick and who drags the view.
#include "platform/touch_input.h"

#include <algorithm>

#include "kit/touch_stick.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/kit/input_state.h"
#include "platform/player_settings.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt {

namespace {

// The pointer id claimPointers treats as the mouse: it may drag the view from anywhere, not just
// from the look area.
constexpr int kMousePointer = 0;

// Shortens only what is longer than 1: a stick at (1, 0) plus a key at (0, 1) has length 1.41 and
// becomes (0.71, 0.71), while half a push stays half a push.
Vec2 clampedToOne(Vec2 v) {
  const float len = length(v);
  return len > 1 ? v / len : v;
}

}  // namespace

void TouchInput::onFirstFrame() {
  const PlayerSettings settings = readPlayerSettings(world().settings());
  lookSpeed = settings.lookSpeed;
  invertLook = settings.invertLook;
}

// The order matters. Pointers are claimed before dragging, so a press moves the stick in the same
// frame, and let go afterwards, so a look pointer going up still gives its last drag.
// mouseLookTurn must follow dragControls, which assigns lookDrag_ where the mouse adds to it.
void TouchInput::onFrame() {
  if (!input) return;
  keyMove_ = {};
  lookDrag_ = {};
  mouseOnControl_ = false;
  claimPointers();
  dragControls();
  letGoOfPointers();
  if (desktopKeys) applyKeys();
  mouseLookTurn();
  writeMove();
  if (lookDrag_ != Vec2{}) {
    const Vec2 turn = lookDrag_ * lookSpeed;
    input->lookInput += Vec2{turn.x, invertLook ? -turn.y : turn.y};
  }
}

bool TouchInput::wantsMouseLook() const {
  if (!desktopKeys || !isActiveAndEnabled()) return false;
  // Paused, a revive offer or a full-screen ad: the player needs the pointer for the dialog.
  if (world().time().timeScale <= 0 || world().covered() || topDialog(world())) return false;
  // An unset handle counts as a closed dialog; a single open one ends mouse look.
  return std::none_of(dialogs.begin(), dialogs.end(),
                      [](const Handle<Entity>& d) { return d && d->activeInHierarchy(); });
}

void TouchInput::mouseLookTurn() {
  mouseLook = wantsMouseLook();
  if (!mouseLook) return;
  Input& in = world().input();
  in.wantPointerCapture();
  // The captured mouse moves in window pixels, y down; the look turns right and up.
  const Vec2 moved{in.axis(kMouseXAxis), in.axis(kMouseYAxis)};
  lookDrag_ += Vec2{moved.x, -moved.y} * mouseSensitivity;
}

// Clears only a move this component wrote itself, so a moveInput from elsewhere survives. The
// stick is zeroed before placeKnob, which draws the knob from it.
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

// A hidden stick is never hit, so a touch at its place can still claim the look.
bool TouchInput::insideStick(Vec2 point) const {
  if (!moveStick || !moveStick->activeInHierarchy()) return false;
  std::optional<StickCircle> circle = stickCircle(*moveStick, world().input().screenSize());
  return circle && length(point - circle->centre) <= circle->radius;
}

void TouchInput::claimPointers() {
  if (topDialog(world())) {
    // A shown dialog takes every pointer: the stick and the look let go and claim nothing.
    if (stickPointer >= 0) releaseStick();
    lookPointer = -1;
    return;
  }
  const Input& in = world().input();
  const Vec2 screen = in.screenSize();
  for (const Input::Pointer& p : in.pointers()) {
    // Only a fresh press can claim. A finger that lands elsewhere and slides onto the stick or the
    // look area takes neither.
    if (!p.pressed || p.id == stickPointer || p.id == lookPointer) continue;
    if (buttonAt(world(), p.position, screen)) {
      if (p.id == kMousePointer) mouseOnControl_ = true;
      continue;
    }
    // Tested after the buttons and before the look area, so a button overlapping the stick wins. A
    // second finger on the stick is swallowed here and does not start dragging the view.
    if (insideStick(p.position)) {
      if (p.id == kMousePointer) mouseOnControl_ = true;
      if (stickPointer < 0) stickPointer = p.id;
      continue;
    }
    // With lookAreaFrom at 0.5 on a screen 1000 pixels wide, a touch at x 600 may take the look
    // and one at x 400 may not.
    const bool onLookArea = p.id == kMousePointer || p.position.x >= lookAreaFrom * screen.x;
    if (onLookArea && lookPointer < 0) lookPointer = p.id;
  }
}

void TouchInput::dragControls() {
  const Input& in = world().input();
  if (const Input::Pointer* p = stickPointer >= 0 ? in.pointer(stickPointer) : nullptr) {
    std::optional<StickCircle> circle =
        moveStick ? stickCircle(*moveStick, in.screenSize()) : std::nullopt;
    // Without a circle to measure against the stick rests, though its pointer stays claimed until
    // it goes up.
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

// The stick's y points up and the offset's y down, hence the sign. A full push puts the knob's
// centre on the rim: a base of 200 by 160 has radius 80, so stick (0, 1) gives offset (0, -80).
void TouchInput::placeKnob() {
  if (!stickKnob || !moveStick) return;
  auto* knob = stickKnob->get<UIRect>();
  const auto* base = moveStick->get<UIRect>();
  if (!knob || !base) return;
  const float radius = std::min(base->size.x, base->size.y) * 0.5f;
  knob->offset = Vec2{stick.x, -stick.y} * radius;
}

// While a pointer or key drives, moveInput is overwritten each frame, even by a thumb resting in
// the dead zone. The first frame after that writes one zero to stop the player; later frames leave
// moveInput alone, so another source can set it.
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
      .field("mouseSensitivity", &TouchInput::mouseSensitivity)
      .field("dialogs", &TouchInput::dialogs)
      .field("lookSpeed", &TouchInput::lookSpeed)
      .field("invertLook", &TouchInput::invertLook)
      .field("mouseLook", &TouchInput::mouseLook)
      .field("fireButton", &TouchInput::fireButton)
      .field("changeWeaponButton", &TouchInput::changeWeaponButton)
      .field("pauseButton", &TouchInput::pauseButton)
      .field("resumeButton", &TouchInput::resumeButton)
      .field("desktopKeys", &TouchInput::desktopKeys)
      .field("stick", &TouchInput::stick)
      .field("stickPointer", &TouchInput::stickPointer)
      .field("lookPointer", &TouchInput::lookPointer)
      .required("input");
});

}  // namespace dt
