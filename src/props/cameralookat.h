#pragma once
// Keeps its entity's forward pointed at a target, world up kept up.
#include "platform/component.h"

class cameralookat : public dt::Component {
 public:
  /// The entity to face.
  dt::Entity* cameratarget = nullptr;

  void onFrame() override;
};
