// The player status's crosshair: handed to auto-fire and the round when the player starts, and its
// two reticle looks, the pickup one with an on-screen pickup button for thumbs.
#include "combat/autoshot.h"
#include "platform/entity.h"
#include "platform/kit/player_status.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace dt {

void PlayerStatus::handOverHud() {
  // The kit's player also plays in scenes without auto-fire or the round (tools, kit tests); with
  // no crosshair template there is nothing to give, and the receivers keep what the scene gave.
  handOverToRound();
  if (!crosshair_) return;
  if (crosshairtexture) crosshairtexture->crosshair = crosshair_;
  if (auto* image = crosshair_->get<UIImage>()) image->setSprite(aimingReticle);
}

void PlayerStatus::setReticle(bool pickup) {
  pickupReticle = pickup;
  if (UIImage* image = crosshair_ ? crosshair_->get<UIImage>() : nullptr) {
    image->setSprite(pickup ? Sprite{} : aimingReticle);
    image->color = pickup ? pickupColor : aimingColor;
  }
  if (pickupbutton) pickupbutton->setActive(pickup);
}

namespace {

const Extension<PlayerStatus> combatFields([](TypeBuilder<PlayerStatus>& t) {
  t.field("pickupbutton", &PlayerStatus::pickupbutton)
      .field("crosshairtexture", &PlayerStatus::crosshairtexture);
});

}  // namespace

}  // namespace dt
