#pragma once
// A world for the level props' tests: entities made in code, a clock to run, the log and the sounds
// to look back at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/collider.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace props_test {

inline constexpr float kFrame = 1.0f / 60;

class PropsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
    dt::clearAudioPlayRecords();
  }
  void TearDown() override { dt::log::setEcho(true); }

  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  dt::Entity& make(const std::string& name, dt::Vec3 at = {}, const std::string& tag = "Untagged") {
    dt::Entity& e = world.createEntity(name);
    e.setTag(tag);
    e.transform().setPosition(at);
    return e;
  }
  int logCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : dt::log::lines()) n += l.text == line;
    return n;
  }
  std::vector<std::string> playedOn(const dt::Entity& e) const {
    std::vector<std::string> out;
    for (const dt::AudioPlayRecord& r : dt::audioPlayRecords()) {
      if (r.entityPath == e.path()) out.push_back(r.clip.name);
    }
    return out;
  }

  dt::World world{dt::WorldConfig{{}, nullptr, 11}};
};

}  // namespace props_test
