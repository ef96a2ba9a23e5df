/*
 * Each frame, decides whether the sights are up and turns look movement into weapon sway. The
 * aiming state comes from the held zoom input and is copied to the player, where other code can
 * read it. The sway values chase the scaled look deltas of the linked LookInput, and without one
 * they stay as they are.
 */
#include "platform/kit/aim_sights.h"

#include "platform/entity.h"
#include "platform/kit/input_state.h"
#include "platform/kit/look_input.h"
#include "platform/kit/player_status.h"
#include "platform/registry.h"
#include "platform/smoothing.h"
#include "platform/world.h"

namespace dt {

void AimSights::onFirstFrame() {
  // Links the scene has already set are kept; only empty ones are looked up.
  if (!input) input = get<InputState>();
  if (!player) player = get<PlayerStatus>();
  if (!look) look = entity().getInChildren<LookInput>();
}

void AimSights::onFrame() {
  // A dying player lowers the sights with everything else.
  aiming = input && input->zoomHold && !(player && player->restarting);
  if (player) player->zoomed = aiming;
  if (!look) return;
  // The sway moves by a share of the remaining gap: with deltaTime 0.02 and swaySmoothing 5, k is
  // 0.1, so a tenth of the gap closes.
  float k = world().time().deltaTime * swaySmoothing;
  sideSway = lerp(sideSway, look->lookDeltaX * swayAmount, k);
  weaponRaise = lerp(weaponRaise, look->lookDeltaY * swayAmount, k);
}

static const Registration<AimSights> registration("AimSights", [](TypeBuilder<AimSights>& t) {
  using A = AimSights;
  t.field("camPositionBob", &A::camPositionBob)
      .field("camAngleBob", &A::camAngleBob)
      .field("sprintStrafeRoll", &A::sprintStrafeRoll)
      .field("walkStrafeRoll", &A::walkStrafeRoll)
      .field("lookRoll", &A::lookRoll)
      .field("slowMotionLookRoll", &A::slowMotionLookRoll)
      .field("swimLookRoll", &A::swimLookRoll)
      .field("rollReturnSpeed", &A::rollReturnSpeed)
      .field("rollReturnSpeedUnderwater", &A::rollReturnSpeedUnderwater)
      .field("swayAmount", &A::swayAmount)
      .field("swaySmoothing", &A::swaySmoothing)
      .field("sideSway", &A::sideSway)
      .field("weaponRaise", &A::weaponRaise)
      .field("jumpDip", &A::jumpDip)
      .field("aiming", &A::aiming)
      .field("input", &A::input)
      .field("player", &A::player)
      .field("look", &A::look);
});

}  // namespace dt
