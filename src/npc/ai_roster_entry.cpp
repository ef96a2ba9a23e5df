// The NPC's entries in the roster, its spawn source and the list of every brain.
#include "npc/ai_roster_entry.h"

#include <algorithm>
#include <vector>

#include "npc/AI.h"
#include "platform/entity.h"
#include "platform/kit/npc_roster.h"
#include "platform/kit/npc_spawn_source.h"
#include "platform/world.h"

namespace npc {
namespace {

/// Every brain in the process. Targets are plain pointers; when an NPC is destroyed every other
/// brain lets go of it through this list.
std::vector<AI*>& allBrains() {
  static std::vector<AI*> brains;
  return brains;
}

}  // namespace

NpcRosterEntry::NpcRosterEntry(AI& npc) : npc_(npc) { allBrains().push_back(&npc_); }

NpcRosterEntry::~NpcRosterEntry() { std::erase(allBrains(), &npc_); }

void NpcRosterEntry::join() {
  npc_.NPCMgrObj = npc_.world().find(dt::kNpcManagerName);
  npc_.NPCRegistryComponent = npc_.NPCMgrObj ? npc_.NPCMgrObj->get<dt::NpcRoster>() : nullptr;
  if (npc_.NPCRegistryComponent) npc_.NPCRegistryComponent->add(npc_);
}

void NpcRosterEntry::leaveRoster() {
  if (npc_.NPCRegistryComponent) npc_.NPCRegistryComponent->remove(npc_);
}

void NpcRosterEntry::leave() {
  leaveRoster();
  if (dt::NpcSpawnSource* source = npc_.spawnSource()) source->remove(npc_);
  for (AI* other : allBrains()) {
    if (other != &npc_) other->forget(npc_);
  }
}

}  // namespace npc
