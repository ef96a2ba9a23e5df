// The ads in the shipped round: the banner at the top, a fresh interstitial at its start and one
// shown at each exit, and the revive paid by a rewarded video.
#include <optional>
#include <set>
#include <string>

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

struct ScreenCase {
  const char* name;
  dt::Vec2 size;
};

class RoundBannerLayoutTest : public RoundAdsTest,
                              public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(RoundBannerLayoutTest, TheTopBannerCoversNoWidgetOfTheRound) {
  const dt::Vec2 screenSize = GetParam().size;
  enterRound();
  frames(1);
  ASSERT_EQ(bannerAt(), AdPosition::Top);
  const dt::Entity* banner = world.find("AdBanner");
  ASSERT_NE(banner, nullptr) << "the banner's surface is drawn";
  const std::optional<dt::ScreenRect> strip = dt::uiScreenRect(*banner, screenSize);
  ASSERT_TRUE(strip.has_value());
  const float scale = dt::uiScale(screenSize);
  EXPECT_FLOAT_EQ(strip->min.y, 0) << "along the top edge";
  EXPECT_FLOAT_EQ(strip->size.x, 320 * scale);
  EXPECT_FLOAT_EQ(strip->size.y, 50 * scale);

  // Every widget the round can show, the dialogs and templates that are still hidden included;
  // only the fade and the loading screen, which cover the whole screen by design, are left out.
  std::set<std::string> checked;
  for (const char* root : {"HUD", "TouchInput"}) {
    const dt::Entity& top = entity(root);
    for (dt::Entity* e : world.entities()) {
      if (!e->isDescendantOf(top)) continue;
      const std::optional<dt::ScreenRect> r = dt::uiScreenRect(*e, screenSize);
      if (!r) continue;
      const bool wholeScreen = r->min.x <= 0 && r->min.y <= 0 && r->max().x >= screenSize.x &&
                               r->max().y >= screenSize.y;
      if (wholeScreen) continue;
      checked.insert(e->path());
      const bool overlaps = r->min.x < strip->max().x && r->max().x > strip->min.x &&
                            r->min.y < strip->max().y && r->max().y > strip->min.y;
      EXPECT_FALSE(overlaps) << e->path() << " spans x " << r->min.x << " to " << r->max().x
                             << ", y " << r->min.y << " to " << r->max().y << "; the banner x "
                             << strip->min.x << " to " << strip->max().x << ", y 0 to "
                             << strip->max().y;
    }
  }
  for (const char* path : {"HUD/timer", "HUD/health", "HUD/healthtextvalue", "HUD/killsicon",
                           "HUD/OnPauseClick", "HUD/ammodisplay", "HUD/pausedialog"}) {
    EXPECT_TRUE(checked.count(path)) << path << " was not looked at";
  }
}

// The top corners hold the readouts; they must clear the banner down to a 4:3 tablet.
INSTANTIATE_TEST_SUITE_P(Screens, RoundBannerLayoutTest,
                         ::testing::Values(ScreenCase{"Reference1280x720", {1280, 720}},
                                           ScreenCase{"Small640x360", {640, 360}},
                                           ScreenCase{"FullHd1920x1080", {1920, 1080}},
                                           ScreenCase{"Wide1280x800", {1280, 800}},
                                           ScreenCase{"FourThirds1024x768", {1024, 768}},
                                           ScreenCase{"FourThirds2048x1536", {2048, 1536}},
                                           ScreenCase{"Phone2400x1080", {2400, 1080}},
                                           ScreenCase{"UltraWide2560x1080", {2560, 1080}}),
                         [](const auto& param) { return std::string(param.param.name); });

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
  // The scene it left for is held under the ad: it places the banner once the ad is closed.
  ads().closeInterstitial();
  frames(1);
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
