#pragma once
// The balance lab's figures: many autopilot rounds of each gun summed up as a table per gun
// (survival time p10/p50/p90, kills, coins per minute, share of rounds revived), printed as text
// and as CSV. Everything here is gathered by seed, never by the order rounds came back in, so the
// same rounds give the same text byte for byte.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dt::balance {

/// How a round ended, as the autopilot tells it.
enum class Ending { Failed, TimeLimit, SceneChanged };

/// One autopilot round of the lab.
struct RoundOutcome {
  int gun = 0;  ///< shop index, 0 to 4
  std::uint64_t seed = 0;
  Ending end = Ending::Failed;
  float survivalTime = 0;  ///< the round's clock, seconds
  int kills = 0;
  int coinsEarned = 0;
  int revived = 0;  ///< revive offers taken that got the player back up
};

/// The round as one line of text, and back: how a worker hands its round to the lab. Floats are
/// written as the shortest text that reads back as the same float. A line that is not one gives
/// nothing.
std::string encode(const RoundOutcome& round);
std::optional<RoundOutcome> decode(std::string_view line);

/// The p-th percentile (0 to 100) of `values`, in any order, by linear interpolation between the
/// closest ranks: the smallest value at 0, the largest at 100, the median at 50. Throws
/// std::invalid_argument for no values or p outside 0 to 100.
double percentile(std::vector<double> values, double p);

struct GunSummary {
  int gun = 0;
  std::size_t rounds = 0;
  double survivalP10 = 0, survivalP50 = 0, survivalP90 = 0;  ///< seconds
  double kills = 0;                                          ///< a round's mean
  /// Coins earned over minutes survived, all the gun's rounds together; 0 when none lasted.
  double coinsPerMinute = 0;
  double revivedShare = 0;  ///< of rounds revived at least once, 0 to 1
};

/// One summary per gun met in `rounds`, by shop index; within a gun the rounds are taken in seed
/// order, so their order in `rounds` makes no difference.
std::vector<GunSummary> summarise(const std::vector<RoundOutcome>& rounds);

/// The table printed on standard output, a header line and a line per gun.
std::string tableText(const std::vector<GunSummary>& guns);
/// The same figures as CSV, with a header row.
std::string tableCsv(const std::vector<GunSummary>& guns);
/// Every round as a CSV row, by gun and then seed, with a header row.
std::string roundsCsv(std::vector<RoundOutcome> rounds);

/// The gun's name (pistol, smg, ...).
std::string_view gunName(int gun);

}  // namespace dt::balance
