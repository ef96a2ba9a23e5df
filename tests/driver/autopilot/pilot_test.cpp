#include "driver/autopilot/pilot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/collider.h"
#include "platform/entity.h"
#include "platform/kit/ammo_crate.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/input_state.h"
#include "platform/kit/look_input.h"
#include "platform/kit/player_status.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace dt::autopilot {
namespace {

constexpr float kFrame = 1.0f / 60;

TEST(TurnTowards, TurnsAShareOfTheErrorEachFrameNoFasterThanTheTurnRate) {
  PilotSettings s;
  s.turnGain = 12;      // a fifth of the error in a 60th of a second
  s.maxTurnRate = 240;  // 4 degrees in a 60th of a second
  const Vec3 eye{0, 1.6f, 0};
  // Straight ahead, a degree to the right: a fifth of it.
  const Vec3 slightlyRight{std::sin(kDegToRad) * 10, 1.6f, std::cos(kDegToRad) * 10};
  const Vec2 small = turnTowards(0, 0, eye, slightlyRight, kFrame, s);
  EXPECT_NEAR(small.x, 0.2f, 1e-3f);
  EXPECT_NEAR(small.y, 0, 1e-4f);
  // Square to the left: held to the turn rate.
  const Vec2 large = turnTowards(0, 0, eye, {-10, 1.6f, 0}, kFrame, s);
  EXPECT_NEAR(large.x, -4, 1e-3f);
  // Above the eye: the pitch, positive looking down, turns up.
  const Vec2 up = turnTowards(0, 0, eye, {0, 1.6f + std::tan(2 * kDegToRad) * 10, 10}, kFrame, s);
  EXPECT_NEAR(up.y, -0.4f, 1e-3f);
  // Already on it: no turn; across the back of the circle, the short way round.
  EXPECT_NEAR(length(turnTowards(90, 0, eye, {10, 1.6f, 0}, kFrame, s)), 0, 1e-4f);
  EXPECT_GT(turnTowards(170, 0, eye, {-1, 1.6f, -10}, kFrame, s).x, 0);
}

TEST(Quantized, GivesWholeMultiplesOf1Over256AndNoNegativeZero) {
  EXPECT_EQ(quantized(0.3f), 77.0f / 256);
  EXPECT_EQ(quantized(-1), -1.0f);
  EXPECT_FALSE(std::signbit(quantized(-0.001f)));
}

/// A flat floor, a player standing on it at the origin facing +z with its look pivot and camera,
/// and whatever a test adds: walls, zombies, crates.
class PilotWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    world.settings().setInt("gunvalue", 7);  // no shop gun: the kit keeps what the test sets
    box("Floor", {0, -0.5f, 0}, {100, 1, 100});
    Entity& body = world.createEntity("Player");
    body.setLayer(2);
    input = body.add<InputState>();
    Entity& pivot = world.createEntity("LookPivot");
    pivot.setParent(&body, false);
    pivot.transform().setLocalPosition({0, 1.6f, 0});
    Entity& camera = world.createEntity("MainCamera");
    camera.setParent(&pivot, false);
    look = pivot.add<LookInput>();
    look->body = &body;
    look->eye = &camera;
    player = body.add<PlayerStatus>();
    player->mainCamera = &camera;
    player->input = input;
  }
  void TearDown() override { log::setEcho(true); }

  Entity& box(const std::string& name, Vec3 at, Vec3 size) {
    Entity& e = world.createEntity(name);
    e.transform().setPosition(at);
    e.add<BoxCollider>()->size = size;
    return e;
  }

  /// An ammunition crate as the round has them: a trigger box, walked into to pick up.
  Entity& crate(Vec3 at) {
    Entity& e = box("ammocrate", at, {1, 1, 1});
    e.get<BoxCollider>()->isTrigger = true;
    e.add<AmmoCrate>();
    return e;
  }

  DamageReceiver& zombie(Vec3 at) {
    Entity& e = world.createEntity("zombie");
    e.setTag("Flesh");
    e.transform().setPosition(at);
    auto* capsule = e.add<CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->height = 1.8f;
    capsule->radius = 0.4f;
    return *e.add<DamageReceiver>();
  }

  World world;
  InputState* input = nullptr;
  LookInput* look = nullptr;
  PlayerStatus* player = nullptr;
};

TEST_F(PilotWorldTest, OnlyLiveActiveFleshCountsAsATargetAimedAtItsColliderCentre) {
  zombie({0, 0, 10});
  zombie({5, 0, 10}).dead = true;
  zombie({-5, 0, 10}).entity().setActive(false);
  box("crate", {0, 0.5f, 5}, {1, 1, 1}).setTag("Flesh");  // no hit points: not a character
  world.frame(kFrame);
  const std::vector<Target> targets = liveTargets(world);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_NEAR(targets[0].centre.y, 0.9f, 1e-4f);
  EXPECT_NEAR(targets[0].centre.z, 10, 1e-4f);
}

