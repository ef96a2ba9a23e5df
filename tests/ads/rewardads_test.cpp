// Rewarded videos and what they pay: the primary network first and its result, the secondary
// network's video as the fallback that pays as it starts, the coin reward from the stored
// balance, plain videos, and results that come back after their screen has gone.
#include "ads_scene.h"
#include "platform/registry.h"

namespace ads_test {
namespace {

using dt::FullScreenAd;
using dt::ShowResult;

// logged compares whole lines, so these texts must match the component's messages character for
// character.
constexpr const char* kCompleted = "Video completed - Offer a reward to the player";
constexpr const char* kSkipped = "Video was skipped - Do NOT reward the player";

// "shop" holds the reward component and its text, while "elsewhere" has neither, so loading it
// takes the component away. The stored balance of 250 makes a payment of 100 easy to tell from a
// missing key, which storedCoins reads as -1.
class RewardAdsTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    scenes.write("shop", sceneOf({kRewardEntities}));
    scenes.write("elsewhere", sceneOf({R"({"name": "screen"})"}));
    world.settings().setInt("coinsvalue", 250);
  }
  // The frame runs the component's start-up, which initialises the networks and loads the fallback
  // video. Settings that start-up depends on must be in place before this call.
  void openShop() {
    load("shop");
    frames(1);
  }
  /// Plays whatever video is on the screen to its end.
  void playOut() { frames(20); }
};

// One row of the payment table. paidAtOnce and paidAfter are both totals above the opening 250,
// not amounts to add up: a fallback row with 100 and 100 ends at 350, not 450.
struct PayCase {
  const char* name;
  bool primaryFilled;
  bool secondaryFilled;
  ShowResult result;
  int reward;
  int paidAtOnce;  ///< coins added by the request itself
  int paidAfter;   ///< coins added once the video is over
  // What is on the screen straight after the request; None also covers a video that was asked for
  // but failed to play.
  FullScreenAd video;
  bool completedLine;
  bool skippedLine;
};

class RewardPayTest : public RewardAdsTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(RewardPayTest, EachNetworkPaysWhatItsRulesSay) {
  const PayCase& c = GetParam();
  ads().settings().videoFilled = c.primaryFilled;
  ads().settings().displayFilled = c.secondaryFilled;
  ads().settings().videoResult = c.result;
  openShop();
  // No row uses -1 as its reward, so finding it afterwards shows that the request left the value
  // alone.
  reward().watchbuttonvalue = -1;

  reward().showrewardedad(c.reward);
  EXPECT_EQ(screen().fullScreen(), c.video);
  EXPECT_EQ(storedCoins(), 250 + c.paidAtOnce);
  // A network that has a video counts as asked even if that video then fails to play, so the value
  // is set in the failed rows too.
  const bool asked = c.primaryFilled || c.secondaryFilled;
  EXPECT_EQ(reward().watchbuttonvalue, asked ? c.reward : -1);

  playOut();
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::None);
  EXPECT_EQ(storedCoins(), 250 + c.paidAfter);
  // The text is written only with a payment. Otherwise it stays empty and does not show the
  // opening 250.
  if (c.paidAfter > 0) {
    EXPECT_EQ(text("coinstext"), std::to_string(250 + c.paidAfter));
  } else {
    EXPECT_EQ(text("coinstext"), "");
  }
  EXPECT_EQ(logged(kCompleted), c.completedLine ? 1 : 0);
  EXPECT_EQ(logged(kSkipped), c.skippedLine ? 1 : 0);
  if (c.skippedLine) {
    EXPECT_EQ(dt::log::lines()[logIndex(kSkipped)].level, dt::log::Level::Warning);
  }
  if (c.completedLine) {
    EXPECT_EQ(dt::log::lines()[logIndex(kCompleted)].level, dt::log::Level::Info);
  }
}

