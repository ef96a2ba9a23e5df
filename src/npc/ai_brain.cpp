// The brain as the character kit's NPC roles see it (NpcBrain), and letting go of an NPC that
// leaves the world.
#include <algorithm>
#include <vector>

#include "npc/AI.h"
#include "platform/entity.h"
#include "platform/kit/npc_roster.h"
#include "platform/kit/npc_spawn_source.h"

namespace {

/// Every brain in the process. Targets are plain pointers; when an NPC is destroyed every other
/// brain lets go of it here, so that a removed target reads as no target instead of freed memory.
std::vector<AI*>& allBrains() {
  static std::vector<AI*> brains;
  return brains;
}

}  // namespace

AI::AI() { allBrains().push_back(this); }

AI::~AI() { std::erase(allBrains(), this); }

void AI::onDestroyed() {
  if (NPCRegistryComponent) NPCRegistryComponent->remove(*this);
  if (dt::NpcSpawnSource* source = spawnSource()) source->remove(*this);
  for (AI* other : allBrains()) {
    if (other != this) other->forget(*this);
  }
}

bool AI::hasLiveTarget() const {
  return isPlayer(target) || isLeanPoint(target) || (target && targetBrainOn());
}

void AI::targetPlayer() {
  target = playerTransform;
  TargetAIComponent = nullptr;
  targetEyeHeight = playerAimHeight();
}

void AI::targetNpc(dt::NpcBrain& other) {
  auto* brain = dynamic_cast<AI*>(&other);
  if (!brain) return;
  TargetAIComponent = brain;
  targetEyeHeight = brain->eyeHeight;
  target = &brain->transform();
}

void AI::forget(const dt::NpcBrain& other) {
  const auto* gone = dynamic_cast<const AI*>(&other);
  if (!gone) return;
  if (TargetAIComponent == gone) TargetAIComponent = nullptr;
  if (target == &gone->transform()) target = nullptr;
}

void AI::turnOnPlayer() {
  targetPlayer();
  playerAttacked = true;
  damaged = true;
}

void AI::turnOnNpc(dt::NpcBrain& attacker) {
  targetNpc(attacker);
  damaged = true;
}

void AI::prepareSpawn(dt::NpcSpawnSource& source, dt::WaypointRoute* route, int first, bool hunt) {
  spawned = true;
  NPCSpawnerComponent = &source;
  waypointGroup = route;
  firstWaypoint = first;
  if (hunt) huntPlayer = true;
}
