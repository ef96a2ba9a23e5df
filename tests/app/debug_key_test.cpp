/*
 * Feeds a fixed run of SDL events to handleDebugKey and checks, after each one, whether the event
 * was taken, whether the view is on and how often it has collected. One spy view lives through the
 * whole run, so each step starts from the state the step before it left.
 */
#include "app/debug_key.h"

#include <gtest/gtest.h>

namespace dt::app {
namespace {

/// A view that remembers what the key did to it.
class ViewSpy final : public DebugView {
 public:
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  const DebugShapes& shapes() const override { return shapes_; }
  // Counts a collection only if the view is already on, so the test fails if the key handler
  // collects before it enables the view.
  void collect() override { collectedWhileOn += enabled_ ? 1 : 0; }

  int collectedWhileOn = 0;

 private:
  bool enabled_ = false;
  DebugShapes shapes_;
};

SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.repeat = repeat;
  return e;
}

SDL_Event click() {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}

TEST(DebugKey, F3PressesToggleTheViewAndOnlyTheDebugKeyIsTaken) {
  struct Step {
    const char* what;
    SDL_Event event;
    bool taken;
    bool onAfter;
    int collectsAfter;  // collections made while on, so far
  };
  // The order matters: the counts are running totals. Repeats and releases of F3 are taken yet
  // change nothing, while the second press turns the view off and leaves the count at 1.
  const Step steps[] = {
      {"press", key(SDL_KEYDOWN, SDLK_F3), true, true, 1},
      {"auto-repeat", key(SDL_KEYDOWN, SDLK_F3, 1), true, true, 1},
      {"release", key(SDL_KEYUP, SDLK_F3), true, true, 1},
      {"another function key", key(SDL_KEYDOWN, SDLK_F4), false, true, 1},
      {"a game key", key(SDL_KEYDOWN, SDLK_w), false, true, 1},
      {"a click", click(), false, true, 1},
      {"second press", key(SDL_KEYDOWN, SDLK_F3), true, false, 1},
      {"second release", key(SDL_KEYUP, SDLK_F3), true, false, 1},
      {"third press", key(SDL_KEYDOWN, SDLK_F3), true, true, 2},
  };
  ViewSpy view;
  for (const Step& s : steps) {
    EXPECT_EQ(handleDebugKey(s.event, view), s.taken) << s.what;
    EXPECT_EQ(view.enabled(), s.onAfter) << s.what;
    EXPECT_EQ(view.collectedWhileOn, s.collectsAfter) << s.what;
  }
}

}  // namespace
}  // namespace dt::app
