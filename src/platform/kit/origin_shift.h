#pragma once
// Keeps the player near the world's origin: once the player strays farther than `threshold`
// across the ground, every root entity is moved back by the player's offset, so that single
// precision keeps its resolution where the player is. The camera rig stops smoothing its follow
// for a moment after such a jump. Optional; sits on the player body.
#include "platform/component.h"

namespace dt {

class OriginShift : public Component {
 public:
  /// Metres from the origin, across the ground, that trigger a re-centring. [Limit: > 0]
  float threshold = 1000;
  /// Game time of the last re-centring; long ago at start.
  float lastRecenterTime = -10;

  /// Moves every root entity so that the player stands over the origin.
  void recenter();

  void onFrame() override;
};

}  // namespace dt
