// The game's level rules on the path follower: each follower knows the level it runs in, and in
// level 13 a follower halts where it meets the level's destination.
#include "platform/entity.h"
#include "platform/hooks.h"
#include "platform/path_follower.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "shared/progress_keys.h"

namespace {

constexpr int kDestinationStopLevel = 13;

struct LevelRules : dt::PathFollower::Hooks {
  void onFirstFrame(dt::PathFollower& follower) const override {
    follower.levelvalue = follower.world().settings().getInt(dt::progress::kLevelValue,
                                                             dt::progress::kLevelValueDefault);
  }

  void onTriggerEnter(dt::PathFollower& follower, dt::Entity& other) const override {
    if (follower.levelvalue != kDestinationStopLevel || !other.compareTag("destination")) return;
    follower.speed = 0;
    if (!follower.moving) return;
    if (follower.timing == dt::PathTiming::Speed) {
      // A running movement always has a base speed above 0.
      follower.movementTimeScale = follower.speed / follower.baseSpeed;
    } else {
      // Duration-based, the pace is the base duration over the new one, and a duration of 0
      // would make that an endless speed-up. The follower halts here as a speed-based one does.
      follower.movementTimeScale = 0;
    }
  }
};

const dt::HookRegistration<dt::PathFollower::Hooks, LevelRules> levelRules;

}  // namespace
