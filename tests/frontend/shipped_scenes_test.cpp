// The shipped menu and shop scenes: they load, and they open in the state their components
// expect of them before the first frame.
#include <gtest/gtest.h>

#include "frontend/gunselection.h"
#include "frontend/mainmenucontroller.h"
#include "frontend_world.h"

namespace frontend_test {
namespace {

// Loads the real scene files instead of ones written by the test. Log echo is a global switch, so
// TearDown turns it back on for the tests that follow.
class ShippedScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
  }
  void TearDown() override { dt::log::setEcho(true); }
  // Inactive entities are searched too, since closed dialogs have to be found. A missing path
  // throws, which fails the test with the path named instead of dereferencing null.
  dt::Entity& entity(const std::string& path) const {
    dt::Entity* e = world.findIncludingInactive(path);
    if (!e) throw std::runtime_error("no entity " + path);
    return *e;
  }

  dt::World world{dt::WorldConfig{{shippedScenes()}, nullptr, 3}};
};

TEST_F(ShippedScenesTest, TheShopOpensOnGunZeroWithEveryGunLockedAndTheLabelReadingEquip) {
  ASSERT_TRUE(world.loadSceneNow("gunselection"));
  const gunselection& shop = *entity("gunselection").get<gunselection>();
  // These sizes are asserted because the loop below indexes all three lists with 0 to 4.
  ASSERT_EQ(shop.Cars.size(), 5u);
  ASSERT_EQ(shop.carunlocklockbutton.size(), 5u);
  ASSERT_EQ(shop.CarPrices.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    EXPECT_EQ(shop.Cars[i]->activeSelf(), k == 0) << k;
    EXPECT_EQ(shop.Cars[i]->name(), "Cars" + std::to_string(k));
    EXPECT_EQ(shop.Cars[i]->tag(), "avatar_model") << "each model is a turntable";
    EXPECT_EQ(shop.carunlocklockbutton[i]->activeSelf(), k == 0) << k;
    // A panel's child 0 is its locked look and child 1 its owned look, so the order of the
    // children in the scene file matters.
    EXPECT_TRUE(shop.carunlocklockbutton[i]->child(0)->activeSelf()) << k;
    EXPECT_FALSE(shop.carunlocklockbutton[i]->child(1)->activeSelf()) << k;
    EXPECT_GE(shop.CarPrices[i], 0);
    if (k > 0) {
      EXPECT_GT(shop.CarPrices[i], shop.CarPrices[i - 1]) << "dearer along the carousel";
    }
  }
  EXPECT_EQ(shop.carepuipandbuybutton[1]->child(0)->get<dt::UIText>()->text(), "Equip");
  // Exactly one of the two buttons shows, whichever it is.
  EXPECT_NE(shop.carepuipandbuybutton[0]->activeSelf(), shop.carepuipandbuybutton[1]->activeSelf());
  EXPECT_EQ(shop.showcarvalue, 0);
}

TEST_F(ShippedScenesTest, TheMenuOpensWithItsDialogsClosedAndTheTypewriterEmpty) {
  ASSERT_TRUE(world.loadSceneNow("mainmenu"));
  const mainmenucontroller& menu = *entity("mainmenucontroller").get<mainmenucontroller>();
  EXPECT_FALSE(menu.privacydialog->activeSelf());
  EXPECT_FALSE(menu.settingdialog->activeSelf());
  EXPECT_FALSE(menu.loading->activeSelf());
  EXPECT_FALSE(entity("Canvas/quitdialog").activeSelf());
  EXPECT_EQ(entity("Canvas/t").get<dt::UIText>()->text(), "");
  EXPECT_TRUE(menu.qualitytext->isDescendantOf(*menu.settingdialog));
  EXPECT_NE(world.findIncludingInactive("displayads"), nullptr);
}

TEST_F(ShippedScenesTest, TheShopsScenesButtonsAvoidTheBottomLeftBannerStrip) {
  // The banner is 320 x 50 reference pixels in the bottom-left corner of the menu and the shop.
  const dt::ScreenRect banner{{0, 720 - 50}, {320, 50}};
  for (const char* scene : {"mainmenu", "gunselection"}) {
    ASSERT_TRUE(world.loadSceneNow(scene));
    for (dt::Entity* e : world.entities()) {
      // Buttons that are hidden, themselves or through a parent, are left out, so one inside a
      // closed dialog is not checked.
      if (!e->get<dt::UIButton>() || !e->activeInHierarchy()) continue;
      // Laid out at 1280 x 720, the size the banner's rectangle is given in; y grows downward, so
      // the strip spans y 670 to 720.
      const auto r = dt::uiScreenRect(*e, {1280, 720});
      ASSERT_TRUE(r.has_value()) << e->path();
      // The comparisons are strict, so touching is no overlap: a button whose left edge is at x
      // 320 passes.
      const bool overlaps = r->min.x < banner.max().x && r->max().x > banner.min.x &&
                            r->min.y < banner.max().y && r->max().y > banner.min.y;
      EXPECT_FALSE(overlaps) << scene << ": " << e->path();
    }
  }
}

}  // namespace
}  // namespace frontend_test
