#pragma once
// The brain of every zombie and other NPC. It finds the player through the camera rig when its
// entity becomes active, decides how the NPC starts out (hunting the player, standing watch at a
// post, or patrolling a route), moves it through its navigation agent and drives its animator.
// The behaviour runs as routines: stand watch and patrol look for targets and hand over to the
// attack routine, which chases, turns and strikes; beside them run the turn, the model's yaw and
// the footsteps. What the routines decide is kept as one mode (ai_mode.h), changed only through
// the mode table. The voice, the footsteps, the debug shapes and the roster entries are parts of
// their own beside the brain. The character kit's NPC roles (roster, weapon, damage receiver,
// spawn source, move trigger) reach the brain through NpcBrain.
//
// Fields keep the names the scenes and the kit use, odd ones included, in their declaration
// order. Units: metres, seconds of scaled game time, degrees.
#include <vector>

#include "npc/ai_footsteps.h"
#include "npc/ai_mode.h"
#include "npc/ai_roster_entry.h"
#include "npc/ai_voice.h"
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/debug_draw.h"
#include "platform/handle.h"
#include "platform/kit/npc_brain.h"
#include "platform/layer_mask.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace dt {
class Animator;
class AudioSource;
class Collider;
class DamageReceiver;
class Entity;
class NavAgent;
class NpcRoster;
class NpcSpawnSource;
class NpcWeapon;
class PlayerMotor;
class Transform;
class WaypointRoute;
class WeaponInventory;
class WeaponState;
}  // namespace dt

class AI : public dt::Component, public dt::NpcBrain, public dt::DebugDrawable {
 public:
  // ---- set-up and references
  // ---------------------------------------------------------------------
  /// Set by a spawn source before it starts the NPC itself: activation then leaves SpawnNPC to it.
  bool spawned = false;
  /// The player body, from the camera rig on the main camera.
  dt::Handle<dt::Entity> playerObj;
  dt::Handle<dt::Transform> playerTransform;
  /// The entity "NPC Manager".
  dt::Handle<dt::Entity> NPCMgrObj;
  /// Not read by the behaviour.
  dt::Handle<dt::Entity> weaponObj;
  /// The player's motor.
  dt::Handle<dt::PlayerMotor> FPSWalker;
  /// This NPC's weapon.
  dt::Handle<dt::NpcWeapon> NPCAttackComponent;
  /// The player's weapon set.
  dt::Handle<dt::WeaponInventory> PlayerWeaponsComponent;
  /// The player's weapon in hand, kept by the hearing test.
  dt::Handle<dt::WeaponState> WeaponBehaviorComponent;
  /// Not read by the behaviour.
  dt::Handle<dt::DamageReceiver> TargetCharacterDamageComponent;
  /// This NPC's damage receiver.
  dt::Handle<dt::DamageReceiver> CharacterDamageComponent;
  /// The spawn source that made the NPC, if one did.
  dt::Handle<dt::NpcSpawnSource> NPCSpawnerComponent;
  /// The roster on "NPC Manager".
  dt::Handle<dt::NpcRoster> NPCRegistryComponent;
  /// The brain of the NPC being targeted; none while the target is the player or the lean point.
  dt::Handle<AI> TargetAIComponent;
  dt::Handle<dt::NavAgent> agent;
  /// Every collider of the NPC and its children.
  std::vector<dt::Handle<dt::Collider>> colliders;
  /// Collisions between `colliders` and the player's capsule are switched off.
  bool collisionState = false;
  /// Not read by the behaviour (this engine has no legacy animation).
  dt::Handle<dt::Component> AnimationComponent;
  /// The animator on `objectWithAnims`.
  dt::Handle<dt::Animator> AnimatorComponent;
  /// Not read by the behaviour.
  float animSpeed = 0;
  /// Not read by the behaviour.
  bool recycleNpcObjOnDeath = false;
  /// The model node carrying the animator; the NPC's own transform when empty. A separate node
  /// is turned by the model-yaw routine.
  dt::Handle<dt::Transform> objectWithAnims;
  /// Chance (0 to 1) that the NPC stays in the scene at its first frame.
  float randomSpawnChance = 1;

  // ---- speeds and yaw
  // ----------------------------------------------------------------------------
  /// Running speed of the agent, metres per second.
  float runSpeed = 6;
  /// Walking speed, metres per second.
  float walkSpeed = 1;
  /// Not read by the behaviour.
  float walkAnimSpeed = 1;
  /// Not read by the behaviour.
  float runAnimSpeed = 1;
  /// The speed the next TravelToPoint applies; 0 stands.
  float speedAmt = 1;
  /// When the NPC last broke into a run to catch up with the player it follows.
  float lastRunTime = 0;
  /// Yaw of the model node while standing, degrees.
  float idleYaw = 0;
  /// Yaw of the model node while walking or running, degrees.
  float movingYaw = 0;
  /// Current yaw of the model node, degrees.
  float yawAmt = 0;

