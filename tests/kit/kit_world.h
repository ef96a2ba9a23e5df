#pragma once
// A small world for the kit's tests: a player body with its look pivot, camera and weapon holder,
// static boxes to shoot at, and a clock to run.
#include <gtest/gtest.h>

#include <string>

#include "platform/collider.h"
#include "platform/entity.h"
#include "platform/kit/input_state.h"
#include "platform/kit/player_status.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace dt::kit_test {

inline constexpr float kFrame = 1.0f / 60;
/// Eye height of the test player above its feet, metres.
inline constexpr float kEye = 1.6f;

class KitWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
    // An equipped-gun index the shop never writes: the game's start-up additions then keep the
    // weapon numbers the tests set.
    world.settings().setInt("gunvalue", 7);
  }
  void TearDown() override { log::setEcho(true); }

  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  void seconds(float s, float dt = kFrame) { frames(static_cast<int>(s / dt + 0.5f), dt); }

  /// A static box centred at `at`.
  Entity& box(const std::string& name, Vec3 at, Vec3 size = {1, 2, 1}) {
    Entity& e = world.createEntity(name);
    e.transform().setPosition(at);
    e.add<BoxCollider>()->size = size;
    return e;
  }

  /// Player body at the origin facing +z, with a capsule that would block its own shots if they
  /// were not kept out, and the camera at eye height.
  PlayerStatus& makePlayer() {
    Entity& body = world.createEntity("Player");
    body.setTag("Player");
    auto* capsule = body.add<CapsuleCollider>();
    capsule->center = {0, 1, 0};
    capsule->height = 2;
    capsule->radius = 0.4f;
    input = body.add<InputState>();
    Entity& pivot = world.createEntity("LookPivot");
    pivot.setParent(&body, false);
    pivot.transform().setLocalPosition({0, kEye, 0});
    camera = &world.createEntity("MainCamera");
    camera->setParent(&pivot, false);
    player = body.add<PlayerStatus>();
    player->mainCamera = camera;
    player->input = input;
    return *player;
  }

  World world;
  PlayerStatus* player = nullptr;
  InputState* input = nullptr;
  Entity* camera = nullptr;
};

}  // namespace dt::kit_test
