#pragma once
// Shows a plain video the first time its entity becomes active, and never again.
#include "platform/component.h"

class rewardads;

class OnEnableadenable : public dt::Component {
 public:
  /// The component whose plain video is shown.
  rewardads* ad = nullptr;

  void onFirstFrame() override;
};
