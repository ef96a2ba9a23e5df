#pragma once
// Keeps exactly one carrier entity alive across scene loads: the first one created. Every later
// carrier, in the same scene or another, removes itself.
#include "platform/component.h"

class donotdestroyonload : public dt::Component {
 public:
  /// The surviving instance; empty until the first carrier is created.
  static donotdestroyonload* d;

  void onCreated() override;
  void onDestroyed() override;
};
