#pragma once
// The game's saved progress: every key of the settings store the game reads or writes, with its
// type and the default each reader supplies. The settings dialog's keys are the platform's
// (platform/player_settings.h). Keys are case-sensitive, and their spelling (misspellings
// included) is what the players' stored files hold: a key respelt would lose their progress.
#include <array>
#include <cassert>
#include <string_view>

namespace dt::progress {

/// int: the coin balance. Every reader's default is 0.
inline constexpr std::string_view kCoinsValue = "coinsvalue";
inline constexpr int kCoinsValueDefault = 0;

/// int: shop index (0 to 4) of the equipped gun.
inline constexpr std::string_view kGunValue = "gunvalue";
/// Default of the weapon inventory and ammunition crates at round start, and of the shop at start.
inline constexpr int kGunValueDefault = 0;
/// Default of the shop when it browses to the next or previous gun. It differs from the others
/// but never shows: the shop writes the key when it opens, before any browsing.
inline constexpr int kGunValueBrowseDefault = 1;

/// Number of guns in the shop; their ownership keys are "gun1" to "gun5".
inline constexpr int kGunCount = 5;
inline constexpr std::array<std::string_view, kGunCount> kGunOwnedKeys = {"gun1", "gun2", "gun3",
                                                                          "gun4", "gun5"};
/// int values of the ownership keys.
inline constexpr int kGunOwned = 1;
inline constexpr int kGunNotOwned = 0;

/// int: ownership of the gun at `shopIndex` [Limit: 0 to kGunCount - 1]: "gun1" for index 0.
/// An index outside the range is a programmer error (asserted); release builds get an empty view.
constexpr std::string_view gunOwnedKey(int shopIndex) {
  assert(shopIndex >= 0 && shopIndex < kGunCount);
  if (shopIndex < 0 || shopIndex >= kGunCount) return {};
  return kGunOwnedKeys[static_cast<std::size_t>(shopIndex)];
}

/// The shop's default for the ownership key of `shopIndex`: gun index 0 comes owned.
constexpr int gunOwnedDefault(int shopIndex) { return shopIndex == 0 ? kGunOwned : kGunNotOwned; }

/// float: best survival time of any round, in seconds, unrounded.
inline constexpr std::string_view kHighestSurvivalTime = "highestsurvuvaltime";
inline constexpr float kHighestSurvivalTimeDefault = 0.0f;

/// int: best number of zombies killed in one round.
inline constexpr std::string_view kHighestKilledZombies = "highestkilledzombies";
inline constexpr int kHighestKilledZombiesDefault = 0;

/// int: 0 until the privacy notice has been shown once, 1 afterwards.
inline constexpr std::string_view kPrivacyValue = "privacyvalue";
inline constexpr int kPrivacyValueDefault = 0;
inline constexpr int kPrivacyShown = 1;

/// int: level number read by the auto-fire aid and the path follower; the game never writes it.
inline constexpr std::string_view kLevelValue = "levelvalue";
inline constexpr int kLevelValueDefault = 0;

/// int: 1 after leaving a round with Next, 0 whenever the main menu starts; nothing reads it.
inline constexpr std::string_view kCValue = "cvalue";
inline constexpr int kCValueNext = 1;
inline constexpr int kCValueMenu = 0;

/// int: 1 once the player has closed the first round's controls panel; absent before.
inline constexpr std::string_view kControlsHintSeen = "hints.controls";
inline constexpr int kControlsHintSeenDefault = 0;
inline constexpr int kControlsHintClosed = 1;

}  // namespace dt::progress
