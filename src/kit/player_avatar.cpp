#include "platform/kit/player_avatar.h"

#include "platform/entity.h"
#include "platform/kit/player_status.h"
#include "platform/registry.h"

namespace dt {

bool PlayerAvatar::shown() const { return model && model->activeSelf(); }

void PlayerAvatar::onFirstFrame() {
  if (!model) model = entity().child(0);
  if (!player) player = entity().getInParent<PlayerStatus>();
  registerWithView();
}

void PlayerAvatar::onLateFrame() {
  if (!model) return;
  bool show = viewIsThirdPerson();
  if (model->activeSelf() != show) model->setActive(show);
}

static const Registration<PlayerAvatar> registration(
    "PlayerAvatar", [](TypeBuilder<PlayerAvatar>& t) {
      t.field("model", &PlayerAvatar::model)
          .field("constantLooking", &PlayerAvatar::constantLooking)
          .field("lastFirstPersonTime", &PlayerAvatar::lastFirstPersonTime)
          .field("player", &PlayerAvatar::player);
    });

}  // namespace dt
