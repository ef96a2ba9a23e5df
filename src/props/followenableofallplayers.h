#pragma once
// The group follow trigger: when the player reaches its volume, every zombie of the group starts
// following the player. Every later entry does it again.
#include "platform/component.h"
#include "platform/handle.h"

class followenableofallplayers : public dt::Component {
 public:
  /// The group; its children are the zombies.
  dt::Handle<dt::Entity> soldiers;

  void onTriggerEnter(dt::Entity& other) override;
};
