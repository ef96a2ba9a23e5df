// The crowd's agents, their destinations and their path searches.
#include "engine/nav_crowd.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourLocalBoundary.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/nav_arrays.h"
#include "engine/nav_walker.h"

namespace dt {

namespace {

// Search nodes of the crowd's path searches.
constexpr int kSearchNodes = 4096;
// Search iterations spent on new paths in one step; a search under way is always finished, and
// the rest wait for the next step (a spawn of thousands is planned over a few frames).
constexpr int kPlanIterationsPerStep = 4096;

void freeQuery(dtNavMeshQuery* q) { dtFreeNavMeshQuery(q); }
void freeSampler(dtObstacleAvoidanceQuery* q) { dtFreeObstacleAvoidanceQuery(q); }

}  // namespace

NavCrowd::NavCrowd() : query_(nullptr, freeQuery), sampler_(nullptr, freeSampler) {}
NavCrowd::~NavCrowd() = default;

// The query keeps a pointer to the mesh, which must therefore outlive the crowd. No agent can be
// added before this has succeeded, as grow hands out the places last.
bool NavCrowd::init(const dtNavMesh& mesh, int capacity, float cellSize,
                    unsigned short includeFlags) {
  query_.reset(dtAllocNavMeshQuery());
  sampler_.reset(dtAllocObstacleAvoidanceQuery());
  if (!query_ || dtStatusFailed(query_->init(&mesh, kSearchNodes))) return false;
  if (!sampler_ || !sampler_->init(kMaxNeighbours, kMaxWallSegments)) return false;
  filter_.setIncludeFlags(includeFlags);
  pathScratch_.resize(kMaxPath);

  // The grid covers the mesh's tiles.
  float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  float hi[2] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  // getMaxTiles counts slots, and an unused slot has no header. Only x and z matter to the grid,
  // hence indices 0 and 2 of the bounds.
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    lo[0] = std::min(lo[0], tile->header->bmin[0]);
    lo[1] = std::min(lo[1], tile->header->bmin[2]);
    hi[0] = std::max(hi[0], tile->header->bmax[0]);
    hi[1] = std::max(hi[1], tile->header->bmax[2]);
  }
  // Without any tile the bounds are still inverted, so they collapse to a point at the origin.
  if (lo[0] > hi[0]) lo[0] = lo[1] = hi[0] = hi[1] = 0;
  grid_.configure(lo[0], lo[1], hi[0], hi[1], cellSize);
  return grow(capacity);
}

void NavCrowd::setAvoidanceQuality(int quality, const dtObstacleAvoidanceParams& params) {
  if (quality >= 0 && quality < kQualities) qualities_[quality] = params;
}

