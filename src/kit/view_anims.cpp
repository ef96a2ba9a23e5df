#include "platform/kit/view_anims.h"

#include <cmath>

#include "platform/entity.h"
#include "platform/kit/player_motor.h"
#include "platform/registry.h"
#include "platform/smoothing.h"
#include "platform/world.h"

namespace dt {

void ViewAnims::onFirstFrame() {
  if (!motor) motor = entity().getInParent<PlayerMotor>();
}

void ViewAnims::onFrame() {
  float dt = world().time().deltaTime;
  bool walking = motor && motor->moving && motor->grounded && !motor->jumping;
  weight_ = moveTowards(weight_, walking ? 1.0f : 0.0f, dt * blendSpeed);
  if (walking) {
    float rate = motor->isSprinting ? sprintStepRate : walkStepRate;
    // One step is half a cycle; wrapped so that a long walk keeps its precision.
    phase_ = std::fmod(phase_ + dt * rate * kPi, 2 * kPi);
  }
  float s = std::sin(phase_);
  float c = std::cos(phase_);
  // Sideways once a cycle, down at every step; the angles swing with the position's slope.
  camPosAnim = Vec2{s * positionAmplitude.x, -s * s * positionAmplitude.y} * weight_;
  camAngleAnim =
      Vec3{c * angleAmplitude.x, std::sin(2 * phase_) * angleAmplitude.y, c * angleAmplitude.z} *
      weight_;
}

static const Registration<ViewAnims> registration("ViewAnims", [](TypeBuilder<ViewAnims>& t) {
  using V = ViewAnims;
  t.field("camPosAnim", &V::camPosAnim)
      .field("camAngleAnim", &V::camAngleAnim)
      .field("walkStepRate", &V::walkStepRate)
      .field("sprintStepRate", &V::sprintStepRate)
      .field("positionAmplitude", &V::positionAmplitude)
      .field("angleAmplitude", &V::angleAmplitude)
      .field("blendSpeed", &V::blendSpeed)
      .field("motor", &V::motor);
});

}  // namespace dt
