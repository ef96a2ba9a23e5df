#pragma once
// A small world for the NPC tests: open ground with one wall, the player with its camera rig and
// two weapons at the origin facing +z, the NPC roster, and an inactive NPC template that each
// test clones, sets up and starts where it wants it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "npc/AI.h"
#include "platform/animator.h"
#include "platform/entity.h"
#include "platform/kit/npc_roster.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/player_status.h"
#include "platform/kit/weapon_inventory.h"
#include "platform/kit/weapon_state.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace npc_test {

inline constexpr float kFrame = 1.0f / 60;

/// The wall: 8 m wide, 3 m high, centred on (0, 1.5, 20), across the z axis.
inline constexpr float kWallZ = 20;

inline const char* const kScene = R"({"entities": [
  {"name": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
  {"name": "Wall", "position": [0, 1.5, 20],
   "components": [{"type": "BoxCollider", "fields": {"size": [8, 3, 0.5]}}]},
  {"name": "Player", "tag": "Player", "layer": 11,
   "components": [
     {"type": "CharacterMover", "fields": {"center": [0, 0.9, 0], "radius": 0.4, "height": 1.8}},
     {"type": "InputState"}, {"type": "PlayerMotor"}, {"type": "AimSights"},
     {"type": "PlayerStatus", "fields": {"weaponObj": "Player/LookPivot/MainCamera/Weapons",
                                         "mainCamera": "Player/LookPivot/MainCamera"}}],
   "children": [
     {"name": "LookPivot", "position": [0, 1.6, 0],
      "components": [{"type": "LookInput", "fields": {"body": "Player"}}, {"type": "ViewAnims"}],
      "children": [
        {"name": "MainCamera",
         "components": [{"type": "Camera"}, {"type": "Animator"},
                        {"type": "CameraControl", "fields": {"playerObj": "Player", "clipMask": [0],
                          "fpstps": ["icon_firstperson", "icon_thirdperson"]}}],
         "children": [
           {"name": "Weapons",
            "components": [{"type": "WeaponSway"},
              {"type": "WeaponInventory", "fields": {"firstWeapon": 2, "weaponOrder": [null,
                "Player/LookPivot/MainCamera/Weapons/knife", "Player/LookPivot/MainCamera/Weapons/pistol"]}}],
            "children": [
              {"name": "knife", "components": [{"type": "WeaponState",
                "fields": {"haveWeapon": true, "isMelee": true}}]},
              {"name": "pistol", "components": [{"type": "WeaponState",
                "fields": {"haveWeapon": true, "hitMask": []}}]}]}]}]}]},
  {"name": "NPC Manager", "components": [{"type": "NpcRoster"}]},
  {"name": "zombie", "active": false, "layer": 13,
   "components": [
     {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.4, "height": 1.8}},
     {"type": "NavAgent"},
     {"type": "Animator", "fields": {"declare": ["AnimState:int=0", "Attack:trigger"]}},
     {"type": "DamageReceiver", "fields": {"hitPoints": 100}},
     {"type": "NpcWeapon", "fields": {"damage": 10, "range": 3}},
     {"type": "AI", "fields": {"factionNum": 2, "standWatch": true, "eyeHeight": 1.6,
                               "walkSpeed": 1.5, "runSpeed": 4, "shootRange": 2}}],
   "children": [{"name": "model", "position": [0, 0.9, 0]}]}
]})";

class NpcWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
    // A gun index the shop never writes: the weapon inventory keeps the scene's first weapon.
    world.settings().setInt("gunvalue", 7);
    ASSERT_TRUE(world.loadSceneText("npcworld", kScene, "npcworld.json"))
        << (dt::log::lines().empty() ? "" : dt::log::lines().back().text);
    frames(1);
  }
  void TearDown() override {
    // Whatever a test plays, no NPC may try a mode change the table does not have.
    EXPECT_FALSE(logged("AI has no mode change"));
    dt::log::setEcho(true);
  }

  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
  float now() const { return world.time().gameTime; }

  /// A clone of the template at `at`, turned by `yaw` degrees, set up by `setup` while still
  /// inactive, then activated as the round activates its zombies.
  AI& spawn(dt::Vec3 at, float yaw = 0, const std::function<void(AI&)>& setup = {}) {
    dt::Entity& clone = world.instantiate(*world.findIncludingInactive("zombie"), at,
                                          dt::fromEuler(0, yaw, 0));
    AI& ai = *clone.get<AI>();
    if (setup) setup(ai);
    clone.setActive(true);
    return ai;
  }

  dt::Entity& player() const { return *world.find("Player"); }
  dt::PlayerMotor& motor() const { return *player().get<dt::PlayerMotor>(); }
  dt::PlayerStatus& status() const { return *player().get<dt::PlayerStatus>(); }
  dt::NpcRoster& roster() const { return *world.find("NPC Manager")->get<dt::NpcRoster>(); }
  dt::WeaponState& weapon(const char* name) const {
    return *world.findIncludingInactive(std::string("Player/LookPivot/MainCamera/Weapons/") + name)
                ->get<dt::WeaponState>();
  }
  /// The player's weapon in hand fires now (as far as listening NPCs can tell).
  void gunshot() { weapon("pistol").lastShotTime = now(); }

  static int animState(const AI& ai) { return ai.AnimatorComponent->getInteger("AnimState"); }
  static bool logged(const std::string& text) {
    for (const auto& line : dt::log::lines()) {
      if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  dt::World world;
};

}  // namespace npc_test