  // ---- faction
  // -------------------------------------------------------------------------------------
  /// 1 sides with the player, 2 is hostile to the player and faction 1, 3 to everyone. Hunters
  /// are forced to 2.
  int factionNum = 1;
  /// Damage from the player does not turn the NPC against the player.
  bool ignoreFriendlyFire = false;
  /// The player has hurt it: even a faction-1 NPC then treats the player as an enemy.
  bool playerAttacked = false;
  /// Time of the last damage taken; -16 at activation.
  float attackedTime = 0;
  dt::Handle<dt::Transform> myTransform;
  /// World up, captured at activation; eye heights are measured along it.
  dt::Vec3 upVec;

  // ---- starting state and orders
  // -----------------------------------------------------------------
  /// Always targets and chases the player and never gives up.
  bool huntPlayer = false;
  /// Walk the route once, then stand watch at the last waypoint.
  bool patrolOnce = false;
  /// Walk (rather than run) between waypoints.
  bool walkOnPatrol = true;
  /// The waypoint being headed for.
  dt::Handle<dt::Transform> curWayPoint;
  /// The patrol route.
  dt::Handle<dt::WaypointRoute> waypointGroup;
  /// 1-based index of the first waypoint.
  int firstWaypoint = 1;
  /// Stand watch even when a route is set.
  bool standWatch = false;
  /// Follow the player.
  bool followPlayer = false;
  /// The player's use action toggles follow and stay.
  bool followOnUse = false;
  /// The roster's move order passes this NPC over.
  bool leadPlayer = false;
  /// The last move order asked for a run: the NPC runs to its post even while following.
  bool orderedMove = false;
  /// Not read by the behaviour.
  bool playerFollow = false;
  /// True only between the first InitializeAnim call and the next: passes then wait one frame.
  bool animInit = false;
  /// Set by the first InitializeAnim call, never cleared.
  bool animInitialized = false;
  /// Time of the last accepted use command.
  float commandedTime = 0;
  /// Time of the last counted use press.
  float talkedTime = 0;
  /// Walking the route towards lower indices.
  bool countBackwards = false;
  /// Arrival distance at waypoints and posts, and where a follower stops, metres.
  float pickNextDestDist = 2.5f;
  /// The post: where the NPC stands watch and returns to.
  dt::Vec3 startPosition;
  /// When SpawnNPC last started the behaviour; perception is off for a second after it.
  float spawnTime = 0;

  // ---- voice
  // ---------------------------------------------------------------------------------------
  /// Voice volume at activation.
  float vocalVol = 0.7f;
  dt::AudioClip stayFx1;
  dt::AudioClip stayFx2;
  dt::AudioClip followFx1;
  dt::AudioClip followFx2;
  dt::AudioClip moveToFx1;
  dt::AudioClip moveToFx2;
  dt::AudioClip jokeFx;
  dt::AudioClip jokeFx2;
  /// Rapid use presses that must be exceeded before the joke plays.
  int jokeActivate = 33;
  /// Time the joke last started; -2 x the joke's length at activation.
  float jokePlaying = 0;
  /// Rapid use presses counted so far.
  int jokeCount = 0;
  /// Taunts during an attack.
  std::vector<dt::AudioClip> tauntSnds;
  /// Silence the voice when the strike lands.
  bool cancelAttackTaunt = false;
  /// When the last taunt or alert sound played.
  float lastTauntTime = 0;
  /// Least time between taunts.
  float tauntDelay = 2;
  /// Chance of a taunt once the delay has passed.
  float tauntChance = 0.5f;
  float tauntVol = 0.7f;
  /// Alert sounds, one per engagement.
  std::vector<dt::AudioClip> alertSnds;
  float alertVol = 0.7f;
  /// The alert sound of the current engagement has played.
  bool alertTaunt = false;
  /// Voice source, added at activation.
  dt::Handle<dt::AudioSource> vocalFx;

  // ---- footsteps
  // -------------------------------------------------------------------------------------
  /// Footstep source, added at activation.
  dt::Handle<dt::AudioSource> footstepsFx;
  std::vector<dt::AudioClip> footSteps;
  float footStepVol = 0.5f;
  /// Seconds between steps while walking.
  float walkStepTime = 1;
  /// Seconds between steps while running.
  float runStepTime = 1;
  /// Current seconds between steps; -1 while standing (the model yaw reads it too).
  float stepInterval = 0;
  /// Not read by the behaviour.
  float stepTime = 0;

