// The secondary network: loads find ads by the fill of the moment, banners appear once loaded
// and end for good when destroyed, interstitials show once, the rewarded video is used up.
#include "adnet_world.h"

namespace adnet_test {
namespace {

using dt::AdPosition;
using dt::FullScreenAd;

class DisplayNetworkTest : public AdNetTest {
 protected:
  dt::DisplayAdNetwork& net() { return ads->display(); }
};

struct FillCase {
  bool filled;
  bool loaded;
};

class DisplayFillTest : public DisplayNetworkTest,
                        public ::testing::WithParamInterface<FillCase> {};

// One setting governs three kinds of ad, so each is loaded under it and held to the same expected
// value. The banner has to reach the screen by its load alone, with no show() call.
TEST_P(DisplayFillTest, EveryKindOfAdLoadsOnlyWhenTheNetworkHasFill) {
  settings().displayFilled = GetParam().filled;
  auto banner = net().createBanner("b", dt::kStandardBanner, AdPosition::BottomRight);
  auto interstitial = net().createInterstitial("i");
  banner->loadAd(net().defaultRequest());
  interstitial->loadAd(net().defaultRequest());
  net().rewardedVideo().loadAd(net().defaultRequest(), "r");

  EXPECT_EQ(banner->isLoaded(), GetParam().loaded);
  EXPECT_EQ(interstitial->isLoaded(), GetParam().loaded);
  EXPECT_EQ(net().rewardedVideo().isLoaded(), GetParam().loaded);
  EXPECT_EQ(screen().shownBanner() != nullptr, GetParam().loaded);
  // Called in both rows: in the row without fill nothing loaded, so show() has to leave the full
  // screen as it was.
  interstitial->show();
  EXPECT_EQ(screen().fullScreen() == FullScreenAd::Interstitial, GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(Fill, DisplayFillTest,
                         ::testing::Values(FillCase{true, true}, FillCase{false, false}));

// Fill is looked at when loadAd() is called and the outcome is kept. Turning the setting on later
// changes nothing until the same object is loaded again, so a caller has to retry its load.
TEST_F(DisplayNetworkTest, FillLaterDoesNotLoadWhatWasLoadedWithoutIt) {
  settings().displayFilled = false;
  auto interstitial = net().createInterstitial("i");
  interstitial->loadAd(net().defaultRequest());
  settings().displayFilled = true;
  EXPECT_FALSE(interstitial->isLoaded());
  interstitial->loadAd(net().defaultRequest());
  EXPECT_TRUE(interstitial->isLoaded());
}

// Walks one banner through load, hide, move and show. The move happens while it is hidden, so the
// new anchor has to be remembered until show().
TEST_F(DisplayNetworkTest, ABannerIsOnTheScreenWhileLoadedAndNotHiddenAndMovesWhereItIsSent) {
  auto banner = net().createBanner("b", dt::kStandardBanner, AdPosition::BottomRight);
  EXPECT_EQ(screen().shownBanner(), nullptr) << "not before its load";
  banner->loadAd(net().defaultRequest());
  ASSERT_EQ(screen().shownBanner(), banner.get());
  EXPECT_EQ(banner->size(), (dt::AdSize{320, 50}));
  EXPECT_EQ(banner->position(), AdPosition::BottomRight);

  banner->hide();
  EXPECT_EQ(screen().shownBanner(), nullptr);
  banner->setPosition(AdPosition::Top);
  banner->show();
  ASSERT_EQ(screen().shownBanner(), banner.get());
  EXPECT_EQ(banner->position(), AdPosition::Top);
  EXPECT_EQ(screen().tally().bannersMade, 1);
}

// destroy() is final even though the caller still holds the object, so late calls must leave its
// state alone.
TEST_F(DisplayNetworkTest, ADestroyedBannerIgnoresEveryLaterCall) {
  auto banner = net().createBanner("b", dt::kStandardBanner, AdPosition::BottomLeft);
  banner->loadAd(net().defaultRequest());
  banner->destroy();
  EXPECT_EQ(screen().shownBanner(), nullptr);
  banner->show();
  banner->setPosition(AdPosition::Top);
  banner->loadAd(net().defaultRequest());
  EXPECT_TRUE(banner->isDestroyed());
  EXPECT_FALSE(banner->isVisible());
  // The anchor given at creation, since the move to Top came after destroy() and was dropped.
  EXPECT_EQ(banner->position(), AdPosition::BottomLeft);
  EXPECT_EQ(screen().shownBanner(), nullptr);
}

TEST_F(DisplayNetworkTest, ABannerNoLongerHeldByAnyoneLeavesTheScreen) {
  auto banner = net().createBanner("b", dt::kStandardBanner, AdPosition::BottomLeft);
  banner->loadAd(net().defaultRequest());
  ASSERT_NE(screen().shownBanner(), nullptr);
  // Drops the only owning pointer. The screen must not keep the banner alive or go on pointing at
  // it, so it leaves at once, without a frame step.
  banner.reset();
  EXPECT_EQ(screen().shownBanner(), nullptr);
}

TEST_F(DisplayNetworkTest, AnInterstitialShowsOnceUntilClosedAndNeverOverAnotherFullScreenAd) {
  auto first = net().createInterstitial("i");
  auto second = net().createInterstitial("i");
  first->loadAd(net().defaultRequest());
  second->loadAd(net().defaultRequest());

  first->show();
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::Interstitial);
  EXPECT_TRUE(first->wasShown());
  // Refused because the first is still up. The refusal does not use the second one up: it keeps
  // its load and can show once the screen is free.
  second->show();
  EXPECT_FALSE(second->wasShown()) << "one full-screen ad at a time";
  EXPECT_EQ(screen().tally().interstitialsShown, 1);

  EXPECT_TRUE(screen().closeInterstitial());
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::None);
  EXPECT_FALSE(screen().closeInterstitial());
  first->show();
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::None) << "an interstitial shows once";
  second->show();
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::Interstitial);
  EXPECT_EQ(screen().tally().interstitialsShown, 2);
}

