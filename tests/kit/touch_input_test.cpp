/*
 * Feeds raw pointer and key events into the world's Input, runs frames over a small scene and
 * checks what the on-screen controls made of them. Results are read in three places: the player's
 * InputState for held values, a probe behind it for button callbacks and one-frame presses, and
 * TouchInput for the pointer ids it holds. Checks follow a frames() call, which carries the events
 * through. The stick's push curve is also tested alone, without a world.
 */
#include "platform/touch_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/touch_stick.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/kit/input_state.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt {
namespace {

/// Sits on the player after its InputState: sees the one-frame presses before the input state's
/// late pass clears them, and counts the clicks of the buttons bound to it.
class TouchProbe : public Component {
 public:
  int paused = 0;
  int swapped = 0;
  bool firing = false;
  // These three latch: onFrame ORs each press in and nothing resets them, so a test may ask some
  // frames after the press.
  bool sawReload = false;
  bool sawUse = false;
  bool sawJump = false;
  // Overwritten every frame, so it holds the last frame's turn only and drops to zero when a drag
  // pauses.
  Vec2 look;

  void fireDown() { firing = true; }
  void fireUp() { firing = false; }
  void pause() { ++paused; }
  void swap() { ++swapped; }
  void onFrame() override {
    const InputState* in = get<InputState>();
    sawReload = sawReload || in->reloadPress;
    sawUse = sawUse || in->usePress;
    sawJump = sawJump || in->jumpPress;
    look = in->lookInput;
  }
};

// The scene text refers to the component and its operations by these exact strings, as in "Player
// TouchProbe.fireDown".
const Registration<TouchProbe> probeRegistration("TouchProbe", [](TypeBuilder<TouchProbe>& t) {
  t.operation("fireDown", &TouchProbe::fireDown)
      .operation("fireUp", &TouchProbe::fireUp)
      .operation("pause", &TouchProbe::pause)
      .operation("swap", &TouchProbe::swap);
});

// On the 1280 x 720 reference screen: the stick's circle is centred at (150, 570) with a radius
// of 100; the fire button covers x 1080..1240, y 520..680; the pause button x 1184..1264,
// y 16..96. The controls come before the player, as in the round's scene.
constexpr const char* kScene = R"({"entities": [
  {"name": "TouchInput",
   "components": [{"type": "TouchInput", "fields": {
     "input": "Player", "moveStick": "TouchInput/moveStick",
     "stickKnob": "TouchInput/moveStick/stickKnob", "fireButton": "fire",
     "changeWeaponButton": "swap", "pauseButton": "pause"}}],
   "children": [
     {"name": "moveStick",
      "components": [{"type": "UIRect", "fields": {"anchor": [0, 1], "pivot": [0, 1],
                                                  "offset": [50, -50], "size": [200, 200]}}],
      "children": [{"name": "stickKnob",
                    "components": [{"type": "UIRect", "fields": {"size": [80, 80]}}]}]}]},
  {"name": "Player",
   "components": [{"type": "InputState"}, {"type": "TouchProbe"}]},
  {"name": "fire",
   "components": [
     {"type": "UIRect", "fields": {"anchor": [1, 1], "pivot": [1, 1], "offset": [-40, -40],
                                   "size": [160, 160]}},
     {"type": "UIButton", "fields": {"onPress": ["Player TouchProbe.fireDown"],
                                     "onRelease": ["Player TouchProbe.fireUp"]}}]},
  {"name": "swap", "active": false,
   "components": [
     {"type": "UIRect", "fields": {"anchor": [1, 1], "pivot": [1, 1], "offset": [-240, -40],
                                   "size": [100, 100]}},
     {"type": "UIButton", "fields": {"onClick": ["Player TouchProbe.swap"]}}]},
  {"name": "pause",
   "components": [
     {"type": "UIRect", "fields": {"anchor": [1, 0], "pivot": [1, 0], "offset": [-16, 16],
                                   "size": [80, 80]}},
     {"type": "UIButton", "fields": {"onClick": ["Player TouchProbe.pause"]}}]}
]})";

// Each point is the middle of its control. The stick's 200-pixel square starts 50 from the left
// and ends 50 above the bottom: x = 50 + 100, y = 720 - 50 - 100.
constexpr Vec2 kStickCentre{150, 570};
constexpr Vec2 kFireButton{1160, 600};
constexpr Vec2 kPauseButton{1224, 56};

class TouchInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The echo is a global switch, so TearDown turns it back on for the tests that follow.
    log::setEcho(false);
    log::clear();
    ASSERT_TRUE(world.loadSceneText("touch", kScene, "touch.json"));
    frames(1);
    touch = world.find("TouchInput")->get<TouchInput>();
    Entity* player = world.find("Player");
    input = player->get<InputState>();
    probe = player->get<TouchProbe>();
    knob = world.find("TouchInput/moveStick/stickKnob")->get<UIRect>();
  }
  void TearDown() override { log::setEcho(true); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
  }
  Input& in() { return world.input(); }

  World world;
  TouchInput* touch = nullptr;
  InputState* input = nullptr;
  TouchProbe* probe = nullptr;
  UIRect* knob = nullptr;
};

