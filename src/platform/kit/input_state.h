#pragma once
// The player's input as the kit reads it: flags and axes, fed by the touch controls, the keyboard
// and mouse, the game's auto-fire, and tools. The kit's own per-frame update never sets the fire
// and melee flags: only OnFireClickdown and OnFireClickup do. When the fire flag goes down, by
// whatever let it go, the weapon in hand notes the time as its lastTriggerRelease.
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

class PlayerStatus;

class InputState : public Component {
 public:
  // ---- flags -----------------------------------------------------------------------------------
  bool fireHold = false;     ///< The weapon in hand fires while set.
  bool meleePress = false;   ///< The weapon in hand strikes while set.
  bool grenadeHold = false;  ///< Throw the off-hand grenade.
  bool zoomHold = false;     ///< Aim down the sights.
  bool reloadPress = false;
  bool usePress = false;
  bool jumpPress = false;
  bool crouchHold = false;
  bool sprintHold = false;
  bool selectNextPress = false;   ///< Change to the next weapon the player has.
  bool toggleCameraHold = false;  ///< The toggle-camera control is held.
  /// The toggle-camera control went down this frame. Unlike the other presses it stays set until
  /// the next frame's per-frame pass, because the camera rig reads it in its late pass.
  bool toggleCameraDown = false;

  // ---- axes ------------------------------------------------------------------------------------
  /// Move stick: x strafe right, y forward. [Limit: each -1 to 1]
  Vec2 moveInput;
  /// Look drag this frame, degrees: x yaw right, y pitch up.
  Vec2 lookInput;

  /// The player whose restarting clears fireHold; found on the same entity when left empty.
  Handle<PlayerStatus> player;

  // ---- fire (the on-screen fire button and the game's auto-fire share it) ----------------------
  /// Out of ammunition: a fire press also presses melee (the game's ammunition panel sets it).
  bool withoutbulletattack = false;
  void OnFireClickdown();
  void OnFireClickup();

  // ---- kit operations (bound to buttons)
  // ---------------------------------------------------------
  void onSelectNextClick() { selectNextPress = true; }
  void onUseClick() { usePress = true; }
  void onJumpClick() { jumpPress = true; }
  void onReloadClick() { reloadPress = true; }

  void onFirstFrame() override;
  void onFrame() override;
  void onLateFrame() override;

 private:
  void noteTriggerRelease();

  bool toggleCameraDownSeen_ = false;  // it was up at the last late pass
  bool fireHeldBefore_ = false;        // fireHold at the last late pass
};

}  // namespace dt
