/*
 * Turns look input into a yaw and a pitch in degrees and writes them to the transforms. On a frame
 * the input is added, recoil settles, and then either apply() poses body and view or, in third
 * person, only a walking body is turned. aimAt() works the other way, changing yaw and pitch until
 * the eye faces a point. Recoil is kept apart from both angles and joins them only when rotations
 * are built, so it can fade without changing the aim.
 */
#include "platform/kit/look_input.h"

#include <cmath>

#include "platform/entity.h"
#include "platform/kit/input_state.h"
#include "platform/registry.h"
#include "platform/smoothing.h"
#include "platform/world.h"

namespace dt {

namespace {

constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kRight{1, 0, 0};

// Zero faces +z and positive turns toward +x: (1, 0, 0) gives 90.
float yawOf(Vec3 d) { return std::atan2(d.x, d.z) * kRadToDeg; }
// Positive looking down, as pitch is.
float pitchOf(Vec3 d) { return std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRadToDeg; }
// Euler angles come back in [0, 360); pitch is kept in (-180, 180] so that the limits apply.
float signedAngle(float degrees) { return deltaAngle(0, degrees); }

}  // namespace

// The body comes first because the input is sought on it before the parents are tried.
void LookInput::findParts() {
  if (!body) body = entity().parent();
  if (!input && body) input = body->get<InputState>();
  if (!input) input = entity().getInParent<InputState>();
}

Entity* LookInput::eyeEntity() const {
  if (eye) return eye.get();
  return entity().children().empty() ? &entity() : entity().child(0);
}

void LookInput::onFirstFrame() {
  findParts();
  // Start from the pose the scene gave, not from zero.
  yaw = body ? signedAngle(body->transform().eulerAngles().y)
             : signedAngle(transform().localEulerAngles().y);
  // A scene angle of 350 becomes -10 before the clamp; unconverted, it would be held at maxPitch.
  pitch = std::clamp(signedAngle(transform().localEulerAngles().x), minPitch, maxPitch);
}

void LookInput::onFrame() {
  if (!input) return;
  lookDeltaX = input->lookInput.x * sensitivity;
  lookDeltaY = input->lookInput.y * sensitivity;
  yaw += lookDeltaX;
  pitch -= lookDeltaY;
  yaw = signedAngle(yaw);
  pitch = std::clamp(pitch, minPitch, maxPitch);
  settleRecoil(world().time().deltaTime);
  if (thirdPerson) {
    turnBodyWhileWalking();
  } else {
    apply();
  }
}

void LookInput::settleRecoil(float dt) {
  // Capping the share at 1 keeps a long frame from overshooting: a speed of 10 over 0.2 seconds
  // would give 2 and flip the recoil's sign.
  float k = std::clamp(recoilReturnSpeed * dt, 0.0f, 1.0f);
  recoilY -= recoilY * k;
  recoilX -= recoilX * k;
}

void LookInput::apply() {
  yawRotation = angleAxis(yaw + recoilX, kUp);
  // Positive pitch looks down, so subtracting recoilY makes a positive kick raise the view, even
  // past minPitch.
  pitchRotation = angleAxis(pitch - recoilY, kRight);
  // With a body, yaw goes to it and this entity only tilts; without one, both land here.
  if (body) {
    body->transform().setRotation(baseRotation * yawRotation);
    transform().setLocalRotation(pitchRotation);
  } else {
    transform().setLocalRotation(baseRotation * yawRotation * pitchRotation);
  }
}

void LookInput::turnBodyWhileWalking() {
  if (!body || idleOrbit || !input || input->moveInput == Vec2{}) return;
  yawRotation = angleAxis(yaw + recoilX, kUp);
  body->transform().setRotation(baseRotation * yawRotation);
  lastPlayerMovedTime = world().time().gameTime;
}

void LookInput::aimAt(Vec3 worldPoint) {
  if (thirdPerson && thirdPersonAim) {
    thirdPersonAim->aimAt(worldPoint);
    return;
  }
  findParts();
  const Transform& eyeT = eyeEntity()->transform();
  // Turning the pivot moves an eye that sits off it, so correct a few times; an eye on the
  // pivot is lined up by the first pass.
  for (int pass = 0; pass < 16; ++pass) {
    Vec3 want = worldPoint - eyeT.position();
    if (lengthSquared(want) < 1e-8f) return;
    Vec3 have = eyeT.forward();
    // The shorter way round is taken: from 170 to -170 is a turn of 20, not -340.
    float turn = deltaAngle(yawOf(have), yawOf(want));
    float tilt = pitchOf(want) - pitchOf(have);
    if (std::fabs(turn) < 1e-3f && std::fabs(tilt) < 1e-3f) return;
    yaw = signedAngle(yaw + turn);
    pitch = std::clamp(pitch + tilt, minPitch, maxPitch);
    apply();
  }
}

static const Registration<LookInput> registration("LookInput", [](TypeBuilder<LookInput>& t) {
  t.field("yaw", &LookInput::yaw)
      .field("pitch", &LookInput::pitch)
      .field("minPitch", &LookInput::minPitch)
      .field("maxPitch", &LookInput::maxPitch)
      .field("sensitivity", &LookInput::sensitivity)
      .field("body", &LookInput::body)
      .field("input", &LookInput::input)
      .field("eye", &LookInput::eye)
      .field("recoilY", &LookInput::recoilY)
      .field("recoilX", &LookInput::recoilX)
      .field("recoilReturnSpeed", &LookInput::recoilReturnSpeed)
      .field("lookDeltaX", &LookInput::lookDeltaX)
      .field("lookDeltaY", &LookInput::lookDeltaY)
      .field("baseRotation", &LookInput::baseRotation)
      .field("yawRotation", &LookInput::yawRotation)
      .field("pitchRotation", &LookInput::pitchRotation)
      .field("thirdPerson", &LookInput::thirdPerson)
      .field("idleOrbit", &LookInput::idleOrbit)
      .field("lastPlayerMovedTime", &LookInput::lastPlayerMovedTime);
});

}  // namespace dt
