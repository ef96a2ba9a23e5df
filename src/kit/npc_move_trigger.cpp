/*
 * Sends one NPC to a position while the player stands in the trigger, then watches for its
 * arrival. `fired` separates the two phases: onTriggerStay gives the order once, and onFrame does
 * nothing until then. The brain's ordered-by-trigger flag is held from the order to the arrival,
 * so triggers that share an NPC wait for each other.
 */
#include "platform/kit/npc_move_trigger.h"

#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/kit/npc_brain.h"
#include "platform/registry.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace dt {
namespace {

constexpr float kTurnSpeed = 10;
constexpr float kTurnTime = 2;

NpcBrain* brainOf(Entity* npc) { return npc ? npc->get<NpcBrain>() : nullptr; }

}  // namespace

// Testing on every stay, not just on entry, lets an order be retried while the NPC is inactive or
// still busy with another trigger's order.
void NpcMoveTrigger::onTriggerStay(Entity& other) {
  if (fired || !other.compareTag("Player")) return;
  NpcBrain* brain = brainOf(npc.get());
  if (!brain || !brain->brain().isActiveAndEnabled() || brain->orderedByTrigger()) return;
  // onFrame picks the place by the same rule. If the two differed, arrival would be measured
  // against a point the NPC was never sent to.
  const Entity& place = movePosition ? *movePosition : entity();
  brain->goToPosition(place.transform().position(), runToPos);
  if (followSound) {
    if (AudioSource* voice = brain->voice()) voice->playOneShot(followSound);
  }
  brain->setOrderedByTrigger(true);
  fired = true;
  // The next link wakes when the order is given, not on arrival. If it commands the same NPC, the
  // flag set above holds it back until this walk ends.
  if (nextTrigger) nextTrigger->setActive(true);
}

void NpcMoveTrigger::onFrame() {
  if (!fired) return;
  NpcBrain* brain = brainOf(npc.get());
  if (!brain) return;
  const Entity& place = movePosition ? *movePosition : entity();
  // A distance exactly equal to the arrival distance still counts as under way.
  if (distance(npc->transform().position(), place.transform().position()) >=
      brain->arrivalDistance()) {
    return;
  }
  // Arrived: face the player, and this link of the chain is done.
  brain->setCancelTurn(false);
  if (const Transform* player = brain->playerBody()) {
    brain->turnTowards(player->position(), kTurnSpeed, kTurnTime, false);
  }
  // Releasing the NPC lets the next trigger in the chain command it. `fired` stays set, so
  // activating this entity again does not by itself repeat the order.
  brain->setOrderedByTrigger(false);
  entity().setActive(false);
}

static const Registration<NpcMoveTrigger> registration(
    "NpcMoveTrigger", [](TypeBuilder<NpcMoveTrigger>& t) {
      t.field("npc", &NpcMoveTrigger::npc)
          .field("movePosition", &NpcMoveTrigger::movePosition)
          .field("runToPos", &NpcMoveTrigger::runToPos)
          .field("followSound", &NpcMoveTrigger::followSound)
          .field("nextTrigger", &NpcMoveTrigger::nextTrigger)
          .field("fired", &NpcMoveTrigger::fired);
    });

}  // namespace dt
