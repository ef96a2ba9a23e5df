/*
 * Checks how the outcomes of finished rounds become per-gun figures, and how a single round
 * travels as one line of text. Sorted values feed the percentiles, these and the totals feed
 * summarise, and its rows are printed as an aligned table or as CSV, while roundsCsv lists the
 * rounds themselves. The tests share a lab of five rounds, small enough to work out by hand. The
 * last test sends a round through encode and decode, which must give back the same values or
 * nothing.
 */
#include "driver/balance/balance_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace dt::balance {
namespace {

// The rank is p / 100 * (n - 1), counted from 0 in the sorted values, and a fractional rank mixes
// its two neighbours. For {10, 20} at 90 the rank is 0.9, so the result is 10 + 0.9 * 10 = 19.
// Eleven values at 10 give rank 1 exactly, with nothing to mix.
TEST(Percentile, InterpolatesBetweenTheClosestRanksOfTheSortedValues) {
  struct Case {
    std::vector<double> values;
    double p;
    double expected;
  };
  const Case cases[] = {
      {{5}, 0, 5},
      {{5}, 50, 5},
      {{5}, 100, 5},
      {{1, 2, 3, 4}, 0, 1},
      {{1, 2, 3, 4}, 100, 4},
      {{1, 2, 3, 4}, 50, 2.5},
      {{4, 1, 3, 2}, 10, 1.3},  // unsorted; rank 0.3 between 1 and 2
      {{10, 20}, 90, 19},
      {{7, 7, 7}, 10, 7},
      {{3, 1, 2}, 50, 2},
      {{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 10, 10},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(percentile(c.values, c.p), c.expected, 1e-12)
        << "p" << c.p << " of " << c.values.size() << " values";
  }
}

TEST(Percentile, RefusesNoValuesAndPercentsOutsideTheScale) {
  EXPECT_THROW(percentile({}, 50), std::invalid_argument);
  // NaN compares false with everything, so a range check written as "below 0 or above 100" would
  // let it through; it needs its own case.
  for (double p : {-1.0, 100.5, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(percentile({1, 2}, p), std::invalid_argument) << p;
  }
}

// The ending keeps its default here, which roundsCsv prints as "failed"; a test that needs another
// one sets it afterwards.
RoundOutcome round(int gun, std::uint64_t seed, float seconds, int kills, int coins, int revived) {
  RoundOutcome r;
  r.gun = gun;
  r.seed = seed;
  r.survivalTime = seconds;
  r.kills = kills;
  r.coinsEarned = coins;
  r.revived = revived;
  return r;
}

// Three rounds of the smg, two of the pistol, not in seed order.
std::vector<RoundOutcome> smallLab() {
  // Both guns have rounds with seeds 10 and 11, so a round is identified by gun and seed together,
  // not by its seed alone.
  return {round(1, 11, 60, 10, 100, 0), round(0, 11, 45, 9, 90, 1), round(1, 10, 30, 5, 50, 1),
          round(1, 12, 90, 15, 150, 0), round(0, 10, 15, 3, 30, 0)};
}

TEST(Summarise, GivesEachGunItsPercentilesMeansRateAndRevivedShare) {
  const std::vector<GunSummary> guns = summarise(smallLab());
  ASSERT_EQ(guns.size(), 2u);
  EXPECT_EQ(guns[0].gun, 0);  // by shop index, whatever came first
  EXPECT_EQ(guns[1].gun, 1);
  const GunSummary& smg = guns[1];
  EXPECT_EQ(smg.rounds, 3u);
  EXPECT_DOUBLE_EQ(smg.survivalP10, 36);  // 30 + 0.2 * (60 - 30)
  EXPECT_DOUBLE_EQ(smg.survivalP50, 60);
  EXPECT_DOUBLE_EQ(smg.survivalP90, 84);  // 60 + 0.8 * (90 - 60)
  EXPECT_DOUBLE_EQ(smg.kills, 10);
  EXPECT_DOUBLE_EQ(smg.coinsPerMinute, 100);  // 300 coins in 3 minutes
  EXPECT_DOUBLE_EQ(smg.revivedShare, 1.0 / 3);
  // The pistol's rounds last 45 and 15 seconds and earn 90 and 30 coins.
  EXPECT_DOUBLE_EQ(guns[0].coinsPerMinute, 120);  // 120 coins in 1 minute
  EXPECT_DOUBLE_EQ(guns[0].revivedShare, 0.5);

  // Rounds that earned nothing in no time make no division by zero.
  const std::vector<GunSummary> idle = summarise({round(2, 1, 0, 0, 0, 0)});
  EXPECT_EQ(idle[0].coinsPerMinute, 0);
}

TEST(Summarise, DependsOnTheRoundsNotOnTheOrderTheyCameBackIn) {
  std::vector<RoundOutcome> rounds = smallLab();
  const std::string table = tableText(summarise(rounds));
  const std::string perRound = roundsCsv(rounds);
  // The five kill counts all differ, so this order has no ties and the loop below goes through all
  // 120 arrangements. Two equal counts would make next_permutation skip some of them.
  auto byKills = [](const RoundOutcome& a, const RoundOutcome& b) { return a.kills < b.kills; };
  // next_permutation stops after the last arrangement, so it has to start from the first, sorted
  // with the same comparison.
  std::sort(rounds.begin(), rounds.end(), byKills);
  do {
    EXPECT_EQ(tableText(summarise(rounds)), table);
    EXPECT_EQ(roundsCsv(rounds), perRound);
  } while (std::next_permutation(rounds.begin(), rounds.end(), byKills));
}

TEST(Summarise, PrintsTheTableCsvAndRoundsAsDesignersReadThem) {
  const std::vector<GunSummary> guns = summarise(smallLab());
  EXPECT_EQ(
      tableText(guns),
      "gun     rounds  survival p10  survival p50  survival p90  kills  coins/min  revived\n"
      "pistol       2        18.0 s        30.0 s        42.0 s    6.0      120.0   50.0 %\n"
      "smg          3        36.0 s        60.0 s        84.0 s   10.0      100.0   33.3 %\n");
  EXPECT_EQ(tableCsv(guns),
            "gun,rounds,survival_p10_s,survival_p50_s,survival_p90_s,kills_per_round,"
            "coins_per_minute,revived_percent\n"
            "pistol,2,18.0,30.0,42.0,6.0,120.0,50.0\n"
            "smg,3,36.0,60.0,84.0,10.0,100.0,33.3\n");
  // Rows come out by gun and then by seed, though the lab lists them mixed.
  EXPECT_EQ(roundsCsv(smallLab()),
            "gun,seed,ended,survival_s,kills,coins_earned,revived\n"
            "pistol,10,failed,15,3,30,0\n"
            "pistol,11,failed,45,9,90,1\n"
            "smg,10,failed,30,5,50,1\n"
            "smg,11,failed,60,10,100,0\n"
            "smg,12,failed,90,15,150,0\n");
}

TEST(WorkerLine, CarriesTheRoundExactlyAndRefusesAnythingElse) {
  // The seed is the largest 64-bit value, which a signed or floating-point step on the way would
  // spoil, and the time needs enough digits to come back as the same float.
  RoundOutcome r = round(4, 18446744073709551615u, 81.23456f, 17, 430, 1);
  r.end = Ending::TimeLimit;
  const std::optional<RoundOutcome> back = decode(encode(r));
  ASSERT_TRUE(back.has_value()) << encode(r);
  EXPECT_EQ(back->gun, 4);
  EXPECT_EQ(back->seed, r.seed);
  EXPECT_EQ(back->end, Ending::TimeLimit);
  EXPECT_EQ(back->survivalTime, 81.23456f);  // the very float
  EXPECT_EQ(back->kills, 17);
  EXPECT_EQ(back->coinsEarned, 430);
  EXPECT_EQ(back->revived, 1);

  // A good line has seven fields with single spaces between them. These have too few or too many,
  // a word for a number, an unknown ending, a negative seed or a trailing letter; the last has a
  // doubled space.
  for (const char* wrong :
       {"", "1 2 failed 3", "x 2 failed 3 4 5 6", "1 2 dead 3 4 5 6", "1 2 failed 3 4 5 6 7",
        "1 -2 failed 3 4 5 6", "1 2 failed 3s 4 5 6", "1  2 failed 3 4 5"}) {
    EXPECT_FALSE(decode(wrong).has_value()) << '"' << wrong << '"';
  }
}

}  // namespace
}  // namespace dt::balance
