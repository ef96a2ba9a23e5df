#pragma once
// The delayed follower: a zombie that starts following the player 26 seconds after it first runs.
#include "platform/component.h"
#include "platform/handle.h"

namespace dt {
class NpcBrain;
}  // namespace dt

class followplayerenable : public dt::Component {
 public:
  /// Seconds of game time from the first frame to the follow.
  static constexpr float kFollowDelay = 26;

  /// The zombie behaviour on the same entity, taken on the first frame.
  dt::Handle<dt::NpcBrain> zombieai;

  /// Sets the zombie following; run as a delayed call.
  void enablefollowplayer();

  void onFirstFrame() override;
};
