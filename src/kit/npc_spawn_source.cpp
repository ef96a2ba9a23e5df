#include "platform/kit/npc_spawn_source.h"

#include <algorithm>

#include "platform/entity.h"
#include "platform/kit/npc_brain.h"
#include "platform/kit/waypoint_route.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

NpcBrain* NpcSpawnSource::spawnNpc() {
  if (!npcTemplate) return nullptr;
  Entity& clone = world().instantiate(*npcTemplate, transform().position(), transform().rotation());
  NpcBrain* brain = clone.get<NpcBrain>();
  if (!brain) {
    log::warning(entity().path() + ": the spawn source's template has no NPC brain");
    world().destroy(clone);
    return nullptr;
  }
  // Set up while the clone is still inactive, so that its activation leaves the start to us.
  brain->prepareSpawn(*this, waypointGroup.get(), firstWaypoint, huntPlayer);
  clone.setActive(true);
  brain->spawn();
  spawnedNpcs.push_back(brain);
  ++spawnedCount;
  lastSpawnTime = world().time().gameTime;

  // The rally point: the route's waypoint at firstWaypoint counted from 0, one past the waypoint
  // the NPC starts its patrol at. A route that has no waypoint there gives no rally point.
  if (huntPlayer) {
    if (const Transform* player = brain->playerBody())
      brain->goToPosition(player->position(), true);
  } else if (waypointGroup) {
    if (const Transform* rally = waypointGroup->at(firstWaypoint)) {
      brain->goToPosition(rally->position(), true);
    }
  }
  return brain;
}

void NpcSpawnSource::remove(NpcBrain& npc) { std::erase(spawnedNpcs, &npc); }

void NpcSpawnSource::onFirstFrame() { lastSpawnTime = world().time().gameTime - spawnDelay; }

void NpcSpawnSource::onFrame() {
  if (static_cast<int>(spawnedNpcs.size()) >= maxActive) return;
  if (totalToSpawn > 0 && spawnedCount >= totalToSpawn) return;
  if (world().time().gameTime < lastSpawnTime + spawnDelay) return;
  spawnNpc();
}

static const Registration<NpcSpawnSource> registration(
    "NpcSpawnSource", [](TypeBuilder<NpcSpawnSource>& t) {
      t.field("npcTemplate", &NpcSpawnSource::npcTemplate)
          .field("maxActive", &NpcSpawnSource::maxActive)
          .field("spawnDelay", &NpcSpawnSource::spawnDelay)
          .field("totalToSpawn", &NpcSpawnSource::totalToSpawn)
          .field("waypointGroup", &NpcSpawnSource::waypointGroup)
          .field("firstWaypoint", &NpcSpawnSource::firstWaypoint)
          .field("huntPlayer", &NpcSpawnSource::huntPlayer)
          .field("spawnedCount", &NpcSpawnSource::spawnedCount)
          .field("lastSpawnTime", &NpcSpawnSource::lastSpawnTime);
    });

}  // namespace dt
