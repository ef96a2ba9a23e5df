/*
 * Runs one weapon: a trigger pull becomes an instant shot, a thrown grenade or a melee strike.
 * fire and strike both pass through ready, stamp lastShotTime and cue the animation before the
 * effect. Shots and strikes meet in hitAlongSight, which casts from the eye, while the muzzle
 * position only goes to the shot's visual effect. reload starts a clock in reloadEnd_, which is
 * negative when idle, and the rounds move once onFrame sees that it has run out.
 */
#include "platform/kit/weapon_state.h"

#include <algorithm>

#include "kit/sight_line.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/collider.h"
#include "platform/combat_effects.h"
#include "platform/entity.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/grenade_fuse.h"
#include "platform/kit/player_avatar.h"
#include "platform/kit/player_status.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/model.h"
#include "platform/registry.h"
#include "platform/rigid_body.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace dt {

// What hitAlongSight found, in the terms combatEffects is told about a shot; normal is filled in
// only when hit is true.
struct WeaponState::SightHit {
  Vec3 end;  ///< Where the line stopped: the hit, or the end of the reach.
  bool hit = false;
  Vec3 normal;
  bool flesh = false;  ///< It met something that takes damage.
  bool byPlayer = false;
};

namespace {
// The gun's muzzle from the eye, metres along the eye's forward, right and up.
constexpr Vec3 kMuzzleFromEye{0.18f, -0.12f, 0.6f};
}  // namespace

float WeaponState::now() const { return world().time().gameTime; }

// Null when no player carries the weapon. Callers then let the weapon's own entity stand in as
// shooter and eye.
PlayerStatus* WeaponState::holder() const {
  if (inventory && inventory->player) return inventory->player.get();
  return entity().getInParent<PlayerStatus>();
}

bool WeaponState::reloading() const { return reloadEnd_ >= 0; }

// The rate is a gap in seconds, not shots per second: at 0.1, a shot at 5.0 allows the next from
// 5.1. Shots and strikes share lastShotTime, so each delays the other. A weapon without an
// inventory skips the wait after a switch.
bool WeaponState::ready(float rate) const {
  if (reloading() || now() < lastShotTime + rate) return false;
  return !inventory || now() >= inventory->switchTime + readyTime;
}

bool WeaponState::fire() {
  if (isMelee) return strike();
  if (!ready(fireRate)) return false;
  if (bulletsLeft <= 0) {
    // An empty gun no longer shoots: its trigger counts as let go for as long as it clicks.
    lastTriggerRelease = now();
    click();
    return false;
  }
  --bulletsLeft;
  lastShotTime = now();
  cue("Fire");
  if (isGrenade) {
    throwProjectile();
  } else {
    shoot();
  }
  return true;
}

void WeaponState::click() {
  // Its own clock: an empty click is no shot, and NPCs listen to lastShotTime.
  if (!audio || !emptySound || now() < lastClickTime_ + fireRate) return;
  lastClickTime_ = now();
  audio->playOneShot(emptySound);
}

void WeaponState::shoot() {
  if (audio && fireSound) audio->playOneShot(fireSound);
  // The hit comes first, damage included, because the effect needs to know where the line ended
  // and what it met.
  const SightHit line = hitAlongSight(damage, range);
  combatEffects(world()).shot(muzzle(), line.end, line.hit, line.normal, line.flesh, line.byPlayer);
}

Vec3 WeaponState::muzzle() const {
  // The shown arms' gun marks its muzzle, where it is in the clip playing (a recoil, a reload).
  if (const auto* arms = entity().getInChildren<ModelRenderer>(); arms && arms->enabled()) {
    if (const std::optional<NodePlace> m = arms->nodePlace("muzzle")) return m->position;
  }
  PlayerStatus* player = holder();
  // In third person the arms are undrawn and the body shows: the gun in its hands marks it.
  const auto* avatar = player ? player->entity().getInChildren<PlayerAvatar>() : nullptr;
  if (avatar && avatar->shown()) {
    if (const auto* body = avatar->model->getInChildren<ModelRenderer>()) {
      if (const std::optional<NodePlace> m = body->nodePlace("muzzle")) return m->position;
    }
  }
  // Last resort when neither model gives a muzzle node: a fixed offset from the camera, or from
  // the weapon itself when there is no player camera.
  const Entity* eye = player && player->mainCamera ? player->mainCamera.get() : &entity();
  const Transform& t = eye->transform();
  return t.position() + t.right() * kMuzzleFromEye.x + t.up() * kMuzzleFromEye.y +
         t.forward() * kMuzzleFromEye.z;
}

// Guns can strike too, since the inventory calls this for any selected weapon. It spends no round,
// but it waits for a reload to end like a shot does.
bool WeaponState::strike() {
  if (!ready(meleeRate)) return false;
  lastShotTime = now();
  cue("Fire");
  if (audio && meleeSound) audio->playOneShot(meleeSound);
  if (meleeSwingDelay > 0) {
    startRoutine(swing());
  } else {
    hitAlongSight(meleeDamage, meleeRange);
  }
  return true;
}

// The sight line is taken after the wait, so the blow lands where the player looks by then, not
// where the swing began.
Routine WeaponState::swing() {
  co_await wait(meleeSwingDelay);
  hitAlongSight(meleeDamage, meleeRange);
}

