// Auto-fire: engaging on a zombie's body, holding through open sky, letting go once on anything
// else, the melee press when out of ammunition, and the levels that release after each press.
#include "combat/autoshot.h"

#include <gtest/gtest.h>

#include "combat_scene.h"
#include "engine/field_access.h"
#include "platform/kit/input_state.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace combat_test {
namespace {

// The player goes in first, so the raw text starts with the comma that joins the next entity. The
// camera sits at height 1.6 between a box tagged Flesh at x = -10 and an untagged one at x = 10,
// both centred on that height, so turning it alone decides what the ray meets.
const std::string kAutoFireScene = std::string(kPlayerEntity) + R"(,
  {"name": "MainCamera", "position": [0, 1.6, 0], "components": [
    {"type": "autoshot", "fields": {"autoshoot": "Player", "crosshair": "HUD/crosshair",
                                    "Onhover": "target", "Onskiphover": "notarget"}}]},
  {"name": "HUD", "children": [{"name": "crosshair", "components": [{"type": "UIImage"}]}]},
  {"name": "zombie", "tag": "Flesh", "position": [-10, 1.6, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]},
  {"name": "wall", "position": [10, 1.6, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [1, 4, 4]}}]})";

// A test turns the camera with one of the look helpers and then runs a frame. The turn has no
// effect on fire until that frame casts the ray, so checks made straight after a look helper would
// still see the old state.
class AutoFireTest : public CombatTest {
 protected:
  void start() {
    // Settings the scene reads at start-up, such as levelvalue, have to be stored before this
    // call.
    load(kAutoFireScene);
    frames(1);
  }
  autoshot& aid() { return component<autoshot>("MainCamera"); }
  dt::InputState& input() { return component<dt::InputState>("Player"); }
  std::string crosshairImage() { return component<dt::UIImage>("HUD/crosshair").sprite().name; }
  void lookAt(dt::Vec3 point) { entity("MainCamera").transform().lookAt(point); }
  // The camera starts looking along +z, at nothing.
  void lookAtZombie() { lookAt({-10, 1.6f, 0}); }
  void lookAtWall() { lookAt({10, 1.6f, 0}); }
  void lookAtSky() { lookAt({0, 100, 1}); }
};

TEST_F(AutoFireTest, RestingOnAZombieHoldsFireAndShowsTheTargetImage) {
  start();
  EXPECT_FALSE(input().fireHold);
  EXPECT_FALSE(aid().flag);
  lookAtZombie();
  frames(1);
  EXPECT_TRUE(input().fireHold);
  EXPECT_FALSE(input().meleePress);
  EXPECT_TRUE(aid().flag);
  EXPECT_EQ(crosshairImage(), "target");
  // The scene gives the crosshair as an entity path. Ontarget is the image component on that
  // entity, so this compares component addresses and not names.
  EXPECT_EQ(aid().Ontarget, &component<dt::UIImage>("HUD/crosshair"));
  EXPECT_EQ(aid().hit.entity, &entity("zombie"));
  // The box is 1 wide and centred on x = -10, so the face towards the camera lies at -10 + 0.5 =
  // -9.5.
  EXPECT_NEAR(aid().hit.point.x, -9.5f, 1e-3f);
}

TEST_F(AutoFireTest, ItsPressOverridesTheFireButtonsReleaseOnTheNextFrame) {
  start();
  lookAtZombie();
  frames(1);
  input().OnFireClickup();  // the on-screen button let go
  EXPECT_FALSE(input().fireHold);
  // The view has not moved off the zombie, so this frame presses again. One press made on first
  // contact would leave fireHold false here.
  frames(1);
  EXPECT_TRUE(input().fireHold);
}

TEST_F(AutoFireTest, OpenSkyChangesNothing) {
  start();
  lookAtZombie();
  frames(1);
  lookAtSky();
  // Ten frames of 1/64 s are about 0.156 s, longer than the tenth of a second after which some
  // levels let go. With no level stored, fire is still held.
  frames(10);
  EXPECT_TRUE(input().fireHold);
  EXPECT_TRUE(aid().flag);
  EXPECT_EQ(crosshairImage(), "target");
  // The ray result follows the view at once, while flag, fireHold and the image keep their last
  // state. Code that needs to know whether auto-fire is engaged must read flag and not hit.
  EXPECT_EQ(aid().hit.entity, nullptr);
}

TEST_F(AutoFireTest, MovingOntoAWallLetsGoOnce) {
  start();
  lookAtZombie();
  frames(1);
  lookAtWall();
  frames(1);
  EXPECT_FALSE(input().fireHold);
  EXPECT_FALSE(aid().flag);
  EXPECT_EQ(crosshairImage(), "notarget");
  // Engaged no more: the fire button now works on walls without auto-fire letting it go.
  input().OnFireClickdown();
  // A third sprite name shows whether auto-fire still writes the image. If it wrote notarget on
  // every frame spent on the wall, "reticle" would be gone after these five frames.
  component<dt::UIImage>("HUD/crosshair").setSprite({"reticle"});
  frames(5);
  EXPECT_TRUE(input().fireHold);
  EXPECT_EQ(crosshairImage(), "reticle");
}

