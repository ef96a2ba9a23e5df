// Sight and hearing (CanSeeTarget) and the chase step (SearchTarget).
#include <cmath>

#include "npc/AI.h"
#include "npc/ai_tables.h"
#include "platform/character_mover.h"
#include "platform/entity.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/world.h"

using namespace npc;

namespace {

// Decides what the NPC perceives and steers it towards its target. CanSeeTarget runs from cheap
// tests to dear ones: it drops a dead target, lets the player be heard or swapped for the lean
// point, then checks range and the blind spot behind, and casts a ray last. It answers through
// fields such as targetVisible, sightBlocked and timeout, not a return value. SearchTarget relies
// on the target left there and sends the agent to it.
bool isOnOrBelow(const dt::Entity* hit, const dt::Entity& root) {
  return hit && (hit == &root || hit->isDescendantOf(root));
}

}  // namespace

dt::Transform* AI::leanTransform() const {
  return FPSWalker && FPSWalker->leanPoint ? &FPSWalker->leanPoint->transform() : nullptr;
}

bool AI::isPlayer(const dt::Transform* t) const { return t && t == playerTransform; }

// The null test matters: without it, no target would equal a missing lean point and count as one.
bool AI::isLeanPoint(const dt::Transform* t) const { return t && t == leanTransform(); }

bool AI::targetBrainOn() const { return TargetAIComponent && TargetAIComponent->enabled(); }

