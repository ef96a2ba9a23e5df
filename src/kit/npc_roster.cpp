#include "platform/kit/npc_roster.h"

#include <algorithm>
#include <limits>

#include "kit/sight_line.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/kit/input_state.h"
#include "platform/kit/npc_brain.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/player_status.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace dt {
namespace {

/// May an NPC of the row's faction choose an NPC of the column's faction as its target? The last
/// row and column stand for every value other than 1, 2 and 3.
constexpr bool kMayTarget[4][4] = {
    //  1      2      3      other
    {false, true, true, false},   // 1 sides with the player
    {true, false, true, false},   // 2
    {true, true, false, true},    // 3 is hostile to everyone
    {false, false, false, false}  // any other value
};

constexpr int factionRow(int faction) { return faction >= 1 && faction <= 3 ? faction - 1 : 3; }

/// A crouching player is noticed only at the sneak range; a prone one at a further share of it.
constexpr float kProneShareOfSneakRange = 0.75f;
constexpr float kFirstLineThreshold = 0.5f;
constexpr float kVoicePitchMin = 0.94f;
constexpr float kVoicePitchMax = 1;

}  // namespace

bool NpcRoster::mayTarget(int own, int other) {
  return kMayTarget[factionRow(own)][factionRow(other)];
}

void NpcRoster::add(NpcBrain& npc) { npcs.push_back(&npc); }

void NpcRoster::remove(NpcBrain& npc) { std::erase(npcs, &npc); }

bool NpcRoster::contains(const NpcBrain& npc) const {
  return std::find(npcs.begin(), npcs.end(), &npc) != npcs.end();
}

std::vector<Handle<Entity>> NpcRoster::members() const {
  std::vector<Handle<Entity>> out;
  out.reserve(npcs.size());
  for (NpcBrain* npc : liveTargets(npcs)) out.push_back(&npc->brain().entity());
  return out;
}

void NpcRoster::findClosestTarget(Entity& /*npc*/, NpcBrain& brain, Vec3 position, float range,
                                  int faction) {
  const Transform* playerBody = brain.playerBody();
  const PlayerMotor* motor = brain.playerMotor();
  float playerRange = range;
  if (!brain.heardPlayerFire() && motor) {
    if (motor->isCrouching) {
      playerRange = range * brain.sneakRangeFactor();
    } else if (motor->isProne) {
      playerRange = range * brain.sneakRangeFactor() * kProneShareOfSneakRange;
    }
  }
  const float playerDistance = playerBody ? distance(position, playerBody->position())
                                          : std::numeric_limits<float>::infinity();

  // Strictly nearer than the best so far: on equal distance the earlier entry stays chosen.
  float best = range;
  NpcBrain* chosen = nullptr;
  for (NpcBrain* other : liveTargets(npcs)) {
    if (other == &brain) continue;
    const float d = distance(other->brain().transform().position(), position);
    if (d < best && mayTarget(faction, other->faction())) {
      best = d;
      chosen = other;
    }
  }

  if ((faction != 1 && playerDistance < playerRange && playerDistance < best) || brain.isHunter()) {
    brain.targetPlayer();
    return;
  }
  if (chosen) {
    brain.targetNpc(*chosen);
    const Transform& t = chosen->brain().transform();
    brain.setLastKnownAimPoint(t.position() + t.up() * chosen->eyeLevel());
  }
}

void NpcRoster::orderFollowersTo(Vec3 point) {
  Random& random = world().random();
  bool spoken = false;
  for (NpcBrain* npc : liveTargets(npcs)) {
    if (npc->leadsPlayer() || npc->faction() != 1) continue;
    if (!npc->followsPlayer() && !npc->onOrderedMove()) continue;
    npc->goToPosition(point, true);
    npc->setFollowsPlayer(false);
    if (spoken || (!npc->moveToLine(1) && !npc->moveToLine(2))) continue;
    // One of the ordered NPCs answers for all of them.
    spoken = true;
    const AudioClip line =
        random.value() > kFirstLineThreshold ? npc->moveToLine(1) : npc->moveToLine(2);
    AudioSource* voice = npc->voice();
    if (!line || !voice) continue;
    voice->clip = line;
    voice->pitch = random.range(kVoicePitchMin, kVoicePitchMax);
    voice->spatialBlend = 0;
    voice->playOneShot(line);
  }
}

void NpcRoster::onFirstFrame() {
  if (player) return;
  for (Entity* e : world().findAllWithTag("Player")) {
    if ((player = e->get<PlayerStatus>())) return;
  }
}

void NpcRoster::onFrame() {
  // The use action itself (PlayerStatus) answers what is within reach: an NPC takes it as a
  // command. Aimed past that at the ground or a wall, the press is a move order.
  if (!player || !player->input || !player->input->usePress) return;
  const Ray aim = sightLine(player.get(), player->entity());
  const std::optional<RayHit> hit =
      firstHitOutside(player->entity(), aim, orderRange, kDefaultQueryLayers);
  if (hit && hit->entity->layer() == orderLayer) orderFollowersTo(hit->point);
}

static const Registration<NpcRoster> registration("NpcRoster", [](TypeBuilder<NpcRoster>& t) {
  t.field("player", &NpcRoster::player)
      .field("orderRange", &NpcRoster::orderRange)
      .field("orderLayer", &NpcRoster::orderLayer)
      .readOnly("npcs", &NpcRoster::members);
});

}  // namespace dt