// The first row stays at 250 until the video ends and then reaches 350. Reward 5 goes through the
// same finished result and logs the line, but adds nothing. In the fallback rows the 100 is added
// with the request, so a later skip cannot take it back.
INSTANTIATE_TEST_SUITE_P(
    Payments, RewardPayTest,
    ::testing::Values(PayCase{"PrimaryWatchedPaysCoins", true, true, ShowResult::Finished, 1, 0,
                              100, FullScreenAd::PrimaryVideo, true, false},
                      PayCase{"PrimarySkippedPaysNothing", true, true, ShowResult::Skipped, 1, 0, 0,
                              FullScreenAd::PrimaryVideo, false, true},
                      PayCase{"PrimaryFailedPaysNothingAndSaysNothing", true, true,
                              ShowResult::Failed, 1, 0, 0, FullScreenAd::None, false, false},
                      PayCase{"PrimaryWatchedForNoRewardStillSaysSo", true, true,
                              ShowResult::Finished, 0, 0, 0, FullScreenAd::PrimaryVideo, true,
                              false},
                      PayCase{"PrimaryWatchedForAnUnknownReward", true, true, ShowResult::Finished,
                              5, 0, 0, FullScreenAd::PrimaryVideo, true, false},
                      PayCase{"FallbackPaysAsItStarts", false, true, ShowResult::Finished, 1, 100,
                              100, FullScreenAd::SecondaryVideo, false, false},
                      PayCase{"FallbackSkippedKeepsItsPay", false, true, ShowResult::Skipped, 1,
                              100, 100, FullScreenAd::SecondaryVideo, false, false},
                      PayCase{"FallbackThatFailsToPlayPaysNothing", false, true, ShowResult::Failed,
                              1, 0, 0, FullScreenAd::None, false, false},
                      PayCase{"NoNetworkReadyDoesNothing", false, false, ShowResult::Finished, 1, 0,
                              0, FullScreenAd::None, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RewardAdsTest, StartUpInitialisesBothNetworksAndLoadsTheFallback) {
  openShop();
  EXPECT_TRUE(ads().video().isInitialized());
  EXPECT_EQ(ads().simulatedVideo().gameId(), "game-3");
  EXPECT_FALSE(ads().simulatedVideo().testMode());
  EXPECT_TRUE(ads().display().isInitialized());
  EXPECT_EQ(ads().simulatedDisplay().appId(), "app-3");
  // The component points at the display network's own rewarded video rather than holding one of
  // its own.
  EXPECT_EQ(reward().rewardbasedad, &ads().display().rewardedVideo());
  EXPECT_TRUE(reward().rewardbasedad->isLoaded());
  EXPECT_EQ(ads().simulatedDisplay().simulatedRewardedVideo().loads(), 1);
}

TEST_F(RewardAdsTest, WhereThePrimaryNetworkIsUnsupportedTheFallbackServes) {
  // Support has to be switched off before the shop opens, because start-up decides whether to
  // initialise the primary network.
  ads().settings().videoSupported = false;
  openShop();
  EXPECT_FALSE(ads().video().isInitialized());
  reward().showrewardedad(1);
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::SecondaryVideo);
  EXPECT_EQ(storedCoins(), 350);
}

TEST_F(RewardAdsTest, TheFallbackIsLoadedOncePerScreen) {
  // With the primary network empty, each request below has to turn to the fallback.
  ads().settings().videoFilled = false;
  openShop();
  reward().showrewardedad(1);
  playOut();
  EXPECT_EQ(storedCoins(), 350);
  reward().showrewardedad(1);
  playOut();
  EXPECT_EQ(storedCoins(), 350) << "nothing reloaded it";
  EXPECT_EQ(screen().tally().secondaryVideosShown, 1);

  // Leaving and coming back builds a new component, whose start-up loads another video, so the
  // balance goes from 350 to 450.
  load("elsewhere");
  openShop();
  reward().showrewardedad(1);
  EXPECT_EQ(storedCoins(), 450) << "a new screen loads a new one";
}

TEST_F(RewardAdsTest, TheCoinRewardGrowsTheStoredBalanceWhateverAScreensCopySays) {
  openShop();
  reward().showrewardedad(1);
  // The balance changes while the video plays. The reward must be added to what is stored when the
  // result arrives, 500 + 100 = 600; a balance remembered from the request would give 350.
  world.settings().setInt("coinsvalue", 500);  // a purchase meanwhile
  playOut();
  EXPECT_EQ(storedCoins(), 600);
  EXPECT_EQ(text("coinstext"), "600");
  world.settings().remove("coinsvalue");
  reward().givereward();
  EXPECT_EQ(storedCoins(), 100) << "a missing balance reads as 0";
}

TEST_F(RewardAdsTest, ThePrimaryResultArrivesInAFrameStepNeverDuringTheRequest) {
  // The video lasts exactly one frame step of 0.25 s, so the first frame after the request must
  // deliver the result.
  ads().settings().videoSeconds = 0.25f;
  openShop();
  reward().showrewardedad(1);
  EXPECT_EQ(storedCoins(), 250);
  frames(1);
  EXPECT_EQ(storedCoins(), 350);
}

TEST_F(RewardAdsTest, AResultThatComesBackAfterItsScreenHasGonePaysNothing) {
  openShop();
  reward().showrewardedad(1);
  // The load removes the component while its video is still running. The late result must neither
  // pay nor log, since its receiver is gone.
  load("elsewhere");
  playOut();
  EXPECT_EQ(storedCoins(), 250);
  EXPECT_EQ(logged(kCompleted), 0);
}

TEST_F(RewardAdsTest, APlainVideoPlaysWithoutAReward) {
  openShop();
  // 1 is the value that pays coins, so a plain video whose result reached the reward handler would
  // show up as 350.
  reward().watchbuttonvalue = 1;
  reward().showvideoad();
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::PrimaryVideo);
  playOut();
  EXPECT_EQ(storedCoins(), 250);
  EXPECT_EQ(logged(kCompleted), 0);

  // Only the primary network is emptied. showvideoad does not turn to the fallback, unlike
  // showrewardedad.
  ads().settings().videoFilled = false;
  reward().showvideoad();
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::None) << "its placement holds nothing";
}

TEST_F(RewardAdsTest, TheResultCanBeHandedInByNumber) {
  openShop();
  reward().watchbuttonvalue = 1;
  // The operation is looked up by name in the type's registry and called with a plain integer,
  // without the ShowResult type.
  const dt::OperationInfo* op = reward().type().operation("HandleShowResult");
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(op->takesInt);
  // With watchbuttonvalue at 1, result 2 pays like a finished video: 250 + 100 = 350. The three
  // calls after it add nothing, and 9 is reported in the log as no video result.
  op->call(reward(), 2);
  EXPECT_EQ(storedCoins(), 350);
  op->call(reward(), 1);
  op->call(reward(), 0);
  op->call(reward(), 9);
  EXPECT_EQ(storedCoins(), 350);
  EXPECT_EQ(logged(kSkipped), 1);
  EXPECT_EQ(logged("HandleShowResult: 9 is not a video result"), 1);
}

TEST_F(RewardAdsTest, TheNetworksObjectsCannotBeSetFromAScene) {
  // rewardbasedad is filled in by start-up code. A scene that gives it a value must fail to load,
  // not have the field ignored.
  scenes.write("bad", sceneOf({R"({"name": "rewardads", "components": [
      {"type": "rewardads", "fields": {"rewardbasedad": "rewarded video, loaded"}}]})"}));
  EXPECT_FALSE(world.loadSceneNow("bad"));
}

}  // namespace
}  // namespace ads_test
