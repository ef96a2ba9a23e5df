// The raw input that a recorded round holds beyond `pointer` and `key`: every pointer by its
// number (the mouse and each finger), wheel impulses on an axis, and the window's size. Recordings
// write these; hand-written scripts rarely need them.
#include <cmath>
#include <string>

#include "driver/scenario/executor.h"
#include "driver/scenario/script_error.h"
#include "driver/scenario/value_text.h"
#include "platform/input.h"
#include "platform/world.h"

namespace dt::scenario {

namespace {

float finite(const std::string& token) {
  const float v = static_cast<float>(numberIn(token));
  if (!std::isfinite(v)) throw ScriptError(token + " cannot be run as a float");
  return v;
}

// touch ID down|move|up X Y. Unlike `pointer`, any point goes: a mouse dragged out of the window
// keeps reporting where it is, and the replay must feed the same.
void touch(Executor& executor, const Command& c) {
  const int id = static_cast<int>(numberIn(c.args[0]));
  const Vec2 at{finite(c.args[2]), finite(c.args[3])};
  Input& input = executor.world().input();
  const std::string& what = c.args[1];
  if (what == "down") {
    input.pointerDown(id, at);
  } else if (what == "move") {
    input.pointerMove(id, at);
  } else {
    input.pointerUp(id, at);
  }
}

// axis add NAME AMOUNT: an impulse for the next frame only, as a wheel notch.
void addToAxis(Executor& executor, const Command& c) {
  executor.world().input().addAxisImpulse(c.args[0], finite(c.args[1]));
}

// screen W H: the screen that pointers and the UI layout are measured on.
void screen(Executor& executor, const Command& c) {
  const float width = finite(c.args[0]);
  const float height = finite(c.args[1]);
  if (!(width > 0) || !(height > 0)) throw ScriptError("a screen must be wider and taller than 0");
  executor.world().input().setScreenSize({width, height});
}

const CommandRegistration touchForm("touch N down|move|up X Y", &touch);
const CommandRegistration axisForm("axis add NAME AMOUNT", &addToAxis);
const CommandRegistration screenForm("screen N N", &screen);

}  // namespace

}  // namespace dt::scenario