TEST_F(DisplayNetworkTest, AnInterstitialDroppedWhileUpStaysUpUntilClosed) {
  auto interstitial = net().createInterstitial("i");
  interstitial->loadAd(net().defaultRequest());
  interstitial->show();
  // The caller's pointer goes while the ad is up. Unlike a banner, a shown interstitial does not
  // depend on it, and the frame steps that follow must not take it down.
  interstitial.reset();
  frames(2);
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::Interstitial);
  EXPECT_TRUE(screen().closeInterstitial());
}

TEST_F(DisplayNetworkTest, TheRewardedVideoIsOneInstanceUsedUpByEachShow) {
  dt::RewardedVideo& video = net().rewardedVideo();
  EXPECT_EQ(&video, &net().rewardedVideo());
  EXPECT_FALSE(video.show()) << "nothing loaded yet";
  video.loadAd(net().defaultRequest(), "r");
  EXPECT_TRUE(video.show());
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::SecondaryVideo);
  EXPECT_FALSE(video.isLoaded());
  EXPECT_EQ(screen().tally().secondaryVideosShown, 1);
}

// Two ways for show() to return false are told apart here. A busy screen leaves the load in place
// for another try, while a failed playback consumes it, so a new loadAd() is needed.
TEST_F(DisplayNetworkTest, ARewardedVideoThatCannotPlayReportsItAndOnlyAFailureUsesTheLoadUp) {
  dt::RewardedVideo& video = net().rewardedVideo();
  video.loadAd(net().defaultRequest(), "r");
  auto interstitial = net().createInterstitial("i");
  interstitial->loadAd(net().defaultRequest());
  interstitial->show();
  EXPECT_FALSE(video.show()) << "an interstitial is up";
  EXPECT_TRUE(video.isLoaded()) << "kept for later";
  screen().closeInterstitial();

  // Set after the load, so the result is read when the video is shown and not when it is loaded.
  settings().videoResult = dt::ShowResult::Failed;
  EXPECT_FALSE(video.show());
  EXPECT_FALSE(video.isLoaded());
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::None);
  EXPECT_EQ(screen().tally().secondaryVideosShown, 0);
}

TEST_F(DisplayNetworkTest, InitialisationIsRecordedButNotNeededToLoad) {
  EXPECT_FALSE(net().isInitialized());
  auto banner = net().createBanner("b", dt::kStandardBanner, AdPosition::Top);
  banner->loadAd(net().defaultRequest());
  EXPECT_TRUE(banner->isLoaded());
  net().initialize("app-1");
  EXPECT_TRUE(net().isInitialized());
  EXPECT_EQ(sim().simulatedDisplay().appId(), "app-1");
  EXPECT_TRUE(net().defaultRequest().keywords.empty());
}

}  // namespace
}  // namespace adnet_test
