/*
 * Plays whole rounds in-process through autoplay() and feeds the script each one records back
 * through the scenario runner, expecting the same outcome. The fixture holds the options, a data
 * folder and the recording stream, and what one call sets stays set for the next. A test that
 * plays twice therefore needs a fresh data folder, and a cleared or separate stream, or the second
 * round would start from the first one's coins and append to its script. The summary test at the
 * end needs no round: it formats results filled in by hand.
 */
#include "driver/autopilot/autoplay.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "driver/scenario/executor.h"
#include "driver/scenario/script_error.h"
#include "driver/scenario/temporary_folder.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "shared/gun_slots.h"

namespace dt::autopilot {
namespace {

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setEcho(false); }
  void TearDown() override { log::setEcho(true); }

  /// A round of the shipped scene with a fixed seed and frame time, recorded.
  AutoplayResult playRecorded(double seconds, std::uint64_t seed) {
    // These settings stay in the fixture afterwards, so a later direct call to autoplay(options)
    // repeats the seed and time limit unless the test changes them.
    options.seed = seed;
    options.maxSeconds = seconds;
    options.dataFolder = data.path();
    options.record = &recording;
    return autoplay(options);
  }

  // Returns the runner's code: 0 when all checks in the script hold, 1 when one fails. The output
  // is put aside so that a failing expectation can print it.
  static int replay(const std::string& script) {
    std::ostringstream out;
    const int code = scenario::runScript(script, {}, out);
    lastReplayOutput() = out.str();
    return code;
  }
  // The text lives in a function-local static, so the static replay() can reach it without a
  // fixture object. It holds the latest replay only.
  static std::string& lastReplayOutput() {
    static std::string text;
    return text;
  }

  scenario::TemporaryFolder data;
  AutoplayOptions options;
  std::ostringstream recording;
};

TEST_F(AutoplayTest, ARecordedRoundReplaysToTheSameKillsCoinsRecordsAndScene) {
  // A seed whose round the pilot lives through for the whole minute.
  const AutoplayResult played = playRecorded(60, 12);
  EXPECT_EQ(played.end, RoundEnd::TimeLimit);
  // A full minute at the default frame time of 1/60 s is 60 * 60 = 3600 frames.
  EXPECT_EQ(played.frames, 3600u);
  // The pilot plays for real: the round's auto-fire kills what it turns the view onto.
  EXPECT_GT(played.round.kills, 0);
  EXPECT_GT(played.round.coinsEarned, 0);
  EXPECT_EQ(played.round.balance, played.round.coinsEarned);  // a fresh store

  const std::string script = recording.str();
  // The closing checks are the outcome just played...
  EXPECT_NE(script.find("Gameplay.killvalue == " + std::to_string(played.round.kills) + "\n"),
            std::string::npos);
  EXPECT_NE(script.find("Gameplay.goldthislevel == " + std::to_string(played.round.coinsEarned)),
            std::string::npos);
  EXPECT_NE(script.find("expect store coinsvalue == " + std::to_string(played.round.balance)),
            std::string::npos);
  EXPECT_NE(script.find("expect store highestsurvuvaltime absent"), std::string::npos);
  EXPECT_NE(script.find("expect scene Gameplay"), std::string::npos);
  // ...and the replay, in a store of its own, comes out the same.
  EXPECT_EQ(replay(script), 0) << lastReplayOutput();
}

TEST_F(AutoplayTest, AReplayFailsWhenItComesOutOtherwise) {
  const AutoplayResult played = playRecorded(30, 4);
  // A round without kills would make the second half empty: taking the pilot's input away could
  // not change the count.
  ASSERT_GT(played.round.kills, 0);
  const std::string script = recording.str();

  // A claimed kill more than was made.
  const std::string kills = "Gameplay.killvalue == " + std::to_string(played.round.kills);
  std::string wrong = script;
  // If the kills line were absent, find would give npos and replace would throw, so the altered
  // script cannot silently equal the original.
  wrong.replace(wrong.find(kills), kills.size(),
                "Gameplay.killvalue == " + std::to_string(played.round.kills + 1));
  EXPECT_EQ(replay(wrong), 1);
  EXPECT_NE(lastReplayOutput().find("killvalue"), std::string::npos);

  // The round without the pilot's hands on the controls: nothing turns the view, nothing dies.
  const std::string withoutPilot =
      std::regex_replace(script, std::regex("set Player InputState[^\n]*\n"), "");
  // The expression removes each line that sets the player's input, up to and including its line
  // end. The closing checks stay and still claim the kills, which the unsteered round does not
  // reach.
  EXPECT_EQ(replay(withoutPilot), 1);
}

