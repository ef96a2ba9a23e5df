// The record's scene fields and operations, by member name and in declaration order. The sight
// ray's hits hold raw query results and are working state only, not fields.
#include <string>

#include "npc/AI.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/collider.h"
#include "platform/entity.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/npc_roster.h"
#include "platform/kit/npc_spawn_source.h"
#include "platform/kit/npc_weapon.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/waypoint_route.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/navigation.h"
#include "platform/registry.h"

namespace {

// Describes the AI component to the platform under the name "AI", as a table that ties text names
// to members. Scene data reaches the fields through these names, the mode can be read but not set,
// and four methods can be called by name. The two requirements at the end guard what activation
// takes for granted: onActivated calls the agent and sets an animation state without testing
// either pointer for null. A change to what onActivated dereferences therefore belongs in these
// requirements too.
const dt::Registration<AI> registration("AI", [](dt::TypeBuilder<AI>& t) {
  // The compiler checks the member pointer but not the text beside it, so renaming a member leaves
  // its scene name as it was. Settings and working state stand side by side: speedAmt,
  // attackRangeAmt, agent and colliders are overwritten during activation or spawning, whatever
  // the scene held. Some values need care: firstWaypoint counts from 1, so 1 picks index 0 of the
  // group, and a roll of 0.7 removes an NPC whose randomSpawnChance is 0.4 but keeps one at 0.8.
  // The mode has no setter because a direct write would bypass the table in AiModes::handle.
  t.field("spawned", &AI::spawned)
      .field("playerObj", &AI::playerObj)
      .field("playerTransform", &AI::playerTransform)
      .field("NPCMgrObj", &AI::NPCMgrObj)
      .field("weaponObj", &AI::weaponObj)
      .field("FPSWalker", &AI::FPSWalker)
      .field("NPCAttackComponent", &AI::NPCAttackComponent)
      .field("PlayerWeaponsComponent", &AI::PlayerWeaponsComponent)
      .field("WeaponBehaviorComponent", &AI::WeaponBehaviorComponent)
      .field("TargetCharacterDamageComponent", &AI::TargetCharacterDamageComponent)
      .field("CharacterDamageComponent", &AI::CharacterDamageComponent)
      .field("NPCSpawnerComponent", &AI::NPCSpawnerComponent)
      .field("NPCRegistryComponent", &AI::NPCRegistryComponent)
      .field("TargetAIComponent", &AI::TargetAIComponent)
      .field("agent", &AI::agent)
      .field("colliders", &AI::colliders)
      .field("collisionState", &AI::collisionState)
      .field("AnimationComponent", &AI::AnimationComponent)
      .field("AnimatorComponent", &AI::AnimatorComponent)
      .field("animSpeed", &AI::animSpeed)
      .field("recycleNpcObjOnDeath", &AI::recycleNpcObjOnDeath)
      .field("objectWithAnims", &AI::objectWithAnims)
      .field("randomSpawnChance", &AI::randomSpawnChance)
      .field("runSpeed", &AI::runSpeed)
      .field("walkSpeed", &AI::walkSpeed)
      .field("walkAnimSpeed", &AI::walkAnimSpeed)
      .field("runAnimSpeed", &AI::runAnimSpeed)
      .field("speedAmt", &AI::speedAmt)
      .field("lastRunTime", &AI::lastRunTime)
      .field("idleYaw", &AI::idleYaw)
      .field("movingYaw", &AI::movingYaw)
      .field("yawAmt", &AI::yawAmt)
      .field("factionNum", &AI::factionNum)
      .field("ignoreFriendlyFire", &AI::ignoreFriendlyFire)
      .field("playerAttacked", &AI::playerAttacked)
      .field("attackedTime", &AI::attackedTime)
      .field("myTransform", &AI::myTransform)
      .field("upVec", &AI::upVec)
      .field("huntPlayer", &AI::huntPlayer)
      .field("patrolOnce", &AI::patrolOnce)
      .field("walkOnPatrol", &AI::walkOnPatrol)
      .field("curWayPoint", &AI::curWayPoint)
      .field("waypointGroup", &AI::waypointGroup)
      .field("firstWaypoint", &AI::firstWaypoint)
      .field("standWatch", &AI::standWatch)
      .field("followPlayer", &AI::followPlayer)
      .field("followOnUse", &AI::followOnUse)
      .field("leadPlayer", &AI::leadPlayer)
      .field("orderedMove", &AI::orderedMove)
      .field("playerFollow", &AI::playerFollow)
      .field("animInit", &AI::animInit)
      .field("animInitialized", &AI::animInitialized)
      .field("commandedTime", &AI::commandedTime)
      .field("talkedTime", &AI::talkedTime)
      .field("countBackwards", &AI::countBackwards)
      .field("pickNextDestDist", &AI::pickNextDestDist)
      .field("startPosition", &AI::startPosition)
      .field("spawnTime", &AI::spawnTime)
      .field("vocalVol", &AI::vocalVol)
      .field("stayFx1", &AI::stayFx1)
      .field("stayFx2", &AI::stayFx2)
      .field("followFx1", &AI::followFx1)
      .field("followFx2", &AI::followFx2)
      .field("moveToFx1", &AI::moveToFx1)
      .field("moveToFx2", &AI::moveToFx2)
      .field("jokeFx", &AI::jokeFx)
      .field("jokeFx2", &AI::jokeFx2)
      .field("jokeActivate", &AI::jokeActivate)
      .field("jokePlaying", &AI::jokePlaying)
      .field("jokeCount", &AI::jokeCount)
      .field("tauntSnds", &AI::tauntSnds)
      .field("cancelAttackTaunt", &AI::cancelAttackTaunt)
      .field("lastTauntTime", &AI::lastTauntTime)
      .field("tauntDelay", &AI::tauntDelay)
      .field("tauntChance", &AI::tauntChance)
      .field("tauntVol", &AI::tauntVol)
      .field("alertSnds", &AI::alertSnds)
      .field("alertVol", &AI::alertVol)
      .field("alertTaunt", &AI::alertTaunt)
      .field("vocalFx", &AI::vocalFx)
      .field("footstepsFx", &AI::footstepsFx)
      .field("footSteps", &AI::footSteps)
      .field("footStepVol", &AI::footStepVol)
      .field("walkStepTime", &AI::walkStepTime)
      .field("runStepTime", &AI::runStepTime)
      .field("stepInterval", &AI::stepInterval)
      .field("stepTime", &AI::stepTime)
      .field("shootRange", &AI::shootRange)
      .field("attackRange", &AI::attackRange)
      .field("listenRange", &AI::listenRange)
      .field("shotDuration", &AI::shotDuration)
      .field("shootAnimSpeed", &AI::shootAnimSpeed)
      .field("attackRangeAmt", &AI::attackRangeAmt)
      .field("sneakRangeMod", &AI::sneakRangeMod)
      .field("shootAngle", &AI::shootAngle)
      .field("delayShootTime", &AI::delayShootTime)
      .field("randShotDelay", &AI::randShotDelay)
      .field("eyeHeight", &AI::eyeHeight)
      .field("drawDebugGizmos", &AI::drawDebugGizmos)
      .field("target", &AI::target)
      .field("targetVisible", &AI::targetVisible)
      .field("lastVisibleTime", &AI::lastVisibleTime)
      .field("targetPos", &AI::targetPos)
      .field("targetRadius", &AI::targetRadius)
      .field("attackTime", &AI::attackTime)
      .field("attackFinished", &AI::attackFinished)
      .field("turning", &AI::turning)
      .field("cancelRotate", &AI::cancelRotate)
      .field("followed", &AI::followed)
      .field("targetDistance", &AI::targetDistance)
      .field("targetDirection", &AI::targetDirection)
      .field("sightBlocked", &AI::sightBlocked)
      .field("playerIsBehind", &AI::playerIsBehind)
      .field("targetEyeHeight", &AI::targetEyeHeight)
      .field("pursueTarget", &AI::pursueTarget)
      .field("lastVisibleTargetPosition", &AI::lastVisibleTargetPosition)
      .field("timeout", &AI::timeout)
      .field("heardPlayer", &AI::heardPlayer)
      .field("heardTarget", &AI::heardTarget)
      .field("damaged", &AI::damaged)
      .field("damagedState", &AI::damagedState)
      .field("lastDamageTime", &AI::lastDamageTime)
      .field("searchMask", &AI::searchMask)
      .readOnly("mode", [](const AI& ai) { return ai.modes.mode(); })
      .operation("SpawnNPC", &AI::SpawnNPC)
      .operation("InitializeAnim", &AI::InitializeAnim)
      .operation("ChangeFaction", &AI::ChangeFaction)
      .operation("CommandNPC", &AI::CommandNPC)
      // The brain drives these from its first moment; a scene without them is refused at load
      // rather than failing in the middle of a round.
      .requiresSibling<dt::NavAgent>()
      .check("objectWithAnims", [](const AI& ai) {
        // Picks the node by the same rule as onActivated, which falls back to the NPC's own
        // transform when objectWithAnims is unset; the two must stay in step, or the check would
        // approve a node the brain does not use. For an NPC whose model is a child,
        // objectWithAnims names that child, and an Animator on the root does not count. The same
        // setting makes SpawnNPC start UpdateModelYaw, which it leaves out when the animated node
        // is the NPC itself.
        const dt::Entity& node = ai.objectWithAnims ? ai.objectWithAnims->entity() : ai.entity();
        // The returned text is the verdict: empty when the Animator is there, otherwise the
        // reason. The lookup matches the one in onActivated, which stores its result in
        // AnimatorComponent untested and then calls setAnimState, so a missing Animator would be
        // dereferenced during activation, before SpawnNPC runs. The message names the animated
        // node rather than the NPC, since the two can be different entities.
        return node.get<dt::Animator>() ? std::string()
                                        : std::string("no Animator on the NPC's animated node");
      });
});

}  // namespace
