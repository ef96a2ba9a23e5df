#include "platform/kit/input_state.h"

#include "platform/entity.h"
#include "platform/kit/player_status.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

void InputState::onFirstFrame() {
  if (!player) player = get<PlayerStatus>();
}

void InputState::onFrame() {
  PlayerStatus* status = player ? player.get() : get<PlayerStatus>();
  // A dead or missing player must not keep shooting through the fade.
  if (!status || status->restarting) fireHold = false;
  // The camera rig has had its late pass with this press by now.
  if (toggleCameraDownSeen_) toggleCameraDown = false;
  toggleCameraDownSeen_ = false;
}

void InputState::OnFireClickdown() {
  // Out of ammunition a fire press is also a melee strike, so an empty gun still fights.
  if (withoutbulletattack) meleePress = true;
  fireHold = true;
}

void InputState::OnFireClickup() {
  // Melee is let go only while still out of ammunition: a refill between press and release
  // leaves the strike flag as it was.
  if (withoutbulletattack) meleePress = false;
  fireHold = false;
}

void InputState::onLateFrame() {
  // Whatever let the trigger go this frame (the fire button, the mouse, the auto-fire, a restart)
  // has done so by now, and the camera rig, below the player in scene order, reads the release
  // time in its late pass after this one.
  if (fireHeldBefore_ && !fireHold) noteTriggerRelease();
  fireHeldBefore_ = fireHold;
  // Presses last one frame, so each acts once however long the button that made it stays down.
  usePress = false;
  jumpPress = false;
  reloadPress = false;
  selectNextPress = false;
  lookInput = {};
  // The rig sits below the player in scene order, so its late pass comes after this one: clear
  // the toggle press at the next frame instead, once the rig has seen it.
  toggleCameraDownSeen_ = toggleCameraDown;
}

void InputState::noteTriggerRelease() {
  PlayerStatus* status = player ? player.get() : get<PlayerStatus>();
  Entity* weapons = status ? status->weaponObj.get() : nullptr;
  WeaponInventory* inventory = weapons ? weapons->get<WeaponInventory>() : nullptr;
  if (inventory && inventory->currentWeapon) {
    inventory->currentWeapon->lastTriggerRelease = world().time().gameTime;
  }
}

static const Registration<InputState> registration("InputState", [](TypeBuilder<InputState>& t) {
  t.field("fireHold", &InputState::fireHold)
      .field("meleePress", &InputState::meleePress)
      .field("grenadeHold", &InputState::grenadeHold)
      .field("zoomHold", &InputState::zoomHold)
      .field("reloadPress", &InputState::reloadPress)
      .field("usePress", &InputState::usePress)
      .field("jumpPress", &InputState::jumpPress)
      .field("crouchHold", &InputState::crouchHold)
      .field("sprintHold", &InputState::sprintHold)
      .field("selectNextPress", &InputState::selectNextPress)
      .field("toggleCameraHold", &InputState::toggleCameraHold)
      .field("toggleCameraDown", &InputState::toggleCameraDown)
      .field("moveInput", &InputState::moveInput)
      .field("lookInput", &InputState::lookInput)
      .field("player", &InputState::player)
      .field("withoutbulletattack", &InputState::withoutbulletattack)
      .operation("OnFireClickdown", &InputState::OnFireClickdown)
      .operation("OnFireClickup", &InputState::OnFireClickup)
      .operation("onSelectNextClick", &InputState::onSelectNextClick)
      .operation("onUseClick", &InputState::onUseClick)
      .operation("onJumpClick", &InputState::onJumpClick)
      .operation("onReloadClick", &InputState::onReloadClick);
});

}  // namespace dt