TEST_F(AutoplayTest, TheSameSeedPlaysTheSameRound) {
  const AutoplayResult first = playRecorded(20, 9);
  const std::string firstScript = recording.str();
  scenario::TemporaryFolder otherData;
  std::ostringstream again;
  // The first round has left its coins in the fixture's folder. Starting there again would change
  // the opening store lines of the script, so the repeat gets an empty folder.
  options.dataFolder = otherData.path();
  options.record = &again;
  const AutoplayResult second = autoplay(options);
  EXPECT_EQ(second.round.kills, first.round.kills);
  EXPECT_EQ(second.round.survivalTime, first.round.survivalTime);
  // Comparing the whole text is stricter than comparing results, since each recorded input has to
  // match as well.
  EXPECT_EQ(again.str(), firstScript);
}

TEST_F(AutoplayTest, TheRoundStartsFromTheStoredProgressAndTheReplayFromTheSame) {
  {
    // The inner block ends the store's life before the round opens the same folder, so the values
    // are handed over and two stores are never open on it at once.
    std::unique_ptr<SettingsStore> store = openSettingsStore(data.path());
    store->setInt("coinsvalue", 500);
    store->setFloat("highestsurvuvaltime", 95.6f);
    store->setInt("highestkilledzombies", 40);
  }
  const AutoplayResult played = playRecorded(10, 2);
  EXPECT_EQ(played.round.balance, 500 + played.round.coinsEarned);
  ASSERT_TRUE(played.round.bestTime.has_value());
  EXPECT_FLOAT_EQ(*played.round.bestTime, 95.6f);
  EXPECT_EQ(played.round.bestKills, 40);
  const std::string script = recording.str();
  // 95.6 has no exact float form. The nearest one is about 95.5999985, so the script's digits
  // begin with 95.59 and keep the stored value instead of a rounded one.
  EXPECT_NE(script.find("store set highestsurvuvaltime float 95.59"), std::string::npos);
  EXPECT_EQ(replay(script), 0) << lastReplayOutput();
}

TEST_F(AutoplayTest, TheChosenGunIsBoughtAndEquippedBeforeTheRoundAndTheReplayStartsWithIt) {
  const std::string weapons = "Player/LookPivot/MainCamera/Weapons";
  // The loop follows kGunNames, so a gun added there is covered without changing this test. The
  // weapon entities in the scene must bear the same names, as the path checked below is built from
  // them.
  for (int gun = 0; gun < static_cast<int>(kGunNames.size()); ++gun) {
    const std::string name(kGunNames[static_cast<std::size_t>(gun)]);
    recording.str("");
    // A new folder for each gun keeps the purchases of earlier passes out of this one's script.
    scenario::TemporaryFolder fresh;
    options.gun = gun;
    options.seed = 3;
    options.maxSeconds = 1;
    options.dataFolder = fresh.path();
    options.record = &recording;
    autoplay(options);
    const std::string script = recording.str();
    EXPECT_NE(script.find("store set gunvalue int " + std::to_string(gun) + "\n"),
              std::string::npos)
        << name;
    // The equipped gun counts from 0 while the ownership keys count from 1: gun 0 is stored as
    // gunvalue 0 and owned under gun1.
    EXPECT_NE(script.find("store set gun" + std::to_string(gun + 1) + " int 1\n"),
              std::string::npos)
        << name;
    // The replay holds the round in that gun's hands: the weapon of its name.
    EXPECT_EQ(replay(script + "expect field " + weapons +
                     " WeaponInventory.currentWeapon == " + weapons + "/" + name + "\n"),
              0)
        << name << ": " << lastReplayOutput();
  }
}

