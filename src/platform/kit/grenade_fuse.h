#pragma once
// The fuse of a thrown grenade. It lives on the projectile rather than on the weapon, so a throw
// still goes off after the player has switched weapons or the weapon entity has been hidden.
#include "platform/component.h"
#include "platform/handle.h"

namespace dt {

class GrenadeFuse : public Component {
 public:
  /// Seconds of scaled time from activation to the explosion. [Limit: >= 0]
  float fuseTime = 2.5f;
  /// Reach of the blast, metres. [Limit: > 0]
  float blastRadius = 6;
  /// Damage at the centre of the blast, falling linearly to 0 at blastRadius. [Limit: >= 0]
  float blastDamage = 150;
  /// Push handed to the bodies the blast hits.
  float force = 10;
  /// Who threw it (the player body); hurt like anyone else inside the radius.
  Handle<Entity> thrower;
  /// True once it has gone off; a grenade explodes once.
  bool exploded = false;

  /// Hurts every character within blastRadius and removes the projectile.
  void explode();

  void onActivated() override;

 private:
  Routine countdown();
  float armedAt_ = 0;
};

}  // namespace dt
