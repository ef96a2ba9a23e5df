// Choosing the view: the view button, the toggle-camera control and the scope rule.
#include <string>
#include <vector>

#include "rig_fixture.h"

namespace camera_test {
namespace {

using ViewToggleTest = RigTest;

TEST_F(ViewToggleTest, TheRoundStartsInThirdPersonAndSetsItUpOnItsFirstFrame) {
  frames(1);
  EXPECT_TRUE(rig->thirdPersonActive);
  EXPECT_TRUE(rig->tpState);
  EXPECT_TRUE(look->thirdPerson);
  EXPECT_EQ(rig->weaponObj, weapons);
  EXPECT_EQ(rig->PlayerWeaponsComponent, inventory);
  EXPECT_EQ(rig->CurrentWeaponBehaviorComponent, gun);
  EXPECT_EQ(rig->WorldRecenterComponent, nullptr);
  EXPECT_FALSE(sway->enabled());
}

TEST_F(ViewToggleTest, TheViewButtonAlternatesByItsCountAndShowsTheMatchingIcon) {
  frames(1);
  struct Press {
    bool thirdPerson;
    const char* icon;
  };
  const Press presses[] = {{false, "first"}, {true, "third"}, {false, "first"}, {true, "third"}};
  bool setUp = true;
  for (std::size_t i = 0; i < std::size(presses); ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1));
    rig->OnChangeViewValue();
    // The press only selects; the next frame's branch does the entering and leaving.
    EXPECT_EQ(rig->thirdPersonActive, presses[i].thirdPerson);
    EXPECT_EQ(icon->sprite().name, presses[i].icon);
    EXPECT_EQ(rig->changeviewvalue, static_cast<int>(i + 1));
    EXPECT_EQ(rig->tpState, setUp);
    frames(1);
    setUp = presses[i].thirdPerson;
    EXPECT_EQ(rig->tpState, setUp);
    EXPECT_EQ(look->thirdPerson, presses[i].thirdPerson);
  }
}

TEST_F(ViewToggleTest, TheButtonCountIsNotSyncedWithOtherViewChanges) {
  frames(1);
  // The toggle's tap takes the view to first person; the button's count stays at 0.
  pressToggle();
  releaseToggle();
  seconds(2);
  ASSERT_FALSE(rig->thirdPersonActive);
  ASSERT_EQ(rig->changeviewvalue, 0);
  // An even count selects first person: the press changes nothing but the icon and the count.
  rig->OnChangeViewValue();
  EXPECT_FALSE(rig->thirdPersonActive);
  EXPECT_EQ(icon->sprite().name, "first");
  // The next one selects third person.
  rig->OnChangeViewValue();
  EXPECT_TRUE(rig->thirdPersonActive);
}

TEST_F(ViewToggleTest, AButtonPressDuringASwitchSelectsFirstPersonAndLeavesTheSwitchPending) {
  seconds(2);  // out at its distance
  pressToggle();
  releaseToggle();
  ASSERT_TRUE(rig->tpSwitching);
  ASSERT_TRUE(rig->thirdPersonActive);
  rig->OnChangeViewValue();
  EXPECT_FALSE(rig->thirdPersonActive);
  EXPECT_TRUE(rig->tpSwitching);
  frames(1);
  EXPECT_FALSE(rig->tpState);  // first person has undone the set-up
  EXPECT_TRUE(rig->tpSwitching);
  // Back in third person the pending switch runs again and returns to first person by itself.
  rig->OnChangeViewValue();
  frames(1);
  EXPECT_TRUE(rig->thirdPersonActive);
  seconds(2);
  EXPECT_FALSE(rig->thirdPersonActive);
  EXPECT_FALSE(rig->tpSwitching);
}

