// The damage receiver's NPC side: how an NPC reacts to a hit and what its death switches off.
// Characters without an NPC brain take hits as they come and die without more ado.
#include "platform/animator.h"
#include "platform/entity.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/npc_brain.h"
#include "platform/kit/npc_roster.h"
#include "platform/kit/npc_spawn_source.h"
#include "platform/kit/npc_weapon.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/navigation.h"
#include "platform/world.h"

namespace dt {
namespace {

/// Below this share of its starting health a hit turns the NPC on its attacker.
constexpr float kTurnBelowHealthShare = 0.65f;
/// A melee hit from behind, unseen.
constexpr float kSneakAttackFactor = 32;
/// The animator parameters a body's model reacts to, where its animator declares them.
constexpr const char* kHitTrigger = "Hit";
constexpr const char* kDeadFlag = "Dead";

}  // namespace

float DamageReceiver::reactToHit(const DamageHit& hit) {
  NpcBrain* brain = get<NpcBrain>();
  if (!brain) return hit.damage;

  if (!brain->turnedOnAttacker() && !brain->isHunter() &&
      hitPoints < kTurnBelowHealthShare * startHealth && hit.attacker && !hit.isExplosion) {
    if (hit.isPlayer) {
      if (!brain->ignoresPlayerFire()) brain->turnOnPlayer();
    } else if (NpcBrain* attacker = hit.attacker->get<NpcBrain>();
               attacker && attacker != brain && attacker->faction() != brain->faction()) {
      brain->turnOnNpc(*attacker);
    }
  }
  brain->noteHurt(world().time().gameTime);
  // A model with a flinch shows the hit.
  if (Animator* animator = brain->animator(); animator && animator->hasParameter(kHitTrigger)) {
    animator->setTrigger(kHitTrigger);
  }

  const WeaponInventory* weapons = brain->playerWeapons();
  const bool meleeInHand = weapons && weapons->currentWeapon && weapons->currentWeapon->isMelee;
  return brain->sawPlayerBehind() && meleeInHand ? hit.damage * kSneakAttackFactor : hit.damage;
}

void DamageReceiver::onDeath() {
  NpcBrain* brain = get<NpcBrain>();
  if (!brain) return;
  if (NpcRoster* roster = brain->roster()) roster->remove(*brain);
  if (NpcSpawnSource* source = brain->spawnSource()) source->remove(*brain);

  auto* agent = get<NavAgent>();
  if (agent) agent->stop();
  brain->noteDeath();
  Component& mind = brain->brain();
  mind.stopAllRoutines();
  // A switched-off component keeps its routines running, so the weapon's burst is stopped too.
  if (auto* weapon = get<NpcWeapon>()) {
    weapon->stopAllRoutines();
    weapon->setEnabled(false);
  }
  // An animator with a death state plays it and holds the body down; one without stops.
  if (Animator* animator = brain->animator()) {
    if (animator->hasParameter(kDeadFlag)) {
      animator->setBool(kDeadFlag, true);
    } else {
      animator->setEnabled(false);
    }
  }
  if (agent) agent->setEnabled(false);
  mind.setEnabled(false);
}

}  // namespace dt
