// A rewarded video watched for coins while the weapon shop is open: the credit lands in the store
// and the shop's next purchase draws on it.
#include "ads_scene.h"
#include "frontend/gunselection.h"
#include "frontend/shop_scene.h"

namespace ads_test {
namespace {

class ShopVideoTest : public AdsTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // The small shop of the shop's own tests, with a rewarded-video component that pays into the
    // shop's balance text.
    std::string shop = frontend_test::shopScene();
    shop.resize(shop.size() - 2);
    shop += R"(, {"name": "rewardads", "components": [{"type": "rewardads", "fields": {
        "goldtext": "Canvas/coinstext", "placementId": "rewarded",
        "fallbackrewardedvideoid": "unit-3"}}]}]})";
    scenes.write("gunselection", shop);
    world.settings().setInt("coinsvalue", 250);
  }
  gunselection& shop() const { return *entity("gunselection").get<gunselection>(); }
};

TEST_P(ShopVideoTest, TheNextPurchaseSeesTheCoinsOfAVideoWatchedInTheShop) {
  const bool primary = GetParam();
  ads().settings().videoFilled = primary;
  load("gunselection");
  frames(1);
  shop().onnext();
  shop().onnext();  // gun 2, 300 coins: more than the 250 there are
  shop().OnBuyClick();
  EXPECT_EQ(storedCoins(), 250);
  EXPECT_EQ(world.settings().getInt("gun3", 0), 0);

  reward().showrewardedad(1);
  frames(20);  // the video plays out
  EXPECT_EQ(screen().tally().primaryVideosShown, primary ? 1 : 0);
  EXPECT_EQ(screen().tally().secondaryVideosShown, primary ? 0 : 1);
  EXPECT_EQ(storedCoins(), 350);
  EXPECT_EQ(text("Canvas/coinstext"), "350");

  shop().OnBuyClick();
  EXPECT_EQ(world.settings().getInt("gun3", 0), 1);
  EXPECT_EQ(storedCoins(), 50);
  EXPECT_EQ(text("Canvas/coinstext"), "50");
}

INSTANTIATE_TEST_SUITE_P(Networks, ShopVideoTest, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "Primary" : "Fallback"; });

}  // namespace
}  // namespace ads_test
