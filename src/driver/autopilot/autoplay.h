#pragma once
// One survival round played by the autopilot, headless: the round's scene is loaded and run frame
// by frame through the scenario driver, and every control the pilot gives is a driver command
// (`set` on the player's InputState), so a replay that runs the same commands plays the same
// round. It ends when the round fails, when the scene is left or reloaded, or when the time
// allowed has been played.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "driver/autopilot/pilot.h"
#include "driver/round_state.h"

namespace dt::autopilot {

struct AutoplayOptions {
  std::uint64_t seed = 1;
  /// Length of every frame, seconds. [Limit: > 0]
  float frameTime = 1.0f / 60.0f;
  /// Seconds of play (frames times frameTime, paused or not) after which the pilot stops.
  double maxSeconds = 600;
  std::string scene = "Gameplay";
  /// The shop gun (0 to 4) the round is played with: before the round the store is given it as
  /// the shop's buy and equip leave it (owned and equipped). Nothing plays the stored choice.
  std::optional<int> gun;
  /// How many revive offers the pilot takes, by pressing the offer's button as a thumb would;
  /// later offers run out and fail the round.
  int revives = 0;
  /// The settings store's folder; empty for a temporary one, removed afterwards.
  std::string dataFolder;
  /// Where the replay is written, if anywhere.
  std::ostream* record = nullptr;
  PilotSettings pilot;
};

enum class RoundEnd {
  Failed,        ///< The health watch showed the round-failed dialog.
  TimeLimit,     ///< maxSeconds were played and the round still went on.
  SceneChanged,  ///< The round's scene was left or loaded again (the player's death reloads it).
};

struct AutoplayResult {
  RoundEnd end = RoundEnd::TimeLimit;
  /// As the last frame left it; after a scene change, the round's own figures from before it and
  /// the stored progress from after it.
  driver::RoundState round;
  /// The scene the round was left for (SceneChanged only).
  std::string nextScene;
  std::uint64_t frames = 0;
  double seconds = 0;
  /// Offers taken that got the player back up.
  int revived = 0;
};

/// Plays the round. A scene that cannot be loaded throws scenario::ScriptError.
AutoplayResult autoplay(const AutoplayOptions& options);

/// The summary printed at the end: one "name: value" line each.
std::string summary(const AutoplayResult& result, const AutoplayOptions& options);

}  // namespace dt::autopilot
