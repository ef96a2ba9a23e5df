/*
 * Turns finished autopilot rounds into text and figures. A worker's round travels as one line
 * through encode and comes back through decode, which refuses a line it can't read in full.
 * summarise groups the decoded rounds by gun, puts each group in seed order and reduces it to one
 * GunSummary, with percentile supplying the survival figures. tableText and tableCsv then print
 * the same rounded strings from figures, while roundsCsv skips the summary and lists the single
 * rounds.
 */
#include "driver/balance/balance_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <system_error>

#include "shared/gun_slots.h"

namespace dt::balance {

namespace {

// Indexed by the numeric value of Ending, and decode casts the position back, so the order must
// follow the enum: "time-limit" at 1 is Ending::TimeLimit. An ending must hold no space, since
// decode splits the line at spaces.
constexpr std::array<std::string_view, 3> kEndings = {"failed", "time-limit", "scene-changed"};

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// to_chars without a precision picks the fewest digits that still read back as the same float. It
// writes no terminating zero, so the string is cut at the returned end.
std::string shortest(float value) {
  char text[32];
  const auto printed = std::to_chars(text, text + sizeof text, value);
  return std::string(text, printed.ptr);
}

template <typename T>
bool readWhole(std::string_view text, T& out) {
  // from_chars stops quietly at the first character it can't use, so "12x" gives 12 with no error.
  // Comparing the end pointer is what turns that down; a number too large for T fails through the
  // error code.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  while (!line.empty()) {
    // Two spaces in a row give an empty word between them, so a doubled space changes the word
    // count that decode checks. A single space at the end adds nothing.
    const std::size_t space = line.find(' ');
    out.push_back(line.substr(0, space));
    if (space == line.npos) break;
    line.remove_prefix(space + 1);
  }
  return out;
}

bool bySeed(const RoundOutcome& a, const RoundOutcome& b) {
  return a.gun != b.gun ? a.gun < b.gun : a.seed < b.seed;
}

// The figures of a summary as text, in the table's order of columns.
std::array<std::string, 7> figures(const GunSummary& g) {
  // Seven figures, without the gun, which each caller puts in front itself. The revived share
  // becomes a percentage here, so 0.25 prints as "25.0".
  return {std::to_string(g.rounds),      fixed(g.survivalP10, 1), fixed(g.survivalP50, 1),
          fixed(g.survivalP90, 1),       fixed(g.kills, 1),       fixed(g.coinsPerMinute, 1),
          fixed(g.revivedShare * 100, 1)};
}

}  // namespace

std::string_view gunName(int gun) {
  if (gun < 0 || gun >= static_cast<int>(kGunNames.size())) return "?";
  return kGunNames[static_cast<std::size_t>(gun)];
}

// The order of the seven fields is a contract with decode, which picks them by position: gun,
// seed, ending, time, kills, coins, revived.
std::string encode(const RoundOutcome& r) {
  return std::to_string(r.gun) + ' ' + std::to_string(r.seed) + ' ' +
         std::string(kEndings[static_cast<std::size_t>(r.end)]) + ' ' + shortest(r.survivalTime) +
         ' ' + std::to_string(r.kills) + ' ' + std::to_string(r.coinsEarned) + ' ' +
         std::to_string(r.revived);
}

std::optional<RoundOutcome> decode(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  if (w.size() != 7) return std::nullopt;
  RoundOutcome r;
  const auto ending = std::find(kEndings.begin(), kEndings.end(), w[2]);
  if (ending == kEndings.end()) return std::nullopt;
  r.end = static_cast<Ending>(ending - kEndings.begin());
  // Each number must take up its whole word. A minus sign is accepted for the signed fields but
  // not for the seed, which is unsigned.
  if (!readWhole(w[0], r.gun) || !readWhole(w[1], r.seed) || !readWhole(w[3], r.survivalTime) ||
      !readWhole(w[4], r.kills) || !readWhole(w[5], r.coinsEarned) || !readWhole(w[6], r.revived)) {
    return std::nullopt;
  }
  return r;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) throw std::invalid_argument("a percentile of no values");
  // Written as a negated range so that NaN is refused too: both comparisons are false for it.
  if (!(p >= 0 && p <= 100)) throw std::invalid_argument("a percentile outside 0 to 100");
  std::sort(values.begin(), values.end());
  // The rank is a fractional index into the sorted values. For 10, 20, 30, 40, 50 and p = 90 it is
  // 3.6, so the result lies 0.6 of the way from 40 to 50, which is 46.
  const double rank = p / 100 * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(rank));
  // At p = 100, or with a single value, there is no element above; staying on the last index
  // avoids reading past the end.
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

