#pragma once
// The debug key: F3 switches the world's debug view on and off (docs/window.md). No game binding
// uses the function keys. The key belongs to the window, not to the game: neither its press nor
// its release reaches the engine's input, so a recorded replay never holds it and a scene cannot
// take it over.
#include <SDL.h>

#include "platform/debug_draw.h"

namespace dt::app {

inline constexpr SDL_Keycode kDebugViewKey = SDLK_F3;

/// True when `event` is the debug key going down or up, which is then the window's alone. A press
/// (not an auto-repeat) toggles `view`; switched on, the view collects at once, so that the shapes
/// show even while the game is covered and its frames collect nothing.
bool handleDebugKey(const SDL_Event& event, DebugView& view);

}  // namespace dt::app
