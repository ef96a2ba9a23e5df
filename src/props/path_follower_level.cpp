// The game's level rules on the path follower: each follower knows the level it runs in, and in
// level 13 a follower halts where it meets the level's destination.
#include "platform/entity.h"
#include "platform/path_follower.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "shared/progress_keys.h"

namespace dt {

namespace {

constexpr int kDestinationStopLevel = 13;

}  // namespace

void PathFollower::readLevel() {
  levelvalue = world().settings().getInt(progress::kLevelValue, progress::kLevelValueDefault);
}

void PathFollower::stopAtDestination(Entity& other) {
  if (levelvalue != kDestinationStopLevel || !other.compareTag("destination")) return;
  speed = 0;
  if (!moving) return;
  if (timing == PathTiming::Speed) {
    movementTimeScale = speed / baseSpeed;  // a running movement always has a base speed above 0
  } else {
    // Duration-based, the pace is the base duration over the new one, and a duration of 0 would
    // make that an endless speed-up. The follower halts here as a speed-based one does.
    movementTimeScale = 0;
  }
}

struct PathFollowerAdditions {
  static void describe(TypeBuilder<PathFollower>& t) {
    t.field("levelvalue", &PathFollower::levelvalue);
  }
};

namespace {

const Extension<PathFollower> additions(&PathFollowerAdditions::describe);

}  // namespace

}  // namespace dt
