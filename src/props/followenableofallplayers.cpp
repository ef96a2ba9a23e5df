#include "props/followenableofallplayers.h"

#include "platform/entity.h"
#include "platform/kit/npc_brain.h"
#include "platform/registry.h"

void followenableofallplayers::onTriggerEnter(dt::Entity& other) {
  if (!other.compareTag("Player")) return;
  // The zombie behaviour is reached through the kit's brain role, whose follow flag it keeps.
  for (dt::Entity* child : soldiers->children()) {
    if (dt::NpcBrain* zombie = child->get<dt::NpcBrain>()) zombie->setFollowsPlayer(true);
  }
}

namespace {

const dt::Registration<followenableofallplayers> registration(
    "followenableofallplayers", [](dt::TypeBuilder<followenableofallplayers>& t) {
      t.field("soldiers", &followenableofallplayers::soldiers);
      t.required("soldiers");
    });

}  // namespace
