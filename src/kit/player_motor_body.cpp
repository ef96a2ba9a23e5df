// The parts of the player's motor that NPCs read: the body capsule they aim at and may not shoot
// through, and the collider that leans out with the head.
#include "platform/character_mover.h"
#include "platform/collider.h"
#include "platform/entity.h"
#include "platform/kit/player_motor.h"
#include "platform/registry.h"

namespace dt {

void PlayerMotor::onCreated() {
  // At creation, not at the first frame: an NPC activated in the same scene load reads the
  // capsule's height before any first frame has run.
  if (!bodyCapsule) bodyCapsule = get<CharacterMover>();
}

namespace {

const Extension<PlayerMotor> bodyParts([](TypeBuilder<PlayerMotor>& t) {
  t.field("bodyCapsule", &PlayerMotor::bodyCapsule).field("leanCollider", &PlayerMotor::leanCollider);
});

}  // namespace

}  // namespace dt
