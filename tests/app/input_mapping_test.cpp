/*
 * Drives InputMapping with hand-made SDL events and reads the outcome from the engine's Input.
 * Events passed to handle show up at the next input.sample(), which also turns them into one-frame
 * presses, releases and deltas, so the tests sample between steps that must count as separate
 * frames. The capture tests switch the mouse between pointer and look axes. The demo tests run a
 * whole World, whose frame call takes the place of the explicit sample, and click through to a
 * button's binding.
 */
#include "app/input_mapping.h"

#include <gtest/gtest.h>

#include "engine/game_viewport.h"
#include "engine/scene_loader.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/world.h"

namespace dt::app {
namespace {

// At 16:9 the game fills this window, so window and game coordinates are the same in the tests
// that use it.
constexpr Vec2 kWindow{1280, 720};

SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.repeat = repeat;
  return e;
}

// The last argument is the id of the mouse that sent the event; SDL_TOUCH_MOUSEID there marks a
// click that SDL made up from a touch.
SDL_Event button(Uint32 type, Uint8 which, int x, int y, Uint32 mouse = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  e.button.which = mouse;
  return e;
}

SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// The position stays at the window's centre and only the relative part varies, so a test can tell
// turning by xrel and yrel from turning by position.
SDL_Event relativeMotion(int dx, int dy) {
  SDL_Event e = motion(640, 360);
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

SDL_Event focus(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not as pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event wheel(float notches, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // Both wheel fields are filled, the whole-number one cut toward zero, so the event is consistent
  // whichever of them is read.
  e.wheel.preciseY = notches;
  e.wheel.y = static_cast<Sint32>(notches);
  e.wheel.direction = direction;
  return e;
}

TEST(InputMapping, KeysAreNamedInLowerCase) {
  EXPECT_EQ(InputMapping::keyName(SDLK_w), "w");
  EXPECT_EQ(InputMapping::keyName(SDLK_SPACE), "space");
  EXPECT_EQ(InputMapping::keyName(SDLK_ESCAPE), "escape");
  EXPECT_EQ(InputMapping::keyName(SDLK_LSHIFT), "left shift");
  EXPECT_EQ(InputMapping::keyName(SDLK_RETURN), "return");
  EXPECT_EQ(InputMapping::mouseButtonName(SDL_BUTTON_LEFT), "mouse0");
  // SDL numbers the middle button 2 and the right one 3, while the engine's names put right before
  // middle, so the name is not simply the SDL number less one.
  EXPECT_EQ(InputMapping::mouseButtonName(SDL_BUTTON_RIGHT), "mouse1");
  EXPECT_EQ(InputMapping::mouseButtonName(SDL_BUTTON_MIDDLE), "mouse2");
}

TEST(InputMapping, AHeldKeyIsOnePressWhateverTheAutoRepeat) {
  Input input;
  InputMapping map(input);
  map.handle(key(SDL_KEYDOWN, SDLK_w), kWindow);
  input.sample();
  EXPECT_TRUE(input.keyPressed("w"));
  map.handle(key(SDL_KEYDOWN, SDLK_w, 1), kWindow);
  map.handle(key(SDL_KEYDOWN, SDLK_w, 1), kWindow);
  // The two repeats arrive after the press was sampled: if either counted as a new press,
  // keyPressed would be true again here.
  input.sample();
  EXPECT_FALSE(input.keyPressed("w"));
  EXPECT_TRUE(input.keyHeld("w"));
  map.handle(key(SDL_KEYUP, SDLK_w), kWindow);
  input.sample();
  EXPECT_TRUE(input.keyReleased("w"));
  EXPECT_FALSE(input.keyHeld("w"));
}

TEST(InputMapping, TheLeftButtonIsPointerZeroAndAKey) {
  Input input;
  InputMapping map(input);
  map.handle(motion(5, 5), kWindow);  // hovering is no touch
  map.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200), kWindow);
  input.sample();
  const Input::Pointer* p = input.pointer(0);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->pressed);
  EXPECT_EQ(p->position, (Vec2{100, 200}));
  EXPECT_TRUE(input.keyPressed("mouse0"));
  EXPECT_EQ(input.pointers().size(), 1u);

