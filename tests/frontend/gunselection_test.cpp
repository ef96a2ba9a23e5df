// The weapon shop: opening, browsing round the carousel, buying with exactly enough coins or one
// too few, equipping, the video credit, and the exits.
#include "frontend/gunselection.h"

#include <gtest/gtest.h>

#include "platform/toast.h"
#include "shop_scene.h"

namespace frontend_test {
namespace {

// Tests count guns from 0 to 4, while the ownership keys run from gun1 to gun5, so gun k is owned
// under key gun(k+1). gunvalue, the equipped gun, counts from 0 like the tests. The store belongs
// to the fixture's world, so values written before openShop() are there when the shop starts.
class ShopTest : public FrontendTest {
 protected:
  // Loads the scene and runs one frame before a test looks at the shop. It can be called again in
  // the same test: the scene is loaded afresh while the store keeps its values, which is how
  // reopening the shop is tested.
  void openShop(const ShopOptions& o = {}) {
    load("gunselection", shopScene(o));
    frames(1);
  }
  gunselection& shop() const { return component<gunselection>("gunselection"); }
  std::string panel(int k) const { return "Canvas/carunlocklockbutton" + std::to_string(k); }
  // The two looks are read with activeSelf() because the panels of guns not on show are inactive.
  // A check through the hierarchy would give false for those children whatever their own state.
  bool lockedLook(int k) const { return entity(panel(k) + "/locked").activeSelf(); }
  bool ownedLook(int k) const { return entity(panel(k) + "/owned").activeSelf(); }
  bool buyShown() const { return active("Canvas/carepuipandbuybutton0"); }
  bool equipShown() const { return active("Canvas/carepuipandbuybutton1"); }
  std::string equipLabel() const { return text("Canvas/carepuipandbuybutton1/label"); }
  /// Which gun model and which status panel are active, as one check.
  void expectShowing(int gun) const {
    // Checks all five indices, not just the expected one, so a model or panel left active from the
    // previous gun fails too.
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(entity("Showcase/Cars" + std::to_string(k)).activeSelf(), k == gun) << k;
      EXPECT_EQ(entity(panel(k)).activeSelf(), k == gun) << k;
    }
    EXPECT_EQ(shop().showcarvalue, gun);
  }
  // Presses next until the gun is on show, at most four presses because the carousel wraps from 4
  // to 0. A target outside 0 to 4 would loop without end. Each press plays a click on the music
  // source, so tests that compare sounds clear the play records after browsing.
  void browseTo(int gun) {
    while (shop().showcarvalue != gun) shop().onnext();
  }
};

TEST_F(ShopTest, AFreshInstallShowsGunZeroOwnedAndEquippedAndStoresBothKeys) {
  openShop();
  expectShowing(0);
  EXPECT_FALSE(lockedLook(0));
  EXPECT_TRUE(ownedLook(0));
  for (int k = 1; k < 5; ++k) {
    EXPECT_TRUE(lockedLook(k)) << k;
    EXPECT_FALSE(ownedLook(k)) << k;
  }
  EXPECT_TRUE(equipShown());
  EXPECT_FALSE(buyShown());
  EXPECT_EQ(equipLabel(), "Equiped");
  EXPECT_EQ(text("Canvas/coinstext"), "0");
  // The fallback of -1 tells a stored 0 from a missing key, so these two lines prove that opening
  // the shop wrote both values.
  EXPECT_EQ(store().getInt("gunvalue", -1), 0);
  EXPECT_EQ(store().getInt("coinsvalue", -1), 0);
  // Gun 0 counts as owned although its key is absent, as the loop below confirms. The default
  // lives in the shop's field and not in the store.
  EXPECT_EQ(shop().gun1, 1);
  EXPECT_EQ(shop().gun2 + shop().gun3 + shop().gun4 + shop().gun5, 0);
  for (const char* key : {"gun1", "gun2", "gun3", "gun4", "gun5"}) {
    EXPECT_FALSE(store().has(key)) << key << ": ownership is only ever written by a purchase";
  }
}

TEST_F(ShopTest, OpeningUnmutesTheMusicAndShowsTheRecordsAsTheMenuDoes) {
  store().setFloat("highestsurvuvaltime", 62.5f);
  store().setInt("highestkilledzombies", 12);
  openShop({.musicMuted = true});
  EXPECT_FALSE(component<dt::AudioSource>("musicsource").mute);
  // 62.5 lies halfway and goes to the even neighbour, 62. Only the text is rounded; the field
  // checked below keeps the fraction.
  EXPECT_EQ(text("Canvas/highestsurvivevaluetext"), "62 Sec");
  EXPECT_EQ(text("Canvas/highestkilledvaluetext"), "12");
  EXPECT_FLOAT_EQ(shop().highestsurvivaltime, 62.5f);
}

TEST_F(ShopTest, AnEquippedGunOtherThanZeroLeavesTheScenesLabelOnGunZero) {
  store().setInt("gunvalue", 3);
  store().setInt("gun4", 1);
  openShop();
  EXPECT_EQ(equipLabel(), "Equip");
  EXPECT_EQ(shop().equipvalue, 3);
  EXPECT_TRUE(ownedLook(3));
  EXPECT_TRUE(equipShown()) << "gun 0 is owned by default";
}

TEST_F(ShopTest, GunZeroNotOwnedOpensWithTheBuyButton) {
  // A stored 0 is not the same as a missing key: without gun1 the shop treats gun 0 as owned, with
  // an explicit 0 it is locked and for sale.
  store().setInt("gun1", 0);
  openShop();
  EXPECT_TRUE(lockedLook(0));
  EXPECT_TRUE(buyShown());
  EXPECT_FALSE(equipShown());
}

struct BrowseCase {
  int from;
  bool forward;
  int to;
};

class ShopBrowse : public ShopTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(ShopBrowse, TheCarouselStepsAndWrapsAtBothEnds) {
  openShop();
  browseTo(GetParam().from);
  GetParam().forward ? shop().onnext() : shop().onpreviouscar();
  expectShowing(GetParam().to);
}

// Covers both wraps, 4 to 0 going forward and 0 to 4 going back, next to plain steps either way.
// Each case starts from a freshly opened shop.
INSTANTIATE_TEST_SUITE_P(Table, ShopBrowse,
                         ::testing::Values(BrowseCase{0, true, 1}, BrowseCase{3, true, 4},
                                           BrowseCase{4, true, 0}, BrowseCase{0, false, 4},
                                           BrowseCase{4, false, 3}, BrowseCase{1, false, 0}));

TEST_F(ShopTest, FivePressesEitherWayComeBackToTheSameGunLabelAndButtons) {
  store().setInt("gun3", 1);
  openShop();
  browseTo(2);
  const std::string label = equipLabel();
  const bool buy = buyShown();
  // A member pointer lets one loop body test both directions. Five presses are a full round, 2, 3,
  // 4, 0, 1, 2 going forward, so the second direction starts from the gun where the first ended.
  for (void (gunselection::*step)() : {&gunselection::onnext, &gunselection::onpreviouscar}) {
    for (int i = 0; i < 5; ++i) (shop().*step)();
    expectShowing(2);
    EXPECT_EQ(equipLabel(), label);
    EXPECT_EQ(buyShown(), buy);
    // Exactly one of the two buttons may be on show; both or neither would make the two values
    // equal.
    EXPECT_NE(buyShown(), equipShown());
  }
  EXPECT_FALSE(buy) << "gun 2 is owned here";
}

TEST_F(ShopTest, BrowsingClicksOnTheMusicAndShowsTheButtonsOfEachGun) {
  openShop();
  dt::clearAudioPlayRecords();
  shop().onnext();
  EXPECT_EQ(playedOn("musicsource"), std::vector<std::string>{"click"});
  EXPECT_TRUE(buyShown());
  EXPECT_FALSE(equipShown());
  EXPECT_EQ(equipLabel(), "Equip");
  shop().onpreviouscar();
  EXPECT_TRUE(equipShown());
  EXPECT_EQ(equipLabel(), "Equiped");
}

// One attempt to buy: the gun's index from 0, the balance stored before the shop opens, and
// whether the purchase must go through.
struct PurchaseCase {
  int gun;
  int coins;
  bool bought;
};

class ShopPurchase : public ShopTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(ShopPurchase, ABalanceThatCoversThePriceExactlyBuysOneCoinLessDoesNot) {
  const PurchaseCase c = GetParam();
  const std::string key = "gun" + std::to_string(c.gun + 1);
  store().setInt("coinsvalue", c.coins);
  openShop();
  browseTo(c.gun);
  // Browsing has already played clicks and may have logged lines. Clearing both here ties the
  // sounds and the logged price checked below to the purchase alone.
  dt::clearAudioPlayRecords();
  dt::log::clear();
  shop().OnBuyClick();
  if (c.bought) {
    // For gun 1 with 200 coins this is 200 - 200 = 0. The same figure must appear in the store, in
    // the shop's own field and on the coin text, so none of the three may lag behind.
    const int left = c.coins - kPrices[c.gun];
    EXPECT_EQ(store().getInt("coinsvalue", -1), left);
    EXPECT_EQ(shop().coinsvalue, left);
    EXPECT_EQ(text("Canvas/coinstext"), std::to_string(left));
    EXPECT_EQ(store().getInt(key, -1), 1);
    EXPECT_TRUE(equipShown());
    EXPECT_FALSE(buyShown());
    EXPECT_FALSE(lockedLook(c.gun));
    EXPECT_TRUE(ownedLook(c.gun));
    EXPECT_EQ(playedOn("musicsource"), std::vector<std::string>{"unlock"});
    EXPECT_TRUE(playedOn("gunselection").empty());
    EXPECT_EQ(equipLabel(), "Equip") << "bought, not equipped";
    EXPECT_EQ(store().getInt("gunvalue", -1), 0);
  } else {
    EXPECT_EQ(store().getInt("coinsvalue", -1), c.coins);
    EXPECT_EQ(shop().coinsvalue, c.coins);
    EXPECT_FALSE(store().has(key));
    EXPECT_TRUE(buyShown());
    EXPECT_FALSE(equipShown());
    EXPECT_TRUE(lockedLook(c.gun));
    EXPECT_FALSE(ownedLook(c.gun));
    EXPECT_TRUE(playedOn("musicsource").empty()) << "the refusal sounds on the shop's own source";
    EXPECT_EQ(playedOn("gunselection"), std::vector<std::string>{"denied"});
    // logged() compares whole lines, so the price has to be a line of its own; a longer message
    // containing the number would not match.
    EXPECT_TRUE(logged(std::to_string(kPrices[c.gun]))) << "the price is logged, bare";
  }
}

// The pairs 200 and 199 for gun 1, and 500 and 499 for gun 4, sit on either side of the price, so
// a strict comparison in place of "at least" would fail. The other rows cover a balance with
// change left over and an empty one.
INSTANTIATE_TEST_SUITE_P(Table, ShopPurchase,
                         ::testing::Values(PurchaseCase{1, 200, true}, PurchaseCase{1, 199, false},
                                           PurchaseCase{4, 500, true}, PurchaseCase{4, 499, false},
                                           PurchaseCase{2, 1000, true}, PurchaseCase{3, 0, false}));

TEST_F(ShopTest, BuyingGunTwoStoresGunThreeAndReopeningShowsItOwned) {
  store().setInt("coinsvalue", 300);
  openShop();
  browseTo(2);
  shop().OnBuyClick();
  EXPECT_EQ(store().getInt("gun3", -1), 1);
  EXPECT_EQ(store().getInt("gunvalue", -1), 0);
  openShop();
  expectShowing(0);
  // Read while gun 0 is on show: opening sets the look of every panel from the stored keys,
  // without waiting for the gun to be browsed to.
  EXPECT_TRUE(ownedLook(2));
  EXPECT_FALSE(lockedLook(2));
  EXPECT_EQ(shop().gun3, 1);
  browseTo(2);
  EXPECT_TRUE(equipShown());
  EXPECT_EQ(equipLabel(), "Equip");
}

TEST_F(ShopTest, EquippingStoresTheGunAndOnlyThatGunReadsEquipped) {
  store().setInt("gun4", 1);
  openShop();
  browseTo(3);
  dt::clearAudioPlayRecords();
  shop().OnEquipCar();
  EXPECT_EQ(store().getInt("gunvalue", -1), 3);
  EXPECT_EQ(equipLabel(), "Equiped");
  EXPECT_EQ(playedOn("musicsource"), std::vector<std::string>{"equip"});
  for (int k = 4; k < 4 + 5; ++k) {  // once round: 4, 0, 1, 2, 3
    shop().onnext();
    const int gun = k % 5;
    // The label is compared only where the equip button shows, which here means guns 0 and 3, the
    // owned ones. Guns 1, 2 and 4 show the buy button instead.
    if (equipShown()) {
      EXPECT_EQ(equipLabel(), gun == 3 ? "Equiped" : "Equip") << gun;
    }
    EXPECT_EQ(shop().equipvalue, 3);
  }
  EXPECT_EQ(equipLabel(), "Equiped");
}

TEST_F(ShopTest, AVideoCreditOfAHundredCoinsCanBeSpentAtOnce) {
  store().setInt("coinsvalue", 100);
  openShop();
  browseTo(1);
  // Gun 1 costs 200, so 100 coins are refused and no key is written. The credit brings the balance
  // to 200, and the second attempt succeeds and leaves 0.
  shop().OnBuyClick();
  EXPECT_FALSE(store().has("gun2"));
  shop().Onwatchvideogemsclick();
  EXPECT_EQ(store().getInt("coinsvalue", -1), 200);
  EXPECT_EQ(shop().coinsvalue, 200);
  EXPECT_EQ(text("Canvas/coinstext"), "200");
  shop().OnBuyClick();
  EXPECT_EQ(store().getInt("gun2", -1), 1);
  EXPECT_EQ(store().getInt("coinsvalue", -1), 0);
}

TEST_F(ShopTest, TheVideoCreditAddsToTheStoredBalanceNotTheShopsCopy) {
  openShop();
  // The shop's copy is still 0 at this point. Adding the 100 coins to that copy would store 100
  // and lose the 50; adding them to the stored value gives 150.
  store().setInt("coinsvalue", 50);  // credited elsewhere since the shop opened
  shop().Onwatchvideogemsclick();
  EXPECT_EQ(store().getInt("coinsvalue", -1), 150);
  EXPECT_EQ(shop().coinsvalue, 150);
}

TEST_F(ShopTest, APurchaseDrawsOnCoinsCreditedToTheStoreWhileTheShopWasOpen) {
  store().setInt("coinsvalue", 150);
  openShop();
  browseTo(1);
  // The rewarded video pays its 100 coins into the store and its own text only.
  store().setInt("coinsvalue", 250);
  // The shop opened with 150 coins, too few for the price of 200. The purchase succeeds only
  // because the balance is read again from the store, 250 - 200 = 50.
  shop().OnBuyClick();
  EXPECT_EQ(store().getInt("gun2", -1), 1);
  EXPECT_EQ(store().getInt("coinsvalue", -1), 50) << "the purchase keeps the credit";
  EXPECT_EQ(text("Canvas/coinstext"), "50");
}

TEST_F(ShopTest, ARefusedPurchaseAfterACreditShowsTheCreditedBalance) {
  store().setInt("coinsvalue", 10);
  openShop();
  browseTo(4);
  store().setInt("coinsvalue", 110);
  // 110 coins are still short of 500, so nothing is bought, yet the refusal must bring the coin
  // text up to the stored 110 from the 10 it opened with.
  shop().OnBuyClick();
  EXPECT_EQ(store().getInt("coinsvalue", -1), 110);
  EXPECT_EQ(text("Canvas/coinstext"), "110");
  EXPECT_FALSE(store().has("gun5"));
}

TEST_F(ShopTest, TheFirstBackButtonShowsTheOverlayAndLoadsMainMenuTheSecondLoadsMainmenu) {
  openShop();
  dt::clearAudioPlayRecords();
  shop().onbackclick();
  EXPECT_TRUE(active("Canvas/loading"));
  // The load is carried out by the next frame, not inside the click, which is why the overlay can
  // be seen before it and the scene name changes after it.
  frames(1);
  EXPECT_EQ(world.sceneName(), "mainmenu");

  openShop();
  shop().OnBackClick();
  EXPECT_FALSE(active("Canvas/loading"));
  frames(1);
  EXPECT_EQ(world.sceneName(), "mainmenu");
  EXPECT_TRUE(dt::audioPlayRecords().empty()) << "no exit plays a sound";
}

TEST_F(ShopTest, RateUsAndPrivacyOpenTheBuildsAddresses) {
  openShop();
  shop().Onrateusclick();
  shop().OnPrivacyPolicyclick();
  const dt::BuildSettings s = dt::defaultBuildSettings();
  EXPECT_EQ(dt::application().openedAddresses(),
            (std::vector<std::string>{s.storePageAddress, s.privacyPolicyAddress}));
}

// A round whose guns differ from the shipped ones: shop gun k sits in weapon slot 2, 6, 3, 5, 4.
// The sniper's slot leaves every figure to the kit's defaults.
constexpr const char* kRoundWithGuns = R"({"entities": [{"name": "Player", "children": [
  {"name": "Weapons", "components": [{"type": "WeaponInventory", "fields": {"weaponOrder": [
    null, null, "Player/Weapons/a", "Player/Weapons/c", "Player/Weapons/e", "Player/Weapons/d",
    "Player/Weapons/b"]}}],
   "children": [
    {"name": "a", "components": [{"type": "WeaponState", "fields": {
      "damage": 11, "fireRate": 0.5, "bulletsPerClip": 7, "range": 90}}]},
    {"name": "b", "components": [{"type": "WeaponState", "fields": {
      "damage": 12.5, "fireRate": 0.04, "bulletsPerClip": 40, "range": 120}}]},
    {"name": "c", "components": [{"type": "WeaponState", "fields": {
      "damage": 60, "fireRate": 0.9, "bulletsPerClip": 2, "range": 35}}]},
    {"name": "d", "components": [{"type": "WeaponState", "fields": {
      "damage": 33, "fireRate": 0.15, "bulletsPerClip": 20, "range": 300}}]},
    {"name": "e", "components": [{"type": "WeaponState"}]}]}]}]})";

