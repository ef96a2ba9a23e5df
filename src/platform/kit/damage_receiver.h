#pragma once
// Hit points and death of a character that is not the player (zombies, NPCs, breakables).
// At death, with removeBody set, the body stays as a corpse: the CorpseCleanup on the same entity
// is enabled and handed the body stay time.
#include "platform/component.h"
#include "platform/damageable.h"
#include "platform/math.h"

namespace dt {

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
  /// Components switched off at death besides the NPC's own (colliders stay for the corpse).
  bool dead = false;

  /// A hit. `attacker` may be null; `isPlayer` when the player dealt it.
  void applyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Entity* attacker, bool isPlayer,
                   bool isExplosion, Entity* hitBody = nullptr, float bodyForce = 0);
  /// Damageable: a plain hit from nobody in particular.
  void applyDamage(float amount) override;

  void onCreated() override;

 protected:
  virtual void die();
};

}  // namespace dt
