#pragma once
// The player's look: yaw turns the player body, pitch the look pivot it sits on. Fed by the look
// drag of the InputState; tools turn it through Aimable.
#include "platform/component.h"
#include "platform/damageable.h"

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
  Entity* body = nullptr;
  /// Found on the body, or above this entity, when empty.
  InputState* input = nullptr;

  /// Aimable: turns at once so that the line of sight from `eye` (the main camera) passes
  /// through it, as far as the pitch limits allow. An eye set off the pivot or turned against it
  /// is allowed for.
  void aimAt(Vec3 worldPoint) override;
  /// The camera whose line of sight aimAt lines up; the first child when empty.
  Entity* eye = nullptr;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void apply();
  void findParts();
  Entity* eyeEntity() const;
};

}  // namespace dt