TEST_F(ShopTest, EachGunsFiguresAreThoseOfTheRoundsOwnWeapon) {
  scenes.write("Gameplay", kRoundWithGuns);
  ShopOptions o;
  o.gunStats = true;
  openShop(o);
  struct Case {
    int gun;
    const char* damage;
    const char* fireRate;
    const char* magazine;
    const char* range;
  };
  // Guns 0 to 4 map to weapons a, b, c, d and e through the slots. fireRate is the time between
  // shots, so the text shows its inverse to at most one decimal: 1 / 0.04 = 25, 1 / 0.9 = 1.1 and
  // 1 / 0.15 = 6.7.
  const Case cases[] = {
      {0, "Damage 11", "Fire rate 2 a second", "Magazine 7", "Range 90 m"},
      {1, "Damage 12.5", "Fire rate 25 a second", "Magazine 40", "Range 120 m"},
      {2, "Damage 60", "Fire rate 1.1 a second", "Magazine 2", "Range 35 m"},
      {3, "Damage 33", "Fire rate 6.7 a second", "Magazine 20", "Range 300 m"},
      {4, "Damage 20", "Fire rate 10 a second", "Magazine 30", "Range 200 m"},  // kit defaults
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gun);
    browseTo(c.gun);
    EXPECT_EQ(text("Canvas/damage"), c.damage);
    EXPECT_EQ(text("Canvas/firerate"), c.fireRate);
    EXPECT_EQ(text("Canvas/magazine"), c.magazine);
    EXPECT_EQ(text("Canvas/range"), c.range);
  }
}

