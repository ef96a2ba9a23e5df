// What the networks show is on the screen as widgets the window draws: the banner strip at its
// anchor, full-screen panels whose buttons work and which keep the game's own buttons from being
// pressed, all rebuilt over a newly loaded scene.
#include <algorithm>

#include "adnet_world.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace adnet_test {
namespace {

using dt::AdPosition;
using dt::FullScreenAd;

class SurfacesTest : public AdNetTest {
 protected:
  // The caller has to keep the returned pointer for as long as the banner should stay, since a
  // banner nobody holds leaves the screen.
  std::shared_ptr<dt::BannerView> banner(AdPosition at) {
    auto b = ads->display().createBanner("b", dt::kStandardBanner, at);
    b->loadAd({});
    return b;
  }
  // The local pointer is gone on return, but an interstitial that is up stays until it is closed.
  void interstitial() {
    auto i = ads->display().createInterstitial("i");
    i->loadAd({});
    i->show();
  }
  // initialize() has to come first: content() gives null on a network not yet initialised, and its
  // result is dereferenced straight away.
  void video() {
    ads->video().initialize("g", false);
    ads->video().show(*ads->video().content("p"), [this](dt::ShowResult r) { ended.push_back(r); });
  }
  /// Where the entity is on the reference screen.
  dt::ScreenRect rectOf(const std::string& path) {
    // A missing entity or rectangle is recorded as a failure and an empty rectangle returned, so
    // the test goes on without dereferencing null.
    dt::Entity* e = find(path);
    EXPECT_NE(e, nullptr) << path;
    auto r = e ? dt::uiScreenRect(*e, dt::kUiReferenceScreen) : std::nullopt;
    EXPECT_TRUE(r.has_value()) << path;
    return r.value_or(dt::ScreenRect{});
  }
  /// Position of the entity in creation order, the order widgets are drawn in.
  std::ptrdiff_t drawOrder(const std::string& name) const {
    auto all = world.entities();
    // A name that is not found gives the number of entities, past every real position, so tests
    // assert that the ad surfaces exist before comparing them.
    auto it =
        std::find_if(all.begin(), all.end(), [&](dt::Entity* e) { return e->name() == name; });
    return it - all.begin();
  }
  // Press and release get a frame each, so the widgets see the button go down before it comes up.
  // Callers can check the effect directly afterwards.
  void click(dt::Vec2 at) {
    world.input().pointerDown(0, at);
    frames(1);
    world.input().pointerUp(0, at);
    frames(1);
  }

  std::vector<dt::ShowResult> ended;
};

// Expected top-left corner on the 1280 by 720 reference screen. Bottom right is 1280 - 320 = 960
// and 720 - 50 = 670; top is centred, at (1280 - 320) / 2 = 480.
struct BannerPlace {
  AdPosition position;
  dt::Vec2 min;
};

class BannerSurfaceTest : public SurfacesTest, public ::testing::WithParamInterface<BannerPlace> {};

TEST_P(BannerSurfaceTest, TheBannerIsA320By50StripAtItsAnchor) {
  auto b = banner(AdPosition::BottomRight);
  b->setPosition(GetParam().position);
  frames(1);
  ASSERT_EQ(count("AdBanner"), 1);
  dt::ScreenRect r = rectOf("AdBanner");
  EXPECT_EQ(r.size.x, 320);
  EXPECT_EQ(r.size.y, 50);
  EXPECT_EQ(r.min.x, GetParam().min.x);
  EXPECT_EQ(r.min.y, GetParam().min.y);
  EXPECT_NE(find("AdBanner")->get<dt::UIImage>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Anchors, BannerSurfaceTest,
                         ::testing::Values(BannerPlace{AdPosition::Top, {480, 0}},
                                           BannerPlace{AdPosition::BottomLeft, {0, 670}},
                                           BannerPlace{AdPosition::BottomRight, {960, 670}}));

TEST_F(SurfacesTest, TheBannerMovesAndLeavesWithItsView) {
  auto b = banner(AdPosition::Top);
  frames(1);
  b->setPosition(AdPosition::BottomLeft);
  frames(1);
  EXPECT_EQ(rectOf("AdBanner").min.y, 670);
  b->hide();
  frames(2);
  EXPECT_EQ(count("AdBanner"), 0);
  b->show();
  frames(1);
  EXPECT_EQ(count("AdBanner"), 1);
  b->destroy();
  frames(2);
  EXPECT_EQ(count("AdBanner"), 0);
}

TEST_F(SurfacesTest, NothingIsDrawnForAnAdThatDidNotLoad) {
  settings().displayFilled = false;
  banner(AdPosition::Top);
  auto i = ads->display().createInterstitial("i");
  i->loadAd({});
  i->show();
  frames(2);
  EXPECT_EQ(count("AdBanner"), 0);
  EXPECT_EQ(count("AdInterstitial"), 0);
}

TEST_F(SurfacesTest, TheInterstitialCoversTheScreenAndItsCloseButtonClosesIt) {
  interstitial();
  frames(1);
  ASSERT_EQ(count("AdInterstitial"), 1);
  dt::ScreenRect back = rectOf("AdInterstitial/adbackdrop");
  // Bounds, not exact edges: the backdrop may reach past the screen but must leave no part of it
  // uncovered.
  EXPECT_LE(back.min.x, 0);
  EXPECT_LE(back.min.y, 0);
  EXPECT_GE(back.max().x, 1280);
  EXPECT_GE(back.max().y, 720);
  dt::ScreenRect close = rectOf("AdInterstitial/adclose");
  EXPECT_GT(close.min.x, 1000) << "top right";
  EXPECT_LT(close.min.y, 100);

  click(close.min + close.size * 0.5f);
  EXPECT_EQ(screen().fullScreen(), FullScreenAd::None);
  frames(1);
  EXPECT_EQ(count("AdInterstitial"), 0);
}

TEST_F(SurfacesTest, TheVideoCountsDownAndItsSkipButtonSkipsIt) {
  settings().videoSeconds = 3;
  video();
  frames(1);
  ASSERT_EQ(count("AdVideo"), 1);
  EXPECT_EQ(find("AdVideo/admessage")->get<dt::UIText>()->text(), "Video ends in 3");
  // Four more frames make 1.25 s played, leaving 1.75 of the 3 seconds, which the text gives as 2.
  frames(4);
  EXPECT_EQ(find("AdVideo/admessage")->get<dt::UIText>()->text(), "Video ends in 2");
  dt::ScreenRect skip = rectOf("AdVideo/adskip");
  EXPECT_GT(skip.min.x, 1000) << "bottom right";
  EXPECT_GT(skip.min.y, 600);

  click(skip.min + skip.size * 0.5f);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], dt::ShowResult::Skipped);
  frames(1);
  EXPECT_EQ(count("AdVideo"), 0);
}

