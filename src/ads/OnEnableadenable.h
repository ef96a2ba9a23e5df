#pragma once
// Shows a plain video the first time its entity becomes active, and never again.
#include "platform/component.h"
#include "platform/handle.h"

class rewardads;

class OnEnableadenable : public dt::Component {
 public:
  /// The component whose plain video is shown.
  dt::Handle<rewardads> ad;

  void onFirstFrame() override;
};
