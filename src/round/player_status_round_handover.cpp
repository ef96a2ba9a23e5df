// The player status's hand-overs to the round: the crosshair to the controller, which shows it on
// its first frame, and the health readout to the health watch.
#include "platform/entity.h"
#include "platform/kit/player_status.h"
#include "platform/registry.h"
#include "round/gameplay.h"
#include "round/healthchecker.h"

namespace dt {

void PlayerStatus::handOverToRound() {
  // The kit's player also plays in scenes without the round (tools, the kit's own tests), and a
  // player without a template has no clone to give: the receiver keeps what the scene gave it.
  if (hitmark && crosshair_) hitmark->crosshair = crosshair_;
  if (healthi && healthReadout_) healthi->healthtext = healthReadout_;
}

namespace {

const Extension<PlayerStatus> roundFields([](TypeBuilder<PlayerStatus>& t) {
  t.field("hitmark", &PlayerStatus::hitmark).field("healthi", &PlayerStatus::healthi);
});

}  // namespace

}  // namespace dt
