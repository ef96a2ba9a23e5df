// The player status's crosshair: handed to auto-fire when the player starts, and its two reticle
// looks with the on-screen pickup button.
#include <gtest/gtest.h>

#include "combat/autoshot.h"
#include "combat_scene.h"
#include "platform/kit/player_status.h"
#include "platform/ui.h"

namespace combat_test {
namespace {

// The autoshot component is given no crosshair here, so whatever it holds later was handed over by
// the player. The medkit lies straight ahead of the camera at its height, which leaves distance as
// the only thing that decides whether it can be picked up.
const char* const kReticleScene = R"(
  {"name": "Player", "components": [
    {"type": "PlayerStatus", "fields": {"crosshairTemplate": "HUD/crosshair",
      "mainCamera": "MainCamera", "aimingReticle": "reticle", "aimingColor": [1, 1, 1, 1],
      "pickupColor": [1, 0.8, 0.2, 1], "pickupbutton": "HUD/pickupbutton",
      "crosshairtexture": "MainCamera"}},
    {"type": "InputState"}]},
  {"name": "MainCamera", "position": [0, 1.6, 0], "components": [
    {"type": "autoshot", "fields": {"autoshoot": "Player"}}]},
  {"name": "HUD", "children": [
    {"name": "crosshair", "active": false, "components": [{"type": "UIImage"}]},
    {"name": "pickupbutton", "active": false}]},
  {"name": "medkit", "tag": "Usable", "position": [0, 1.6, 30], "components": [
    {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}]})";

// Each test begins with the scene loaded and one frame run, by which time the player has made its
// crosshair copy and passed it on.
class ReticleTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    load(kReticleScene);
    frames(1);
  }
  dt::PlayerStatus& player() { return component<dt::PlayerStatus>("Player"); }
  // Follows the player's current crosshair and not the template at HUD/crosshair, which stays
  // unchanged. The crosshair must exist before this is called.
  dt::UIImage& image() { return *player().crosshair()->get<dt::UIImage>(); }
  bool buttonShown() { return entity("HUD/pickupbutton").activeSelf(); }
  void placeMedkit(float z) { entity("medkit").transform().setPosition({0, 1.6f, z}); }
};

TEST_F(ReticleTest, AutoFireGetsTheCrosshairCloneWithTheAimingReticle) {
  ASSERT_NE(player().crosshair(), nullptr);
  EXPECT_EQ(component<autoshot>("MainCamera").crosshair, player().crosshair());
  EXPECT_EQ(player().crosshair()->name(), "crosshair(Clone)");
  EXPECT_EQ(image().sprite().name, "reticle");
  EXPECT_FALSE(buttonShown());
}

TEST_F(ReticleTest, PickupStateClearsTheImageAndShowsThePickupButton) {
  // Near enough to pick up; the starting distance of 30 is out of reach.
  placeMedkit(1.5f);
  frames(1);
  ASSERT_TRUE(player().pickupReticle);
  EXPECT_EQ(image().sprite().name, "");
  // Green and blue tell the two looks apart: pickupColor has 0.8 and 0.2 where aimingColor has 1
  // and 1. Red is 1 in both and would prove nothing.
  EXPECT_FLOAT_EQ(image().color.g, 0.8f);
  EXPECT_FLOAT_EQ(image().color.b, 0.2f);
  EXPECT_TRUE(buttonShown());
  // Moving the medkit away again checks that sprite, colour and button all return, so the pickup
  // look does not stick.
  placeMedkit(30);
  frames(1);
  ASSERT_FALSE(player().pickupReticle);
  EXPECT_EQ(image().sprite().name, "reticle");
  EXPECT_FLOAT_EQ(image().color.b, 1.0f);
  EXPECT_FALSE(buttonShown());
}

}  // namespace
}  // namespace combat_test
