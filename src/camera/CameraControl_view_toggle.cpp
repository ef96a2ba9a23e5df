// Choosing the view: the kit's toggle-camera control, the scope rule of scoped weapons and the
// on-screen view button.
#include "camera/CameraControl.h"
#include "platform/kit/input_state.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// Held this long, the toggle control stops being a tap and lets the player orbit and zoom.
constexpr float kHoldToRotate = 0.2f;
// A release within this many frames of the press is a tap.
constexpr float kTapFrames = 30;

}  // namespace

void CameraControl::readToggleCamera() {
  const dt::Clock& c = world().time();
  const float t = c.gameTime;
  if (InputComponent->toggleCameraDown) {
    tpPressTime = t;
    tpPressState = false;
    // From first person the press itself is the switch, so its release must not count as a tap.
    if (!thirdPersonActive) {
      tpPressState = true;
      thirdPersonActive = true;
    }
  }
  if (!InputComponent->toggleCameraHold) {
    if (t < tpPressTime + c.deltaTime * kTapFrames && !tpPressState) {
      if (!thirdPersonActive) {
        thirdPersonActive = true;
      } else if (!tpSwitching) {
        tpSwitching = true;
      }
    }
    rotating = false;
    if (idleRotating) rotated = false;
    tpPressState = true;
  } else if (t > tpPressTime + kHoldToRotate && !aiming()) {
    rotating = true;
  }
}

void CameraControl::applyScopeRule() {
  // No weapon in hand (an inventory of none the player has): no scope to look through.
  const dt::WeaponState* weapon = CurrentWeaponBehaviorComponent.get();
  if (!weapon || !weapon->zoomIsFirstPersonInThirdPerson) {
    tpScopeState = false;
    return;
  }
  const float t = world().time().gameTime;
  if (aiming() && thirdPersonActive && PlayerWeaponsComponent->switchTime + weapon->readyTime < t) {
    thirdPersonActive = false;
    tpScopeState = true;
  }
  if (tpScopeState && !aiming()) {
    tpScopeState = false;
    thirdPersonActive = true;
  }
}

void CameraControl::OnChangeViewValue() {
  // The counter alone decides, whatever changed the view since: a press may leave it as it is.
  // The button's picture is optional: a scene without the view button (the NPC lab) has none.
  const bool toFirstPerson = (changeviewvalue & 1) == 0;
  if (btnimg) btnimg->setSprite(fpstps[toFirstPerson ? 0 : 1]);
  thirdPersonActive = !toFirstPerson;
  ++changeviewvalue;
}
