// Activation, the first frame's roster entry and spawn roll, SpawnNPC, and the movement and
// animation primitives every routine uses.
#include <stdexcept>
#include <string>

#include "camera/CameraControl.h"
#include "npc/AI.h"
#include "npc/ai_tables.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/character_mover.h"
#include "platform/collider.h"
#include "platform/entity.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/npc_roster.h"
#include "platform/kit/npc_weapon.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/waypoint_route.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/world.h"

using namespace npc;

namespace {

dt::AudioSource* addSource(dt::Entity& e, float volume, const SourceSetup& setup) {
  auto* source = e.add<dt::AudioSource>();
  source->spatialBlend = setup.spatialBlend;
  source->volume = volume;
  source->pitch = setup.pitch;
  source->maxDistance = setup.maxDistance;
  source->playOnActivate = setup.playOnActivate;
  return source;
}

/// The camera rig; a scene without one has no player for its NPCs, which no NPC can recover from.
CameraControl& cameraRig(dt::World& world) {
  dt::Entity* camera = world.find(kMainCameraName);
  CameraControl* rig = camera ? camera->get<CameraControl>() : nullptr;
  if (!rig || !rig->playerObj) {
    throw std::runtime_error(std::string("no camera rig with a player on \"") + kMainCameraName +
                             "\": the NPC cannot find the player");
  }
  return *rig;
}

}  // namespace

float AI::now() const { return world().time().gameTime; }

void AI::changeMode(AiEvent event) { modes.handle(event, entity().name()); }

dt::Vec3 AI::eyePosition() const { return myTransform->position() + upVec * eyeHeight; }

float AI::playerAimHeight() const {
  const dt::CharacterMover* capsule = FPSWalker ? FPSWalker->bodyCapsule.get() : nullptr;
  return capsule ? kPlayerAimShare * capsule->height : 0;
}

void AI::setAnimState(int state) { AnimatorComponent->setInteger(kAnimStateParameter, state); }

void AI::findPlayerWeapons() {
  CameraControl& rig = cameraRig(world());
  PlayerWeaponsComponent =
      rig.weaponObj ? rig.weaponObj->getInChildren<dt::WeaponInventory>() : nullptr;
}

void AI::onActivated() {
  myTransform = &transform();
  upVec = {0, 1, 0};
  startPosition = myTransform->position();

  attackedTime = kAttackedTimeAtActivation;
  timeout = 0;
  // So that the joke counts as over from the start.
  if (jokeFx) jokePlaying = -2 * dt::audioClipLength(jokeFx);
  collisionState = false;

  footstepsFx = addSource(entity(), footStepVol, kFootstepSource);
  vocalFx = addSource(entity(), vocalVol, kVoiceSource);
  searchMask = kSearchMask;

  if (!objectWithAnims) objectWithAnims = myTransform;
  AnimatorComponent = objectWithAnims->entity().get<dt::Animator>();

  CameraControl& rig = cameraRig(world());
  playerObj = rig.playerObj;
  playerTransform = &playerObj->transform();
  findPlayerWeapons();

  FPSWalker = playerObj->get<dt::PlayerMotor>();
  NPCAttackComponent = get<dt::NpcWeapon>();
  CharacterDamageComponent = get<dt::DamageReceiver>();
  agent = get<dt::NavAgent>();
  agent->setSpeed(runSpeed);
  agent->setAcceleration(kAgentAcceleration);

  // Inactive children too: while this entity is being activated its children are not yet.
  const std::vector<dt::Collider*> found = entity().getAllInChildren<dt::Collider>(true);
  colliders.assign(found.begin(), found.end());
  attackRangeAmt = attackRange;
  setAnimState(kIdle);

  if (!spawned) SpawnNPC();
}

void AI::onFirstFrame() {
  rosterEntry_.join();
  playerObj = cameraRig(world()).playerObj;
  // An NPC placed in the scene is activated before the rig's first frame has found the player's
  // weapons; without them it could never hear the player.
  if (!PlayerWeaponsComponent) findPlayerWeapons();

  if (world().random().value() > randomSpawnChance) {
    rosterEntry_.leaveRoster();
    world().destroy(entity());
  }
}

void AI::resetForRestart() {
  // The routines just stopped may have been inside a strike or a turn; their flags would
  // otherwise stay set for good and keep the NPC from ever moving or turning again.
  attackFinished = true;
  turning = false;
  // And for its first second the restarted NPC neither sees nor hears: it must not act on what
  // it saw or heard before the restart either.
  targetVisible = false;
  heardPlayer = false;
  heardTarget = false;
}

void AI::SpawnNPC() {
  stopAllRoutines();
  resetForRestart();
  if (!agent->isOnNavMesh()) {
    dt::log::warning(kOffMeshWarning);
    changeMode(AiEvent::kOffNavMesh);
    return;
  }
  spawnTime = now();
  startRoutine(footsteps_.walk());
  if (objectWithAnims != myTransform) startRoutine(UpdateModelYaw());

  if (huntPlayer) {
    factionNum = 2;
    target = playerTransform;
    targetEyeHeight = playerAimHeight();
    lastVisibleTargetPosition = target->position() + target->up() * targetEyeHeight;
    attackRange = kHunterAttackRange;
    changeMode(AiEvent::kStartHunting);
    startRoutine(AttackTarget());
    speedAmt = runSpeed;
    TravelToPoint(playerTransform->position());
    return;
  }

  dt::Transform* first = waypointGroup ? waypointGroup->at(firstWaypoint - 1) : nullptr;
  if (standWatch || !first) {
    TravelToPoint(startPosition);
    changeMode(AiEvent::kStartWatch);
    startRoutine(StandWatch());
    return;
  }
  curWayPoint = first;
  speedAmt = runSpeed;
  startPosition = first->position();
  TravelToPoint(startPosition);
  changeMode(AiEvent::kStartPatrol);
  startRoutine(Patrol());
}

void AI::TravelToPoint(dt::Vec3 position) {
  // A strike owns the agent until it is over.
  if (!attackFinished) return;
  agent->setDestination(position);
  agent->resume();
  agent->setSpeed(speedAmt);
  SetSpeed(speedAmt);
}

void AI::SetSpeed(float speed) {
  if (speed > walkSpeed && agent->hasPath()) {
    setAnimState(kRun);
    stepInterval = runStepTime;
  } else if (speed > 0 && agent->hasPath()) {
    setAnimState(kWalk);
    stepInterval = walkStepTime;
  } else {
    stepInterval = -1;
    // During a strike and for its busy time after, the attack animation is left alone.
    if (attackFinished && attackTime < now()) setAnimState(kIdle);
  }
}

void AI::InitializeAnim() {
  if (animInit || animInitialized) {
    animInit = false;
  } else {
    animInit = true;
    animInitialized = true;
  }
}

void AI::ChangeFaction(int factionChange) {
  factionNum = factionChange;
  target = nullptr;
}
