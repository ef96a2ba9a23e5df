#pragma once
// Roles that tools (the scenario driver, the autopilot) reach without knowing the kit's classes.
#include "platform/math.h"

namespace dt {

/// Something that takes damage through the character kit's damage path.
class Damageable {
 public:
  virtual ~Damageable() = default;
  virtual void applyDamage(float amount) = 0;
};

/// Something that must be moved through its own relocation (the player body) rather than by
/// setting its position.
class Relocatable {
 public:
  virtual ~Relocatable() = default;
  virtual void relocate(Vec3 position) = 0;
};

/// The player's view: turns it so that the line of sight passes through a world point.
class Aimable {
 public:
  virtual ~Aimable() = default;
  virtual void aimAt(Vec3 worldPoint) = 0;
};

}  // namespace dt