void expectNear(Vec2 have, Vec2 want) {
  EXPECT_NEAR(have.x, want.x, 1e-4f);
  EXPECT_NEAR(have.y, want.y, 1e-4f);
}

TEST(StickPush, RestsInTheDeadZoneGrowsFromItAndIsFullAtTheRimAndBeyond) {
  expectNear(stickPush({10, 0}, 100, 0.15f), {0, 0});
  expectNear(stickPush({0, -100}, 100, 0.15f), {0, 1});  // up the screen is forward
  // The push counts from the edge of the dead zone: (57.5 - 15) / (100 - 15) = 42.5 / 85 = 0.5.
  expectNear(stickPush({57.5f, 0}, 100, 0.15f), {0.5f, 0});
  expectNear(stickPush({-300, 0}, 100, 0.15f), {-1, 0});
  // This point is about 113 pixels out, past the rim, so the push is cut to length 1 but keeps its
  // direction. The signs differ because screen y grows downwards.
  const Vec2 diagonal = stickPush({80, 80}, 100, 0.15f);
  EXPECT_NEAR(length(diagonal), 1, 1e-4f);
  EXPECT_NEAR(diagonal.x, -diagonal.y, 1e-4f);
}

TEST_F(TouchInputTest, AThumbOnTheStickPushesTheMoveInputAndLettingGoStopsIt) {
  in().pointerDown(1, kStickCentre + Vec2{0, -57.5f});
  frames(1);
  expectNear(input->moveInput, {0, 0.5f});
  expectNear(knob->offset, {0, -50});  // half a push of a 100-pixel radius
  EXPECT_EQ(touch->stickPointer, 1);

  in().pointerMove(1, kStickCentre + Vec2{180, 0});  // off the circle: still a full push
  frames(1);
  expectNear(input->moveInput, {1, 0});

  // The thumb lifts outside the circle. The stick follows the pointer id, not the place, so it is
  // still released, and -1 marks it free.
  in().pointerUp(1, kStickCentre + Vec2{180, 0});
  frames(1);
  expectNear(input->moveInput, {0, 0});
  expectNear(knob->offset, {0, 0});
  EXPECT_EQ(touch->stickPointer, -1);
}

TEST_F(TouchInputTest, ADragOnTheLookAreaTurnsByReferencePixelsOnAnyScreen) {
  in().pointerDown(2, {900, 300});
  frames(1);
  in().pointerMove(2, {940, 280});
  frames(1);
  // 0.25 degrees a pixel; dragging up looks up.
  expectNear(probe->look, {10, 5});
  // No movement in this frame means no turn: the look input is the drag since the last frame, not
  // the distance from its start.
  frames(1);
  expectNear(probe->look, {0, 0});
  in().pointerUp(2, {940, 280});
  frames(1);

  // Twice the pixels on a screen twice as tall turn as far.
  in().setScreenSize({2560, 1440});
  // The screen scale is now 1440 / 720 = 2, so 80 by 40 screen pixels count as 40 by 20, and 0.25
  // degrees each gives 10 and 5 again.
  in().pointerDown(3, {1800, 600});
  frames(1);
  in().pointerMove(3, {1880, 560});
  frames(1);
  expectNear(probe->look, {10, 5});
}

TEST_F(TouchInputTest, ADragLeftOfTheLookAreaOffTheStickTurnsNothing) {
  in().pointerDown(1, {400, 200});
  frames(1);
  in().pointerMove(1, {480, 150});
  frames(1);
  expectNear(probe->look, {0, 0});
  expectNear(input->moveInput, {0, 0});
  EXPECT_EQ(touch->lookPointer, -1);
}

TEST_F(TouchInputTest, APointerThatLandsOnAButtonIsTheButtonsOnly) {
  in().pointerDown(1, kFireButton);
  frames(1);
  EXPECT_TRUE(probe->firing);
  // The place where a pointer lands decides who owns it until it lifts, so crossing the look area
  // starts no turn.
  in().pointerMove(1, {900, 400});  // dragged off onto the look area
  frames(1);
  expectNear(probe->look, {0, 0});
  EXPECT_EQ(touch->lookPointer, -1);
  // The pointer lifts away from the button; onRelease must run all the same, or the firing would
  // never stop.
  in().pointerUp(1, {900, 400});
  frames(1);
  EXPECT_FALSE(probe->firing);
}

