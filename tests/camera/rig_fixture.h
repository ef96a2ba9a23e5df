#pragma once
// A small world for the camera rig: the player body with the kit parts the rig drives, its look
// pivot and main camera with the rig, a weapon holder with one gun, and the view button's image.
// The motor has no character mover, so its flags (moving, jumping, falling distance, stance) are
// the test's to set; the input state's fields likewise.
#include <gtest/gtest.h>

#include "camera/CameraControl.h"
#include "platform/animator.h"
#include "platform/collider.h"
#include "platform/entity.h"
#include "platform/kit/aim_sights.h"
#include "platform/kit/input_state.h"
#include "platform/kit/look_input.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/player_status.h"
#include "platform/kit/view_anims.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/kit/weapon_sway.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace camera_test {

inline constexpr float kFrame = 1.0f / 60;
/// Height of the look pivot above the feet, metres.
inline constexpr float kPivotHeight = 1.6f;
/// The shoulder height the tests give the third-person camera, metres.
inline constexpr float kShoulder = 1.5f;

class RigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
    // A gun index the shop never writes: the game's start-up keeps the scene's weapon choice.
    world.settings().setInt("gunvalue", 7);

    body = &world.createEntity("Player");
    input = body->add<dt::InputState>();
    motor = body->add<dt::PlayerMotor>();
    status = body->add<dt::PlayerStatus>();
    sights = body->add<dt::AimSights>();

    pivot = &child(*body, "LookPivot", {0, kPivotHeight, 0});
    look = pivot->add<dt::LookInput>();
    look->body = body;
    anims = pivot->add<dt::ViewAnims>();

    camera = &child(*pivot, "MainCamera", {});
    animator = camera->add<dt::Animator>();
    rig = camera->add<CameraControl>();
    rig->playerObj = body;
    rig->offset = {0, kShoulder};
    rig->clipMask = dt::LayerMask::of({0});
    rig->fpstps = {dt::Sprite{"first"}, dt::Sprite{"third"}};

    weapons = &child(*camera, "Weapons", {0.2f, -0.2f, 0.4f});
    sway = weapons->add<dt::WeaponSway>();
    inventory = weapons->add<dt::WeaponInventory>();
    dt::Entity& gunEntity = child(*weapons, "gun", {});
    gun = gunEntity.add<dt::WeaponState>();
    gun->haveWeapon = true;
    gun->readyTime = 0.3f;
    inventory->weaponOrder = {nullptr, &gunEntity};

    status->weaponObj = weapons;
    status->mainCamera = camera;

    icon = world.createEntity("btnimg").add<dt::UIImage>();
    rig->btnimg = icon;
  }
  void TearDown() override { dt::log::setEcho(true); }

 public:
  // Open to the tables of cases, whose steps are plain functions of the fixture.
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  void seconds(float s, float dt = kFrame) { frames(static_cast<int>(s / dt + 0.5f), dt); }
  float now() const { return world.time().gameTime; }

  /// A static box centred at `at`, on layer `layer`.
  dt::Entity& box(dt::Vec3 at, dt::Vec3 size, int layer = 0) {
    dt::Entity& e = world.createEntity("box");
    e.setLayer(layer);
    e.transform().setPosition(at);
    e.add<dt::BoxCollider>()->size = size;
    return e;
  }

  /// One frame with the toggle-camera control going down (and held) in it.
  void pressToggle(float dt = kFrame) {
    input->toggleCameraDown = true;
    input->toggleCameraHold = true;
    frames(1, dt);
  }
  /// One frame with the toggle-camera control up.
  void releaseToggle(float dt = kFrame) {
    input->toggleCameraHold = false;
    frames(1, dt);
  }

  dt::World world;
  dt::Entity* body = nullptr;
  dt::Entity* pivot = nullptr;
  dt::Entity* camera = nullptr;
  dt::Entity* weapons = nullptr;
  dt::InputState* input = nullptr;
  dt::PlayerMotor* motor = nullptr;
  dt::PlayerStatus* status = nullptr;
  dt::AimSights* sights = nullptr;
  dt::LookInput* look = nullptr;
  dt::ViewAnims* anims = nullptr;
  dt::Animator* animator = nullptr;
  CameraControl* rig = nullptr;
  dt::WeaponSway* sway = nullptr;
  dt::WeaponInventory* inventory = nullptr;
  dt::WeaponState* gun = nullptr;
  dt::UIImage* icon = nullptr;

 private:
  dt::Entity& child(dt::Entity& parent, const char* name, dt::Vec3 localPosition) {
    dt::Entity& e = world.createEntity(name);
    e.setParent(&parent, false);
    e.transform().setLocalPosition(localPosition);
    return e;
  }
};

}  // namespace camera_test
