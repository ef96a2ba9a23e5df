#pragma once
// Aiming down the sights, and the sight-side settings of the view: how strongly the camera bobs
// with the walking animation and rolls with strafing, leaning and turning, and the sway and dip
// of the weapon that the camera rig reads and sets. Sits on the player body.
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

class InputState;
class LookInput;
class PlayerStatus;

class AimSights : public Component {
 public:
  // ---- view bob and roll (read by the camera rig)
  // -------------------------------------------------
  /// Factors on the view animation's camera position: x sideways, y up.
  Vec2 camPositionBob{1, 1};
  /// Factors on the view animation's camera angles: x yaw, y pitch, z roll.
  Vec3 camAngleBob{1, 1, 1};
  /// Roll per unit of sideways stick while sprinting and while walking, degrees at rest.
  float sprintStrafeRoll = 2;
  float walkStrafeRoll = 1;
  /// Roll per degree of side sway: at normal speed, in slow motion, and under water.
  float lookRoll = 0.01f;
  float slowMotionLookRoll = 0.01f;
  float swimLookRoll = 0.02f;
  /// Share of the roll that levels out per second, on land and under water. [Limit: >= 0]
  float rollReturnSpeed = 4;
  float rollReturnSpeedUnderwater = 2;

  // ---- weapon sway -----------------------------------------------------------------------------
  /// Degrees of sway per degree of look turn in a frame. [Limit: >= 0]
  float swayAmount = 1;
  /// How fast the sway follows the turn, per second. [Limit: >= 0]
  float swaySmoothing = 8;
  /// Smoothed sideways turn of the view, degrees a frame, positive right.
  float sideSway = 0;
  /// Smoothed upward turn of the view, degrees a frame, positive up.
  float weaponRaise = 0;
  /// How far the weapon is lowered by the landing dip, metres (0 or negative); the camera rig
  /// writes it every frame.
  float jumpDip = 0;

  // ---- aiming ----------------------------------------------------------------------------------
  /// The aim control is down; mirrored into the player status's aiming flag (zoomed).
  bool aiming = false;

  /// Found on the same entity when empty.
  Handle<InputState> input;
  Handle<PlayerStatus> player;
  /// The look whose turn makes the sway; found under the player when empty.
  Handle<LookInput> look;

  void onFirstFrame() override;
  void onFrame() override;
};

}  // namespace dt
