#pragma once
// Keeps its entity's forward pointed at a target, world up kept up.
#include "platform/component.h"
#include "platform/handle.h"

class cameralookat : public dt::Component {
 public:
  /// The entity to face.
  dt::Handle<dt::Entity> cameratarget;

  void onFrame() override;
};
