#pragma once
// The survival round as a summary or a replay's closing checks see it. The round's components
// are the game's, so they are read by their registered names, never by their classes.
#include <cstdint>
#include <optional>
#include <string>

namespace dt {
class World;
}

namespace dt::driver {

struct RoundState {
  std::string scene;
  /// The round controller's entity: its id (0 when the scene has none) and path.
  std::uint64_t controllerId = 0;
  std::string controllerPath;
  int kills = 0;           ///< Gameplay.killvalue
  int coinsEarned = 0;     ///< Gameplay.goldthislevel
  float survivalTime = 0;  ///< Gameplay.zombiespawncurrentvalue, seconds
  /// The health watch's round-failed dialog, and whether it is up.
  std::string failedDialogPath;
  bool failed = false;
  /// The health watch's revive offer, whether it is up, and the button that takes it (the first
  /// button inside the offer; empty when it has none).
  std::string reviveOfferPath;
  bool reviveOffered = false;
  std::string reviveButtonPath;
  /// The stored progress: the balance and the two records (nothing while none is stored).
  int balance = 0;
  std::optional<float> bestTime;
  std::optional<int> bestKills;
};

RoundState readRound(World& world);

}  // namespace dt::driver
