#pragma once
// A world with the simulated ad networks and nothing else, run frame by frame at a fixed length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adnet/ad_network_host.h"
#include "platform/ad_settings.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace adnet_test {

class AdNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
    ASSERT_TRUE(world.loadSceneText("plain", R"({"entities": [{"name": "thing"}]})", "plain"));
    ads = dt::adNetworks(world);
    ASSERT_NE(ads, nullptr);
  }
  void TearDown() override { dt::log::setEcho(true); }

  dt::SimulatedAdNetworks& sim() { return dt::AdNetworkHost::of(world).networks(); }
  dt::AdSettings& settings() { return ads->settings(); }
  dt::AdScreen& screen() { return ads->screen(); }
  void frames(int n, float seconds = kStep) {
    for (int i = 0; i < n; ++i) world.frame(seconds);
  }
  /// Live entities named `name`.
  int count(const std::string& name) const {
    int n = 0;
    for (dt::Entity* e : world.entities()) n += e->name() == name ? 1 : 0;
    return n;
  }
  dt::Entity* find(const std::string& path) const { return world.findIncludingInactive(path); }

  /// A frame length that adds up exactly in single precision.
  static constexpr float kStep = 0.25f;

  dt::World world;
  dt::AdNetworks* ads = nullptr;
};

}  // namespace adnet_test
