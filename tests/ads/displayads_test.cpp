// The persistent banner and interstitial: start-up by the privacy counter, the banner's place per
// scene, one banner for the run, hiding and destroying it, interstitials replaced by each
// request, and the single ad entity across scene loads.
#include "ads_scene.h"

namespace ads_test {
namespace {

using dt::AdPosition;
using dt::FullScreenAd;

// Five small scenes stand in for shipped ones, and only mainmenu carries the ad entity. Whatever a
// test sees in the other four therefore comes from the entity that survived the load from the
// menu.
class DisplayAdsTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    const std::string plain = sceneOf({R"({"name": "screen"})"});
    scenes.write("mainmenu", sceneOf({kAdEntity, R"({"name": "menu"})"}));
    for (const char* name : {"gunselection", "Gameplay", "levelselection", "credits"}) {
      scenes.write(name, plain);
    }
  }
  /// Opens the menu with the privacy counter at `privacy` and runs its first frame.
  void openMenu(int privacy) {
    // The counter must be stored before the load, because the entity's start-up branches on it.
    // The frame that follows lets start-up and the per-frame banner rule run before a test looks.
    world.settings().setInt("privacyvalue", privacy);
    load("mainmenu");
    frames(1);
  }
};

TEST_F(DisplayAdsTest, BeforeThePrivacyNoticeStartUpAsksNothingButTheMenuStillGetsItsBanner) {
  openMenu(0);
  EXPECT_EQ(display().privacyvalue, 0);
  EXPECT_EQ(logged("adscalled"), 0);
  EXPECT_EQ(logged("againrun"), 0);
  EXPECT_FALSE(ads().display().isInitialized());
  EXPECT_EQ(display().interstitial, nullptr);
  EXPECT_EQ(display().interstialrequest, std::nullopt);
  // The per-frame rule makes the banner all the same, and puts it where the menu wants it.
  ASSERT_NE(display().bannerview, nullptr);
  ASSERT_TRUE(display().bannerrequest.has_value());
  EXPECT_TRUE(display().bannerrequest->keywords.empty());
  EXPECT_EQ(display().bannerview->size(), dt::kStandardBanner);
  EXPECT_EQ(bannerAt(), AdPosition::BottomLeft);
}

TEST_F(DisplayAdsTest, AfterThePrivacyNoticeStartUpInitialisesAndRequestsBannerAndInterstitial) {
  openMenu(1);
  EXPECT_EQ(display().privacyvalue, 1);
  EXPECT_EQ(logged("adscalled"), 1);
  EXPECT_EQ(logged("againrun"), 1);
  // logIndex gives -1 for a missing line, which would also pass this comparison, so the order only
  // means something together with the two counts above.
  EXPECT_LT(logIndex("adscalled"), logIndex("againrun"));
  EXPECT_TRUE(ads().display().isInitialized());
  EXPECT_EQ(ads().simulatedDisplay().appId(), "app-7");
  ASSERT_NE(display().interstitial, nullptr);
  EXPECT_TRUE(display().interstitial->isLoaded());
  ASSERT_TRUE(display().interstialrequest.has_value());
  EXPECT_TRUE(display().interstialrequest->keywords.empty());
  ASSERT_NE(display().bannerview, nullptr);
  EXPECT_TRUE(display().bannerview->isLoaded());
  EXPECT_EQ(bannerAt(), AdPosition::BottomLeft);
  // Thirty frames of 0.25 s are 7.5 seconds of play, in which the start-up line must not come
  // again.
  frames(30);
  EXPECT_EQ(logged("adscalled"), 1) << "once per run";
}

TEST_F(DisplayAdsTest, NoIdentifierReachesTheLog) {
  openMenu(1);
  // A second request and a show are made first, so that the lines those calls may log are searched
  // too.
  display().requestintersitial();
  display().showinterstialad();
  frames(2);
  for (const auto& line : dt::log::lines()) {
    for (const char* id : {"app-7", "banner-7", "inter-7"}) {
      EXPECT_EQ(line.text.find(id), std::string::npos) << line.text;
    }
  }
}

// One stop on the tour: the scene to load and where the banner must be one frame later.
struct Visit {
  const char* scene;
  AdPosition banner;
};

TEST_F(DisplayAdsTest, TheBannerSitsWhereEachSceneWantsItAndStaysPutElsewhere) {
  openMenu(1);
  // The order matters. levelselection and credits each expect the place of the scene before them,
  // Top after Gameplay and BottomLeft after gunselection, so a fixed default place could not
  // satisfy both.
  const Visit visits[] = {
      {"gunselection", AdPosition::BottomLeft}, {"Gameplay", AdPosition::Top},
      {"levelselection", AdPosition::Top},      {"gunselection", AdPosition::BottomLeft},
      {"credits", AdPosition::BottomLeft},      {"Gameplay", AdPosition::Top},
      {"mainmenu", AdPosition::BottomLeft},
  };
  const dt::BannerView* first = display().bannerview.get();
  for (const Visit& v : visits) {
    load(v.scene);
    frames(1);
    EXPECT_EQ(display().m_scene, v.scene);
    EXPECT_EQ(bannerAt(), v.banner) << v.scene;
    EXPECT_EQ(display().bannerview.get(), first) << "one banner for the run";
  }
  // Comparing pointers would miss a banner that was made and dropped between two visits; the tally
  // counts it.
  EXPECT_EQ(screen().tally().bannersMade, 1);
}

