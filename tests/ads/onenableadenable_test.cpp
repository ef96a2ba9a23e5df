// A plain video the first time an entity becomes active, and only then.
#include "ads_scene.h"

namespace ads_test {
namespace {

// The scene needs two entities: rewardads, which plays the video, and promo, whose "ad" field
// names it. promo starts inactive, so loading alone triggers nothing.
class OnEnableAdTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    scenes.write("promo", sceneOf({kRewardEntities, R"({"name": "promo", "active": false,
        "components": [{"type": "OnEnableadenable", "fields": {"ad": "rewardads"}}]})"}));
  }
  // The tally still holds after a video has left the screen, so a second showing cannot be missed.
  int videos() { return screen().tally().primaryVideosShown; }
};

TEST_F(OnEnableAdTest, AnInactiveEntityShowsItsVideoTheFirstTimeItIsMadeActiveAndOnlyThen) {
  load("promo");
  frames(5);
  EXPECT_EQ(videos(), 0);
  entity("promo").setActive(true);
  frames(1);
  EXPECT_EQ(videos(), 1);
  EXPECT_EQ(screen().fullScreen(), dt::FullScreenAd::PrimaryVideo);
  // Five seconds let the first video end, so it cannot be what keeps a second one from showing.
  frames(20);
  entity("promo").setActive(false);
  frames(1);
  entity("promo").setActive(true);
  frames(20);
  EXPECT_EQ(videos(), 1);
  // SetUp stores no balance, so -1 means the key was never written.
  EXPECT_EQ(storedCoins(), -1) << "a plain video pays nothing";
}

TEST_F(OnEnableAdTest, AnActiveEntityShowsItAsItsSceneStarts) {
  // This replaces the scene of the same name from SetUp.
  scenes.write("promo", sceneOf({kRewardEntities, R"({"name": "promo",
      "components": [{"type": "OnEnableadenable", "fields": {"ad": "rewardads"}}]})"}));
  load("promo");
  frames(1);
  EXPECT_EQ(videos(), 1);
}

TEST_F(OnEnableAdTest, ASceneThatDoesNotSayWhoseVideoToShowIsRefused) {
  scenes.write("broken", sceneOf({R"({"name": "promo",
      "components": [{"type": "OnEnableadenable"}]})"}));
  EXPECT_FALSE(world.loadSceneNow("broken"));
}

}  // namespace
}  // namespace ads_test
