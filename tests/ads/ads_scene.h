#pragma once
// Small scenes for the ad glue, each in a scene folder of its own ahead of the shipped scenes, so
// that a test can name "mainmenu" or "Gameplay" and get either its own stand-in or the real round.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adnet/ad_network_host.h"
#include "ads/displayads.h"
#include "ads/rewardads.h"
#include "platform/ad_settings.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/scene_folder.h"

namespace ads_test {

/// The persistent ad entity as a menu scene carries it.
inline const char* const kAdEntity = R"({"name": "displayads", "components": [
    {"type": "donotdestroyonload"},
    {"type": "displayads", "fields": {
      "appid": "app-7", "bannerid": "banner-7", "intersitialid": "inter-7"}}]})";

/// A screen with a rewarded-video component and the text it pays into.
inline const char* const kRewardEntities = R"({"name": "rewardads", "components": [
    {"type": "rewardads", "fields": {
      "goldtext": "coinstext", "gameid": "game-3", "placementId": "rewarded", "videoid": "plain",
      "fallbackappid": "app-3", "fallbackrewardedvideoid": "unit-3"}}]},
  {"name": "coinstext", "components": [{"type": "UIText"}]})";

inline std::string sceneOf(const std::vector<std::string>& entities) {
  std::string out = R"({"entities": [)";
  for (std::size_t i = 0; i < entities.size(); ++i) out += (i ? ", " : "") + entities[i];
  return out + "]}";
}

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
  }
  void TearDown() override { dt::log::setEcho(true); }

  void load(const std::string& scene) { ASSERT_TRUE(world.loadSceneNow(scene)) << scene; }
  void frames(int n, float seconds = kStep) {
    for (int i = 0; i < n; ++i) world.frame(seconds);
  }
  dt::SimulatedAdNetworks& ads() { return dt::AdNetworkHost::of(world).networks(); }
  dt::AdScreen& screen() { return ads(); }

  dt::Entity& entity(const std::string& path) const {
    dt::Entity* e = world.findIncludingInactive(path);
    EXPECT_NE(e, nullptr) << path;
    return *e;
  }
  displayads& display() const { return *entity("displayads").get<displayads>(); }
  rewardads& reward() const { return *entity("rewardads").get<rewardads>(); }
  std::string text(const std::string& path) const { return entity(path).get<dt::UIText>()->text(); }
  int storedCoins() { return world.settings().getInt("coinsvalue", -1); }

  /// How many log lines read exactly `line`.
  int logged(const std::string& line) const {
    int n = 0;
    for (const auto& l : dt::log::lines()) n += l.text == line ? 1 : 0;
    return n;
  }
  /// Where the first line reading `line` is in the log; -1 when none.
  int logIndex(const std::string& line) const {
    const auto& lines = dt::log::lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].text == line) return static_cast<int>(i);
    }
    return -1;
  }
  dt::AdPosition bannerAt() {
    const dt::BannerView* b = screen().shownBanner();
    EXPECT_NE(b, nullptr) << "no banner on the screen";
    return b ? b->position() : dt::AdPosition::BottomRight;
  }

  /// A frame length that adds up exactly in single precision.
  static constexpr float kStep = 0.25f;

  dt::test::SceneFolder scenes{"ads"};
  dt::World world{
      dt::WorldConfig{{scenes.path(), std::string(DT_SOURCE_DIR) + "/scenes"}, nullptr, 7}};
};

}  // namespace ads_test
