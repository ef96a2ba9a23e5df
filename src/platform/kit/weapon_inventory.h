#pragma once
// The player's weapons: an ordered list of weapon entities (each with a WeaponState whose
// weaponNumber is its position), the one in hand, and switching between them. The game may
// choose the weapons the player starts with (Hooks).
#include <vector>

#include "platform/component.h"
#include "platform/kit/hud_takers.h"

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

  /// Given the readout clone at start (the game: its heads-up ammunition panel).
  AmmoReadoutTaker* ammoclonefind = nullptr;
  /// Activates the entity of the first weapon in the weapon order.
  void gunenable();

  /// The moments of an inventory the game's rules may act at (see platform/hooks.h).
  class Hooks {
   public:
    virtual ~Hooks() = default;
    /// On the inventory's first frame, before the first weapon is chosen and put in hand.
    virtual void beforeFirstWeapon(WeaponInventory& inventory) const = 0;
  };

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
  void updateReadout();
  Entity* slotOf(const WeaponState& weapon) const;
  AmmoReadout* readout_ = nullptr;
};

}  // namespace dt