  map.handle(motion(130, 190), kWindow);
  input.sample();
  // The delta is taken from the press at 100, 200 to 130, 190. The hover at 5, 5 plays no part in
  // it.
  EXPECT_EQ(input.pointer(0)->delta, (Vec2{30, -10}));
  map.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 190), kWindow);
  input.sample();
  EXPECT_TRUE(input.pointer(0)->released);
  EXPECT_TRUE(input.keyReleased("mouse0"));
}

TEST(InputMapping, OtherButtonsAreKeysOnly) {
  Input input;
  InputMapping map(input);
  // The pointer list must stay empty, or a right click would press on-screen buttons as the left
  // one does.
  map.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10), kWindow);
  input.sample();
  EXPECT_TRUE(input.keyPressed("mouse1"));
  EXPECT_TRUE(input.pointers().empty());
}

TEST(InputMapping, FingersArePointersFromOneInWindowPixels) {
  Input input;
  InputMapping map(input);
  // The SDL ids 77 and 91 are arbitrary; pointers are numbered from 1 in the order the fingers
  // land, which leaves 0 to the mouse. A fraction of 0.25 across 1280 pixels is 320, and 0.1 down
  // 720 is 72.
  map.handle(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), kWindow);
  map.handle(finger(SDL_FINGERDOWN, 91, 0.75f, 0.1f), kWindow);
  // SDL's mouse copy of a touch must not press pointer 0 as well.
  map.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 360, SDL_TOUCH_MOUSEID), kWindow);
  input.sample();
  ASSERT_NE(input.pointer(1), nullptr);
  ASSERT_NE(input.pointer(2), nullptr);
  EXPECT_EQ(input.pointer(0), nullptr);
  EXPECT_EQ(input.pointer(1)->position, (Vec2{320, 360}));
  EXPECT_EQ(input.pointer(2)->position, (Vec2{960, 72}));

  map.handle(finger(SDL_FINGERUP, 77, 0.25f, 0.5f), kWindow);
  // This sample lets the release be seen on pointer 1 before the number is given to another
  // finger.
  input.sample();
  EXPECT_TRUE(input.pointer(1)->released);
  // The lifted finger's number goes to the next finger down; the other keeps its own.
  map.handle(finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f), kWindow);
  map.handle(finger(SDL_FINGERMOTION, 91, 0.8f, 0.1f), kWindow);
  input.sample();
  ASSERT_NE(input.pointer(1), nullptr);
  EXPECT_TRUE(input.pointer(1)->pressed);
  EXPECT_EQ(input.pointer(1)->position, (Vec2{640, 360}));
  // The finger moved 0.05 of 1280 pixels; the tolerance allows for float rounding of the
  // fractions.
  EXPECT_NEAR(input.pointer(2)->delta.x, 64, 1e-3f);
}

TEST(InputMapping, TheWheelNudgesTheScrollAxisForOneFrame) {
  Input input;
  InputMapping map(input);
  map.handle(wheel(2), kWindow);
  input.sample();
  EXPECT_FLOAT_EQ(input.axis(kWheelAxis), 2 * kWheelStep);
  // No event came in between, so the nudge must be gone: a wheel has no release that would bring
  // the axis back to 0.
  input.sample();
  EXPECT_FLOAT_EQ(input.axis(kWheelAxis), 0);
  // A flipped wheel reports its direction reversed, so one notch has to come out negative.
  map.handle(wheel(1, SDL_MOUSEWHEEL_FLIPPED), kWindow);
  input.sample();
  EXPECT_FLOAT_EQ(input.axis(kWheelAxis), -kWheelStep);
}

