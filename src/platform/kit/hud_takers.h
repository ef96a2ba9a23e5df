#pragma once
// Roles of the heads-up parts the kit's characters hand their clones to. The player status clones
// the crosshair and the health readout when the player starts, the weapon inventory the
// ammunition readout; whatever plays the role named by their fields is given the clone.
namespace dt {

class AmmoReadout;
class Entity;
class HealthReadout;

class CrosshairTaker {
 public:
  static constexpr const char* kRoleName = "CrosshairTaker";
  virtual ~CrosshairTaker() = default;
  virtual void takeCrosshair(Entity& crosshair) = 0;
};

class HealthReadoutTaker {
 public:
  static constexpr const char* kRoleName = "HealthReadoutTaker";
  virtual ~HealthReadoutTaker() = default;
  virtual void takeHealthReadout(HealthReadout& readout) = 0;
};

class AmmoReadoutTaker {
 public:
  static constexpr const char* kRoleName = "AmmoReadoutTaker";
  virtual ~AmmoReadoutTaker() = default;
  virtual void takeAmmoReadout(AmmoReadout& readout) = 0;
};

}  // namespace dt