  // ---- attack
  // ----------------------------------------------------------------------------------------
  /// Distance within which the NPC stops, turns and strikes.
  float shootRange = 15;
  /// Engagement range; hunters get 2048.
  float attackRange = 30;
  /// Hearing range.
  float listenRange = 30;
  /// Least recovery after a strike, seconds.
  float shotDuration = 0;
  /// Not read by the behaviour.
  float shootAnimSpeed = 1;
  /// Effective engagement range: attackRange, or 6 x attackRange for 6 s after being hurt.
  float attackRangeAmt = 30;
  /// Factor on the range at which the roster lets the NPC notice a crouching player.
  float sneakRangeMod = 0.4f;
  /// Largest angle, degrees, between the NPC's facing and its target for a strike to start.
  float shootAngle = 3;
  /// Wind-up before the strike, seconds, and part of the recovery.
  float delayShootTime = 0.35f;
  /// Not read by the behaviour.
  float randShotDelay = 0.75f;
  /// Height of the eyes above the NPC's origin.
  float eyeHeight = 0.4f;
  /// Draw the debug shapes while the debug view is on.
  bool drawDebugGizmos = false;

  // ---- target and perception
  // --------------------------------------------------------------------------
  /// The player, the player's lean point, or another NPC.
  dt::Handle<dt::Transform> target;
  /// Result of the last sight test.
  bool targetVisible = false;
  /// Not read by the behaviour.
  float lastVisibleTime = 0;
  /// Aim point of the last sight test.
  dt::Vec3 targetPos;
  /// Not read by the behaviour.
  float targetRadius = 0;
  /// End of the current strike's busy time (strike moment + 2 s).
  float attackTime = -16;
  /// No strike is in progress.
  bool attackFinished = true;
  /// A turn routine is in its turning loop.
  bool turning = false;
  /// Asks a running turn to end at its next step.
  bool cancelRotate = false;
  /// A move trigger has ordered this NPC and not yet seen it arrive.
  bool followed = false;
  /// Eye-to-aim-point distance of the last sight test.
  float targetDistance = 0;
  /// Unit direction of the last sight test.
  dt::Vec3 targetDirection;
  /// Hits of the last sight ray, nearest first.
  std::vector<dt::RayHit> hits;
  /// The last sight test found the view blocked.
  bool sightBlocked = false;
  /// The last sight test failed because the target stood behind the NPC.
  bool playerIsBehind = false;
  /// Height of the aim point above the target's origin.
  float targetEyeHeight = 0;
  /// The NPC aims at the player's lean point.
  bool pursueTarget = false;
  /// Last known aim point: where the NPC turns to and where its weapon aims.
  dt::Vec3 lastVisibleTargetPosition;
  /// End of the alert window: until then the NPC searches for a target it cannot see.
  float timeout = 0;
  /// The NPC heard the player's gunfire.
  bool heardPlayer = false;
  /// The NPC heard its NPC target fighting.
  bool heardTarget = false;
  /// The NPC has turned on an attacker; cleared when the target is lost.
  bool damaged = false;
  /// Not read by the behaviour.
  bool damagedState = false;
  /// Not read by the behaviour.
  float lastDamageTime = 0;
  /// Layers sight rays and the weapon's shots meet; {0, 10, 11, 13, 20} from activation.
  dt::LayerMask searchMask;
  /// The hit on the target from the last clear sight test.
  dt::RayHit attackHit;

  // ---- mode
  // ------------------------------------------------------------------------------------------
  /// What the NPC is doing (read-only field "mode"); the routines change it only through the
  /// table in ai_mode.cpp.
  npc::AiModes modes;

  // ---- operations
  // ------------------------------------------------------------------------------------
  /// (Re)starts the behaviour from scratch: every routine stops, then hunt, watch or patrol starts.
  void SpawnNPC();
  /// The movement primitive: heads for `position` at speedAmt, unless a strike is in progress.
  void TravelToPoint(dt::Vec3 position);
  /// The animation state and step interval for a speed.
  void SetSpeed(float speed);
  /// Toggles the first-pass flag animInit.
  void InitializeAnim();
  void ChangeFaction(int factionChange);
  /// One pass of sight and hearing; the results are left in the record.
  void CanSeeTarget();
  /// Sends the NPC running towards its target's current position.
  void SearchTarget();
  /// The player's use command: toggles follow and stay for a friendly NPC that follows on use.
  void CommandNPC();
  /// A move order: `position` becomes the post, run there when `runToPos`.
  void GoToPosition(dt::Vec3 position, bool runToPos);
  /// The next waypoint of the back-and-forth walk after the one at `curWaypointNumber`.
  dt::Transform* PickNextWaypoint(dt::Transform* currentWaypoint, int curWaypointNumber);