TEST(InputMapping, TheMouseIsCapturedWhileTheGameAsksAndTheWindowHasTheFocus) {
  Input input;
  InputMapping map(input);
  struct Case {
    const char* what;
    Uint8 focusEvent;  // 0 for none
    bool gameWants;
    bool captured;
  };
  // The rows share one mapping and run in order, since the focus is remembered between them. The
  // first row sends no focus event and so relies on a new mapping counting the window as focused.
  const Case cases[] = {
      {"a round with the focus", 0, true, true},
      {"a menu", 0, false, false},
      {"the window lost the focus", SDL_WINDOWEVENT_FOCUS_LOST, true, false},
      {"a menu in the background", SDL_WINDOWEVENT_FOCUS_LOST, false, false},
      {"the focus came back", SDL_WINDOWEVENT_FOCUS_GAINED, true, true},
  };
  for (const Case& c : cases) {
    if (c.focusEvent) map.handle(focus(c.focusEvent), kWindow);
    EXPECT_EQ(map.capture(c.gameWants), c.captured) << c.what;
    EXPECT_EQ(map.captured(), c.captured) << c.what;
  }
}

TEST(InputMapping, ACapturedMouseTurnsTheLookAxesAndIsNoPointer) {
  Input input;
  InputMapping map(input);
  // Capture has to come first: the same motion events turn nothing while the mouse is free.
  map.capture(true);
  map.handle(relativeMotion(12, -5), kWindow);
  map.handle(relativeMotion(3, 0), kWindow);
  map.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 360), kWindow);
  input.sample();
  // Motions within one frame add up, 12 + 3 across and -5 + 0 down; keeping just the last would
  // give 3 and 0.
  EXPECT_FLOAT_EQ(input.axis(kMouseXAxis), 15);
  EXPECT_FLOAT_EQ(input.axis(kMouseYAxis), -5);
  EXPECT_TRUE(input.keyPressed("mouse0"));  // it still fires
  EXPECT_TRUE(input.pointers().empty());    // but presses no button under a hidden cursor

  // Let go (a dialog opened): the cursor is a pointer again and motion no longer turns.
  map.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 640, 360), kWindow);
  // The button is let go before the capture ends, so the press that follows is a new one and
  // becomes pointer 0.
  map.capture(false);
  map.handle(relativeMotion(40, 40), kWindow);
  map.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 100), kWindow);
  input.sample();
  EXPECT_FLOAT_EQ(input.axis(kMouseXAxis), 0);
  ASSERT_NE(input.pointer(0), nullptr);
  EXPECT_EQ(input.pointer(0)->position, (Vec2{200, 100}));
}

TEST(InputMapping, APointerDownBeforeTheCaptureStillGoesUp) {
  // The button went down on a dialog's Resume; the round captures the mouse before it comes up.
  Input input;
  InputMapping map(input);
  map.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 300), kWindow);
  input.sample();
  map.capture(true);
  map.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 300), kWindow);
  input.sample();
  // Dropping mouse events under capture without this exception would leave pointer 0 held down for
  // the rest of the round.
  ASSERT_NE(input.pointer(0), nullptr);
  EXPECT_TRUE(input.pointer(0)->released);
}

TEST(InputMapping, AClickOnTheDemoButtonRunsItsBinding) {
  // The whole desktop path: mouse events, the engine's pointer routing, the button's binding.
  WorldConfig config;
  config.sceneFolders = {std::string(DT_SOURCE_DIR) + "/scenes"};
  World world(config);
  ASSERT_TRUE(world.loadSceneNow("demo"));
  // The canvas is laid out for this size, so the pixel positions clicked below depend on it.
  world.input().setScreenSize(kWindow);
  InputMapping map(world.input());
  const AudioSource* click = world.find("ClickSound")->get<AudioSource>();
  ASSERT_NE(click, nullptr);

  // The button sits 40 reference pixels in from the bottom-right corner, 240 x 96.
  map.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1280 - 40 - 120, 720 - 40 - 48), kWindow);
  world.frame(1.0f / 60);
  // The press alone runs nothing; the binding waits for the release over the button.
  EXPECT_EQ(click->playCount(), 0);
  map.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1280 - 40 - 120, 720 - 40 - 48), kWindow);
  world.frame(1.0f / 60);
  EXPECT_EQ(click->playCount(), 1);

  // A click beside it does nothing.
  map.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 600, 400), kWindow);
  world.frame(1.0f / 60);
  map.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 600, 400), kWindow);
  world.frame(1.0f / 60);
  EXPECT_EQ(click->playCount(), 1);
}

