// The main menu: what it shows and stores when it opens, and where its buttons lead.
#include <gtest/gtest.h>

#include "frontend/mainmenucontroller.h"
#include "menu_scene.h"

namespace frontend_test {
namespace {

// Most tests store their values first and then call openMenu(), because the controller reads and
// writes the store in the first frame. Tests that must act between loading and that frame call
// load() and frames() themselves.
class MainMenuTest : public FrontendTest {
 protected:
  void openMenu() {
    load("mainmenu", menuScene());
    frames(1);
  }
  mainmenucontroller& menu() const { return component<mainmenucontroller>("mainmenucontroller"); }
};

TEST_F(MainMenuTest, AFreshInstallShowsTheNoticeOnceAndZerosAndStoresTheKeys) {
  openMenu();
  EXPECT_TRUE(active("Canvas/privacydialog"));
  EXPECT_EQ(store().getInt("privacyvalue", -1), 1);
  EXPECT_EQ(menu().privacyvalue, 1);
  EXPECT_EQ(text("Canvas/highestkilledvaluetext"), "0");
  EXPECT_EQ(text("Canvas/highestsurvivevaluetext"), "0 Sec");
  EXPECT_EQ(text("Canvas/coinstext"), "0");
  ASSERT_TRUE(store().has("coinsvalue"));
  EXPECT_EQ(store().getInt("coinsvalue", -1), 0);
  EXPECT_EQ(store().getInt("cvalue", -1), 0);
  EXPECT_FALSE(store().has("highestkilledzombies")) << "the menu only reads the records";
  EXPECT_FALSE(store().has("highestsurvuvaltime"));

  // The second opening uses the same store, where privacyvalue is now 1. That value alone keeps
  // the notice hidden, as the scene itself is loaded anew.
  openMenu();
  EXPECT_FALSE(active("Canvas/privacydialog")) << "the notice is shown once in an installation";
  EXPECT_EQ(store().getInt("privacyvalue", -1), 1);
}

TEST_F(MainMenuTest, TheNoticeCountsAsShownBeforeTheFirstFrameEnds) {
  load("mainmenu", menuScene());
  // Loading alone must not write the key. It appears during the first frame, so a player who quits
  // right after that frame does not see the notice again.
  EXPECT_FALSE(store().has("privacyvalue"));
  frames(1);
  EXPECT_EQ(store().getInt("privacyvalue", -1), 1);
}

struct RecordCase {
  float seconds;
  const char* shown;
};

class MenuRecord : public MainMenuTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(MenuRecord, TheBestTimeIsRoundedHalfToEvenWithTheSuffix) {
  store().setFloat("highestsurvuvaltime", GetParam().seconds);
  store().setInt("highestkilledzombies", 37);
  openMenu();
  EXPECT_EQ(text("Canvas/highestsurvivevaluetext"), GetParam().shown);
  EXPECT_EQ(text("Canvas/highestkilledvaluetext"), "37");
  EXPECT_FLOAT_EQ(menu().highestsurvivaltime, GetParam().seconds);
  EXPECT_FLOAT_EQ(store().getFloat("highestsurvuvaltime", -1), GetParam().seconds)
      << "the stored record keeps its fraction";
}

// The halves are exact in binary, so they are true ties and go to the even neighbour: 0.5 gives 0,
// 1.5 and 2.5 both give 2, 62.5 gives 62 and 63.5 gives 64. 63.51 is past the tie and rounds up in
// the ordinary way.
INSTANTIATE_TEST_SUITE_P(Table, MenuRecord,
                         ::testing::Values(RecordCase{0.5f, "0 Sec"}, RecordCase{1.5f, "2 Sec"},
                                           RecordCase{2.5f, "2 Sec"}, RecordCase{61.4f, "61 Sec"},
                                           RecordCase{62.5f, "62 Sec"}, RecordCase{63.5f, "64 Sec"},
                                           RecordCase{63.51f, "64 Sec"},
                                           RecordCase{1234.49f, "1234 Sec"}));

TEST_F(MainMenuTest, OpeningSetsTimeRunningResetsTheNextFlagAndWritesTheBalanceBack) {
  store().setInt("coinsvalue", 4321);
  store().setInt("cvalue", 1);
  store().setInt("privacyvalue", 1);
  load("mainmenu", menuScene());
  // Set after the load and before the first frame, as if the player had left a paused round. The
  // menu has to start even with time stopped, and sets the scale back to 1 itself.
  world.setTimeScale(0);
  frames(1);
  EXPECT_EQ(world.time().timeScale, 1);
  EXPECT_EQ(store().getInt("cvalue", -1), 0);
  EXPECT_EQ(text("Canvas/coinstext"), "4321");
  EXPECT_EQ(menu().coinsvalue, 4321);
  EXPECT_EQ(store().getInt("coinsvalue", -1), 4321);
  EXPECT_FALSE(active("Canvas/privacydialog"));
}

TEST_F(MainMenuTest, WithoutTheAdEntityPlayStillLoadsTheRoundAtTheEndOfTheFrame) {
  openMenu();
  // Confirms that the reference really is null in this scene, so that Onplay() below is tested on
  // the path without ads.
  EXPECT_EQ(menu().ads, nullptr);
  menu().Onplay();
  EXPECT_TRUE(active("Canvas/loading"));
  EXPECT_EQ(playedOn("source"), std::vector<std::string>{"click"});
  // The scene is still the menu right after the click, because the change waits for the end of the
  // frame. The overlay and the click sound come before it.
  EXPECT_EQ(world.sceneName(), "mainmenu");
  frames(1);
  EXPECT_EQ(world.sceneName(), "Gameplay");
}

TEST_F(MainMenuTest, TheShopButtonClicksShowsTheOverlayAndLoadsTheShop) {
  openMenu();
  menu().Ongunselection();
  EXPECT_TRUE(active("Canvas/loading"));
  EXPECT_EQ(playedOn("source"), std::vector<std::string>{"click"});
  frames(1);
  EXPECT_EQ(world.sceneName(), "gunselection");
}

TEST_F(MainMenuTest, YesClicksAndQuits) {
  openMenu();
  EXPECT_FALSE(dt::application().quitRequested());
  menu().OnYesclick();
  EXPECT_EQ(playedOn("source"), std::vector<std::string>{"click"});
  EXPECT_TRUE(dt::application().quitRequested());
}

TEST_F(MainMenuTest, RateUsAndPrivacyOpenTheBuildsAddressesWithoutASound) {
  // The first value is the store page and the second the privacy policy. The opened addresses are
  // compared in the order of the two clicks below.
  dt::application().setBuildSettings(
      {"https://store.example/deadtime", "https://p.example/policy"});
  openMenu();
  menu().Onrateusclick();
  menu().OnPrivacyPolicyclick();
  EXPECT_EQ(
      dt::application().openedAddresses(),
      (std::vector<std::string>{"https://store.example/deadtime", "https://p.example/policy"}));
  EXPECT_TRUE(playedOn("source").empty());
  EXPECT_EQ(world.sceneName(), "mainmenu");
}

TEST_F(MainMenuTest, AnAddressThatIsNotHttpOrHttpsIsNeverOpened) {
  dt::application().setBuildSettings({"file:///etc/passwd", "javascript:alert(document.cookie)"});
  std::vector<std::string> opened;
  // This opener would accept any address and records what reaches it. An empty list therefore
  // shows that the refusal comes before the opener is called.
  dt::application().setAddressOpener([&](const std::string& a) {
    opened.push_back(a);
    return true;
  });
  openMenu();
  menu().Onrateusclick();
  menu().OnPrivacyPolicyclick();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(dt::application().openedAddresses().empty());
  EXPECT_TRUE(loggedContaining("refused to open \"file:///etc/passwd\""));
  EXPECT_TRUE(loggedContaining("refused to open \"javascript:alert(document.cookie)\""));
}

TEST_F(MainMenuTest, TheSettingsDialogClosesOneSecondOfGameTimeAfterItsClick) {
  openMenu();
  // The test opens the dialog and its quality text by hand, since both must start active for the
  // later checks to show that they were closed.
  entity("Canvas/settingdialog").setActive(true);
  entity("Canvas/settingdialog/qualitytext").setActive(true);
  menu().disabledialog();
  EXPECT_EQ(playedOn("source"), std::vector<std::string>{"click"}) << "the click sounds at once";
  // 59 frames of 1/60 s make 0.983 s, just short of the second. The 120 paused frames add no game
  // time, and the two after them bring the total to 61/60 s, with a frame to spare for rounding.
  frames(59);
  EXPECT_TRUE(active("Canvas/settingdialog"));
  EXPECT_TRUE(active("Canvas/settingdialog/qualitytext"));
  world.setTimeScale(0);
  frames(120);
  EXPECT_TRUE(active("Canvas/settingdialog")) << "the wait is in game time";
  world.setTimeScale(1);
  frames(2);
  // activeSelf() is used for both because the text sits inside the dialog. Checked through the
  // hierarchy it would read as inactive as soon as the dialog closed, even if it had not been
  // switched off itself.
  EXPECT_FALSE(entity("Canvas/settingdialog").activeSelf());
  EXPECT_FALSE(entity("Canvas/settingdialog/qualitytext").activeSelf());
}

TEST_F(MainMenuTest, ASceneWithoutOneOfTheMenusReferencesIsRefused) {
  std::string scene = menuScene();
  const std::string ref = R"("coinstext": "Canvas/coinstext",)";
  // The text must match the scene's spelling exactly, comma included. If menuScene() changes it,
  // find() returns npos and replace() throws std::out_of_range, so the test fails and does not
  // pass on an unaltered scene.
  scene.replace(scene.find(ref), ref.size(), "");
  scenes.write("mainmenu", scene);
  EXPECT_FALSE(world.loadSceneNow("mainmenu"));
  EXPECT_TRUE(loggedContaining("coinstext")) << lastLog();
  EXPECT_TRUE(loggedContaining("required field not set")) << lastLog();
}

}  // namespace
}  // namespace frontend_test