TEST_F(TouchInputTest, TwoThumbsMoveAndLookAtOnce) {
  in().pointerDown(1, kStickCentre);
  in().pointerDown(2, {900, 300});
  frames(1);
  in().pointerMove(1, kStickCentre + Vec2{0, 100});
  in().pointerMove(2, {880, 300});
  frames(1);
  expectNear(input->moveInput, {0, -1});
  expectNear(probe->look, {-5, 0});
}

TEST_F(TouchInputTest, IdleControlsLeaveTheInputToAnotherFeeder) {
  // Stands for the other feeder: with no thumb on the stick and no key down, the control must not
  // write its own zero over this.
  input->moveInput = {0.25f, -1};
  frames(3);
  expectNear(input->moveInput, {0.25f, -1});

  in().keyDown("w");
  // Two keys would add up to (1, 1), of length 1.41, so the sum is scaled back to length 1, about
  // 0.707 each way.
  in().keyDown("d");
  frames(1);
  expectNear(input->moveInput, {std::sqrt(0.5f), std::sqrt(0.5f)});  // no faster on a diagonal
  in().keyUp("w");
  frames(1);
  expectNear(input->moveInput, {1, 0});
  in().keyUp("d");
  frames(1);
  expectNear(input->moveInput, {0, 0});  // let go once...

  input->moveInput = {1, 0};
  frames(2);
  expectNear(input->moveInput, {1, 0});  // ...and then left alone
}

TEST_F(TouchInputTest, TheMouseFiresAndLooksUnlessItsClickLandsOnAButtonOrTheStick) {
  // A mouse click is both the key mouse0 and pointer 0, so the test sends the two together; where
  // the pointer lands decides whether the click fires.
  in().keyDown("mouse0");
  in().pointerDown(0, {300, 200});  // the mouse looks anywhere, left half included
  frames(1);
  EXPECT_TRUE(probe->firing);
  in().pointerMove(0, {320, 200});
  frames(1);
  expectNear(probe->look, {5, 0});
  in().keyUp("mouse0");
  in().pointerUp(0, {320, 200});
  frames(1);
  EXPECT_FALSE(probe->firing);

  in().keyDown("mouse0");
  in().pointerDown(0, kPauseButton);
  frames(1);
  EXPECT_FALSE(probe->firing);
  in().keyUp("mouse0");
  in().pointerUp(0, kPauseButton);
  frames(1);
  EXPECT_EQ(probe->paused, 1);

  in().keyDown("mouse0");
  // The stick takes the mouse as it would a thumb: 100 pixels up is a full push forward, and no
  // shot goes off.
  in().pointerDown(0, kStickCentre + Vec2{0, -100});
  frames(1);
  EXPECT_FALSE(probe->firing);
  expectNear(input->moveInput, {0, 1});
}

TEST_F(TouchInputTest, DesktopKeysReachTheSameButtonsAndFlags) {
  in().keyDown("escape");
  frames(1);
  EXPECT_EQ(probe->paused, 1);

  // The change-weapon button is hidden: its keys do nothing, and say nothing either.
  log::clear();
  in().keyDown("tab");
  frames(1);
  EXPECT_EQ(probe->swapped, 0);
  EXPECT_TRUE(log::lines().empty());
  world.findIncludingInactive("swap")->setActive(true);
  in().keyDown("q");
  frames(1);
  EXPECT_EQ(probe->swapped, 1);

  in().keyDown("c");
  in().keyDown("left shift");
  frames(1);
  EXPECT_TRUE(input->toggleCameraHold);
  EXPECT_TRUE(input->sprintHold);
  EXPECT_TRUE(input->toggleCameraDown);
  frames(2);
  EXPECT_TRUE(input->toggleCameraHold);
  EXPECT_FALSE(input->toggleCameraDown);  // one press, however long the key is held
  in().keyUp("c");
  in().keyUp("left shift");
  frames(1);
  EXPECT_FALSE(input->toggleCameraHold);
  EXPECT_FALSE(input->sprintHold);

  // These presses are cleared within their frame, so the checks below ask the probe's latches and
  // not the InputState.
  in().keyDown("r");
  in().keyDown("e");
  in().keyDown("space");
  frames(1);
  EXPECT_TRUE(probe->sawReload);
  EXPECT_TRUE(probe->sawUse);
  EXPECT_TRUE(probe->sawJump);
}

TEST_F(TouchInputTest, HiddenControlsLetGoOfTheStick) {
  in().pointerDown(1, kStickCentre + Vec2{0, -100});
  frames(1);
  expectNear(input->moveInput, {0, 1});
  // The pointer never lifts, so the hiding itself must zero the move input; otherwise the player
  // would walk on with no stick to let go of.
  world.find("TouchInput")->setActive(false);
  frames(1);
  expectNear(input->moveInput, {0, 0});
}

}  // namespace
}  // namespace dt
