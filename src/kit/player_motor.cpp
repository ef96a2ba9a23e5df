/*
 * Turns player input into walking, jumping and stance, and measures falls. Each frame settles the
 * stance first, because jumping and speed depend on it, then moves the character and reads back
 * what really happened. Prone outranks crouching, which outranks sprinting, in both speed and eye
 * height.
 */
#include "platform/kit/player_motor.h"

#include <algorithm>

#include "platform/character_mover.h"
#include "platform/entity.h"
#include "platform/kit/input_state.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

namespace {

// Drops the vertical part and restores unit length, so a tilted view does not slow walking. A
// forward vector pitched by 60 degrees keeps only half its length on the ground plane before this.
Vec3 flat(Vec3 v) { return normalized(Vec3{v.x, 0, v.z}); }

}  // namespace

float PlayerMotor::eyeHeight() const {
  if (isProne) return proneEyeHeight;
  return isCrouching ? crouchEyeHeight : standEyeHeight;
}

float PlayerMotor::currentSpeed() const {
  if (isProne) return proneSpeed;
  if (isCrouching) return crouchSpeed;
  return isSprinting ? sprintSpeed : walkSpeed;
}

void PlayerMotor::onFirstFrame() {
  if (!mover) mover = get<CharacterMover>();
  if (!input) input = get<InputState>();
  // A player who starts in the air has the fall measured from the starting height.
  fallPeakY_ = transform().position().y;
}

void PlayerMotor::onFrame() {
  float dt = world().time().deltaTime;
  // A frozen world holds the player where it is, in the air too.
  if (!mover || dt <= 0) return;
  updateStance();
  sidewaysInput = input ? std::clamp(input->moveInput.x, -1.0f, 1.0f) : 0.0f;
  // `grounded` still holds the result of the previous frame's move here. `jumping` is set only if
  // the mover accepts the jump.
  if (input && input->jumpPress && grounded && !isCrouching && !isProne && mover->jump(jumpSpeed)) {
    jumping = true;
  }
  Vec3 wish = wishVelocity();
  mover->moveWithGravity(wish, dt);
  grounded = mover->isGrounded();
  Vec3 moved = mover->velocity();
  // Needs both intent and real motion: pushing against a wall is not moving, nor is being carried
  // along without input. The limit is a squared speed, so it stands for 0.01 units per second.
  moving = lengthSquared(wish) > 0 && lengthSquared(Vec3{moved.x, 0, moved.z}) > 1e-4f;
  // The mover may still report ground as a jump begins. Requiring that the player is not rising
  // keeps the jump from being cleared in that frame.
  if (grounded && mover->verticalSpeed() <= 0) jumping = false;
  trackFall();
}

// Clears the fall state along with the move. Without that, a relocation from height 50 to an
// airborne point at height 0 would count as a fall of 50. The callback comes last, so it sees the
// settled state.
void PlayerMotor::relocate(Vec3 position) {
  transform().setPosition(position);
  if (mover) mover->setVerticalSpeed(0);
  jumping = false;
  fallingDistance = 0;
  fallPeakY_ = position.y;
  if (relocated) relocated(world().time().gameTime);
}

void PlayerMotor::updateStance() {
  if (!input) return;
  // Holding crouch has no effect while prone.
  isCrouching = input->crouchHold && !isProne;
  isSprinting =
      input->sprintHold && !isCrouching && !isProne && lengthSquared(input->moveInput) > 0;
}

Vec3 PlayerMotor::wishVelocity() const {
  if (!input) return {};
  Vec2 m = input->moveInput;
  float len = length(m);
  // Only longer input is scaled down: (1, 1) becomes about (0.71, 0.71), while a half-pushed stick
  // at (0, 0.5) keeps its half speed.
  if (len > 1) m = m / len;  // a diagonal is no faster than straight ahead
  Vec3 across = flat(transform().right()) * m.x + flat(transform().forward()) * m.y;
  return across * currentSpeed();
}

void PlayerMotor::trackFall() {
  float y = transform().position().y;
  if (grounded) {
    fallPeakY_ = y;
    fallingDistance = 0;
    return;
  }
  // The peak follows the player upwards, so a jump counts from its highest point, not from
  // take-off. With a peak of 12 and a height of 9 the fall is 3, and while rising it stays 0.
  fallPeakY_ = std::max(fallPeakY_, y);
  fallingDistance = fallPeakY_ - y;
}

static const Registration<PlayerMotor> registration("PlayerMotor", [](TypeBuilder<PlayerMotor>& t) {
  using M = PlayerMotor;
  t.field("walkSpeed", &M::walkSpeed)
      .field("sprintSpeed", &M::sprintSpeed)
      .field("crouchSpeed", &M::crouchSpeed)
      .field("proneSpeed", &M::proneSpeed)
      .field("jumpSpeed", &M::jumpSpeed)
      .field("standEyeHeight", &M::standEyeHeight)
      .field("crouchEyeHeight", &M::crouchEyeHeight)
      .field("proneEyeHeight", &M::proneEyeHeight)
      .field("eyeDampTime", &M::eyeDampTime)
      .field("isCrouching", &M::isCrouching)
      .field("isProne", &M::isProne)
      .field("isSprinting", &M::isSprinting)
      .field("isSwimming", &M::isSwimming)
      .field("moving", &M::moving)
      .field("jumping", &M::jumping)
      .field("grounded", &M::grounded)
      .field("fallingDistance", &M::fallingDistance)
      .field("leanAmount", &M::leanAmount)
      .field("leanOffset", &M::leanOffset)
      .field("leanPoint", &M::leanPoint)
      .field("sidewaysInput", &M::sidewaysInput)
      .field("mainEntity", &M::mainEntity)
      .field("lastDropTime", &M::lastDropTime)
      .field("input", &M::input)
      .field("mover", &M::mover);
});

}  // namespace dt