  // ---- routines
  // -----------------------------------------------------------------------------------------
  dt::Routine StandWatch();
  dt::Routine Patrol();
  dt::Routine AttackTarget();
  dt::Routine Shoot();
  /// Turns on the spot to face `position` (the target, when `attacking`) for at most `turnTimer`
  /// seconds, by the fraction `rotationSpeed` x frame time of the remaining turn per frame.
  dt::Routine RotateTowards(dt::Vec3 position, float rotationSpeed, float turnTimer,
                            bool attacking);
  dt::Routine UpdateModelYaw();

  // ---- lifecycle
  // -----------------------------------------------------------------------------------------
  void onActivated() override;
  void onFirstFrame() override;
  void onDestroyed() override;
  void drawDebug(dt::DebugShapes& shapes) override;

  // ---- the brain as the kit sees it
  // --------------------------------------------------------------------------
  Component& brain() override { return *this; }
  int faction() const override { return factionNum; }
  bool isHunter() const override { return huntPlayer; }
  float eyeLevel() const override { return eyeHeight; }
  dt::LayerMask sightMask() const override { return searchMask; }
  dt::Transform* playerBody() const override { return playerTransform.get(); }
  dt::PlayerMotor* playerMotor() const override { return FPSWalker.get(); }
  dt::WeaponInventory* playerWeapons() const override { return PlayerWeaponsComponent.get(); }
  bool heardPlayerFire() const override { return heardPlayer; }
  bool sawPlayerBehind() const override { return playerIsBehind; }
  float sneakRangeFactor() const override { return sneakRangeMod; }
  bool hasLiveTarget() const override;
  dt::Vec3 lastKnownAimPoint() const override { return lastVisibleTargetPosition; }
  void setLastKnownAimPoint(dt::Vec3 point) override { lastVisibleTargetPosition = point; }
  void targetPlayer() override;
  void targetNpc(dt::NpcBrain& other) override;
  void forget(const dt::NpcBrain& other) override;
  bool turnedOnAttacker() const override { return damaged; }
  bool ignoresPlayerFire() const override { return ignoreFriendlyFire; }
  void turnOnPlayer() override;
  void turnOnNpc(dt::NpcBrain& attacker) override;
  void noteHurt(float gameTime) override { attackedTime = gameTime; }
  void noteDeath() override { changeMode(npc::AiEvent::kDied); }
  bool leadsPlayer() const override { return leadPlayer; }
  bool followsPlayer() const override { return followPlayer; }
  void setFollowsPlayer(bool follow) override { followPlayer = follow; }
  bool onOrderedMove() const override { return orderedMove; }
  void goToPosition(dt::Vec3 position, bool run) override { GoToPosition(position, run); }
  void turnTowards(dt::Vec3 point, float speed, float seconds, bool attacking) override;
  void setCancelTurn(bool cancel) override { cancelRotate = cancel; }
  float arrivalDistance() const override { return pickNextDestDist; }
  bool orderedByTrigger() const override { return followed; }
  void setOrderedByTrigger(bool ordered) override { followed = ordered; }
  dt::AudioSource* voice() const override { return vocalFx.get(); }
  dt::AudioClip moveToLine(int which) const override { return which == 1 ? moveToFx1 : moveToFx2; }
  void prepareSpawn(dt::NpcSpawnSource& source, dt::WaypointRoute* route, int first,
                    bool hunt) override;
  void spawn() override { SpawnNPC(); }
  dt::NpcSpawnSource* spawnSource() const override {
    return spawned ? NPCSpawnerComponent.get() : nullptr;
  }
  dt::NpcRoster* roster() const override { return NPCRegistryComponent.get(); }
  dt::Animator* animator() const override { return AnimatorComponent.get(); }

 private:
  // Steps the routines share, named for the one question each answers or the one thing it does,
  // so a routine reads as the order of its steps.
  float now() const;
  dt::Vec3 eyePosition() const;
  float playerAimHeight() const;
  dt::Transform* leanTransform() const;
  bool isPlayer(const dt::Transform* t) const;
  bool isLeanPoint(const dt::Transform* t) const;
  bool targetBrainOn() const;
  void setAnimState(int state);
  void rangeUpdate();
  void collisionSetUp();
  bool look();
  void consultRoster();
  void stopMoving();
  void followSpeed();
  void changeMode(npc::AiEvent event);
  void findPlayerWeapons();
  void resetForRestart();

  // The parts that are not the brain: what it says, its steps, and its place among the NPCs.
  npc::NpcVoice voice_{*this};
  npc::NpcFootsteps footsteps_{*this};
  npc::NpcRosterEntry rosterEntry_{*this};
};