TEST_F(PilotWorldTest, ItLooksAtTheNearestZombieAndBacksAwayFromIt) {
  zombie({30, 0, 30});
  zombie({6, 0, 8});  // 10 m away, ahead and to the right
  world.frame(kFrame);
  Pilot pilot;
  const PilotControls c = pilot.decide(world, kFrame);
  ASSERT_EQ(c.input, input);
  EXPECT_GT(c.look.x, 0);  // turning right, towards it
  // Away from it, in the player's own frame (facing +z): back and to the left, along the nearest
  // of the sixteen ways to straight away, (-0.6, -0.8).
  EXPECT_NEAR(length(c.move), 1, 1.0f / 64);
  EXPECT_GT(dot(c.move, Vec2{-0.6f, -0.8f}), 0.98f);
}

TEST_F(PilotWorldTest, TheLookDragBringsTheSightOntoTheZombieOverAFewFrames) {
  zombie({-8, 0, 6});
  world.frame(kFrame);
  Pilot pilot;
  for (int i = 0; i < 120; ++i) {
    const PilotControls c = pilot.decide(world, kFrame);
    input->lookInput = c.look;
    world.frame(kFrame);
  }
  const Vec3 eye = player->mainCamera->transform().position();
  const Vec3 sight = player->mainCamera->transform().forward();
  const Vec3 want = normalized(Vec3{-8, 0.9f, 6} - eye);
  EXPECT_GT(dot(sight, want), 0.9999f);
}

TEST_F(PilotWorldTest, AWallBehindTurnsTheRetreatAside) {
  box("Wall", {0, 2, -1.1f}, {20, 4, 1});  // its face 0.6 m behind the player's back
  zombie({0, 0, 10});
  world.frame(kFrame);
  Pilot pilot;
  const PilotControls c = pilot.decide(world, kFrame);
  EXPECT_GT(std::fabs(c.move.x), 0.9f);  // along the wall
  EXPECT_GT(c.move.y, -0.4f);
}

TEST_F(PilotWorldTest, FarZombiesAreWatchedWithoutMoving) {
  zombie({0, 0, 60});
  world.frame(kFrame);
  Pilot pilot;
  const PilotControls c = pilot.decide(world, kFrame);
  EXPECT_EQ(c.move, (Vec2{0, 0}));
}

TEST_F(PilotWorldTest, OutOfAmmunitionItFetchesACrateOrElseWalksUpForTheMeleeStrike) {
  zombie({0, 0, 10});
  Entity& left = crate({-10, 0.5f, 0});
  world.frame(kFrame);
  input->withoutbulletattack = true;
  Pilot pilot;
  PilotControls c = pilot.decide(world, kFrame);
  EXPECT_NEAR(c.move.x, -1, 1.0f / 256);  // to the crate on the left
  EXPECT_NEAR(c.move.y, 0, 1.0f / 256);

  world.destroy(left);
  world.frame(kFrame);
  c = pilot.decide(world, kFrame);
  EXPECT_NEAR(c.move.y, 1, 1.0f / 256);  // no crate left: up to the zombie
}

TEST_F(PilotWorldTest, TheWalkToACrateGoesRoundWhatStandsInBetween) {
  zombie({0, 0, 30});
  box("Car", {0, 0.8f, -4}, {6, 1.6f, 2});  // across the straight way to the crate
  crate({0, 0.5f, -10});
  world.frame(kFrame);
  input->withoutbulletattack = true;
  Pilot pilot;
  const PilotControls c = pilot.decide(world, kFrame);
  // Towards one end of the car (3 m and the body's radius to either side, 3 m back), not into it.
  EXPECT_NEAR(length(c.move), 1, 1.0f / 64);
  EXPECT_GT(std::fabs(c.move.x), 0.6f);
  EXPECT_LT(c.move.y, -0.4f);
}

TEST_F(PilotWorldTest, WithoutZombiesOrWithoutAPlayerThereIsNothingToDo) {
  world.frame(kFrame);
  Pilot pilot;
  PilotControls c = pilot.decide(world, kFrame);
  EXPECT_EQ(c.input, input);
  EXPECT_EQ(c.move, (Vec2{0, 0}));
  EXPECT_EQ(c.look, (Vec2{0, 0}));
  player->entity().setActive(false);
  world.frame(kFrame);
  c = pilot.decide(world, kFrame);
  EXPECT_EQ(c.input, nullptr);
}

}  // namespace
}  // namespace dt::autopilot
