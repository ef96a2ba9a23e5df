#pragma once
// A pickup that refills one weapon of the player's weapon order, found by its weapon number. The
// game may choose that weapon as the crate is created (Hooks).
#include "platform/component.h"

namespace dt {

class PlayerStatus;

class AmmoCrate : public Component {
 public:
  /// The weapon this crate refills: its position in the weapon order.
  int weaponNumber = 2;
  /// Spare rounds (or grenades) added on pickup. [Limit: >= 1]
  int ammoToAdd = 60;
  /// The crate is removed once picked up.
  bool removeOnPickup = true;

  // ---- kept for the game's hook ----------------------------------------------------------------
  /// The equipped gun's shop index, read at start.
  int gunvalue = 0;
  /// A grenade crate: always refills the grenade (weapon number 10).
  bool gernadepick = false;

  /// The moments of a crate the game's rules may act at (see platform/hooks.h).
  class Hooks {
   public:
    virtual ~Hooks() = default;
    /// At the crate's creation, before anything reads its weapon number.
    virtual void onCreated(AmmoCrate& crate) const = 0;
  };

  /// Gives the ammunition to the player's weapon with weaponNumber; true when something was added.
  /// It only refills: a weapon the player does not carry gets its spare rounds but is not given.
  /// Grenades count as spare rounds of the grenade weapon. The player is the scene's one
  /// PlayerStatus.
  bool pickUp();
  /// The same for a given player (the one who walked in or used the crate).
  bool pickUp(PlayerStatus& player);

  void onCreated() override;
  void onTriggerEnter(Entity& other) override;
};

}  // namespace dt