// Capacity only goes up; a smaller request returns true and changes nothing.
bool NavCrowd::grow(int capacity) {
  const auto old = present_.size();
  const auto n = static_cast<std::size_t>(std::max(capacity, 0));
  if (n <= old) return true;
  try {
    present_.resize(n, 0);
    params_.resize(n);
    radius_.resize(n);
    position_.resize(n);
    velocity_.resize(n);
    desired_.resize(n);
    chosen_.resize(n);
    // Agent i owns the kMaxNeighbours slots that start at i * kMaxNeighbours.
    neighbours_.resize(n * kMaxNeighbours);
    neighbourCount_.resize(n, 0);
    // Walkers live in fixed blocks, so growing adds blocks and leaves existing walkers where they
    // are. A capacity of kWalkerBlock + 1 takes two.
    while (walkers_.size() * kWalkerBlock < n) {
      walkers_.push_back(std::make_unique<Walker[]>(kWalkerBlock));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (auto i = old; i < n; ++i) free_.push(static_cast<int>(i));
  return true;
}

// Returns the new agent's id, or -1 when no place is free or its path memory cannot be allocated.
// The polygon has to be the one under the position, since the path starts as that polygon alone.
int NavCrowd::add(Vec3 position, dtPolyRef ref, const NavCrowdParams& params) {
  if (free_.empty()) return -1;
  const int id = free_.top();
  Walker& w = walker(id);
  // A place keeps its path's memory once it has had an agent.
  if (!w.pathMemory) {
    // The id leaves free_ only after this succeeds, so a failure loses no place.
    if (!w.corridor.init(kMaxPath)) return -1;
    w.pathMemory = true;
  }
  free_.pop();
  float at[3] = {position.x, position.y, position.z};
  w.corridor.reset(ref, at);
  w.state = NavTargetState::None;
  w.queued = false;
  w.partial = false;
  w.cornerCount = 0;
  w.topologyAt = clock_;
  w.boundaryFresh = false;
  const auto i = static_cast<std::size_t>(id);
  present_[i] = 1;
  params_[i] = params;
  radius_[i] = params.radius;
  position_[i] = position;
  velocity_[i] = desired_[i] = chosen_[i] = {};
  neighbourCount_[i] = 0;
  // Stays one past the greatest id in use. With 0, 1 and 4 present it is 5, and removing 4 brings
  // it down to 2.
  highest_ = std::max(highest_, id + 1);
  return id;
}

void NavCrowd::remove(int id) {
  if (!contains(id)) return;
  present_[static_cast<std::size_t>(id)] = 0;
  // The id may still wait in plans_; plan skips it there because of this flag.
  walker(id).queued = false;
  free_.push(id);
  while (highest_ > 0 && !present_[static_cast<std::size_t>(highest_ - 1)]) --highest_;
}

void NavCrowd::setParams(int id, const NavCrowdParams& params) {
  if (!contains(id)) return;
  params_[static_cast<std::size_t>(id)] = params;
  radius_[static_cast<std::size_t>(id)] = params.radius;
}

// ---- destinations ----------------------------------------------------------------------------

void NavCrowd::requestTarget(int id, dtPolyRef ref, Vec3 point) {
  if (!contains(id)) return;
  Walker& w = walker(id);
  w.targetRef = ref;
  w.target = point;
  w.state = NavTargetState::Requesting;
  w.cornerCount = 0;
  // An agent already waiting keeps its place in the queue. The search reads the target when its
  // turn comes, so the latest request wins.
  if (!w.queued) {
    w.queued = true;
    plans_.push(id);
  }
}

// Moves the end of a finished path without a new search. False means the path was not complete or
// the point could not be reached by sliding.
bool NavCrowd::slideTarget(int id, Vec3 point) {
  if (!contains(id)) return false;
  Walker& w = walker(id);
  if (w.state != NavTargetState::Valid || w.partial || w.corridor.getPathCount() == 0) {
    return false;
  }
  const float to[3] = {point.x, point.y, point.z};
  if (!w.corridor.moveTargetPosition(to, query_.get(), &filter_)) return false;
  // A point 1 m behind a wall ends at the wall, 1 m short, and is refused; 3 cm short with a
  // height difference of 0.2 m is accepted.
  const float* reached = w.corridor.getTarget();
  // The end slides along the mesh and stops at walls: it only counts if it got there.
  if (std::hypot(reached[0] - point.x, reached[2] - point.z) >= 0.05f ||
      std::abs(reached[1] - point.y) >= 0.5f) {
    return false;
  }
  w.targetRef = w.corridor.getLastPoly();
  w.target = fromArray(reached);
  w.cornersStale = true;
  return true;
}

// Cancels a waiting search too, but leaves the velocity alone; halt is what zeroes that.
void NavCrowd::clearTarget(int id) {
  if (!contains(id)) return;
  Walker& w = walker(id);
  w.state = NavTargetState::None;
  w.queued = false;
  w.partial = false;
  w.cornerCount = 0;
  // The path shrinks to the polygon underfoot, which the agent keeps following.
  float at[3];
  toArray(position_[static_cast<std::size_t>(id)], at);
  w.corridor.reset(w.corridor.getFirstPoly(), at);
}

void NavCrowd::halt(int id) { setVelocity(id, {}); }

void NavCrowd::setVelocity(int id, Vec3 velocity) {
  if (!contains(id)) return;
  const auto i = static_cast<std::size_t>(id);
  // Set together so that no old wish or choice outlasts the new velocity. Destination and path
  // stay as they are.
  velocity_[i] = desired_[i] = chosen_[i] = velocity;
}

NavTargetState NavCrowd::targetState(int id) const { return walker(id).state; }
// With a valid path this is where the path ends, which for a partial one is the nearest point
// reached and not the point asked for.
Vec3 NavCrowd::target(int id) const {
  const Walker& w = walker(id);
  return w.state == NavTargetState::Valid ? fromArray(w.corridor.getTarget()) : w.target;
}
int NavCrowd::cornerCount(int id) const { return walker(id).cornerCount; }
// Corners are packed three floats each, so corner 2 starts at index 6; i must be below
// cornerCount.
Vec3 NavCrowd::corner(int id, int i) const { return fromArray(&walker(id).corners[i * 3]); }
// Measures from the agent through the known corners only, so it covers the whole way just when
// lastCornerIsEnd holds. From (0, 0, 0) via (3, 0, 0) to (3, 0, 4) it gives 3 + 4 = 7, and without
// corners 0.
float NavCrowd::cornersLength(int id) const {
  const Walker& w = walker(id);
  Vec3 at = position(id);
  float total = 0;
  for (int i = 0; i < w.cornerCount; ++i) {
    const Vec3 c = corner(id, i);
    total += distance(at, c);
    at = c;
  }
  return total;
}

bool NavCrowd::lastCornerIsEnd(int id) const {
  const Walker& w = walker(id);
  return w.cornerCount > 0 && (w.cornerFlags[w.cornerCount - 1] & DT_STRAIGHTPATH_END) != 0;
}

// ---- path searches ---------------------------------------------------------------------------

void NavCrowd::plan() {
  // The budget is tested between searches. If the first takes 3000 iterations, 1096 remain and the
  // second still runs to its end; another 3000 leaves -1904 and the loop stops.
  int budget = kPlanIterationsPerStep;
  while (!plans_.empty() && budget > 0) {
    const int id = plans_.front();
    plans_.pop();
    // An id can be queued twice if its place was freed and taken again; the first entry clears the
    // flag and the second is skipped here.
    if (!contains(id) || !walker(id).queued) continue;
    Walker& w = walker(id);
    w.queued = false;
    const float target[3] = {w.target.x, w.target.y, w.target.z};
    int iterations = 0;
    int count = 0;
    dtStatus status = query_->initSlicedFindPath(w.corridor.getFirstPoly(), w.targetRef,
                                                 w.corridor.getPos(), target, &filter_);
    if (!dtStatusFailed(status)) {
      // The sliced search runs to completion in one call and is used for the iteration count it
      // reports.
      status = query_->updateSlicedFindPath(std::numeric_limits<int>::max(), &iterations);
    }
    if (!dtStatusFailed(status)) {
      status = query_->finalizeSlicedFindPath(pathScratch_.data(), &count, kMaxPath);
    }
    // Searches that fail at once still cost 1, so a long run of them also uses up the step.
    budget -= std::max(iterations, 1);
    if (dtStatusFailed(status) || count == 0) {
      w.state = NavTargetState::Failed;
      failures_.push_back(id);
      continue;
    }
    // Out of reach: the path ends at the point of its last polygon nearest the destination.
    float end[3] = {target[0], target[1], target[2]};
    // Detour returns the best path it found even when the target was not reached, so the last
    // polygon tells. A path cut off at kMaxPath counts as partial too.
    w.partial = pathScratch_[static_cast<std::size_t>(count - 1)] != w.targetRef;
    if (w.partial) {
      query_->closestPointOnPoly(pathScratch_[static_cast<std::size_t>(count - 1)], target, end,
                                 nullptr);
    }
    // The corridor copies the polygons, which frees the scratch buffer for the next search.
    w.corridor.setCorridor(end, pathScratch_.data(), count);
    w.state = NavTargetState::Valid;
    w.cornersStale = true;
  }
}

}  // namespace dt
