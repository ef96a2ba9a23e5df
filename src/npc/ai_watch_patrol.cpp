// The two calm states, standing watch at a post and patrolling a route, with the steps they
// share: the range update, the collision set-up, the look, the roster, stopping and following.
#include "npc/AI.h"
#include "npc/ai_tables.h"
#include "platform/character_mover.h"
#include "platform/collider.h"
#include "platform/entity.h"
#include "platform/kit/npc_roster.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/waypoint_route.h"
#include "platform/navigation.h"
#include "platform/world.h"

using namespace npc;

// Works from attackRange afresh each time, so repeated hits extend the window but never compound
// the factor. With an attackRange of 20 and a hit at 100 s, the range is 120 until 106 s, then 20
// again.
void AI::rangeUpdate() {
  attackRangeAmt =
      now() < attackedTime + kAlertWindow ? kHurtRangeFactor * attackRange : attackRange;
}

// Both state loops call this every pass, so it retries until the player is active and has a
// capsule; collisionState then stops further work.
void AI::collisionSetUp() {
  // Once per activation: NPC and player pass through each other, strikes hurt through the weapon.
  if (!playerObj->activeInHierarchy() || collisionState || !FPSWalker || !FPSWalker->bodyCapsule) {
    return;
  }
  dt::Physics& physics = dt::physics(world());
  for (dt::Collider* c : dt::liveTargets(colliders))
    physics.ignoreCollision(*c, *FPSWalker->bodyCapsule);
  collisionState = true;
}

bool AI::look() {
  CanSeeTarget();
  const bool seen = target && targetVisible;
  if (!seen && !heardPlayer && !heardTarget) return false;
  // Sight wins over hearing: a target both seen and heard is reported as sighted.
  changeMode(seen ? AiEvent::kSighted : AiEvent::kHeard);
  return true;
}

// Searches within attackRangeAmt, so rangeUpdate() has to run earlier in the pass.
void AI::consultRoster() {
  if (NPCRegistryComponent) {
    NPCRegistryComponent->findClosestTarget(entity(), *this, myTransform->position(),
                                            attackRangeAmt, factionNum);
  }
}

void AI::stopMoving() {
  speedAmt = 0;
  agent->stop();
  SetSpeed(0);
  // Idle waits until the attack has finished and its busy time is over; before that the animation
  // state is left alone.
  if (attackFinished && attackTime < now()) setAnimState(kIdle);
}

// Keeps the pace from flickering around the threshold. With a pickNextDestDist of 3 the follower
// runs beyond 6 m; once closer it keeps its speed until 2 s after the last pass that was beyond,
// then walks.
void AI::followSpeed() {
  if (dt::distance(playerTransform->position(), myTransform->position()) >
      kFollowRunDistances * pickNextDestDist) {
    speedAmt = runSpeed;
    lastRunTime = now();
  } else if (lastRunTime + kFollowRunHold < now()) {
    speedAmt = walkSpeed;
  }
}

// Loops until huntPlayer is set, when SpawnNPC() is called and the routine ends. Patrol() hands
// over to it, but it never hands back.
dt::Routine AI::StandWatch() {
  while (true) {
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    rangeUpdate();
    collisionSetUp();

    if (look()) {
      // Perception is not repeated in this pass once the attack is over.
      co_await AttackTarget();
    } else {
      consultRoster();
    }

    if (attackTime < now()) {
      // An order outranks following here. Without either, the NPC walks back to startPosition, its
      // post, whenever it is farther off than pickNextDestDist.
      if (!followPlayer || orderedMove) {
        changeMode(orderedMove ? AiEvent::kOrdered : AiEvent::kAtPost);
        if (dt::distance(startPosition, myTransform->position()) > pickNextDestDist) {
          speedAmt = orderedMove ? runSpeed : walkSpeed;
          InitializeAnim();
          TravelToPoint(startPosition);
        } else {
          stopMoving();
        }
      } else {
        changeMode(AiEvent::kFollowing);
        if (dt::distance(playerTransform->position(), myTransform->position()) > pickNextDestDist) {
          followSpeed();
          InitializeAnim();
          TravelToPoint(playerTransform->position());
        } else {
          stopMoving();
        }
      }
    }

    // While animInit is set the loop runs every frame; otherwise it rests 0.3 s between passes.
    if (animInit) {
      co_await dt::nextFrame();
    } else {
      co_await dt::wait(kPassWait);
    }
  }
}