WeaponState::SightHit WeaponState::hitAlongSight(float amount, float reach) {
  PlayerStatus* player = holder();
  Entity& shooter = player ? player->entity() : entity();
  Ray aim = sightLine(player, entity());
  // In third person the camera stands behind the player, and the reach is measured from the
  // camera. With a meleeRange of 2 and a camera 3 behind, the ray runs 2 + 3 + 0.5 = 5.5.
  if (player) reach += player->viewReachExtra();
  std::optional<RayHit> hit = firstHitOutside(shooter, aim, reach, hitMask);
  SightHit line;
  // On a miss the line still ends somewhere, at full reach, so a shot into the air can be drawn.
  line.end = aim.pointAt(reach);
  line.byPlayer = player != nullptr;
  if (!hit) return line;
  line.end = hit->point;
  line.hit = true;
  line.normal = hit->normal;
  // The receiver may sit above the collider that was hit, so the entity actually struck is passed
  // along with the damage.
  if (auto* target = hit->entity->getInParent<DamageReceiver>()) {
    line.flesh = true;
    target->applyDamage(amount, aim.direction, aim.origin, &shooter, player != nullptr, false,
                        hit->entity, force);
  }
  return line;
}

void WeaponState::throwProjectile() {
  if (!projectile) return;
  PlayerStatus* player = holder();
  Entity& thrower = player ? player->entity() : entity();
  Ray aim = sightLine(player, entity());
  Entity& grenade = world().instantiate(*projectile, aim.origin, lookRotation(aim.direction));
  // Configured while still inactive, so that the fuse starts with the weapon's values.
  auto* fuse = grenade.get<GrenadeFuse>();
  // A projectile that brings no fuse of its own gets one here, and the weapon's values below apply
  // either way.
  if (!fuse) fuse = grenade.add<GrenadeFuse>();
  fuse->fuseTime = fuseTime;
  fuse->blastRadius = blastRadius;
  fuse->blastDamage = blastDamage;
  fuse->thrower = &thrower;
  grenade.setActive(true);
  // It leaves from the eye, inside the player's capsule: the two must not push each other.
  Physics& phys = physics(world());
  // Each pair has to be excluded separately. Inactive colliders are included, so one that is
  // switched on later does not push the grenade either.
  for (Collider* mine : thrower.getAllInChildren<Collider>(true)) {
    for (Collider* its : grenade.getAllInChildren<Collider>(true))
      phys.ignoreCollision(*mine, *its);
  }
  if (auto* body = grenade.get<RigidBody>()) body->velocity = aim.direction * throwSpeed;
}

void WeaponState::reload() {
  // Refusing while a reload runs keeps repeated calls from restarting the clock: the inventory
  // calls this every frame while the magazine is empty and spare rounds remain.
  if (isMelee || reloading() || ammo <= 0 || bulletsLeft >= bulletsPerClip) return;
  reloadEnd_ = now() + reloadTime;
  cue("Reload");
  // With no time to wait, the rounds move at once instead of in the next onFrame.
  if (reloadTime <= 0) finishReload();
}

// The weapon's own animator comes before one below it. A trigger the animator does not know is
// skipped, so a weapon need not have an animation for every cue.
void WeaponState::cue(const char* trigger) {
  Animator* animator = entity().get<Animator>();
  if (!animator) animator = entity().getInChildren<Animator>();
  if (animator && animator->hasParameter(trigger)) animator->setTrigger(trigger);
}

void WeaponState::finishReload() {
  // Limited by both the room in the magazine and the spare rounds: with 12 of 30 loaded and 10
  // spare, min(18, 10) moves 10, leaving 22 loaded and none spare.
  int moved = std::min(bulletsPerClip - bulletsLeft, ammo);
  bulletsLeft += moved;
  ammo -= moved;
  reloadEnd_ = -1;
}

void WeaponState::onFrame() {
  if (reloading() && now() >= reloadEnd_) finishReload();
}

// Putting the weapon away cancels its reload. Otherwise the end time would pass while it is hidden
// and the magazine would be full on its return.
void WeaponState::onDeactivated() { reloadEnd_ = -1; }

static const Registration<WeaponState> registration("WeaponState", [](TypeBuilder<WeaponState>& t) {
  using W = WeaponState;
  t.field("haveWeapon", &W::haveWeapon)
      .field("weaponNumber", &W::weaponNumber)
      .field("isGrenade", &W::isGrenade)
      .field("isMelee", &W::isMelee)
      .field("bulletsLeft", &W::bulletsLeft)
      .field("bulletsPerClip", &W::bulletsPerClip)
      .field("ammo", &W::ammo)
      .field("maxAmmo", &W::maxAmmo)
      .field("reloadTime", &W::reloadTime)
      .field("fireRate", &W::fireRate)
      .field("damage", &W::damage)
      .field("range", &W::range)
      .field("hitMask", &W::hitMask)
      .field("force", &W::force)
      .field("lastShotTime", &W::lastShotTime)
      .field("isSilenced", &W::isSilenced)
      .field("readyTime", &W::readyTime)
      .field("lastTriggerRelease", &W::lastTriggerRelease)
      .field("zoomIsFirstPersonInThirdPerson", &W::zoomIsFirstPersonInThirdPerson)
      .field("meleeDamage", &W::meleeDamage)
      .field("meleeRange", &W::meleeRange)
      .field("meleeRate", &W::meleeRate)
      .field("meleeSwingDelay", &W::meleeSwingDelay)
      .field("projectile", &W::projectile)
      .field("throwSpeed", &W::throwSpeed)
      .field("fuseTime", &W::fuseTime)
      .field("blastRadius", &W::blastRadius)
      .field("blastDamage", &W::blastDamage)
      .field("fireSound", &W::fireSound)
      .field("meleeSound", &W::meleeSound)
      .field("emptySound", &W::emptySound)
      .field("audio", &W::audio)
      .field("inventory", &W::inventory)
      .operation("reload", &W::reload);
});

}  // namespace dt
