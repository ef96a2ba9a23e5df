// The brain as the character kit's NPC roles see it (NpcBrain), and the NPC leaving the world.
#include "npc/AI.h"
#include "npc/ai_debug_draw.h"
#include "platform/entity.h"
#include "platform/kit/npc_spawn_source.h"
#include "platform/kit/waypoint_route.h"

void AI::onDestroyed() { rosterEntry_.leave(); }

void AI::drawDebug(dt::DebugShapes& shapes) { npc::drawNpcDebug(*this, shapes); }

bool AI::hasLiveTarget() const {
  // The player and the lean point count without a brain check; another NPC counts only while
  // targetBrainOn() holds.
  return isPlayer(target.get()) || isLeanPoint(target.get()) || (target && targetBrainOn());
}

void AI::targetPlayer() {
  target = playerTransform;
  // A dead NPC's brain left here would make AttackTarget take the player for a dead target and
  // drop him.
  TargetAIComponent = nullptr;
  targetEyeHeight = playerAimHeight();
}

void AI::targetNpc(dt::NpcBrain& other) {
  auto* brain = dynamic_cast<AI*>(&other);
  // A brain of another type leaves the current target as it was.
  if (!brain) return;
  TargetAIComponent = brain;
  targetEyeHeight = brain->eyeHeight;
  target = &brain->transform();
}

void AI::forget(const dt::NpcBrain& other) {
  const auto* gone = dynamic_cast<const AI*>(&other);
  if (!gone) return;
  if (TargetAIComponent == gone) TargetAIComponent = nullptr;
  // With the target empty, AttackTarget ends on its next pass.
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
  // Only ever switches hunting on: passing false keeps a huntPlayer that was already set.
  if (hunt) huntPlayer = true;
}
