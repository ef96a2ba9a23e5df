// Mouse-look as the window sees it: whether the game asked, in the last frame, for the desktop's
// pointer to be captured (Input::pointerCaptureWanted), which the window turns into SDL's
// relative mouse mode while it has the focus.
#include "driver/scenario/executor.h"
#include "driver/scenario/script_error.h"
#include "platform/input.h"
#include "platform/world.h"

namespace dt::scenario {

namespace {

// expect capture true|false
void expectCapture(Executor& executor, const Command& c) {
  const bool wanted = executor.world().input().pointerCaptureWanted();
  const bool want = c.args[0] == "true";
  if (wanted != want) {
    throw ExpectationFailed(std::string("expected pointer capture == ") + c.args[0] + ", got " +
                            (wanted ? "true" : "false"));
  }
}

const CommandRegistration captureForm("expect capture true|false", &expectCapture);

}  // namespace

}  // namespace dt::scenario