void AI::CanSeeTarget() {
  const float t = now();
  if (t < spawnTime + kBlindAfterSpawn) return;

  // A dead or vanished target is dropped before anything else.
  if (TargetAIComponent.gone() || (TargetAIComponent && !TargetAIComponent->enabled()) ||
      target.gone() || (target && !target->entity().activeInHierarchy())) {
    TargetAIComponent = nullptr;
    target = nullptr;
    targetVisible = false;
    heardTarget = false;
    return;
  }

  // ---- the player: hunting, hearing, and the lean switch ----------------------------------------
  const dt::CharacterMover* capsule = FPSWalker ? FPSWalker->bodyCapsule.get() : nullptr;
  if ((factionNum != 1 || playerAttacked) && capsule) {
    const float d =
        dt::distance(eyePosition(), playerTransform->position() + upVec * playerAimHeight());
    if (huntPlayer) {
      target = playerTransform;
      targetEyeHeight = playerAimHeight();
    } else if (!heardPlayer) {
      const bool playerTargetOrNone =
          !target || isPlayer(target.get()) || isLeanPoint(target.get());
      if (t > FPSWalker->lastDropTime + kDeafAfterDrop && d < listenRange && playerTargetOrNone &&
          PlayerWeaponsComponent && PlayerWeaponsComponent->currentWeapon) {
        WeaponBehaviorComponent = PlayerWeaponsComponent->currentWeapon;
        if (t < WeaponBehaviorComponent->lastShotTime + kShotAudibleFor &&
            !WeaponBehaviorComponent->isSilenced) {
          if (isLeanPoint(target.get())) {
            targetEyeHeight = 0;
            pursueTarget = true;
          } else {
            target = playerTransform;
            targetEyeHeight = playerAimHeight();
          }
          heardPlayer = true;
          timeout = t + kAlertWindow;
          // The sight test is skipped for this call, so targetVisible keeps the value it had
          // before the shot was heard.
          return;
        }
      }
    }
    if (d < attackRangeAmt) {
      dt::Transform* lean = leanTransform();
      const float leanSize = std::fabs(FPSWalker->leanAmount);
      // Only an NPC that was lately attacked or has heard the player aims at the lean point. The
      // reverse switch below needs just one of the two limits undercut, and height is 0 here
      // because the point itself is the aim.
      if (lean && d > kLeanSwitchDistance && leanSize > kLeanAmountSwitch &&
          isPlayer(target.get()) && (t < attackedTime + kAlertWindow || heardPlayer)) {
        targetEyeHeight = 0;
        target = lean;
      }
      if ((d < kLeanSwitchDistance || leanSize < kLeanAmountSwitch) && isLeanPoint(target.get())) {
        target = playerTransform;
        targetEyeHeight = playerAimHeight();
      }
    }
  }

  // ---- the sight test ---------------------------------------------------------------------------
  if (!(isPlayer(target.get()) || isLeanPoint(target.get()) || (target && targetBrainOn()))) {
    targetVisible = false;
    return;
  }
  const dt::Vec3 eye = eyePosition();
  targetPos = target->position() + target->up() * targetEyeHeight;
  targetDistance = dt::distance(eye, targetPos);
  targetDirection = dt::normalized(targetPos - eye);
  if (targetDistance > attackRangeAmt) {
    targetVisible = false;
    sightBlocked = true;
    return;
  }
  // The ray ends at the aim point, so nothing behind the target can block it. With no hits at all,
  // the target counts as visible.
  hits = dt::physics(world()).raycastAll(eye, targetDirection, targetDistance, searchMask);
  sightBlocked = false;

  const bool unalerted = !huntPlayer && timeout < t && t > attackedTime + kAlertWindow &&
                         isPlayer(target.get()) && !heardPlayer &&
                         !(FPSWalker && FPSWalker->isSprinting);
  // Both vectors have length 1, so the dot is 1 for a target dead ahead, 0 to the side and -1
  // straight behind. Any sign of alarm in the condition above lifts this blind spot.
  if (unalerted && dt::dot(targetDirection, myTransform->forward()) < kBehindDot) {
    playerIsBehind = true;
    sightBlocked = true;
    targetVisible = false;
    return;
  }
  playerIsBehind = false;

  // Hits come nearest first: the first thing that is neither the NPC itself nor its target
  // blocks the view, and a friendly NPC does not look (or shoot) through the player.
  const bool friendly = factionNum == 1 && !playerAttacked;
  const dt::Collider* leanCollider = FPSWalker ? FPSWalker->leanCollider.get() : nullptr;
  const dt::Entity& targetEntity = target->entity();
  bool blocked = false;
  for (const dt::RayHit& hit : hits) {
    // Tested before the target itself, so the player's capsule blocks a friendly NPC even when the
    // player is its target. Checking hit.collider first keeps a null capsule from matching a hit
    // without a collider.
    if (friendly && hit.collider &&
        (hit.collider == capsule || (leanCollider && hit.collider == leanCollider))) {
      blocked = true;
      break;
    }
    if (isOnOrBelow(hit.entity, targetEntity)) {
      attackHit = hit;
      break;
    }
    if (isOnOrBelow(hit.entity, entity())) continue;
    blocked = true;
    break;
  }
  if (!blocked) {
    targetVisible = true;
    pursueTarget = isLeanPoint(target.get());
    return;
  }

  sightBlocked = true;
  // An unseen NPC target is still heard while its attackTime lies ahead. The distance runs between
  // the two positions, not from the eye.
  if (TargetAIComponent && !huntPlayer && t < TargetAIComponent->attackTime &&
      dt::distance(myTransform->position(), TargetAIComponent->transform().position()) <
          listenRange) {
    heardTarget = true;
    timeout = t + kAlertWindow;
  }
  targetVisible = false;
}

void AI::SearchTarget() {
  if (!attackFinished) return;
  // A target that is gone (switched off, or its NPC removed) is no target.
  if (!target || (!isPlayer(target.get()) && !isLeanPoint(target.get()) && !targetBrainOn())) {
    damaged = false;
    timeout = 0;
    return;
  }
  if (huntPlayer) return;
  // Set before the call, since TravelToPoint hands speedAmt to the agent and to SetSpeed, which
  // picks the animation and step interval from it.
  speedAmt = runSpeed;
  TravelToPoint(target->position());
}
