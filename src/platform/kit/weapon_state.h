#pragma once
// One weapon of the player's weapon order: its ammunition, its fire, and its melee strike.
// Guns fire hit-scan rays from the main camera along the line of sight and hurt what they hit
// through its DamageReceiver; a grenade weapon throws a projectile that explodes with area damage.
// An Animator on the weapon or below it (the arms holding it) is told of each shot, strike and
// throw by the trigger "Fire" and of each reload by "Reload", each only when it declares it.
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/layer_mask.h"

namespace dt {

class WeaponInventory;
class AudioSource;
class PlayerStatus;

class WeaponState : public Component {
 public:
  // ---- identity --------------------------------------------------------------------------------
  /// The player carries this weapon.
  bool haveWeapon = false;
  /// Its position in the weapon order.
  int weaponNumber = 0;
  /// A grenade: fire throws `projectile` instead of casting rays.
  bool isGrenade = false;
  /// A melee-only weapon: fire strikes.
  bool isMelee = false;

  // ---- ammunition ------------------------------------------------------------------------------
  /// Rounds in the magazine. [Limit: >= 0]
  int bulletsLeft = 30;
  /// Magazine size. [Limit: >= 1]
  int bulletsPerClip = 30;
  /// Spare rounds. [Limit: >= 0]
  int ammo = 90;
  /// Most spare rounds carried. [Limit: >= 0]
  int maxAmmo = 300;
  /// Seconds a reload takes. [Limit: >= 0]
  float reloadTime = 1.5f;

  // ---- fire ------------------------------------------------------------------------------------
  /// Seconds between shots. [Limit: > 0]
  float fireRate = 0.1f;
  /// Damage of one hit.
  float damage = 20;
  /// Reach of a shot, metres. [Limit: > 0]
  float range = 200;
  /// Layers a shot can hit. The player's own colliders are never hit.
  LayerMask hitMask = LayerMask::all();
  /// Push a hit hands to the body it lands on (ragdolls).
  float force = 2;
  /// Game time of the last shot (or strike), scaled seconds.
  float lastShotTime = -10;
  /// A silenced weapon is not heard by NPCs.
  bool isSilenced = false;
  /// Seconds after a switch before the weapon is ready. [Limit: >= 0]
  float readyTime = 0.4f;
  /// Game time of the last release of the trigger: written when the fire input lets go
  /// (InputState) and while the empty gun clicks.
  float lastTriggerRelease = 0;
  /// Aim in first person while the player is in third person (scoped weapons).
  bool zoomIsFirstPersonInThirdPerson = false;

  // ---- melee -----------------------------------------------------------------------------------
  float meleeDamage = 50;
  /// Reach of a strike, metres.
  float meleeRange = 2;
  /// Seconds between strikes.
  float meleeRate = 0.6f;
  /// Seconds from the swing to the hit; non-zero for melee weapons.
  float meleeSwingDelay = 0;

  // ---- grenade ---------------------------------------------------------------------------------
  /// Template of the thrown projectile (an inactive entity with a RigidBody). A throw uses one
  /// of bulletsLeft; the spare grenades are `ammo`, and a reload takes the next one in hand.
  Handle<Entity> projectile;
  float throwSpeed = 15;
  /// Seconds from the throw to the explosion.
  float fuseTime = 2.5f;
  /// Radius of the explosion's damage, metres.
  float blastRadius = 6;
  float blastDamage = 150;

  // ---- sounds ----------------------------------------------------------------------------------
  AudioClip fireSound;
  AudioClip meleeSound;
  AudioClip emptySound;
  Handle<AudioSource> audio;

  /// The inventory that carries this weapon, set when the inventory starts.
  Handle<WeaponInventory> inventory;
  /// The player who holds it: the inventory's, else the PlayerStatus above this entity.
  PlayerStatus* holder() const;

  /// Fires once if ready: a shot, a throw or (without ammunition) nothing. True when it fired.
  bool fire();
  /// A melee strike if ready. True when it struck.
  bool strike();
  /// Starts a reload when the magazine is not full and spare rounds are left; the rounds move
  /// when it ends, reloadTime later.
  void reload();
  bool reloading() const;

  void onFrame() override;
  /// Putting the weapon away cancels a reload under way; nothing is moved.
  void onDeactivated() override;

 private:
  float now() const;
  bool ready(float rate) const;
  void click();
  void shoot();
  void throwProjectile();
  struct SightHit;
  /// Deals `amount` to the first thing along the line of sight within `reach` and tells what
  /// the line met, for the shot's effects.
  SightHit hitAlongSight(float amount, float reach);
  /// Where a shot seen from the eye leaves the gun: the `muzzle` node of the model shown under the
  /// weapon (the arms holding it, in first person), else that of the holder's body while its
  /// avatar shows it (third person), else a point ahead, right of and below the eye.
  Vec3 muzzle() const;
  Routine swing();
  void finishReload();
  /// Sets the trigger on the weapon's animator when it declares it.
  void cue(const char* trigger);
  float reloadEnd_ = -1;
  float lastClickTime_ = -10;
};

}  // namespace dt
