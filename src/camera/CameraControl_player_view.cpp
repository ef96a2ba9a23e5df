// The rig as the kit's player sees it: whether the view is behind the player and how far, and the
// visible body it shows in third person.
#include "camera/CameraControl.h"
#include "platform/entity.h"
#include "platform/kit/player_avatar.h"

bool CameraControl::thirdPerson() const { return thirdPersonActive; }

float CameraControl::distanceBehind() const { return zoomDistance + currentDistance; }

void CameraControl::showAvatar(dt::PlayerAvatar& avatar) {
  PlayerCharacterComponent = &avatar;
  PlayerCharacterObj = &avatar.entity();
  constantLooking = avatar.constantLooking;
}
