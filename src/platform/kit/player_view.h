#pragma once
// The role of the camera rig on the player's main camera, as the kit's player sees it: whether
// the view is behind the player and how far, and the player's visible body to show. The kit's
// player finds it among the main camera's components; without one the view is first person.
namespace dt {

class PlayerAvatar;

class PlayerView {
 public:
  static constexpr const char* kRoleName = "PlayerView";
  virtual ~PlayerView() = default;
  /// The camera is behind the player.
  virtual bool thirdPerson() const = 0;
  /// How far behind the player the camera sits in third person, metres.
  virtual float distanceBehind() const = 0;
  /// The player's visible body has started: the view shows and hides it from now on.
  virtual void showAvatar(PlayerAvatar& avatar) = 0;
};

}  // namespace dt
