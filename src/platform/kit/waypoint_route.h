#pragma once
// A patrol route: an ordered list of waypoints that NPCs walk back and forth.
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace dt {

class Transform;

class WaypointRoute : public Component {
 public:
  /// The waypoints in walking order; this entity's children in scene order when left empty.
  std::vector<Handle<Transform>> waypoints;

  int count() const { return static_cast<int>(waypoints.size()); }
  /// The waypoint at `index`, or null when the index is outside the list or its entry is empty.
  Transform* at(int index) const;
  /// The index of `waypoint` in the list, or -1.
  int indexOf(const Transform* waypoint) const;

  void onCreated() override;
};

}  // namespace dt
