// The crowd's step: neighbours, steering, movement, keeping bodies apart and on the mesh.
//
// Each phase runs over all agents before the next starts, so that every agent steers by the
// others' state of the same moment and the result does not depend on the order of the agents.
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourLocalBoundary.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "engine/nav_arrays.h"
#include "engine/nav_crowd.h"
#include "engine/nav_walker.h"

namespace dt {

namespace {

// The path is straightened by sight every this many steps per agent, in turns.
constexpr std::uint32_t kVisibilityPeriod = 8;
// Agents looked at, and at most improved, by the small topology searches of one step, in turns;
// an agent's path is improved so at most every kTopologyInterval seconds.
constexpr int kTopologyLooks = 64;
constexpr int kTopologyPerStep = 4;
constexpr float kTopologyInterval = 0.5f;
// Passes that push overlapping bodies apart; each moves a body by this share of its half of an
// overlap (the rest is left to the next pass, which keeps packed crowds from jittering).
constexpr int kCollisionPasses = 3;
constexpr float kCollisionShare = 0.7f;
// Pairs this much farther apart than touching, metres, may still meet within the passes.
constexpr float kContactMargin = 0.1f;
// Steps between two neighbour searches of one agent.
constexpr std::uint32_t kNeighbourPeriod = 2;
// The corners ahead are found again once the agent has moved this far, metres, or when its path
// changed, or while it is rounding a corner or easing into the end.
constexpr float kCornerMove = 0.25f;
// An agent leans towards the next leg of its path once its corner is this many radii away.
constexpr float kTurnRadii = 3;
// Agents ease into the end of their path over this many radii.
constexpr float kArrivalRadii = 2;
// Queueing: bodies within this many times their touching distance, ahead within the cone whose
// cosine is kQueueCone, hold an agent to their speed plus this share of its own top speed.
constexpr float kQueueReach = 1.1f;
constexpr float kQueueCone = 0.7f;
constexpr float kQueueCreep = 0.03f;
// Moves shorter than this are not walked along the mesh yet, metres.
constexpr float kSurfaceMove = 1e-3f;
// How many agents ahead a phase asks for an agent's path memory.
constexpr int kAheadPath = 6;
// Speeds below this are rounding: the agent stands, metres per second.
constexpr float kRestSpeed = 1e-4f;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
float lengthXZ(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
Vec3 clampLength(Vec3 v, float most) {
  const float lengthSq = lengthSquared(v);
  if (lengthSq <= most * most) return v;
  return lengthSq > 0 ? v * (most / std::sqrt(lengthSq)) : v;
}

}  // namespace

void NavCrowd::update(float seconds) {
  if (!(seconds > 0)) return;
  ++steps_;
  arrivals_.clear();
  clock_ += seconds;
  plan();
  optimizeTopology();
  grid_.build(position_.data(), present_.data(), highest_);
  findNeighbours();
  for (int i = 0; i < highest_; ++i) {
    prefetchPath(i + kAheadPath);
    if (present_[static_cast<std::size_t>(i)]) steer(i);
  }
  for (int i = 0; i < highest_; ++i) {
    if (present_[static_cast<std::size_t>(i)]) avoid(i);
  }
  for (int i = 0; i < highest_; ++i) {
    if (present_[static_cast<std::size_t>(i)]) integrate(i, seconds);
  }
  resolveCollisions();
  for (int i = 0; i < highest_; ++i) {
    prefetchPath(i + kAheadPath);
    if (present_[static_cast<std::size_t>(i)]) followSurface(i);
  }
}

// Each agent's path lies in memory of its own: the phases that read it ask for an agent's a few
// agents ahead.
void NavCrowd::prefetchPath(int id) const {
  if (id < highest_ && present_[static_cast<std::size_t>(id)]) {
    __builtin_prefetch(walker(id).corridor.getPath());
  }
}

void NavCrowd::optimizeTopology() {
  if (highest_ == 0) return;
  int improved = 0;
  for (int looked = 0; looked < std::min(kTopologyLooks, highest_) && improved < kTopologyPerStep;
       ++looked) {
    const int id = topologyCursor_;
    topologyCursor_ = (topologyCursor_ + 1) % highest_;
    if (!contains(id) || !params_[static_cast<std::size_t>(id)].optimizePath) continue;
    Walker& w = walker(id);
    if (w.state != NavTargetState::Valid || clock_ - w.topologyAt < kTopologyInterval) continue;
    w.topologyAt = clock_;
    w.corridor.optimizePathTopology(query_.get(), &filter_);
    ++improved;
  }
}

// Each agent looks its neighbours up again every kNeighbourPeriod steps, in turns; in between it
// keeps the ones it found, less any that left the crowd.
void NavCrowd::findNeighbours() {
  float distancesSq[kMaxNeighbours];
  for (int i = 0; i < highest_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (!present_[k]) continue;
    int* ids = &neighbours_[k * kMaxNeighbours];
    if ((steps_ + k) % kNeighbourPeriod != 0) {
      int kept = 0;
      for (int n = 0; n < neighbourCount_[k]; ++n) {
        if (present_[static_cast<std::size_t>(ids[n])]) ids[kept++] = ids[n];
      }
      neighbourCount_[k] = static_cast<unsigned char>(kept);
      continue;
    }
    const NavCrowdParams& p = params_[k];
    neighbourCount_[k] = static_cast<unsigned char>(
        grid_.nearest(position_[k], p.queryRange, p.height, i, kMaxNeighbours, ids, distancesSq));
  }
}

bool NavCrowd::listsAsNeighbour(int id, int other) const {
  const int* ids = &neighbours_[static_cast<std::size_t>(id) * kMaxNeighbours];
  return std::find(ids, ids + neighbourCount_[static_cast<std::size_t>(id)], other) !=
         ids + neighbourCount_[static_cast<std::size_t>(id)];
}

bool NavCrowd::cornersDue(int id, const Walker& w) const {
  if (w.cornersStale || w.cornerCount == 0) return true;
  const Vec3 at = position_[static_cast<std::size_t>(id)];
  const Vec3 moved = flat(at - w.cornersAt);
  if (lengthSquared(moved) > kCornerMove * kCornerMove) return true;
  const float turn = kTurnRadii * params_[static_cast<std::size_t>(id)].radius;
  return lengthSquared(flat(fromArray(w.corners) - at)) < turn * turn;
}

// A body that touches one ahead of it walks no faster than that one gets out of its way, plus a
// creep: a crowd converging on one point queues round it instead of pressing into a pile that no
// pushing apart of neighbours could hold. Those beside the queue walk round it.
float NavCrowd::queueSpeed(int id, Vec3 direction, float speed) const {
  const auto i = static_cast<std::size_t>(id);
  const int* ids = &neighbours_[i * kMaxNeighbours];
  const float creep = kQueueCreep * params_[i].maxSpeed;
  for (int n = 0; n < neighbourCount_[i]; ++n) {
    const auto j = static_cast<std::size_t>(ids[n]);
    const Vec3 diff = flat(position_[j] - position_[i]);
    const float d = lengthXZ(diff);
    const float reach = (radius_[i] + radius_[j]) * kQueueReach;
    if (d >= reach || d < 1e-4f || dot(diff, direction) < kQueueCone * d) continue;
    speed = std::min(speed, std::max(dot(velocity_[j], direction), 0.0f) + creep);
  }
  return speed;
}

// The velocity the agent's path asks for, with the push away from its neighbours.
void NavCrowd::steer(int id) {
  const auto i = static_cast<std::size_t>(id);
  Walker& w = walker(id);
  const NavCrowdParams& p = params_[i];
  const Vec3 at = position_[i];
  Vec3 want{};
  float speed = 0;
  if (w.state != NavTargetState::Valid) {
    w.cornerCount = 0;
  } else {
    if (cornersDue(id, w)) {
      w.cornerCount = w.corridor.findCorners(w.corners, w.cornerFlags, w.cornerPolys, kMaxCorners,
                                             query_.get(), &filter_);
      w.cornersAt = at;
      w.cornersStale = false;
    }
    if (p.optimizePath && w.cornerCount > 0 && (steps_ + i) % kVisibilityPeriod == 0) {
      // Straightened for the steps to come; this step steers by the corners it has.
      const float* next = &w.corners[std::min(1, w.cornerCount - 1) * 3];
      w.corridor.optimizePathVisibility(next, p.pathOptimizationRange, query_.get(), &filter_);
      w.cornersStale = true;
    }
  }
  if (w.cornerCount > 0 && p.maxSpeed > 0) {
    const Vec3 toFirst = flat(fromArray(w.corners) - at);
    const float first = lengthXZ(toFirst);
    Vec3 direction = first > 1e-4f ? toFirst / first : Vec3{};
    if (p.anticipateTurns && w.cornerCount > 1) {
      // Near a corner the agent leans towards the leg after it, and so rounds the corner.
      const Vec3 toSecond = flat(fromArray(&w.corners[3]) - at);
      const float turn = kTurnRadii * p.radius;
      if (first < turn && lengthXZ(toSecond) > 1e-4f) {
        const float lean = 1 - first / turn;
        direction = normalized(direction * (1 - lean) + normalized(toSecond) * lean);
      }
    }
    speed = p.maxSpeed;
    if (lastCornerIsEnd(id)) {
      float left = first;
      for (int c = 1; c < w.cornerCount; ++c) {
        left += lengthXZ(fromArray(&w.corners[c * 3]) - fromArray(&w.corners[(c - 1) * 3]));
      }
      const float easing = kArrivalRadii * p.radius;
      if (left < easing) speed *= left / easing;
    }
    speed = queueSpeed(id, direction, speed);
    want = direction * speed;
  }
  // Away from the neighbours, more the closer they are, within the agent's own speed.
  const int count = neighbourCount_[i];
  if (p.separationWeight > 0 && count > 0 && speed > 0) {
    Vec3 away{};
    const int* ids = &neighbours_[i * kMaxNeighbours];
    for (int n = 0; n < count; ++n) {
      const Vec3 diff = flat(at - position_[static_cast<std::size_t>(ids[n])]);
      const float d = lengthXZ(diff);
      if (d < 1e-4f || d >= p.queryRange) continue;
      away += diff * (p.separationWeight * (1 - d / p.queryRange) / d);
    }
    want = clampLength(want + away / static_cast<float>(count), speed);
  }
  desired_[i] = want;
}

// Agents granted avoidance pick their velocity by sampling round their neighbours and the walls.
void NavCrowd::avoid(int id) {
  const auto i = static_cast<std::size_t>(id);
  const NavCrowdParams& p = params_[i];
  if (p.avoidance <= 0 || p.avoidance >= kQualities || lengthSquared(desired_[i]) == 0) {
    chosen_[i] = desired_[i];
    return;
  }
  Walker& w = walker(id);
  float at[3];
  toArray(position_[i], at);
  if (!w.boundary) w.boundary = std::make_unique<dtLocalBoundary>();
  // The walls are looked up again once the agent has moved a quarter of its range.
  const float* centre = w.boundary->getCenter();
  const float quarter = p.queryRange * 0.25f;
  if (!w.boundaryFresh || dtVdist2DSqr(at, centre) > quarter * quarter) {
    w.boundary->update(w.corridor.getFirstPoly(), at, p.queryRange, query_.get(), &filter_);
    w.boundaryFresh = true;
  }
  sampler_->reset();
  const int* ids = &neighbours_[i * kMaxNeighbours];
  for (int n = 0; n < neighbourCount_[i]; ++n) {
    const auto j = static_cast<std::size_t>(ids[n]);
    float pos[3];
    float vel[3];
    float want[3];
    toArray(position_[j], pos);
    toArray(velocity_[j], vel);
    toArray(desired_[j], want);
    sampler_->addCircle(pos, params_[j].radius, vel, want);
  }
  for (int s = 0; s < w.boundary->getSegmentCount(); ++s) {
    const float* segment = w.boundary->getSegment(s);
    sampler_->addSegment(segment, segment + 3);
  }
  float vel[3];
  float want[3];
  float out[3];
  toArray(velocity_[i], vel);
  toArray(desired_[i], want);
  sampler_->sampleVelocityAdaptive(at, p.radius, p.maxSpeed, vel, want, out,
                                   &qualities_[p.avoidance]);
  chosen_[i] = fromArray(out);
}

void NavCrowd::integrate(int id, float seconds) {
  const auto i = static_cast<std::size_t>(id);
  const NavCrowdParams& p = params_[i];
  Vec3 v = velocity_[i] + clampLength(flat(chosen_[i] - velocity_[i]), p.maxAcceleration * seconds);
  if (lengthXZ(v) < kRestSpeed) v = {};
  velocity_[i] = v;
  position_[i] += v * seconds;
}

// Overlapping bodies are pushed apart along the line between them, pair by pair, each pair from
// where the pairs before it left its two bodies: in a packed crowd a body squeezed from all sides
// then still gets its room, where averaging the pushes would let the crowd pile up. The pairs
// near enough to touch are gathered once, each pair once, and the passes run over them alone.
void NavCrowd::resolveCollisions() {
  contacts_.clear();
  for (int a = 0; a < highest_; ++a) {
    const auto i = static_cast<std::size_t>(a);
    if (!present_[i]) continue;
    const int* ids = &neighbours_[i * kMaxNeighbours];
    for (int n = 0; n < neighbourCount_[i]; ++n) {
      const int b = ids[n];
      const auto j = static_cast<std::size_t>(b);
      if (b < a && listsAsNeighbour(b, a)) continue;  // gathered from the other side
      const Vec3 diff = flat(position_[i] - position_[j]);
      const float reach = radius_[i] + radius_[j] + kContactMargin;
      if (diff.x * diff.x + diff.z * diff.z < reach * reach) contacts_.push_back({a, b});
    }
  }
  for (int pass = 0; pass < kCollisionPasses; ++pass) {
    for (const Contact& c : contacts_) {
      const auto i = static_cast<std::size_t>(c.a);
      const auto j = static_cast<std::size_t>(c.b);
      Vec3 diff = flat(position_[i] - position_[j]);
      const float reach = radius_[i] + radius_[j];
      const float dSq = diff.x * diff.x + diff.z * diff.z;
      if (dSq >= reach * reach) continue;
      float d = std::sqrt(dSq);
      if (d < 1e-4f) {
        // On the same spot: the lower number steps one way along x, the other the other way.
        diff = {c.a < c.b ? 1.0f : -1.0f, 0, 0};
        d = 1;
      }
      const Vec3 push = diff * ((reach - d) * 0.5f * kCollisionShare / d);
      position_[i] += push;
      position_[j] -= push;
    }
  }
}

// The new position is walked to along the mesh, which stops it at walls and sets its height.
void NavCrowd::followSurface(int id) {
  const auto i = static_cast<std::size_t>(id);
  Walker& w = walker(id);
  const float* was = w.corridor.getPos();
  const Vec3 to = position_[i];
  const float dx = to.x - was[0];
  const float dz = to.z - was[2];
  // Nudges below a millimetre gather until together they are worth a walk along the mesh.
  if (dx * dx + dz * dz >= kSurfaceMove * kSurfaceMove) {
    float target[3];
    toArray(to, target);
    w.corridor.movePosition(target, query_.get(), &filter_);
    position_[i] = fromArray(w.corridor.getPos());
  }
  if (w.state == NavTargetState::Valid && lastCornerIsEnd(id) &&
      cornersLength(id) <= params_[i].arrivalDistance) {
    arrivals_.push_back(id);
  }
}

}  // namespace dt
