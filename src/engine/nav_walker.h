#pragma once
// One agent's path state inside the crowd: what only some steps touch, kept apart from the
// arrays every step runs over.
#include <recastnavigation/DetourLocalBoundary.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <memory>

#include "engine/nav_crowd.h"

namespace dt {

// Polygons of one agent's path at most.
inline constexpr int kMaxPath = 256;
// Wall segments near an agent that its avoidance steers round.
inline constexpr int kMaxWallSegments = 8;

struct NavCrowd::Walker {
  dtPathCorridor corridor;
  // Only agents that steer round others look at the walls; theirs is made when first needed.
  std::unique_ptr<dtLocalBoundary> boundary;
  bool pathMemory = false;  // the corridor has its polygons' memory
  NavTargetState state = NavTargetState::None;
  bool queued = false;   // waiting in the search queue
  bool partial = false;  // the path ends short of an unreachable destination
  dtPolyRef targetRef = 0;
  Vec3 target;                 // the destination asked for
  bool boundaryFresh = false;  // the walls were looked up for this agent's place in the crowd
  double topologyAt = 0;       // crowd time of the last topology search
  bool cornersStale = true;    // the path changed since its corners were found
  Vec3 cornersAt;              // where the agent stood when they were found
  int cornerCount = 0;
  float corners[kMaxCorners * 3] = {};
  unsigned char cornerFlags[kMaxCorners] = {};
  dtPolyRef cornerPolys[kMaxCorners] = {};
};

inline NavCrowd::Walker& NavCrowd::walker(int id) {
  return walkers_[static_cast<std::size_t>(id / kWalkerBlock)][id % kWalkerBlock];
}
inline const NavCrowd::Walker& NavCrowd::walker(int id) const {
  return walkers_[static_cast<std::size_t>(id / kWalkerBlock)][id % kWalkerBlock];
}

}  // namespace dt
