#pragma once
// A move trigger: a volume that, while the player stands in it, orders one NPC to a place once,
// and when the NPC gets there turns it to face the player and hands over to the next trigger of
// its chain. Scripted escorts are chains of these.
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace dt {

class NpcMoveTrigger : public Component {
 public:
  /// The NPC to order (an entity with the NPC brain).
  Handle<Entity> npc;
  /// Where to send it; this trigger's own position when empty.
  Handle<Entity> movePosition;
  /// The NPC runs there instead of walking.
  bool runToPos = true;
  /// Said by the NPC when it is ordered (optional).
  AudioClip followSound;
  /// The trigger activated once this one has given its order.
  Handle<Entity> nextTrigger;
  /// The order has been given.
  bool fired = false;

  void onTriggerStay(Entity& other) override;
  /// Watches for the ordered NPC's arrival.
  void onFrame() override;
};

}  // namespace dt
