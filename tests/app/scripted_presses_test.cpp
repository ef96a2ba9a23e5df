/*
 * Checks the text form of scripted key presses and the input they lead to. A text such as
 * 60:mouse0 is parsed into a frame and a key, and scriptedEvents turns the presses into SDL events
 * for one frame. InputMapping applies those events to an Input, whose key and pointer state is
 * read once sample() has run.
 */
#include "app/scripted_presses.h"

#include <gtest/gtest.h>

#include "app/input_mapping.h"
#include "platform/input.h"

namespace dt::app {
namespace {

constexpr Vec2 kWindow{1280, 720};

TEST(ScriptedPresses, ReadFrameAndKey) {
  struct Case {
    const char* text;
    bool ok;
    int frame;
    const char* key;
  };
  const Case cases[] = {
      {"60:mouse0", true, 60, "mouse0"},
      {"1:c", true, 1, "c"},
      {"12:left shift", true, 12, "left shift"},
      {"3:mouse4", true, 3, "mouse4"},
      {"9:mouse0@1190,340", true, 9, "mouse0"},
      {"9:c@10,10", false, 0, ""},  // a place is a mouse button's only
      {"9:mouse0@10", false, 0, ""},
      {"9:mouse0@-1,5", false, 0, ""},
      {"9:mouse0@1,5x", false, 0, ""},
      {"0:mouse0", false, 0, ""},  // frames count from 1
      {"-2:c", false, 0, ""},
      {"x:c", false, 0, ""},
      {"7", false, 0, ""},  // no key
      {"7:", false, 0, ""},
      {"7:nosuchkey", false, 0, ""},
      {"7:mouse", false, 0, ""},
      {"7:mousex", false, 0, ""},
      {"5x:c", false, 0, ""},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a message left by an earlier case cannot satisfy the check
    // that a refused text comes with a reason.
    std::string error;
    const auto press = parseScriptedPress(c.text, error);
    EXPECT_EQ(press.has_value(), c.ok) << c.text;
    if (!press) {
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(press->frame, c.frame) << c.text;
    EXPECT_EQ(press->key, c.key) << c.text;
  }
}

// Feeds the presses' events through the window's mapping frame by frame, as the session does,
// and notes for each frame whether the key is held.
std::vector<bool> heldByFrame(const std::vector<ScriptedPress>& presses, const char* key,
                              int frames) {
  Input input;
  InputMapping map(input);
  std::vector<bool> held;
  for (int frame = 1; frame <= frames; ++frame) {
    // Events are asked for on frames without a press too: a key scripted for frame 3 has to read
    // as released on frame 4.
    for (const SDL_Event& e : scriptedEvents(presses, frame, kWindow * 0.5f))
      map.handle(e, kWindow);
    input.sample();
    held.push_back(input.keyHeld(key));
  }
  return held;
}

TEST(ScriptedPresses, APressHoldsTheKeyForItsFrameOnly) {
  // Entry 0 of the result is frame 1, so a press on frame 3 shows up as the third value.
  EXPECT_EQ(heldByFrame({{3, "c", {}}}, "c", 5),
            (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(heldByFrame({{2, "mouse0", {}}}, "mouse0", 4),
            (std::vector<bool>{false, true, false, false}));
  // Two frames running are one press held through both; other keys are left alone.
  EXPECT_EQ(heldByFrame({{2, "space", {}}, {3, "space", {}}, {2, "c", {}}}, "space", 5),
            (std::vector<bool>{false, true, true, false, false}));
}

TEST(ScriptedPresses, TheLeftButtonGoesDownAtTheWindowsCentreOrWhereItIsToldTo) {
  for (const auto& [text, where] :
       {std::pair{"1:mouse0", Vec2{640, 360}}, std::pair{"1:mouse0@1190,340", Vec2{1190, 340}}}) {
    std::string error;
    const auto press = parseScriptedPress(text, error);
    ASSERT_TRUE(press) << error;
    Input input;
    InputMapping map(input);
    // The last argument is the place for a press that names none: 1280 by 720 halved gives 640,
    // 360. A place in the text, such as 1190,340, wins over it.
    for (const SDL_Event& e : scriptedEvents({*press}, 1, kWindow * 0.5f)) map.handle(e, kWindow);
    input.sample();
    EXPECT_TRUE(input.keyPressed("mouse0")) << text;
    const Input::Pointer* p = input.pointer(0);
    ASSERT_NE(p, nullptr) << text;
    EXPECT_EQ(p->position, where) << text;
  }
}

}  // namespace
}  // namespace dt::app
