// The game's addition to the kit's player status: in third person its looks along the line of
// sight start at the camera behind the player, so they reach as much farther as the camera is
// set back.
#include "camera/CameraControl.h"
#include "platform/entity.h"
#include "platform/kit/player_status.h"

namespace dt {

namespace {

// Past the player's own position, so a reach measured from the eyes still reaches as far.
constexpr float kPastThePlayer = 0.5f;

}  // namespace

float PlayerStatus::viewReachExtra() const {
  const CameraControl* rig = mainCamera ? mainCamera->get<CameraControl>() : nullptr;
  if (!rig || !rig->thirdPersonActive) return 0;
  return rig->zoomDistance + rig->currentDistance + kPastThePlayer;
}

}  // namespace dt
