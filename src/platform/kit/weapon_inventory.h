#pragma once
// The player's weapons: an ordered list of weapon entities (each with a WeaponState whose
// weaponNumber is its position), the one in hand, and switching between them.
#include <vector>

#include "platform/component.h"

class ammoscript;

namespace dt {

class WeaponState;
class AmmoReadout;
class InputState;
class PlayerStatus;

class WeaponInventory : public Component {
 public:
  /// Weapon entities by weapon number; entries may be empty.
  std::vector<Entity*> weaponOrder;
  /// Weapon number selected at start, if the player has it.
  int firstWeapon = 1;
  /// The weapon in hand (set at start and by every switch).
  WeaponState* currentWeapon = nullptr;
  /// Game time of the last weapon switch, scaled seconds.
  float switchTime = 0;
  /// The off-hand grenade throw is running.
  bool offhandThrowActive = false;
  /// Heads-up ammunition readout template, cloned at start.
  Entity* ammoReadoutTemplate = nullptr;
  /// Where the readout clone goes (under the HUD); a root when empty.
  Entity* readoutParent = nullptr;
  /// Found on the player when empty.
  InputState* input = nullptr;
  /// The PlayerStatus above this entity when empty.
  PlayerStatus* player = nullptr;

  // ---- the game's additions ----------------------------------------------------------------------
  /// Receives the readout clone at start.
  ammoscript* ammoclonefind = nullptr;
  /// Activates the entity of the first weapon in the weapon order.
  void gunenable();

  /// Puts the weapon with this number in hand, if the player has it. True on success.
  bool selectWeapon(int weaponNumber);
  /// The next weapon the player has, after the one in hand, wrapping round.
  void selectNext();
  WeaponState* weapon(int weaponNumber) const;
  /// The readout clone (null before start).
  AmmoReadout* readout() const { return readout_; }

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void applyEquippedGun();                      // the game's start-up addition
  void handOverReadout(AmmoReadout& readout);   // the game's hand-over of the readout clone
  void updateReadout();
  Entity* slotOf(const WeaponState& weapon) const;
  AmmoReadout* readout_ = nullptr;
};

}  // namespace dt
