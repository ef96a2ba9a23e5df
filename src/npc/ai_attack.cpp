// Engaging a target: the attack routine (taunt, chase, turn, strike, give up), the strike itself,
// the turn on the spot and the model node's yaw.
#include <algorithm>
#include <cmath>

#include "npc/AI.h"
#include "npc/ai_tables.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/kit/npc_weapon.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/smoothing.h"
#include "platform/world.h"

using namespace npc;

namespace {

/// Degrees between two directions; 0 when either has no length.
float angleBetween(dt::Vec3 a, dt::Vec3 b) {
  const float la = dt::length(a);
  const float lb = dt::length(b);
  if (!(la > 0) || !(lb > 0)) return 0;
  const float c = std::clamp(dt::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * dt::kRadToDeg;
}

}  // namespace

dt::Routine AI::AttackTarget() {
  bool afterStrike = false;
  while (true) {
    if (!afterStrike && world().time().levelTime < kLevelStartWait) {
      co_await dt::wait(kLevelStartWait);
    }
    afterStrike = false;

    // ---- target gone ----
    const bool targetDied = TargetAIComponent && !TargetAIComponent->enabled() && !huntPlayer;
    if (!target || targetDied) {
      heardPlayer = false;
      heardTarget = false;
      damaged = false;
      TargetAIComponent = nullptr;
      timeout = 0;
      // The dead NPC's body stays in the scene: once its brain is let go of here, no later look
      // could tell it from a live target any more, and the NPC would stay fixed on a corpse,
      // deaf to the player.
      if (targetDied) target = nullptr;
      changeMode(AiEvent::kTargetGone);
      co_return;
    }

    voice_.engage();

    // ---- steering ----
    const float distance = dt::distance(myTransform->position(), target->position());
    if (huntPlayer) {
      InitializeAnim();
      target = playerTransform;
      speedAmt = runSpeed;
      TravelToPoint(playerTransform->position());
    } else {
      if (heardPlayer && (isPlayer(target.get()) || isLeanPoint(target.get()))) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget();
      }
      if (heardTarget) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget();
      }
      if (distance > attackRangeAmt) {
        target = nullptr;
        speedAmt = walkSpeed;
        changeMode(AiEvent::kOutOfRange);
        co_return;
      }
    }

    const dt::Transform* lean = leanTransform();
    lastVisibleTargetPosition = pursueTarget && lean
                                    ? lean->position()
                                    : target->position() + target->up() * targetEyeHeight;
    CanSeeTarget();

    if (targetVisible) {
      changeMode(AiEvent::kSighted);
      timeout = now() + kAlertWindow;
      if (distance <= shootRange) {
        if (!turning) {
          startRoutine(
              RotateTowards(lastVisibleTargetPosition, kAttackTurnSpeed, kAttackTurnTime, true));
        }
        speedAmt = 0;
        SetSpeed(0);
        agent->setSpeed(0);
      } else if (!huntPlayer) {
        SearchTarget();
      }
      InitializeAnim();
      speedAmt = runSpeed;

      dt::Vec3 toAim = lastVisibleTargetPosition - eyePosition();
      toAim.y = 0;
      const float angle = angleBetween(myTransform->forward(), toAim);
      if (distance < shootRange && angle < shootAngle) {
        if (attackFinished) {
          co_await Shoot();
          afterStrike = true;
        } else {
          speedAmt = 0;
          SetSpeed(0);
          agent->stop();
        }
      }
    } else if (!huntPlayer && attackFinished) {
      // Out of sight it searches, and gives up from the search once the alert window is over.
      changeMode(AiEvent::kLost);
      if (timeout <= now()) {
        // Given up: back to the watch or patrol that started the attack.
        heardTarget = false;
        heardPlayer = false;
        voice_.rearmAlert();
        speedAmt = 0;
        SetSpeed(0);
        agent->stop();
        target = nullptr;
        changeMode(AiEvent::kGaveUp);
        co_return;
      }
      InitializeAnim();
      speedAmt = runSpeed;
      SetSpeed(runSpeed);
      SearchTarget();
    }

    if (animInit) {
      co_await dt::nextFrame();
    } else {
      co_await dt::wait(kPassWait);
    }
  }
}

dt::Routine AI::Shoot() {
  dt::Random& random = world().random();
  speedAmt = 0;
  attackFinished = false;
  SetSpeed(0);
  agent->stop();
  setAnimState(kAttack);
  AnimatorComponent->setTrigger(kAttackTrigger);
  co_await dt::wait(delayShootTime);

  NPCAttackComponent->fire();
  if (cancelAttackTaunt) vocalFx->stop();
  attackTime = now() + kStrikeBusyTime;
  co_await dt::wait(delayShootTime +
                    random.range(shotDuration, shotDuration + kRecoveryRandomWidth));

  attackFinished = true;
  // Idle only once the busy time is over: the attack animation is left alone until then, like
  // every other return to idle.
  if (attackTime < now()) setAnimState(kIdle);
}

dt::Routine AI::RotateTowards(dt::Vec3 position, float rotationSpeed, float turnTimer,
                              bool attacking) {
  const float startTime = now();
  SetSpeed(0);
  agent->stop();
  while (startTime + turnTimer > now() && !cancelRotate) {
    turning = true;
    dt::Vec3 aim;
    if (pursueTarget) {
      if (const dt::Transform* lean = leanTransform()) position = lean->position();
      aim = lastVisibleTargetPosition;
    } else {
      const bool aimAtTarget =
          target && attacking && (isPlayer(target.get()) || (TargetAIComponent && targetBrainOn()));
      aim = aimAtTarget ? target->position() + target->up() * targetEyeHeight : position;
      lastVisibleTargetPosition = aim;
    }
    const dt::Vec3 direction = aim - myTransform->position();
    if (direction.x == 0 || direction.z == 0) break;

    const dt::Quat goal = dt::lookRotation({direction.x, 0, direction.z});
    const dt::Quat turned =
        dt::slerp(myTransform->rotation(), goal, rotationSpeed * world().time().deltaTime);
    myTransform->setRotation(dt::fromEuler(0, dt::toEuler(turned).y, 0));
    co_await dt::nextFrame();
  }
  cancelRotate = false;
  turning = false;
}

dt::Routine AI::UpdateModelYaw() {
  while (true) {
    const float goal = stepInterval > 0 ? movingYaw : idleYaw;
    yawAmt = dt::moveTowards(yawAmt, goal, kModelYawRate * world().time().deltaTime);
    objectWithAnims->setLocalRotation(dt::fromEuler(0, yawAmt, 0));
    co_await dt::nextFrame();
  }
}

void AI::turnTowards(dt::Vec3 point, float speed, float seconds, bool attacking) {
  startRoutine(RotateTowards(point, speed, seconds, attacking));
}