std::vector<GunSummary> summarise(const std::vector<RoundOutcome>& rounds) {
  // The map's key order puts the summaries in order of gun index. A gun gets an entry only
  // together with a round, so percentile below never meets an empty list.
  std::map<int, std::vector<RoundOutcome>> byGun;
  for (const RoundOutcome& r : rounds) byGun[r.gun].push_back(r);
  std::vector<GunSummary> out;
  for (auto& [gun, played] : byGun) {
    // Floating-point sums can differ in their last bits with the order of adding, so the order is
    // fixed before the totals are taken.
    std::sort(played.begin(), played.end(), bySeed);
    GunSummary g;
    g.gun = gun;
    g.rounds = played.size();
    std::vector<double> times;
    double kills = 0, coins = 0, seconds = 0, revived = 0;
    for (const RoundOutcome& r : played) {
      times.push_back(r.survivalTime);
      kills += r.kills;
      coins += r.coinsEarned;
      seconds += r.survivalTime;
      // Counts rounds, not revives: a round revived three times still adds one.
      revived += r.revived > 0 ? 1 : 0;
    }
    g.survivalP10 = percentile(times, 10);
    g.survivalP50 = percentile(times, 50);
    g.survivalP90 = percentile(times, 90);
    const auto n = static_cast<double>(played.size());
    g.kills = kills / n;
    // Long rounds weigh more here than in a mean of per-round rates. With 30 coins in 1 minute and
    // 30 in 3 minutes this gives 60 / 4 = 15, where the mean of the two rates would be 20.
    g.coinsPerMinute = seconds > 0 ? coins / (seconds / 60) : 0;
    g.revivedShare = revived / n;
    out.push_back(g);
  }
  return out;
}

std::string tableText(const std::vector<GunSummary>& guns) {
  std::vector<std::vector<std::string>> rows = {{"gun", "rounds", "survival p10", "survival p50",
                                                 "survival p90", "kills", "coins/min", "revived"}};
  for (const GunSummary& g : guns) {
    const std::array<std::string, 7> f = figures(g);
    rows.push_back({std::string(gunName(g.gun)), f[0], f[1] + " s", f[2] + " s", f[3] + " s", f[4],
                    f[5], f[6] + " %"});
  }
  // Each column as wide as its widest cell; the gun's name to the left, figures to the right.
  std::vector<std::size_t> width(rows.front().size(), 0);
  // The header row is measured too, so a column is never narrower than its title and the unsigned
  // subtractions below can't wrap.
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line = row[0] + std::string(width[0] - row[0].size(), ' ');
    for (std::size_t c = 1; c < row.size(); ++c) {
      line += std::string(2 + width[c] - row[c].size(), ' ') + row[c];
    }
    out += line + '\n';
  }
  return out;
}

std::string tableCsv(const std::vector<GunSummary>& guns) {
  std::string out =
      "gun,rounds,survival_p10_s,survival_p50_s,survival_p90_s,kills_per_round,coins_per_minute,"
      "revived_percent\n";
  for (const GunSummary& g : guns) {
    // The header above spells out the order that figures returns; a change to one needs the same
    // change in the other.
    out += gunName(g.gun);
    for (const std::string& f : figures(g)) out += "," + f;
    out += '\n';
  }
  return out;
}

std::string roundsCsv(std::vector<RoundOutcome> rounds) {
  std::sort(rounds.begin(), rounds.end(), bySeed);
  std::string out = "gun,seed,ended,survival_s,kills,coins_earned,revived\n";
  for (const RoundOutcome& r : rounds) {
    // The time is written in its exact short form rather than to one decimal as in the summaries,
    // so the float can be recovered from the row.
    out += std::string(gunName(r.gun)) + ',' + std::to_string(r.seed) + ',' +
           std::string(kEndings[static_cast<std::size_t>(r.end)]) + ',' + shortest(r.survivalTime) +
           ',' + std::to_string(r.kills) + ',' + std::to_string(r.coinsEarned) + ',' +
           std::to_string(r.revived) + '\n';
  }
  return out;
}

}  // namespace dt::balance
