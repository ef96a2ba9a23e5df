#pragma once
// An NPC's brain as the character kit's NPC roles see it. The roster, the NPC weapon, the damage
// receiver, the spawn source and the move trigger need a handful of the brain's facts and make a
// handful of changes to it; the game's behaviour component implements this role, so the kit never
// depends on the game's class. The policies (which faction may target which, when a hit turns the
// NPC, who obeys a move order) stay in the kit; the brain only answers and carries out.
#include "platform/asset.h"
#include "platform/layer_mask.h"
#include "platform/math.h"

namespace dt {

class Animator;
class AudioSource;
class Component;
class NpcRoster;
class NpcSpawnSource;
class PlayerMotor;
class Transform;
class WaypointRoute;
class WeaponInventory;

class NpcBrain {
 public:
  virtual ~NpcBrain() = default;

  // ---- who it is -------------------------------------------------------------------------------
  /// The brain's own component: its entity, and whether the brain is switched on (a dead NPC's
  /// brain is switched off).
  virtual Component& brain() = 0;
  /// 1 sides with the player, 2 is hostile to the player and to faction 1, 3 to everyone.
  virtual int faction() const = 0;
  /// Always hunts the player.
  virtual bool isHunter() const = 0;
  /// Height of the eyes above the NPC's origin, along its up, metres.
  virtual float eyeLevel() const = 0;
  /// Layers the NPC's sight and its weapon's shots meet.
  virtual LayerMask sightMask() const = 0;

  // ---- the player, as this NPC knows it ----------------------------------------------------------
  virtual Transform* playerBody() const = 0;
  virtual PlayerMotor* playerMotor() const = 0;
  virtual WeaponInventory* playerWeapons() const = 0;
  /// It heard the player's gunfire in the current engagement.
  virtual bool heardPlayerFire() const = 0;
  /// Its last sight test failed because the player stood behind it.
  virtual bool sawPlayerBehind() const = 0;
  /// Factor on the range at which it notices a crouching player.
  virtual float sneakRangeFactor() const = 0;

  // ---- its target -----------------------------------------------------------------------------------
  /// The target is the player, the player's lean point, or an NPC whose brain is on.
  virtual bool hasLiveTarget() const = 0;
  /// Where it last knew its target's aim point to be: where it turns to and its weapon aims.
  virtual Vec3 lastKnownAimPoint() const = 0;
  virtual void setLastKnownAimPoint(Vec3 point) = 0;
  /// Makes the player its target, aiming a quarter of the way up the player's capsule.
  virtual void targetPlayer() = 0;
  /// Makes `other` its target, aiming at the other's eyes.
  virtual void targetNpc(NpcBrain& other) = 0;
  /// Lets go of every reference to `other`, which is leaving the world.
  virtual void forget(const NpcBrain& other) = 0;

  // ---- being hurt ----------------------------------------------------------------------------------
  /// It has already turned on an attacker in this engagement.
  virtual bool turnedOnAttacker() const = 0;
  /// Damage from the player does not turn it against the player.
  virtual bool ignoresPlayerFire() const = 0;
  /// Turns on the player, who hurt it.
  virtual void turnOnPlayer() = 0;
  /// Turns on another NPC, which hurt it.
  virtual void turnOnNpc(NpcBrain& attacker) = 0;
  /// It was hurt at `gameTime` (scaled seconds).
  virtual void noteHurt(float gameTime) = 0;
  /// The NPC has died: its routines are about to be stopped for good. A brain that keeps no
  /// state of its own past death need not hear of it.
  virtual void noteDeath() {}

  // ---- orders ---------------------------------------------------------------------------------------
  /// The roster's move order passes it over.
  virtual bool leadsPlayer() const = 0;
  virtual bool followsPlayer() const = 0;
  virtual void setFollowsPlayer(bool follow) = 0;
  /// Its last move order asked it to run.
  virtual bool onOrderedMove() const = 0;
  /// A move order: make `position` its post, running there when `run` is set.
  virtual void goToPosition(Vec3 position, bool run) = 0;
  /// Turns on the spot to face `point` for at most `seconds` (its target instead, when
  /// `attacking`); `speed` is the fraction of the turn made per second.
  virtual void turnTowards(Vec3 point, float speed, float seconds, bool attacking) = 0;
  /// Asks a running turn to end at its next step (or no longer asks it).
  virtual void setCancelTurn(bool cancel) = 0;
  /// Distance within which it counts as arrived, metres.
  virtual float arrivalDistance() const = 0;
  /// A move trigger has ordered it and not yet seen it arrive.
  virtual bool orderedByTrigger() const = 0;
  virtual void setOrderedByTrigger(bool ordered) = 0;
  /// Its voice; null before activation.
  virtual AudioSource* voice() const = 0;
  /// Its two move-order lines (either may be unset).
  virtual AudioClip moveToLine(int which) const = 0;

  // ---- spawning and death ---------------------------------------------------------------------------
  /// Set up by a spawn source before activation: it will not start itself, the source does.
  virtual void prepareSpawn(NpcSpawnSource& source, WaypointRoute* route, int firstWaypoint,
                            bool hunt) = 0;
  /// (Re)starts its behaviour from scratch.
  virtual void spawn() = 0;
  /// The spawn source that made it, if one did.
  virtual NpcSpawnSource* spawnSource() const = 0;
  /// The roster it joined, if any.
  virtual NpcRoster* roster() const = 0;
  /// The animator it drives.
  virtual Animator* animator() const = 0;
};

}  // namespace dt
