#pragma once
// The walking bob of the view: a camera position and angle animation that plays while the player
// walks on the ground and fades out when it stops. The camera rig adds it to the first-person
// view, scaled by the factors of AimSights. Sits on the look pivot.
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

class PlayerMotor;

class ViewAnims : public Component {
 public:
  /// Camera position animation, metres: x sideways, y up.
  Vec2 camPosAnim;
  /// Camera angle animation: x turns the view sideways (yaw), y up and down (pitch), z rolls.
  /// These are turns per animation step, which the rig feeds into its levelling roll, so they
  /// swing about zero rather than hold an angle.
  Vec3 camAngleAnim;

  /// Steps per second walking and sprinting; a bob cycle is two steps. [Limit: >= 0]
  float walkStepRate = 1.8f;
  float sprintStepRate = 2.6f;
  /// Peak sideways and downward camera offsets of a step, metres.
  Vec2 positionAmplitude{0.02f, 0.03f};
  /// Peak turns of a step (yaw, pitch, roll).
  Vec3 angleAmplitude{0.01f, 0.015f, 0.02f};
  /// How fast the bob fades in when walking starts and out when it stops, per second.
  float blendSpeed = 6;
  /// Whose walking plays the bob; found above this entity when empty.
  Handle<PlayerMotor> motor;

  /// Where in the bob cycle the view is, radians; one step is pi.
  float phase() const { return phase_; }
  /// 0 standing to 1 walking.
  float weight() const { return weight_; }

  void onFirstFrame() override;
  void onFrame() override;

 private:
  float phase_ = 0;
  float weight_ = 0;
};

}  // namespace dt
