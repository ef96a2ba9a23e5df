#pragma once
// A crouch zone on a trigger volume, holding the player's input. What the zone should do to that
// input when the player enters or leaves it is not settled, so for now it does nothing at all:
// the player passes through it unchanged.
#include "platform/component.h"
#include "platform/handle.h"

namespace dt {
class InputState;
}  // namespace dt

class crouchscript : public dt::Component {
 public:
  /// The player's input, for the day the zone acts on it.
  dt::Handle<dt::InputState> crouchinput;
};
