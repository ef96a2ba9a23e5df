// Each world has its own networks, made on first use and kept through scene loads; settings can
// come as words, from the player's environment.
#include "adnet/ad_settings_words.h"
#include "adnet_world.h"

namespace adnet_test {
namespace {

// The 7 seconds serve as a mark: finding them after another scene has loaded shows that the same
// settings survived and were not rebuilt with defaults. The entity count rules out a second set
// beside the first.
TEST_F(AdNetTest, AWorldHasOneSetOfNetworksKeptThroughSceneLoads) {
  EXPECT_EQ(dt::adNetworks(world), ads);
  settings().videoSeconds = 7;
  ASSERT_TRUE(world.loadSceneText("other", R"({"entities": []})", "other"));
  frames(1);
  EXPECT_EQ(dt::adNetworks(world), ads);
  EXPECT_EQ(settings().videoSeconds, 7);
  EXPECT_EQ(count("AdNetworks"), 1);
}

TEST_F(AdNetTest, TwoWorldsHaveNetworksOfTheirOwn) {
  dt::World other;
  dt::AdNetworks* theirs = dt::adNetworks(other);
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(theirs, ads);
  // Changed in the second world only; the fixture's world must still have its default, so settings
  // are not shared.
  theirs->settings().displayFilled = false;
  EXPECT_TRUE(settings().displayFilled);
}

TEST(AdNetworkHostTest, AClosedWorldsNetworksAreGoneAndANewWorldStartsAfresh) {
  dt::log::setEcho(false);
  // Each pass makes a world, alters its networks and destroys it at the closing brace. A change
  // that outlived the first world would fail the checks in round 1.
  for (int i = 0; i < 2; ++i) {
    dt::World world;
    dt::AdNetworks* ads = dt::adNetworks(world);
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->settings().videoFilled) << "round " << i;
    EXPECT_FALSE(ads->video().isInitialized()) << "round " << i;
    ads->settings().videoFilled = false;
    ads->video().initialize("g", false);
    world.frame(0.1f);
  }
  dt::log::setEcho(true);
}

struct WordsCase {
  const char* words;
  dt::AdSettings want;
  bool complaint;
};

class AdSettingWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(AdSettingWordsTest, WordsSetWhatTheyNameAndTheRestIsReported) {
  dt::AdSettings s;
  std::string why = dt::applyAdSettingWords(GetParam().words, s);
  const dt::AdSettings& w = GetParam().want;
  EXPECT_EQ(s.videoSupported, w.videoSupported);
  EXPECT_EQ(s.videoFilled, w.videoFilled);
  EXPECT_EQ(s.displayFilled, w.displayFilled);
  EXPECT_EQ(s.videoResult, w.videoResult);
  EXPECT_EQ(s.videoSeconds, w.videoSeconds);
  EXPECT_EQ(!why.empty(), GetParam().complaint) << why;
}

// Builds an expected value from the defaults plus one edit, so a row in the table states only what
// its words change. It takes a plain function pointer, which a lambda without captures converts
// to.
dt::AdSettings with(void (*edit)(dt::AdSettings&)) {
  dt::AdSettings s;
  edit(s);
  return s;
}

// Accepted words take effect even beside a rejected one: in "length=0 primary=empty" the length is
// reported and keeps its default, yet the primary network is still emptied. Values are
// case-sensitive, since "Skipped" works and "finished" does not. An unknown name or a word without
// a value is reported and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Words, AdSettingWordsTest,
    ::testing::Values(WordsCase{"", dt::AdSettings{}, false},
                      WordsCase{"primary=empty  secondary=empty", with([](dt::AdSettings& s) {
                                  s.videoFilled = s.displayFilled = false;
                                }),
                                false},
                      WordsCase{"result=Skipped length=5.5", with([](dt::AdSettings& s) {
                                  s.videoResult = dt::ShowResult::Skipped;
                                  s.videoSeconds = 5.5f;
                                }),
                                false},
                      WordsCase{"supported=false result=Failed", with([](dt::AdSettings& s) {
                                  s.videoSupported = false;
                                  s.videoResult = dt::ShowResult::Failed;
                                }),
                                false},
                      WordsCase{"length=0 primary=empty",
                                with([](dt::AdSettings& s) { s.videoFilled = false; }), true},
                      WordsCase{"result=finished", dt::AdSettings{}, true},
                      WordsCase{"volume=3", dt::AdSettings{}, true},
                      WordsCase{"primary", dt::AdSettings{}, true}));

}  // namespace
}  // namespace adnet_test
