/*
 * Claims both presses and releases of the debug key, auto-repeats included, though only a fresh
 * press toggles the view.
 */
#include "app/debug_key.h"

namespace dt::app {

bool handleDebugKey(const SDL_Event& event, DebugView& view) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
  if (event.key.keysym.sym != kDebugViewKey) return false;
  if (event.type == SDL_KEYDOWN && !event.key.repeat) {
    view.setEnabled(!view.enabled());
    view.collect();
  }
  return true;
}

}  // namespace dt::app