// Each handover starts StandWatch() and returns at once, so the two loops do not both steer the
// NPC.
dt::Routine AI::Patrol() {
  while (true) {
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    // Without a route startPosition stays unchanged, so StandWatch() goes back to the existing
    // post.
    if (!curWayPoint || !waypointGroup) {
      changeMode(AiEvent::kRouteEnd);
      startRoutine(StandWatch());
      co_return;
    }

    // ---- waypoint reached ----
    const dt::Vec3 p = curWayPoint->position();
    const float d = dt::distance(p, myTransform->position());
    const int i = waypointGroup->indexOf(curWayPoint.get());
    const int last = waypointGroup->count() - 1;
    bool finished = false;
    // Tested before the general arrival case, so a one-time patrol ends at its last waypoint
    // instead of turning back.
    if (patrolOnce && i == last) {
      finished = d < pickNextDestDist;
    } else if (d < pickNextDestDist) {
      // PickNextWaypoint() needs a second waypoint to turn towards, so a route of one ends on
      // arrival.
      if (waypointGroup->count() == 1) {
        finished = true;
      } else {
        curWayPoint = PickNextWaypoint(curWayPoint.get(), i);
        // An NPC from a spawn source runs to its first waypoint and walks from then on.
        if (spawned) walkOnPatrol = true;
      }
    }
    if (finished) {
      speedAmt = 0;
      // Makes the final waypoint the post, or StandWatch() would walk the NPC back to its old one.
      startPosition = p;
      changeMode(AiEvent::kRouteEnd);
      startRoutine(StandWatch());
      co_return;
    }

    rangeUpdate();
    collisionSetUp();

    if (look()) {
      co_await AttackTarget();
      co_await dt::wait(kPassWait);
      // Starts the pass over, since huntPlayer or the route may have changed during the attack.
      continue;
    }
    consultRoster();

    // ---- movement, unless a strike's busy time lasts ----
    if (now() > attackTime) {
      if (orderedMove && !followPlayer) {
        changeMode(AiEvent::kOrdered);
        if (dt::distance(startPosition, myTransform->position()) > pickNextDestDist) {
          speedAmt = runSpeed;
          TravelToPoint(startPosition);
        } else {
          stopMoving();
          startRoutine(StandWatch());
          co_return;
        }
      } else if (!orderedMove && followPlayer) {
        changeMode(AiEvent::kFollowing);
        if (dt::distance(playerTransform->position(), myTransform->position()) > pickNextDestDist) {
          followSpeed();
          TravelToPoint(playerTransform->position());
        } else {
          stopMoving();
        }
      } else {
        // Also taken when orderedMove and followPlayer are both set, as each branch above needs
        // exactly one of them.
        changeMode(AiEvent::kOnRoute);
        // Just past a waypoint, p is still the one reached: the next is headed for next pass.
        speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
        TravelToPoint(p);
      }
    }
    co_await dt::wait(kPassWait);
  }
}

// Walks the route back and forth, with countBackwards keeping the direction between calls. With
// three waypoints the indices run 0, 1, 2, 1, 0, 1: at either end the flag flips and the neighbour
// is returned, so an end is not picked twice running.
dt::Transform* AI::PickNextWaypoint(dt::Transform* /*currentWaypoint*/, int curWaypointNumber) {
  const int n = waypointGroup->count();
  const int i = curWaypointNumber;
  if (countBackwards) {
    if (i != 0) return waypointGroup->at(i - 1);
    countBackwards = false;
    return waypointGroup->at(1);
  }
  if (i < n - 1) return waypointGroup->at(i + 1);
  countBackwards = true;
  return waypointGroup->at(i - 1);
}