TEST_F(ShopTest, WithoutTheRoundsGunsTheFiguresStayEmptyAndTheShopWorks) {
  // The test's round is a stand-in with no weapons.
  ShopOptions o;
  o.gunStats = true;
  openShop(o);
  EXPECT_EQ(text("Canvas/damage"), "");
  EXPECT_NE(lastLog().find("the shop shows no gun figures"), std::string::npos) << lastLog();
  shop().onnext();
  EXPECT_EQ(text("Canvas/range"), "");
  EXPECT_EQ(shop().showcarvalue, 1);
}

TEST_F(ShopTest, RateUsSaysSoWhenTheBrowserCannotStartAndNothingWhenItDoes) {
  openShop();
  bool starts = false;
  // The opener captures the flag by reference, so setting it to true further down changes the
  // answer without installing another opener.
  dt::application().setAddressOpener([&](const std::string&) { return starts; });
  shop().Onrateusclick();
  EXPECT_EQ(dt::toastText(world), "No browser could be started for the store page");
  frames(200);  // over three seconds
  EXPECT_EQ(dt::toastText(world), "");
  starts = true;
  shop().OnPrivacyPolicyclick();
  EXPECT_EQ(dt::toastText(world), "");
}

TEST_F(ShopTest, AShownIndexOutsideTheShopIsACheckedFaultNotAReadPastTheEnd) {
  openShop();
  // Valid indices are 0 to 4. Both browsing and buying must throw on 7, since each uses the index
  // to reach per-gun data.
  shop().showcarvalue = 7;  // working state, which a tool can set to anything
  EXPECT_THROW(shop().onnext(), std::out_of_range);
  EXPECT_THROW(shop().OnBuyClick(), std::out_of_range);
}

