// The game's additions to the kit's player avatar: it registers with the camera rig on the
// player's main camera and shows the body only while the rig's view is third person.
#include "camera/CameraControl.h"
#include "platform/entity.h"
#include "platform/kit/player_avatar.h"
#include "platform/kit/player_status.h"

namespace dt {

namespace {

CameraControl* rigOf(const PlayerStatus* player) {
  if (!player || !player->mainCamera) return nullptr;
  return player->mainCamera->get<CameraControl>();
}

}  // namespace

void PlayerAvatar::registerWithView() {
  CameraControl* rig = rigOf(player);
  if (!rig) return;
  rig->PlayerCharacterComponent = this;
  rig->PlayerCharacterObj = &entity();
  rig->constantLooking = constantLooking;
}

bool PlayerAvatar::viewIsThirdPerson() const {
  // Without a rig there is no third-person camera to be seen from.
  const CameraControl* rig = rigOf(player);
  return rig && rig->thirdPersonActive;
}

}  // namespace dt
