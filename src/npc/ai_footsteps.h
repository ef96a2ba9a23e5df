#pragma once
// The NPC's footsteps: one step sound per step interval while it walks or runs, on the
// footstep source its activation adds. The clips, volume and intervals are the AI's fields.
#include "platform/component.h"

class AI;

namespace npc {

class NpcFootsteps {
 public:
  explicit NpcFootsteps(AI& npc) : npc_(npc) {}

  /// Runs for as long as the NPC's behaviour does; started and stopped with its other routines.
  dt::Routine walk();

 private:
  AI& npc_;
};

}  // namespace npc
