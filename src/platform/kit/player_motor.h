#pragma once
// The player's movement on a CharacterMover: walking, sprinting, crouching, prone, jumping and
// falling, driven by the InputState's move axes and flags. Also the eye height the camera follows.
#include <functional>

#include "platform/component.h"
#include "platform/damageable.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

class CharacterMover;
class Collider;
class InputState;

class PlayerMotor : public Component, public Relocatable {
 public:
  // ---- tuning ----------------------------------------------------------------------------------
  float walkSpeed = 4;          ///< metres per second
  float sprintSpeed = 7;        ///< metres per second
  float crouchSpeed = 2;        ///< metres per second
  float proneSpeed = 1;         ///< metres per second
  float jumpSpeed = 5;          ///< upward speed of a jump, metres per second
  float standEyeHeight = 1.6f;  ///< metres above the body origin
  float crouchEyeHeight = 1.0f;
  float proneEyeHeight = 0.4f;
  float eyeDampTime = 0.1f;  ///< seconds the eye takes to follow a stance change

  // ---- state the camera and the NPCs read
  // --------------------------------------------------------
  bool isCrouching = false;
  bool isProne = false;
  bool isSprinting = false;
  bool isSwimming = false;
  bool moving = false;
  bool jumping = false;
  bool grounded = true;
  /// How far the player has fallen in the current fall, metres.
  float fallingDistance = 0;
  /// Signed lean, 0 upright. [Limit: -1 to 1]
  float leanAmount = 0;
  /// Sideways eye offset of the lean along the player's right axis, metres.
  float leanOffset = 0;
  /// An entity that marks where the leaning head is (NPCs aim at it); optional.
  Handle<Entity> leanPoint;
  /// The move stick's sideways part this frame, as the camera rolls with it. [Limit: -1 to 1]
  float sidewaysInput = 0;
  /// The entity the body normally hangs under when the player status says the body is not a
  /// root (its detachedRoot is false); the camera smooths its follow only while it does.
  Handle<Entity> mainEntity;
  /// The body's capsule: NPCs aim a quarter of the way up it and a friendly NPC does not shoot
  /// through it. The CharacterMover on the same entity when left empty.
  Handle<CharacterMover> bodyCapsule;
  /// A collider that leans out with the head (optional); friendly NPCs do not shoot through it.
  Handle<Collider> leanCollider;
  /// Game time the player last let go of a carried object.
  float lastDropTime = -10;
  /// Target eye height above the body origin, metres.
  float eyeHeight() const;

  /// Found on the same entity when empty.
  Handle<InputState> input;
  /// Found on the same entity when empty.
  Handle<CharacterMover> mover;

  /// Metres per second for the current stance.
  float currentSpeed() const;
  /// Relocatable: puts the body there at rest, starting no fall from where it was.
  void relocate(Vec3 position) override;
  /// Told the game time of every relocation, after the body has moved. The camera rig sets it
  /// when it starts, so that it stops smoothing its follow for a moment instead of sweeping
  /// across the level; the kit itself knows nothing of cameras. Not a scene field.
  std::function<void(float gameTime)> relocated;

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  void updateStance();
  Vec3 wishVelocity() const;
  void trackFall();
  float fallPeakY_ = 0;  // highest point of the current time in the air
};

}  // namespace dt
