#pragma once
// The roster of a scene's NPCs, on the entity "NPC Manager": every live NPC in the order it
// joined, target choice between factions, and the player's move orders to the NPCs that follow.
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

class NpcBrain;
class PlayerStatus;

/// Name of the entity that carries the scene's roster.
inline constexpr const char* kNpcManagerName = "NPC Manager";

class NpcRoster : public Component {
 public:
  /// Every live NPC, in the order it joined. NPCs join on their first frame and leave at death.
  std::vector<Handle<NpcBrain>> npcs;
  /// The player whose use action gives move orders; the PlayerStatus on the entity tagged
  /// "Player" when left empty.
  Handle<PlayerStatus> player;
  /// Farthest point a move order can name, metres. [Limit: > 0]
  float orderRange = 500;
  /// Layer of the surfaces a move order can name (the ground and the level's walls).
  int orderLayer = 0;

  /// Whether an NPC of faction `own` may choose an NPC of faction `other` as its target.
  static bool mayTarget(int own, int other);

  void add(NpcBrain& npc);
  void remove(NpcBrain& npc);
  bool contains(const NpcBrain& npc) const;
  /// The entities of the listed NPCs, in the order they joined (the field "npcs").
  std::vector<Handle<Entity>> members() const;

  /// Chooses the target of `brain` (on `npc`) among the player and the listed NPCs within
  /// `range` of `position`, for faction `faction`: the player unless an NPC it may target is
  /// nearer, a crouching or prone player only at the shorter sneak range unless it was heard, and
  /// the player always for a hunter. No sight test: the NPC's next look decides whether it sees
  /// its choice. Leaves the target alone when nothing is in range.
  void findClosestTarget(Entity& npc, NpcBrain& brain, Vec3 position, float range, int faction);

  /// Sends every friendly NPC that follows the player, or is on an ordered move, running to
  /// `point`, except those that lead the player; the first of them with a move-to line says it.
  void orderFollowersTo(Vec3 point);

  void onFirstFrame() override;
  /// The player's use action aimed at open ground or a wall within orderRange is a move order.
  void onFrame() override;
};

}  // namespace dt
