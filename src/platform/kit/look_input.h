#pragma once
// The player's look: yaw turns the player body, pitch the look pivot it sits on. Fed by the look
// drag of the InputState; tools turn it through Aimable.
//
// In third person the camera rig owns the look pivot and the camera: the look then only keeps
// its angles, and turns the body to its yaw while the move stick is pushed, so that the player
// heads where the camera looks. The stick rather than the motor's moving flag: a player pushing
// against a wall must still be able to steer away from it.
#include "platform/component.h"
#include "platform/damageable.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

class InputState;

class LookInput : public Component, public Aimable {
 public:
  /// Yaw, degrees; applied to `body`.
  float yaw = 0;
  /// Pitch, degrees, positive looking down; applied to this entity. [Limit: minPitch to maxPitch]
  float pitch = 0;
  float minPitch = -80;
  float maxPitch = 80;
  /// Degrees of turn per unit of look input.
  float sensitivity = 1;
  /// The player body that yaw turns; the parent when empty.
  Handle<Entity> body;
  /// Found on the body, or above this entity, when empty.
  Handle<InputState> input;

  // ---- recoil and look speed -------------------------------------------------------------------
  /// Kick still on top of the look, degrees: vertical positive up, horizontal positive right.
  /// It settles back at recoilReturnSpeed; weapons add to it.
  float recoilY = 0;
  float recoilX = 0;
  /// Share of the remaining kick that settles per second. [Limit: >= 0]
  float recoilReturnSpeed = 8;
  /// Turn of the last frame, degrees: horizontal positive right, vertical positive up. Weapon
  /// sway and the camera's roll follow it.
  float lookDeltaX = 0;
  float lookDeltaY = 0;

  // ---- rotations -------------------------------------------------------------------------------
  /// The yaw is measured from this rotation (a carrier the player stands on); identity on foot.
  Quat baseRotation;
  /// The body's yaw and the pivot's pitch as last applied, recoil included.
  Quat yawRotation;
  Quat pitchRotation;

  // ---- the view --------------------------------------------------------------------------------
  /// The camera rig shows the player from behind: leave the pivot to it.
  bool thirdPerson = false;
  /// The camera circles the player in third person: the body keeps its heading.
  bool idleOrbit = false;
  /// Game time the body last turned to the look while walking in third person; the camera rig
  /// resets it when the view changes.
  float lastPlayerMovedTime = 0;
  /// While thirdPerson is set, aiming is handed to this view (the camera rig registers itself):
  /// the camera then sits off the pivot and follows the look smoothly, so only the rig can line
  /// its sight up at once.
  Handle<Aimable> thirdPersonAim;

  /// Aimable: turns at once so that the line of sight from `eye` (the main camera) passes
  /// through it, as far as the pitch limits allow. An eye set off the pivot or turned against it
  /// is allowed for.
  void aimAt(Vec3 worldPoint) override;
  /// The camera whose line of sight aimAt lines up; the first child when empty.
  Handle<Entity> eye;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void apply();
  void turnBodyWhileWalking();
  void settleRecoil(float dt);
  void findParts();
  Entity* eyeEntity() const;
};

}  // namespace dt
