#pragma once
// The player's visible body for the third-person view: shown while the camera is behind the
// player, hidden in first person, where it would fill the view. When it starts it registers with
// the camera rig on the player's main camera, which tells it when a switch back to first person
// completes. The rig is the game's, so the registration and the view test are the game's
// additions, with the rig's code.
#include "platform/component.h"

namespace dt {

class PlayerStatus;

class PlayerAvatar : public Component {
 public:
  /// The body that is shown and hidden: a child, so that hiding it never stops this component.
  /// The first child when empty.
  Entity* model = nullptr;
  /// Handed to the rig when it starts: keep the camera behind the player instead of letting it
  /// circle an idle player.
  bool constantLooking = false;
  /// Game time the last switch back to first person completed; the rig writes it.
  float lastFirstPersonTime = 0;
  /// The player whose main camera carries the rig; found above this entity when empty.
  PlayerStatus* player = nullptr;

  /// The model is showing.
  bool shown() const;

  void onFirstFrame() override;
  /// In the late pass, after the rig has chosen this frame's view.
  void onLateFrame() override;

 private:
  // The game's additions (with the camera rig).
  void registerWithView();
  bool viewIsThirdPerson() const;
};

}  // namespace dt
