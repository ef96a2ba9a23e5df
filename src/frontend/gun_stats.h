#pragma once
// What the shop tells of each gun: its damage, fire rate, magazine and range, read from the gun
// itself as the round's scene sets it up (the kit's WeaponState on the weapon the round gives for
// that shop index), so that the shop can never promise numbers the round does not have.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dt {
class World;
}  // namespace dt

namespace dt::frontend {

struct GunStats {
  float damage = 0;
  /// Shots a second: one over the gun's seconds between shots.
  float shotsPerSecond = 0;
  int magazine = 0;
  /// Metres.
  float range = 0;
};

/// The shop's guns by shop index, from the WeaponInventory on the entity at `weaponsPath` of the
/// scene `sceneName`; nothing (with a warning) when that scene, entity or a gun is missing.
std::optional<std::vector<GunStats>> readRoundGunStats(World& world, std::string_view sceneName,
                                                       std::string_view weaponsPath);

/// The lines the shop shows, in this order: "Damage 25", "Fire rate 4 a second", "Magazine 12",
/// "Range 200 m".
inline constexpr std::size_t kGunStatLines = 4;
std::vector<std::string> gunStatsLines(const GunStats& stats);

}  // namespace dt::frontend
