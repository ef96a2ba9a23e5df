#pragma once
// Hit points and death of a character that is not the player (zombies, NPCs, breakables).
// At death, with removeBody set, the body stays as a corpse: the CorpseCleanup on the same entity
// is enabled and handed the body stay time.
#include "platform/component.h"
#include "platform/damageable.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace dt {

/// One hit as a weapon delivers it.
struct DamageHit {
  float damage = 0;
  Vec3 attackDir;    ///< Unit direction the hit travelled.
  Vec3 attackerPos;  ///< Where the shot or blast came from, world metres.
  Handle<Entity> attacker;
  bool isPlayer = false;  ///< The player dealt it.
  bool isExplosion = false;
  Handle<Entity> hitBody;  ///< The entity (body part) the hit landed on.
  float bodyForce = 0;
};

class DamageReceiver : public Component, public Damageable {
 public:
  /// Current hit points; the character dies when they fall to 0 or below.
  float hitPoints = 100;
  /// Hit points at creation; set from hitPoints when the component is created.
  float startHealth = 100;
  /// At death the body stays and its CorpseCleanup is enabled; otherwise the entity is removed.
  bool removeBody = true;
  /// Seconds the body stays, handed to the CorpseCleanup at death. [Limit: >= 0]
  float bodyStayTime = 15;
  /// Set at death; later hits are ignored.
  bool dead = false;

  /// A hit. `attacker` may be null; `isPlayer` when the player dealt it.
  void applyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Entity* attacker, bool isPlayer,
                   bool isExplosion, Entity* hitBody = nullptr, float bodyForce = 0);
  void applyDamage(const DamageHit& hit);
  /// Damageable: a plain hit from nobody in particular.
  void applyDamage(float amount) override;

  void onCreated() override;

 protected:
  /// Called on every hit while alive, before the hit points drop (so hitPoints still holds the
  /// health before the hit); returns the damage to take. For an NPC (an NpcBrain on the same
  /// entity) this is its reaction to being hurt: turning on the attacker, noting the time, and a
  /// hit 32 times as hard while the player stands behind it with a melee weapon in hand.
  /// Anything else takes the hit as it comes.
  virtual float reactToHit(const DamageHit& hit);
  /// Called once at death before the body is kept or removed. An NPC leaves its roster and its
  /// spawn source, its agent halts, its routines stop, and its brain, animator, weapon and agent
  /// are switched off, so what stays is a body.
  virtual void onDeath();
  virtual void die();
};

}  // namespace dt