TEST_F(ViewToggleTest, ATogglePressInFirstPersonEntersThirdAtOnceAndItsReleaseIsNoTap) {
  frames(1);
  rig->OnChangeViewValue();
  frames(5);
  ASSERT_FALSE(rig->thirdPersonActive);
  pressToggle();
  EXPECT_TRUE(rig->thirdPersonActive);
  EXPECT_TRUE(rig->tpState);  // the same frame's branch was already third person
  releaseToggle();
  EXPECT_FALSE(rig->tpSwitching);
  seconds(1);
  EXPECT_TRUE(rig->thirdPersonActive);
}

TEST_F(ViewToggleTest, AQuickTapInThirdPersonStartsTheSmoothSwitchAndAHoldDoesNot) {
  struct Case {
    const char* what;
    int heldFrames;
    bool switches;
  };
  const Case cases[] = {{"tap", 1, true}, {"29 frames", 29, true}, {"held past thirty", 31, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig->tpSwitching = false;
    rig->thirdPersonActive = true;
    seconds(1);
    input->toggleCameraDown = true;
    input->toggleCameraHold = true;
    frames(c.heldFrames);
    releaseToggle();
    EXPECT_EQ(rig->tpSwitching, c.switches);
    EXPECT_TRUE(rig->thirdPersonActive);
  }
}

TEST_F(ViewToggleTest, HoldingTheToggleSetsRotatingOnlyWhileNotAimingAndReleaseClearsIt) {
  struct Case {
    const char* what;
    bool aiming;
    bool rotating;
  };
  const Case cases[] = {{"not aiming", false, true}, {"aiming", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seconds(1);
    input->zoomHold = c.aiming;
    pressToggle();
    frames(11);  // 0.2 s: not yet past it
    EXPECT_FALSE(rig->rotating);
    frames(2);
    EXPECT_EQ(rig->rotating, c.rotating);
    releaseToggle();
    EXPECT_FALSE(rig->rotating);
    input->zoomHold = false;
    frames(1);
  }
}

TEST_F(ViewToggleTest, TheScopeRuleShowsFirstPersonWhileAScopedGunAimsOnceItIsReady) {
  gun->zoomIsFirstPersonInThirdPerson = true;
  seconds(1);
  ASSERT_TRUE(rig->thirdPersonActive);
  // Just after a switch the gun is not ready: the view stays.
  inventory->switchTime = now();
  input->zoomHold = true;
  frames(1);
  EXPECT_TRUE(rig->thirdPersonActive);
  EXPECT_FALSE(rig->tpScopeState);
  seconds(0.3f);
  EXPECT_FALSE(rig->thirdPersonActive);
  EXPECT_TRUE(rig->tpScopeState);
  input->zoomHold = false;
  frames(1);
  EXPECT_TRUE(rig->thirdPersonActive);
  EXPECT_FALSE(rig->tpScopeState);
}

TEST_F(ViewToggleTest, AGunWithoutTheScopeFlagClearsAPendingScopeState) {
  seconds(1);
  rig->tpScopeState = true;
  input->zoomHold = true;
  frames(1);
  EXPECT_FALSE(rig->tpScopeState);
  EXPECT_TRUE(rig->thirdPersonActive);
}

TEST_F(ViewToggleTest, AViewButtonWithoutAPictureStillSwitchesTheView) {
  // The NPC lab's rig has no button picture; its view still changes by the count.
  rig->btnimg = nullptr;
  frames(1);
  rig->OnChangeViewValue();
  EXPECT_FALSE(rig->thirdPersonActive);
  frames(1);
  EXPECT_FALSE(look->thirdPerson);
  rig->OnChangeViewValue();
  EXPECT_TRUE(rig->thirdPersonActive);
  EXPECT_EQ(icon->sprite().name, "");
}

TEST_F(ViewToggleTest, WithoutAllowThirdPersonTheToggleIsIgnored) {
  rig->allowThirdPerson = false;
  seconds(1);
  pressToggle();
  releaseToggle();
  EXPECT_FALSE(rig->tpSwitching);
  EXPECT_EQ(rig->tpPressTime, 0);
}

}  // namespace
}  // namespace camera_test
