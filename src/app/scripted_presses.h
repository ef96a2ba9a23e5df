#pragma once
// Key presses a `deadtime play` session makes by itself at chosen frames (--press FRAME:KEY), for
// pictures and window checks of a moment a player makes happen: a shot, a change of view. Each is
// a one-frame tap made of the very desktop events a player's key or mouse button sends, so it
// takes the player's way in (InputMapping) and a recording holds it like any other press.
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace dt::app {

struct ScriptedPress {
  int frame = 1;    ///< Pressed before this frame's update (frames count from 1)...
  std::string key;  ///< ... and released before the next: "mouse0", "c", "space", "left shift".
  /// Where a mouse button is pressed, in window pixels from the top left; none: the centre.
  std::optional<Vec2> at;
};

/// Reads "FRAME:KEY" or, for a mouse button, "FRAME:KEY@X,Y": a frame of 1 or more, a key name
/// as the input knows it (a mouse button "mouseN" or a key SDL can name) and the place of the
/// press in window pixels. Nothing, with the reason in `error`, for anything else.
std::optional<ScriptedPress> parseScriptedPress(const std::string& text, std::string& error);

/// The events to feed before frame `frame`: the ups of the presses made at the frame before, then
/// the downs of those made at it (so that a key pressed at two frames running stays held through
/// both). A mouse button is pressed where the press says, else at `pointerAt`.
std::vector<SDL_Event> scriptedEvents(const std::vector<ScriptedPress>& presses, int frame,
                                      Vec2 pointerAt);

}  // namespace dt::app