TEST_F(AutoFireTest, WallsWhileIdleChangeNothing) {
  start();
  lookAtWall();
  input().OnFireClickdown();
  frames(3);
  EXPECT_TRUE(input().fireHold);
  EXPECT_FALSE(aid().flag);
  EXPECT_EQ(crosshairImage(), "");
  // The ray does meet the wall, so fire stays held because auto-fire was never engaged and not
  // because nothing was hit.
  EXPECT_EQ(aid().hit.entity, &entity("wall"));
}

TEST_F(AutoFireTest, OutOfAmmunitionItPressesMeleeTooAndLeavingReleasesBoth) {
  start();
  // The flag has to be up before the view reaches the zombie, since the press in the next frame
  // reads it to decide on melee.
  input().withoutbulletattack = true;
  lookAtZombie();
  frames(1);
  EXPECT_TRUE(input().fireHold);
  EXPECT_TRUE(input().meleePress);
  lookAtWall();
  frames(1);
  EXPECT_FALSE(input().fireHold);
  EXPECT_FALSE(input().meleePress);
}

TEST_F(AutoFireTest, SkyAfterTheWallKeepsItIdle) {
  start();
  lookAtZombie();
  frames(1);
  lookAtWall();
  frames(1);
  lookAtSky();
  frames(1);
  EXPECT_FALSE(aid().flag);
  EXPECT_EQ(crosshairImage(), "notarget");
}

struct LevelCase {
  int level;  // -1: no key stored
  bool releasesAfterEachPress;
};

class AutoFireLevel : public AutoFireTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(AutoFireLevel, SomeLevelsReleaseFireATenthOfASecondAfterEachPress) {
  // Stored before start() because the component takes the level while starting. For -1 the key
  // stays absent, which must read back as level 0.
  if (GetParam().level >= 0) world.settings().setInt("levelvalue", GetParam().level);
  start();
  EXPECT_EQ(aid().levelvalue, GetParam().level >= 0 ? GetParam().level : 0);
  lookAtZombie();
  frames(1);
  lookAtSky();  // nothing releases fire but the routine
  // Frames last 1/64 s, so these four end before the 0.1 s release and the next four end after it.
  // The margins of 0.0375 s and 0.025 s are both wider than one frame.
  frames(4);    // 0.0625 s
  EXPECT_TRUE(input().fireHold);
  frames(4);  // 0.125 s
  EXPECT_EQ(input().fireHold, !GetParam().releasesAfterEachPress);
  EXPECT_TRUE(aid().flag) << "the routine does not disengage";
}

// The releasing levels are 3, 4 and 6. Level 5 between them and 2 and 7 on either side do not
// release, which rules out a simple threshold.
INSTANTIATE_TEST_SUITE_P(Levels, AutoFireLevel,
                         ::testing::Values(LevelCase{-1, false}, LevelCase{0, false},
                                           LevelCase{2, false}, LevelCase{3, true},
                                           LevelCase{4, true}, LevelCase{5, false},
                                           LevelCase{6, true}, LevelCase{7, false}));

TEST_F(AutoFireTest, ReleaseRoutineWaitsWhileTheWorldIsFrozen) {
  world.settings().setInt("levelvalue", 3);
  start();
  lookAtZombie();
  frames(1);
  lookAtSky();
  world.setTimeScale(0);
  // Thirty frames would be about 0.47 s of unscaled time, well past the tenth of a second. Fire
  // still being held shows that the wait counts scaled world time.
  frames(30);
  EXPECT_TRUE(input().fireHold);
  world.setTimeScale(1);
  frames(8);
  EXPECT_FALSE(input().fireHold);
}

TEST_F(AutoFireTest, RayResultReadsByNameAndRefusesToBeSet) {
  start();
  lookAtZombie();
  frames(1);
  dt::Value hit = dt::testing_support::getField(aid(), "hit");
  ASSERT_TRUE(hit.isList());
  EXPECT_EQ(hit.asList().at(0), dt::Value("zombie"));
  // setField answers with a message, and a non-empty one means that the write was refused.
  EXPECT_NE(dt::testing_support::setField(aid(), "hit", dt::Value()), "");
  lookAtSky();
  frames(1);
  EXPECT_TRUE(dt::testing_support::getField(aid(), "hit").isNull());
}

TEST_F(AutoFireTest, ClickupByNameStartsTheReleaseRoutine) {
  start();
  input().OnFireClickdown();
  // No level is stored here, so the routine runs when called by name even at a level that does not
  // start it after a press. The camera faces open space, so no press interferes.
  dt::testing_support::callOperation(aid(), "clickup");
  frames(4);
  EXPECT_TRUE(input().fireHold);
  frames(4);
  EXPECT_FALSE(input().fireHold);
}

}  // namespace
}  // namespace combat_test
