/*
 * Keeps an ordered list of waypoints, taken from the scene or, when that list is empty, from the
 * entity's children, and maps between index and transform.
 */
#include "platform/kit/waypoint_route.h"

#include <algorithm>

#include "platform/entity.h"
#include "platform/registry.h"

namespace dt {

Transform* WaypointRoute::at(int index) const {
  // Checked before the cast, which would turn a negative index into a huge one.
  if (index < 0 || index >= count()) return nullptr;
  return waypoints[static_cast<std::size_t>(index)].get();
}

// Searches from the front, so a waypoint listed twice gives its first index.
int WaypointRoute::indexOf(const Transform* waypoint) const {
  auto it = std::find(waypoints.begin(), waypoints.end(), waypoint);
  return it == waypoints.end() ? -1 : static_cast<int>(it - waypoints.begin());
}

void WaypointRoute::onCreated() {
  // A level designer lays a route out as the route entity's children.
  if (!waypoints.empty()) return;
  for (Entity* child : entity().children()) waypoints.push_back(&child->transform());
}

static const Registration<WaypointRoute> registration("WaypointRoute",
                                                      [](TypeBuilder<WaypointRoute>& t) {
                                                        t.field("waypoints",
                                                                &WaypointRoute::waypoints);
                                                      });

}  // namespace dt
