#pragma once
// A door opened with an on-screen key button: the button shows while the player stands in the
// door's trigger volume, and one press opens the door for good.
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace dt {
class Animator;
class AudioSource;
}  // namespace dt

class dooropen : public dt::Component {
 public:
  /// Played when the door opens.
  dt::AudioClip picktheknife;
  dt::Handle<dt::AudioSource> source;
  /// The door; its animator is switched on when it opens.
  dt::Handle<dt::Entity> doorani;
  /// The door's animator; its bool "closed" is cleared when the door opens.
  dt::Handle<dt::Animator> dooranim;
  /// The on-screen key button.
  dt::Handle<dt::Entity> keybutton;
  /// The door can still be opened with the key. False until the scene makes the door usable, and
  /// false again once it is opened.
  bool keypickup = false;

  void onkeyopenclick();

  void onTriggerEnter(dt::Entity& other) override;
  void onTriggerExit(dt::Entity& other) override;
};
