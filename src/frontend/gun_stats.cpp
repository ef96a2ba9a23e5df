/*
 * Opens a preview of another scene, follows an entity path to its weapon inventory and copies four
 * values out of each gun; a second function turns one gun's values into lines of text. The read is
 * all or nothing: the caller gets the full list or none. The results are plain values, so they
 * outlive the preview.
 */
#include "frontend/gun_stats.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/entity.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/log.h"
#include "platform/world.h"
#include "shared/gun_slots.h"

namespace dt::frontend {

namespace {

// Whole numbers as such, others with one decimal: "4", "8.3", "12.5".
std::string number(float v) {
  char text[32];
  // Rounding comes before the choice of format, so 12.04 becomes 12 and prints as "12", not
  // "12.0".
  const float tenths = std::round(v * 10) / 10;
  if (tenths == std::round(tenths)) {
    std::snprintf(text, sizeof text, "%.0f", tenths);
  } else {
    std::snprintf(text, sizeof text, "%.1f", tenths);
  }
  return text;
}

}  // namespace

std::optional<std::vector<GunStats>> readRoundGunStats(World& world, std::string_view sceneName,
                                                       std::string_view weaponsPath) {
  std::unique_ptr<ScenePreview> scene = world.previewScene(sceneName);
  if (!scene) return std::nullopt;
  const Entity* holder = scene->find(weaponsPath);
  const WeaponInventory* inventory = holder ? holder->get<WeaponInventory>() : nullptr;
  if (!inventory) {
    log::warning(std::string(sceneName) + " has no weapon inventory at " +
                 std::string(weaponsPath) + ": the shop shows no gun figures");
    return std::nullopt;
  }
  std::vector<GunStats> guns;
  // The order of kGunSlots sets the shop index of each result; the slot itself indexes
  // weaponOrder.
  for (const int slot : kGunSlots) {
    const auto at = static_cast<std::size_t>(slot);
    const Entity* gun =
        at < inventory->weaponOrder.size() ? inventory->weaponOrder[at].get() : nullptr;
    const WeaponState* weapon = gun ? gun->get<WeaponState>() : nullptr;
    // One gun short ends the read, since skipping it would shift the later guns to wrong shop
    // indices.
    if (!weapon) {
      log::warning(std::string(sceneName) + " has no gun in weapon slot " + std::to_string(slot) +
                   ": the shop shows no gun figures");
      return std::nullopt;
    }
    // fireRate is seconds between shots: 0.25 gives 4 a second, and zero or less gives 0 instead
    // of a division.
    guns.push_back({weapon->damage, weapon->fireRate > 0 ? 1 / weapon->fireRate : 0,
                    weapon->bulletsPerClip, weapon->range});
  }
  return guns;
}

std::vector<std::string> gunStatsLines(const GunStats& s) {
  return {"Damage " + number(s.damage), "Fire rate " + number(s.shotsPerSecond) + " a second",
          "Magazine " + std::to_string(s.magazine), "Range " + number(s.range) + " m"};
}

}  // namespace dt::frontend
