#pragma once
// The NPC's entries in the bookkeeping of NPCs: the roster on "NPC Manager", which it joins on
// its first frame; the spawn source that made it; and the list of every brain in the process,
// through which the others let go of it when it leaves the world.
class AI;

namespace npc {

class NpcRosterEntry {
 public:
  explicit NpcRosterEntry(AI& npc);
  ~NpcRosterEntry();
  NpcRosterEntry(const NpcRosterEntry&) = delete;
  NpcRosterEntry& operator=(const NpcRosterEntry&) = delete;

  /// Finds the roster and joins it. Without one the NPC still sees and hears; it only never
  /// picks NPC targets by itself.
  void join();
  /// Leaves the roster only: the spawn roll's removal, before the entity is destroyed.
  void leaveRoster();
  /// The NPC leaves the world: it leaves the roster and its spawn source, and every other brain
  /// lets go of it, so that a removed target reads as no target instead of freed memory.
  void leave();

 private:
  AI& npc_;
};

}  // namespace npc