TEST_F(AutoplayTest, ThePilotTakesTheReviveOffersItIsAllowedByPressingTheOffersButton) {
  options.revives = 0;
  const AutoplayResult unrevived = playRecorded(600, 1);
  // The rest depends on this seed failing within 600 s. If the round ran to the time limit, no
  // revive would be offered and the comparison would mean nothing.
  ASSERT_EQ(unrevived.end, RoundEnd::Failed) << "the seed must bring the revive offer";
  EXPECT_EQ(unrevived.revived, 0);

  // The stream still holds the first round's script. Without clearing it the replay would run both
  // rounds.
  recording.str("");
  scenario::TemporaryFolder fresh;
  options.dataFolder = fresh.path();
  options.revives = 1;
  const AutoplayResult revived = autoplay(options);
  EXPECT_EQ(revived.revived, 1);
  // Seed and time limit are the same in both rounds and only the allowed revives differ, so the
  // longer survival comes from the revive.
  EXPECT_GT(revived.round.survivalTime, unrevived.round.survivalTime);
  // One press of the offer's button, a line of the replay, which comes out the same.
  const std::string script = recording.str();
  const std::string press = "click HUD/videoimg/showrewardedad\n";
  ASSERT_NE(script.find(press), std::string::npos);
  // The first and the last place where the line occurs are the same, which proves that it occurs
  // exactly once.
  EXPECT_EQ(script.find(press), script.rfind(press));
  EXPECT_EQ(replay(script), 0) << lastReplayOutput();
}

TEST_F(AutoplayTest, ASceneThatCannotBeLoadedIsRefused) {
  options.scene = "nosuchscene";
  options.dataFolder = data.path();
  // An unknown scene name must surface as an exception and not as a result with an empty round.
  EXPECT_THROW(autoplay(options), scenario::ScriptError);
}

TEST(Summary, SaysHowTheRoundEndedAndShowsTimesAsTheRoundDoes) {
  AutoplayOptions o;
  o.seed = 42;
  o.maxSeconds = 600;
  AutoplayResult r;
  r.end = RoundEnd::Failed;
  r.frames = 5658;
  // Matches the frame count: 5658 frames at 1/60 s make 94.3 s. The survival time is a separate
  // value, so the two lines of the summary may differ.
  r.seconds = 94.3;
  r.round.survivalTime = 94.5f;  // shown as 94: ties go to the even neighbour
  r.round.kills = 12;
  r.round.coinsEarned = 180;
  r.round.balance = 420;
  r.round.bestTime = 94.5f;
  r.round.bestKills = 12;
  EXPECT_EQ(summary(r, o),
            "seed: 42\n"
            "ended: the round failed (the round-failed dialog is up)\n"
            "played: 94.3 s in 5658 frames of 0.0166667 s\n"
            "survival time: 94 s\n"
            "kills: 12\n"
            "coins earned: 180\n"
            "balance: 420\n"
            "best time: 94 s\n"
            "most kills: 12\n");

  r.end = RoundEnd::TimeLimit;
  // An empty optional stands for a record that was never stored, which the summary must say in
  // words and not show as 0.
  r.round.bestTime.reset();
  r.round.bestKills.reset();
  const std::string timeUp = summary(r, o);
  EXPECT_NE(timeUp.find("ended: time limit of 600 s reached; the round had not failed\n"),
            std::string::npos);
  EXPECT_NE(timeUp.find("best time: none stored\nmost kills: none stored\n"), std::string::npos);

  r.end = RoundEnd::SceneChanged;
  r.round.scene = "Gameplay";
  // The same result reads differently depending on whether the next scene is the round's own: an
  // equal name is reported as a reload, another name as a change to that scene.
  r.nextScene = "Gameplay";
  EXPECT_NE(summary(r, o).find("ended: the round's scene was loaded again\n"), std::string::npos);
  r.nextScene = "mainmenu";
  EXPECT_NE(summary(r, o).find("ended: the scene changed to mainmenu\n"), std::string::npos);
}

}  // namespace
}  // namespace dt::autopilot