// The game's button fills the whole screen, so the press at its centre would hit it if the ad let
// it through. The same press after the ad closes has to work, which proves that the ad was what
// blocked it.
TEST_F(SurfacesTest, AFullScreenAdKeepsTheGamesButtonsUnderItFromBeingPressed) {
  ASSERT_TRUE(world.loadSceneText("game", R"({"entities": [
      {"name": "OnPauseClick", "components": [
        {"type": "UIRect", "fields": {"size": [1280, 720]}},
        {"type": "UIButton"}]}]})",
                                  "game"));
  interstitial();
  frames(1);
  world.input().pointerDown(0, {640, 360});
  frames(1);
  EXPECT_FALSE(find("OnPauseClick")->get<dt::UIButton>()->isHeld());
  world.input().pointerUp(0, {640, 360});
  frames(1);
  screen().closeInterstitial();
  frames(1);
  world.input().pointerDown(0, {640, 360});
  frames(1);
  EXPECT_TRUE(find("OnPauseClick")->get<dt::UIButton>()->isHeld());
}

TEST_F(SurfacesTest, ASceneLoadTakesTheSurfacesAndTheyComeBackOverTheNewScenesWidgets) {
  auto b = banner(AdPosition::Top);
  interstitial();
  frames(1);
  ASSERT_TRUE(world.loadSceneText("next", R"({"entities": [
      {"name": "HUD", "components": [{"type": "UIRect"}, {"type": "UIImage"}]}]})",
                                  "next"));
  // Checked before any frame: the load removes the surfaces with the old scene, and only the next
  // frame step builds them again.
  EXPECT_EQ(count("AdBanner"), 0);
  EXPECT_EQ(count("AdInterstitial"), 0);
  EXPECT_EQ(count("AdNetworks"), 1) << "the networks themselves are kept";
  frames(1);
  ASSERT_EQ(count("AdBanner"), 1);
  ASSERT_EQ(count("AdInterstitial"), 1);
  EXPECT_GT(drawOrder("AdBanner"), drawOrder("HUD"));
  EXPECT_GT(drawOrder("AdInterstitial"), drawOrder("AdBanner")) << "the full-screen ad on top";
}

// By creation order alone the later banner would be drawn over the ad, so the panel must still end
// up after it in the entity list.
TEST_F(SurfacesTest, ABannerThatAppearsUnderAnUpFullScreenAdStaysUnderIt) {
  interstitial();
  frames(1);
  auto b = banner(AdPosition::Top);
  frames(2);
  ASSERT_EQ(count("AdBanner"), 1);
  ASSERT_EQ(count("AdInterstitial"), 1);
  EXPECT_GT(drawOrder("AdInterstitial"), drawOrder("AdBanner"));
}

}  // namespace
}  // namespace adnet_test
