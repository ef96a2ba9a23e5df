#pragma once
// A spawn source: makes NPCs from an inactive template at its own place, a number at a time,
// sets them up (its route, hunting or not), starts them, and sends each one running to its rally
// point: the route's waypoint at index firstWaypoint counted from 0, or the player for hunters.
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace dt {

class NpcBrain;
class WaypointRoute;

class NpcSpawnSource : public Component {
 public:
  /// The inactive NPC template to clone; it must carry the NPC brain.
  Handle<Entity> npcTemplate;
  /// Most NPCs of this source alive at once. [Limit: >= 0]
  int maxActive = 1;
  /// Seconds from one spawn to the next. [Limit: >= 0]
  float spawnDelay = 5;
  /// NPCs to make in all; 0 for no end.
  int totalToSpawn = 0;
  /// Route handed to every NPC made here (may be empty).
  Handle<WaypointRoute> waypointGroup;
  /// 1-based index of the first waypoint handed to the NPCs.
  int firstWaypoint = 1;
  /// The NPCs made here hunt the player.
  bool huntPlayer = false;

  /// NPCs made here and still alive, oldest first.
  std::vector<Handle<NpcBrain>> spawnedNpcs;
  /// NPCs made so far.
  int spawnedCount = 0;
  /// Game time of the last spawn.
  float lastSpawnTime = 0;

  /// Makes one NPC now, whatever the limits; null when the template has no brain.
  NpcBrain* spawnNpc();
  /// Forgets an NPC of this source (it died).
  void remove(NpcBrain& npc);

  void onFirstFrame() override;
  void onFrame() override;
};

}  // namespace dt
