#pragma once
// A door opened with an on-screen key button: the button shows while the player stands in the
// door's trigger volume, and one press opens the door for good.
#include "platform/asset.h"
#include "platform/component.h"

namespace dt {
class Animator;
class AudioSource;
}  // namespace dt

class dooropen : public dt::Component {
 public:
  /// Played when the door opens.
  dt::AudioClip picktheknife;
  dt::AudioSource* source = nullptr;
  /// The door; its animator is switched on when it opens.
  dt::Entity* doorani = nullptr;
  /// The door's animator; its bool "closed" is cleared when the door opens.
  dt::Animator* dooranim = nullptr;
  /// The on-screen key button.
  dt::Entity* keybutton = nullptr;
  /// The door can still be opened with the key. False until the scene makes the door usable, and
  /// false again once it is opened.
  bool keypickup = false;

  void onkeyopenclick();

  void onTriggerEnter(dt::Entity& other) override;
  void onTriggerExit(dt::Entity& other) override;
};