TEST_F(DisplayAdsTest, HidingLastsOneFrameInTheThreeScenesAndSticksElsewhere) {
  openMenu(1);
  // No frame runs between the call and the check, so hiding has to take effect at once. The next
  // frame applies the menu's rule and undoes it.
  display().HideBanner();
  EXPECT_EQ(screen().shownBanner(), nullptr);
  frames(1);
  EXPECT_NE(screen().shownBanner(), nullptr) << "the menu shows it again";

  // This scene has no banner rule, so no frame brings the banner back and only showBanner does.
  load("credits");
  frames(1);
  display().HideBanner();
  frames(5);
  EXPECT_EQ(screen().shownBanner(), nullptr);
  display().showBanner();
  EXPECT_NE(screen().shownBanner(), nullptr);
}

TEST_F(DisplayAdsTest, ADestroyedBannerIsNeverShownAgainNorReplaced) {
  openMenu(1);
  // The destroyed object stays in bannerview instead of leaving it null. Neither an explicit show
  // or request nor Gameplay's own per-frame rule makes another, so the tally stays at 1.
  display().OnDestroybanner();
  frames(3);
  EXPECT_EQ(screen().shownBanner(), nullptr);
  EXPECT_TRUE(display().bannerview->isDestroyed());
  display().showBanner();
  display().requestbanner();
  load("Gameplay");
  frames(2);
  EXPECT_EQ(screen().shownBanner(), nullptr);
  EXPECT_EQ(screen().tally().bannersMade, 1);
}

TEST_F(DisplayAdsTest, WithoutARequestedBannerHideAndDestroyDoNothing) {
  // A scene without a banner rule, before the privacy notice: nothing has asked for a banner.
  scenes.write("credits", sceneOf({kAdEntity}));
  // openMenu would not do here: the menu's rule makes a banner even with the privacy counter at 0.
  load("credits");
  frames(1);
  display().HideBanner();
  display().OnDestroybanner();
  EXPECT_EQ(display().bannerview, nullptr);
  EXPECT_FALSE(display().bannerrequest.has_value());
  // Again no frame runs before the check, so the banner has to come from showBanner itself.
  display().showBanner();
  ASSERT_NE(display().bannerview, nullptr) << "showBanner asks for one when there is none";
  EXPECT_TRUE(display().bannerrequest.has_value());
}

TEST_F(DisplayAdsTest, ANewRequestDropsTheCurrentInterstitialAndOnlyTheNewOneShows) {
  openMenu(1);
  // Holding both shared pointers keeps the dropped interstitial alive, so wasShown can still be
  // read from it and its address cannot be reused by the second.
  std::shared_ptr<dt::Interstitial> first = display().interstitial;
  display().requestintersitial();
  std::shared_ptr<dt::Interstitial> second = display().interstitial;
  ASSERT_NE(first, second);
  display().showinterstialad();
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::Interstitial);
  EXPECT_TRUE(second->wasShown());
  EXPECT_FALSE(first->wasShown());
  EXPECT_EQ(screen().tally().interstitialsShown, 1);
}

TEST_F(DisplayAdsTest, ShowingWithNothingRequestedOrNothingLoadedShowsNothing) {
  openMenu(0);
  display().showinterstialad();
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::None);

  // The fill is switched off before the request, so this half has an interstitial that never
  // loaded, while the half above had none at all.
  ads().settings().displayFilled = false;
  display().requestintersitial();
  display().showinterstialad();
  frames(1);
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::None);
  EXPECT_EQ(screen().tally().interstitialsShown, 0);
}

TEST_F(DisplayAdsTest, ReturningToTheMenuKeepsTheFirstAdEntityWithItsBannerAndInterstitial) {
  openMenu(1);
  dt::Entity* first = &entity("displayads");
  // These copies keep the objects alive, so equality after the second menu load proves that the
  // same banner and interstitial were kept, not new ones at an old address.
  const auto banner = display().bannerview;
  const auto interstitial = display().interstitial;
  load("Gameplay");
  frames(1);
  load("mainmenu");
  frames(2);
  EXPECT_EQ(logged("Occur"), 1) << "the menu's new copy removes itself";
  // find returns a single entity, so a duplicate that stayed would go unnoticed without this
  // count.
  int live = 0;
  for (dt::Entity* e : world.entities()) live += e->name() == "displayads" ? 1 : 0;
  EXPECT_EQ(live, 1);
  EXPECT_EQ(world.find("displayads"), first);
  EXPECT_EQ(display().bannerview, banner);
  EXPECT_EQ(display().interstitial, interstitial);
  EXPECT_EQ(logged("adscalled"), 1) << "start-up ran once";
  EXPECT_EQ(bannerAt(), AdPosition::BottomLeft);
}

}  // namespace
}  // namespace ads_test
