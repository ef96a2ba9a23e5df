#pragma once
// The group follow trigger: when the player reaches its volume, every zombie of the group starts
// following the player. Every later entry does it again.
#include "platform/component.h"

class followenableofallplayers : public dt::Component {
 public:
  /// The group; its children are the zombies.
  dt::Entity* soldiers = nullptr;

  void onTriggerEnter(dt::Entity& other) override;
};
