#pragma once
// The first round's controls: a panel that names the controls of the input in use (the keys and
// the mouse at a desktop, the stick and the look area on a touch screen) over the player's very
// first round, until the player closes it. Closing is remembered in the store, so no later round
// shows it again; a round left before it was closed shows it once more next time.
//
// The panel lists the controls of whichever input the player last used, so a player who picks up
// the mouse on a touch laptop sees the desktop's. It closes with its button or, at a desktop,
// with Return, which presses that button only where a tap could: not under the pause dialog.
#include <string>

#include "platform/component.h"
#include "platform/handle.h"

namespace dt {
class UIButton;
class UIText;
}  // namespace dt

class ControlsHint : public dt::Component {
 public:
  /// The panel, inactive in the scene; shown on the round's first frame until closed.
  dt::Handle<dt::Entity> panel;
  /// Where the controls are listed.
  dt::Handle<dt::UIText> text;
  /// The panel's button that closes it, which Return stands for.
  dt::Handle<dt::UIButton> gotit;
  std::string desktopText;
  std::string touchText;
  /// Whose controls are listed: "desktop" or "touch", empty while the panel is closed (state).
  std::string shownFor;

  /// Closes the panel for good (its button).
  void dismiss();

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void showControls();
};
