#pragma once
// A toast: one short line that tells the player what just happened when nothing else on the
// screen does ("Not enough coins", a browser that could not be started, progress that cannot be
// saved). It shows near the bottom of the screen over everything else, takes no pointer, and goes
// by itself after a few seconds of real time, paused game or not. A new toast replaces the one
// showing, so a repeated tap never stacks them.
//
// It is an entity of the running scene like any widget: the root `Toast` (a UIRect, a dark
// UIImage and the Toast component) with its line on the child `Toast/text` (UIText), made on the
// first toast and made last again by each one, so that it is drawn over what the scene has. A
// scene load takes it away with the scene. Scripts check it as any widget:
// `expect text Toast/text == "Not enough coins"`, `expect active Toast true`.
#include <string>
#include <string_view>

#include "platform/component.h"

namespace dt {

class World;

/// Seconds a toast stays up unless told otherwise.
inline constexpr float kToastSeconds = 2.5f;

/// Shows `text` as the toast for `seconds` of real time (the game may be paused). [seconds > 0]
void showToast(World& world, std::string_view text, float seconds = kToastSeconds);

/// The line on show, or empty when no toast is up.
std::string toastText(const World& world);

/// What keeps a toast up for its time and then takes it down.
class Toast : public Component {
 public:
  /// Real seconds left on show (state).
  float remaining = 0;

  void onFrame() override;
};

}  // namespace dt