// A portrait window shows the game in a 16:9 strip, 720 x 405 from y 437: pointers are read from
// the strip's corner, and a press in the bars above or below it is no pointer at all.
TEST(InputMapping, APortraitWindowsPointersAreMappedIntoTheLetterboxedGame) {
  constexpr Vec2 kPortrait{720, 1280};
  Input input;
  InputMapping map(input);
  // The strip covers y 437 to 842. This press at 200 is above it, and the finger at 0.95 of 1280,
  // which is 1216, is below it.
  map.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200), kPortrait);  // the top bar
  map.handle(finger(SDL_FINGERDOWN, 5, 0.5f, 0.95f), kPortrait);                  // the bottom bar
  input.sample();
  EXPECT_TRUE(input.pointers().empty());
  EXPECT_TRUE(input.keyPressed("mouse0")) << "the button is still a key";
  // Both are lifted so that the presses that follow start afresh, with the finger again numbered
  // 1.
  map.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 200), kPortrait);
  map.handle(finger(SDL_FINGERUP, 5, 0.5f, 0.95f), kPortrait);

  map.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 500), kPortrait);
  map.handle(finger(SDL_FINGERDOWN, 6, 0.5f, 0.5f), kPortrait);
  input.sample();
  ASSERT_NE(input.pointer(0), nullptr);
  ASSERT_NE(input.pointer(1), nullptr);
  // The strip's top is taken off the window position: 500 - 437 is 63, and the finger's 640 - 437
  // is 203.
  EXPECT_EQ(input.pointer(0)->position, (Vec2{100, 63}));
  EXPECT_EQ(input.pointer(1)->position, (Vec2{360, 203}));
  // A drag that started on the game is followed into the bar.
  map.handle(motion(100, 300), kPortrait);
  input.sample();
  // The position is not clamped to the game: 300 - 437 gives -137, so a drag keeps its true
  // length.
  EXPECT_EQ(input.pointer(0)->position, (Vec2{100, -137}));
}

TEST(InputMapping, AClickOnTheDemoButtonInAPortraitWindowRunsItsBinding) {
  constexpr Vec2 kPortrait{720, 1280};
  WorldConfig config;
  config.sceneFolders = {std::string(DT_SOURCE_DIR) + "/scenes"};
  World world(config);
  ASSERT_TRUE(world.loadSceneNow("demo"));
  // The world is told the size of the strip, while the mapping gets the whole window, from which
  // it works out the bars.
  world.input().setScreenSize(gameViewport(kPortrait).size);
  InputMapping map(world.input());
  const AudioSource* click = world.find("ClickSound")->get<AudioSource>();
  ASSERT_NE(click, nullptr);

  // The strip is 720 x 405 at scale 0.5625: the button's centre is 630, 355 in the game, which is
  // 792 down the window.
  auto clickAt = [&](int x, int y) {
    // Press and release fall in separate frames, so the engine sees the button go down before it
    // comes up.
    map.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y), kPortrait);
    world.frame(1.0f / 60);
    map.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y), kPortrait);
    world.frame(1.0f / 60);
  };
  clickAt(630, 355);  // where the button would be without the bar above the game
  EXPECT_EQ(click->playCount(), 0);
  // The centre at 1120, 632 in a 1280 x 720 game scales to 630, 355; adding the 437 of the bar
  // above gives 792.
  clickAt(630, 792);
  EXPECT_EQ(click->playCount(), 1);
}

}  // namespace
}  // namespace dt::app
