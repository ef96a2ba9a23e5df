// The round's buttons and the records a failed round saves.
#include <gtest/gtest.h>

#include <optional>

#include "round_scene.h"

namespace round_test {
namespace {

// The click only sets the flag and opens the dialog; the controller applies the zero scale during
// its next frame. That frame still adds 0.25 s, so the clock stops at 0.75 s and not at 0.5 s.
TEST_F(RoundTest, PauseHoldsTheTimeScaleAtZeroFromTheNextFrame) {
  loadRound();
  frames(2);  // 0.5 s
  round().OnPauseClick();
  EXPECT_TRUE(round().pausebool);
  EXPECT_TRUE(entity("HUD/pausedialog").activeSelf());
  frames(1);  // the controller's next frame still ran on the old scale
  EXPECT_EQ(world.time().timeScale, 0);
  const float clock = round().zombiespawncurrentvalue;
  EXPECT_FLOAT_EQ(clock, 0.75f);
  frames(400);  // a hundred seconds of pause
  EXPECT_EQ(round().zombiespawncurrentvalue, clock);
  // 0.75 s is shown as "1", so the timer rounds and doesn't cut off the fraction.
  EXPECT_EQ(text("HUD/timer"), "1");
  EXPECT_TRUE(clonesOf("simplezombie").empty() && clonesOf("knifezombie").empty() &&
              clonesOf("mutantzombie").empty() && clonesOf("zombie4").empty() &&
              clonesOf("zombie5").empty());
  // A time scale raised elsewhere is forced back while the flag stays set.
  world.setTimeScale(1);
  // The controller sets the scale again on each paused frame, so other code can't unfreeze a
  // paused round for longer than that.
  frames(1);
  EXPECT_EQ(world.time().timeScale, 0);
}

// Unlike the pause, resuming acts inside the click. The clock stood at 0.75 s, so a single frame
// brings it to 1.0 s and the first group of three appears.
TEST_F(RoundTest, ResumeRestoresTimeAtOnceAndTheScheduleGoesOn) {
  loadRound();
  frames(2);
  round().OnPauseClick();
  frames(10);
  round().OnresumeClick();
  EXPECT_FALSE(round().pausebool);
  EXPECT_EQ(world.time().timeScale, 1);
  EXPECT_FALSE(entity("HUD/pausedialog").activeSelf());
  const std::size_t before = world.entities().size();
  frames(1);  // 1.0 s of clock: the first group
  EXPECT_FLOAT_EQ(round().zombiespawncurrentvalue, 1.0f);
  EXPECT_EQ(world.entities().size(), before + 3);
}

// An empty cvalue means the handler must leave that key unwritten, not that it stores zero.
struct ExitCase {
  const char* name;
  void (Gameplay::*handler)();
  const char* target;
  std::optional<int> cvalue;
};

class RoundExit : public RoundTest, public ::testing::WithParamInterface<ExitCase> {};

// The round is paused first so that the handlers have a stopped clock to restart. Otherwise a time
// scale of 1 afterwards would prove nothing.
TEST_P(RoundExit, RestoresTimeShowsLoadingAndLoadsItsScene) {
  loadRound();
  frames(2);
  round().OnPauseClick();
  frames(2);
  ASSERT_EQ(world.time().timeScale, 0);
  (round().*GetParam().handler)();
  EXPECT_EQ(world.time().timeScale, 1);
  EXPECT_TRUE(entity("HUD/loading").activeSelf());
  if (GetParam().cvalue) {
    EXPECT_EQ(world.settings().getInt("cvalue", -1), *GetParam().cvalue);
  } else {
    EXPECT_FALSE(world.settings().has("cvalue"));
  }
  // The load is carried out at the end of this frame. Where it fails, the pause flag is still set,
  // so the controller has frozen time again.
  frames(1);
  const bool missing = std::string(GetParam().target) == "levelselection";
  // The next scene never starts frozen; without one the round goes on, still paused.
  EXPECT_EQ(world.time().timeScale, missing ? 0 : 1);
  EXPECT_EQ(world.sceneName(), missing ? "Gameplay" : GetParam().target);
  EXPECT_EQ(logged("scene \"levelselection\" not found; the current scene goes on"), missing);
  EXPECT_FALSE(world.settings().has("highestsurvuvaltime")) << "only a failed round saves";
  EXPECT_FALSE(world.settings().has("highestkilledzombies"));
}

INSTANTIATE_TEST_SUITE_P(
    Exits, RoundExit,
    ::testing::Values(ExitCase{"Next", &Gameplay::OnNextClick, "levelselection", 1},
                      ExitCase{"Restart", &Gameplay::OnRestartClick, "Gameplay", std::nullopt},
                      ExitCase{"Home", &Gameplay::OnHomeClick, "mainmenu", std::nullopt}),
    [](const ::testing::TestParamInfo<ExitCase>& param) { return std::string(param.param.name); });

TEST_F(RoundTest, RestartedRoundStartsFromScratch) {
  loadRound();
  // Two seconds take the clock past the first group, so both the clock and the next spawn time
  // have moved and a real reset can be told from untouched values.
  frames(8);
  round().killvalue = 4;
  round().OnRestartClick();
  // The load closes this frame and the new round hasn't run one yet, which is why its clock is
  // exactly 0.
  frames(1);
  EXPECT_EQ(round().killvalue, 0);
  EXPECT_EQ(round().zombiespawncurrentvalue, 0);
  EXPECT_EQ(round().zombiespawnnextvalue, 1.0f);
  EXPECT_FALSE(round().pausebool);
}

// ---- records ---------------------------------------------------------------------------------

struct RecordCase {
  const char* name;
  // An empty stored value means the key was never written, as on a first run, and is different
  // from a stored zero.
  std::optional<float> storedTime;
  std::optional<int> storedKills;
  float roundTime;
  int roundKills;
  std::optional<float> timeAfter;  // nothing: the key stays absent
  std::optional<int> killsAfter;
  const char* timeLine;  // nullptr: no such line
  const char* killLine;
};

class Records : public RoundTest, public ::testing::WithParamInterface<RecordCase> {};

// Time and kills are compared separately, so one round can improve either alone. A missing record
// counts as zero: 7.125 s beats it and is stored, while a round of 0 s and 0 kills writes nothing.
TEST_P(Records, AreReplacedOnlyWhenStrictlyBeaten) {
  const RecordCase& c = GetParam();
  if (c.storedTime) world.settings().setFloat("highestsurvuvaltime", *c.storedTime);
  if (c.storedKills) world.settings().setInt("highestkilledzombies", *c.storedKills);
  loadRound();
  round().zombiespawncurrentvalue = c.roundTime;
  round().killvalue = c.roundKills;
  // Loading the round may log lines of its own, and the comparison below is exact.
  dt::log::clear();
  round().saverecord();

  if (c.timeAfter) {
    EXPECT_EQ(world.settings().getFloat("highestsurvuvaltime", -1), *c.timeAfter);
  } else {
    EXPECT_FALSE(world.settings().has("highestsurvuvaltime"));
  }
  if (c.killsAfter) {
    EXPECT_EQ(world.settings().getInt("highestkilledzombies", -1), *c.killsAfter);
  } else {
    EXPECT_FALSE(world.settings().has("highestkilledzombies"));
  }
  std::vector<std::string> expected;
  if (c.timeLine) expected.push_back(c.timeLine);
  if (c.killLine) expected.push_back(c.killLine);
  std::vector<std::string> got;
  for (const auto& line : dt::log::lines()) got.push_back(line.text);
  // Comparing whole lists also fixes the order, time before kills, and rules out any further line.
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Records,
    ::testing::Values(
        RecordCase{"BetterTimeFewerKills", 80.0f, 15, 95.6f, 12, 95.6f, 15,
                   "functioncalled survival time95.6", nullptr},
        RecordCase{"MoreKillsShorterTime", 120.0f, 3, 30.25f, 9, 120.0f, 9, nullptr,
                   "functioncalled kill value 9"},
        RecordCase{"BothBeaten", 10.0f, 1, 62.5f, 2, 62.5f, 2, "functioncalled survival time62.5",
                   "functioncalled kill value 2"},
        RecordCase{"EqualValuesLeaveTheStore", 42.5f, 6, 42.5f, 6, 42.5f, 6, nullptr, nullptr},
        RecordCase{"FreshInstallFirstRound", std::nullopt, std::nullopt, 7.125f, 1, 7.125f, 1,
                   "functioncalled survival time7.125", "functioncalled kill value 1"},
        RecordCase{"FreshInstallEmptyRound", std::nullopt, std::nullopt, 0.0f, 0, std::nullopt,
                   std::nullopt, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<RecordCase>& param) {
      return std::string(param.param.name);
    });

// Exact equality is intended: the time must pass through the store as a float, and saving whole
// seconds would return 61.
TEST_F(RoundTest, StoredTimeKeepsItsFractionalSeconds) {
  loadRound();
  round().zombiespawncurrentvalue = 61.37f;
  round().saverecord();
  EXPECT_EQ(world.settings().getFloat("highestsurvuvaltime", 0), 61.37f);
}

}  // namespace
}  // namespace round_test
