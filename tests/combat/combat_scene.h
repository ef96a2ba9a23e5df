#pragma once
// A world for the combat aids: scenes given as text, frames of a chosen length, lookups by path.
#include <gtest/gtest.h>

#include <string>

#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace combat_test {

/// The player: the kit's status and input state, which the combat aids press and read.
inline const char* const kPlayerEntity = R"({"name": "Player", "components": [
    {"type": "PlayerStatus"}, {"type": "InputState"}]})";

inline std::string scene(const std::string& entities) {
  return std::string(R"({"entities": [)") + entities + "]}";
}

class CombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
  }
  void TearDown() override { dt::log::setEcho(true); }

  void load(const std::string& entities) {
    ASSERT_TRUE(world.loadSceneText("combat", scene(entities), "combat.json"))
        << (dt::log::lines().empty() ? "" : dt::log::lines().back().text);
  }
  dt::Entity& entity(const std::string& path) const {
    dt::Entity* e = world.findIncludingInactive(path);
    EXPECT_NE(e, nullptr) << path;
    return *e;
  }
  template <class T>
  T& component(const std::string& path) const {
    T* c = entity(path).get<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  void frames(int n, float dt = 1.0f / 64) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }

  dt::World world;
};

}  // namespace combat_test
