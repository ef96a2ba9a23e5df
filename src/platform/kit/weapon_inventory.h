#pragma once
// The player's weapons: an ordered list of weapon entities (each with a WeaponState whose
// weaponNumber is its position), the one in hand, and switching between them. The game may
// choose the weapons the player starts with (Hooks).
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/kit/hud_takers.h"

namespace dt {

class WeaponState;
class AmmoReadout;
class InputState;
class PlayerStatus;

class WeaponInventory : public Component {
 public:
  /// Weapon entities by weapon number; entries may be empty.
  std::vector<Handle<Entity>> weaponOrder;
  /// Weapon number selected at start, if the player has it.
  int firstWeapon = 1;
  /// The weapon in hand (set at start and by every switch).
  Handle<WeaponState> currentWeapon;
  /// Game time of the last weapon switch, scaled seconds.
  float switchTime = 0;
  /// The off-hand grenade throw is running.
  bool offhandThrowActive = false;
  /// Heads-up ammunition readout template, cloned at start.
  Handle<Entity> ammoReadoutTemplate;
  /// Where the readout clone goes (under the HUD); a root when empty.
  Handle<Entity> readoutParent;
  /// Found on the player when empty.
  Handle<InputState> input;
  /// The PlayerStatus above this entity when empty.
  Handle<PlayerStatus> player;

  /// Given the readout clone at start (the game: its heads-up ammunition panel).
  Handle<AmmoReadoutTaker> ammoclonefind;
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
  AmmoReadout* readout() const { return readout_.get(); }

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void updateReadout();
  Entity* slotOf(const WeaponState& weapon) const;
  Handle<AmmoReadout> readout_;
};

}  // namespace dt
