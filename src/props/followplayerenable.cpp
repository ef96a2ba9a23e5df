#include "props/followplayerenable.h"

#include "platform/entity.h"
#include "platform/kit/npc_brain.h"
#include "platform/log.h"
#include "platform/registry.h"

void followplayerenable::onFirstFrame() {
  zombieai = get<dt::NpcBrain>();
  invoke("enablefollowplayer", kFollowDelay);
}

void followplayerenable::enablefollowplayer() {
  // An entity without the zombie behaviour is a scene fault; it is said once, not crashed on.
  if (!zombieai) {
    dt::log::warning(entity().path() + ": followplayerenable found no zombie behaviour to follow");
    return;
  }
  zombieai->setFollowsPlayer(true);
}

namespace {

const dt::Registration<followplayerenable> registration(
    "followplayerenable", [](dt::TypeBuilder<followplayerenable>& t) {
      t.operation("enablefollowplayer", &followplayerenable::enablefollowplayer);
    });

}  // namespace