// Each case spoils one option of an otherwise default shop scene. The message is only a part of
// the expected log line, and the first field becomes the test's name.
struct BadShopCase {
  const char* what;
  ShopOptions options;
  const char* message;
};

class BadShop : public ShopTest, public ::testing::WithParamInterface<BadShopCase> {};

TEST_P(BadShop, IsRefusedWithOneLineNamingWhatIsWrong) {
  // Writes the scene directly because load() asserts success, while here the load has to fail and
  // leave no shop entity in the world.
  scenes.write("gunselection", shopScene(GetParam().options));
  EXPECT_FALSE(world.loadSceneNow("gunselection"));
  EXPECT_TRUE(loggedContaining(GetParam().message)) << lastLog();
  EXPECT_EQ(world.find("gunselection"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadShop,
    ::testing::Values(
        BadShopCase{"four prices", {.prices = "[1, 2, 3, 4]"}, "a price for each of the 5 guns"},
        BadShopCase{"panels of one look",
                    {.panelChildren = R"({"name": "locked"})"},
                    "locked look (child 0) and owned look (child 1)"},
        BadShopCase{
            "no source of its own", {.ownSource = false}, "needs AudioSource on the same entity"}),
    [](const ::testing::TestParamInfo<BadShopCase>& param) {
      // GoogleTest does not accept spaces in parameter names, so "four prices" becomes
      // "four_prices". Other punctuation is not replaced, so keep it out of the case descriptions.
      std::string name = param.param.what;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace frontend_test
