#pragma once
// Where each of the shop's guns sits in the player's weapon order. The weapon inventory and every
// ammunition crate translate the equipped gun through this one table, so they always agree.
#include <array>
#include <cstddef>
#include <optional>

/// Weapon-order slots of shop guns 0 to 4.
inline constexpr std::array<int, 5> kGunSlots = {2, 6, 3, 5, 4};

/// The grenade's fixed weapon number, refilled by grenade crates whatever gun is equipped.
inline constexpr int kGrenadeWeaponNumber = 10;

/// The slot of shop gun `shopIndex`; nothing outside 0 to 4, which leaves the scene's weapon.
constexpr std::optional<int> gunSlot(int shopIndex) {
  if (shopIndex < 0 || shopIndex >= static_cast<int>(kGunSlots.size())) return std::nullopt;
  return kGunSlots[static_cast<std::size_t>(shopIndex)];
}
