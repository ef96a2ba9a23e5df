#pragma once
// Where each of the shop's guns sits in the player's weapon order. The weapon inventory and every
// ammunition crate translate the equipped gun through this one table, so they always agree.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

/// Weapon-order slots of shop guns 0 to 4.
inline constexpr std::array<int, 5> kGunSlots = {2, 6, 3, 5, 4};

/// The names of shop guns 0 to 4, as their weapons are named in the round's scene; what the
/// balance lab and the autopilot's --gun call them.
inline constexpr std::array<std::string_view, 5> kGunNames = {"pistol", "smg", "shotgun", "rifle",
                                                              "sniper"};

/// The shop index of the gun named `name`; nothing for a name not in kGunNames.
constexpr std::optional<int> gunByName(std::string_view name) {
  for (std::size_t i = 0; i < kGunNames.size(); ++i) {
    if (kGunNames[i] == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

/// The grenade's fixed weapon number, refilled by grenade crates whatever gun is equipped.
inline constexpr int kGrenadeWeaponNumber = 10;

/// The slot of shop gun `shopIndex`; nothing outside 0 to 4, which leaves the scene's weapon.
constexpr std::optional<int> gunSlot(int shopIndex) {
  if (shopIndex < 0 || shopIndex >= static_cast<int>(kGunSlots.size())) return std::nullopt;
  return kGunSlots[static_cast<std::size_t>(shopIndex)];
}
