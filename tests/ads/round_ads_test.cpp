// The ads in the shipped round: the banner at the top, a fresh interstitial at its start and one
// shown at each exit, and the revive paid by a rewarded video.
#include "ads_scene.h"
#include "platform/kit/player_status.h"
#include "round/gameplay.h"

namespace ads_test {
namespace {

using dt::AdPosition;
using dt::FullScreenAd;
using dt::ShowResult;

class RoundAdsTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // The menu stands in for the shipped one: the ad entity and nothing else. The round is the
    // shipped scene.
    scenes.write("mainmenu", sceneOf({kAdEntity}));
    world.settings().setInt("privacyvalue", 1);
  }
  void enterRound() {
    load("mainmenu");
    frames(1);
    load("Gameplay");
    frames(1);
    // Nothing in the way: the view at the sky, no zombies.
    round().zombiespawnnextvalue = 1e9f;
  }
  Gameplay& round() const { return *entity("Gameplay").get<Gameplay>(); }
  dt::PlayerStatus& player() const { return *entity("Player").get<dt::PlayerStatus>(); }
};

TEST_F(RoundAdsTest, TheRoundHasTheBannerAtTheTopAndAFreshInterstitial) {
  load("mainmenu");
  frames(1);
  const auto menus = display().interstitial;
  load("Gameplay");
  frames(1);
  EXPECT_EQ(bannerAt(), AdPosition::Top);
  EXPECT_NE(display().interstitial, menus) << "the round asked for its own";
  EXPECT_TRUE(display().interstitial->isLoaded());
}

class RoundExitTest : public RoundAdsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoundExitTest, EachExitShowsTheInterstitialAndLeavesAtOnce) {
  enterRound();
  const std::string exit = GetParam();
  if (exit == "Home") round().OnHomeClick();
  if (exit == "Restart") round().OnRestartClick();
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::Interstitial);
  frames(1);
  EXPECT_EQ(world.sceneName(), exit == "Home" ? "mainmenu" : "Gameplay");
  frames(1);
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::Interstitial) << "up until closed";
  int panels = 0;
  for (dt::Entity* e : world.entities()) panels += e->name() == "AdInterstitial" ? 1 : 0;
  EXPECT_EQ(panels, 1) << "drawn over the scene it left for";
  EXPECT_EQ(bannerAt(), exit == "Home" ? AdPosition::BottomLeft : AdPosition::Top);
  EXPECT_EQ(screen().tally().interstitialsShown, 1);
}

INSTANTIATE_TEST_SUITE_P(Exits, RoundExitTest, ::testing::Values("Home", "Restart"));

TEST_F(RoundAdsTest, WithoutTheAdEntityTheRoundPlaysAndLeavesWithoutAds) {
  load("Gameplay");
  frames(1);
  round().OnHomeClick();
  frames(1);
  EXPECT_EQ(world.sceneName(), "mainmenu");
  EXPECT_EQ(screen().tally().interstitialsShown, 0);
}

struct ReviveCase {
  const char* name;
  bool primaryFilled;
  ShowResult result;
  bool revivedAtOnce;
  bool revived;
};

class ReviveVideoTest : public RoundAdsTest, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(ReviveVideoTest, TheReviveOffersButtonPaysTheReviveOnlyForAWatchedVideo) {
  const ReviveCase& c = GetParam();
  ads().settings().videoFilled = c.primaryFilled;
  ads().settings().videoResult = c.result;
  enterRound();
  player().applyDamage(90);
  frames(1);
  ASSERT_EQ(world.time().timeScale, 0);
  ASSERT_TRUE(entity("HUD/videoimg").activeSelf());

  entity("HUD/videoimg/showrewardedad").get<dt::UIButton>()->click();
  EXPECT_EQ(reward().watchbuttonvalue, 2);
  EXPECT_EQ(world.time().timeScale, c.revivedAtOnce ? 1 : 0);
  frames(8);  // two seconds of video, at time scale 0
  EXPECT_EQ(world.time().timeScale, c.revivedAtOnce ? 1 : 0);
  frames(8);
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::None);
  EXPECT_EQ(world.time().timeScale, c.revived ? 1 : 0);
  EXPECT_EQ(player().hitPoints, c.revived ? 80 : 10);
  EXPECT_EQ(entity("HUD/videoimg").activeSelf(), !c.revived);
}

INSTANTIATE_TEST_SUITE_P(
    Revive, ReviveVideoTest,
    ::testing::Values(ReviveCase{"Watched", true, ShowResult::Finished, false, true},
                      ReviveCase{"Skipped", true, ShowResult::Skipped, false, false},
                      ReviveCase{"Failed", true, ShowResult::Failed, false, false},
                      ReviveCase{"FallbackRevivesAsItStarts", false, ShowResult::Finished, true,
                                 true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace ads_test
