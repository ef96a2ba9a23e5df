#pragma once
// The soak: one survival round played headless for a long stretch of game time by the autopilot
// (the pilot of `deadtime autoplay`), whose aim lets the game's auto-fire shoot. The round spawns
// its own groups of zombies, faster than one player kills them: a zombie still alive some time
// after it came is killed by the soak through the kit's damage path (the role the scenario
// driver's `damage` uses), so that the zombies alive stay few. The soak keeps the player's health
// topped up, so the round never stops for the revive offer. Every minute of game time it samples
// the process's memory and the world's entities.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace dt::soak {

struct SoakOptions {
  /// Game time to play, minutes. [Limit: >= 2, so that there is a first minute to compare with]
  double minutes = 3;
  /// Length of every frame, seconds. [Limit: > 0]
  float frameTime = 1.0f / 60.0f;
  std::uint64_t seed = 1;
  /// Minutes the game and the round have run when the soak begins: the world's clocks are run on
  /// this far in empty half-second frames before the round is loaded, and the round's survival
  /// clock starts there, its first group a second later. A round days old, without playing the
  /// days.
  double clockStartMinutes = 0;
  /// How long a zombie may live before the soak kills it, seconds of game time.
  float killAfter = 20;
  /// The longest a zombie clone may stay in the world after it appeared: its life, the corpse's
  /// stay (15 s in the round's scene) and some slack. Seconds.
  float lingerLimit = 40;
  /// Largest allowed growth of the resident set from the end of minute 1 to the end. [0..1]
  double rssTolerance = 0.10;
  /// False where the resident set says nothing about leaks (an AddressSanitizer build holds
  /// freed memory in quarantine); the figures are still reported.
  bool checkRss = true;
  /// Keeps every log line for the whole run, as a script asking about the log would: shows what
  /// an unbounded log costs.
  bool captureLog = false;
  /// One line per minute of game time, when set.
  std::ostream* progress = nullptr;
};

struct MinuteSample {
  int minute = 0;
  std::uint64_t residentBytes = 0;
  std::uint64_t heapBytes = 0;    ///< handed out by the allocator (0 where it cannot tell)
  std::size_t entities = 0;       ///< every live entity
  std::size_t sceneEntities = 0;  ///< live entities besides zombie clones (and what is inside
                                  ///< them) and dropped pickups
  std::size_t zombies = 0;        ///< live zombie clones, dead bodies included
  std::size_t drops = 0;          ///< pickups let go by dead bodies, lying in the round
  double oldestZombieAge = 0;     ///< seconds since the oldest live zombie clone appeared
  double wallSeconds = 0;         ///< since the soak began
};

struct SoakResult {
  std::vector<MinuteSample> samples;
  int spawned = 0;    ///< live zombies seen
  int deaths = 0;     ///< zombies seen alive that died (the pilot's kills and the soak's)
  int killed = 0;     ///< killed by the soak
  int killValue = 0;  ///< the round's own kill count at the end
  std::uint64_t frames = 0;
  std::uint64_t logLines = 0;  ///< written over the run
  int warnings = 0;
  int errors = 0;
  std::vector<std::string> firstProblems;  ///< the first few warning and error lines
  double wallSeconds = 0;
  /// Every rule the run broke, one line each; empty when it held.
  std::vector<std::string> failures;
};

/// Plays the soak. Throws std::runtime_error when the round cannot be set up at all.
SoakResult runSoak(const SoakOptions& options);

/// The figures and the verdict as "name: value" lines.
void printReport(const SoakOptions& options, const SoakResult& result, std::ostream& out);

}  // namespace dt::soak
