// How the crowd moves the agents: their movement requests and the once-a-frame step.
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/nav_system.h"
#include "platform/entity.h"
#include "platform/world.h"

namespace dt {

namespace {

// Destinations are looked for this far from the point asked for, metres.
constexpr Vec3 kDestinationHalfExtents{2, 4, 2};
// A new destination this close to the current one slides the end of the path instead of
// planning a new one: a chase re-aims every few frames at a target that moved a little.
constexpr float kSlideDistance = 3;
// Arrival within this distance of the goal even with no stopping distance, metres: the crowd
// eases into its goal and would take long over the last centimetres.
constexpr float kArrivalTolerance = 0.1f;
// Moves by hand below this are rounding, not moves, metres.
constexpr float kHandMoveEpsilon = 1e-3f;
// Agents slower than this keep their facing, metres per second.
constexpr float kTurnMinSpeed = 0.1f;

constexpr unsigned char kBaseFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;

Vec3 fromArray(const float* a) { return {a[0], a[1], a[2]}; }
void toArray(Vec3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
float distanceXZ(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool planning(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

// ---- requests --------------------------------------------------------------------------------

void NavigationSystem::applyParams(NavAgent& a) {
  if (a.slot_ < 0 || !crowd_) return;
  dtCrowdAgentParams p{};
  p.radius = a.radius_;
  p.height = a.height_;
  p.maxAcceleration = a.acceleration_;
  // A stopped agent keeps its path and is held by a zero top speed.
  p.maxSpeed = a.stopped_ ? 0 : a.speed_;
  // Neighbour and wall searches are most of a crowd step. An agent granted avoidance looks far
  // enough ahead to steer early; the others only need to keep apart from those beside them: four
  // radii reach the ring of bodies round one, and in a packed crowd each cell of the neighbour
  // grid the search touches holds several (five radii cost a tenth more at 5,000 zombies; with
  // three, the strikes on the player fell to a quarter at 1,000).
  p.collisionQueryRange = a.radius_ * (a.avoiding_ ? 12.0f : 4.0f);
  p.pathOptimizationRange = a.radius_ * 30;
  p.separationWeight = 2;
  p.updateFlags = kBaseFlags;
  if (a.avoidance_ != NavAvoidance::None) {
    p.updateFlags |= DT_CROWD_SEPARATION;
    if (a.avoiding_) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  }
  p.obstacleAvoidanceType = static_cast<unsigned char>(a.avoidance_);
  p.queryFilterType = 0;
  p.userData = &a;
  crowd_->updateAgentParameters(a.slot_, &p);
}

void NavigationSystem::requestTarget(NavAgent& a, std::uint64_t ref, Vec3 point) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.slot_);
  float target[3];
  toArray(point, target);
  if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
      ag->corridor.getPathCount() > 0 && dtVdist(ag->targetPos, target) < kSlideDistance &&
      ag->corridor.moveTargetPosition(target, query_.get(), filter_.get())) {
    const Vec3 reached = fromArray(ag->corridor.getTarget());
    if (distanceXZ(reached, point) < 0.05f && std::abs(reached.y - point.y) < 0.5f) {
      ag->targetRef = ag->corridor.getLastPoly();
      dtVcopy(ag->targetPos, ag->corridor.getTarget());
      return;
    }
  }
  crowd_->requestMoveTarget(a.slot_, static_cast<dtPolyRef>(ref), target);
}

bool NavigationSystem::setDestination(NavAgent& a, Vec3 point) {
  ensureRegistered(a);
  if (a.slot_ < 0) return false;
  std::uint64_t ref = 0;
  Vec3 target;
  if (!nearestPoint(point, kDestinationHalfExtents, target, &ref)) return false;
  a.destination_ = target;
  a.hasTarget_ = true;
  requestTarget(a, ref, target);
  return true;
}

void NavigationSystem::stop(NavAgent& a) {
  if (a.slot_ < 0) return;
  applyParams(a);
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.slot_);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
}

bool NavigationSystem::hasPath(const NavAgent& a) const { return a.slot_ >= 0 && a.hasTarget_; }

float NavigationSystem::remainingDistance(const NavAgent& a) const {
  if (!hasPath(a)) return 0;
  const dtCrowdAgent* ag = crowd_->getAgent(a.slot_);
  Vec3 at = fromArray(ag->npos);
  if (planning(*ag) || ag->ncorners == 0) return distance(at, a.destination_);
  float total = 0;
  for (int i = 0; i < ag->ncorners; ++i) {
    Vec3 corner = fromArray(&ag->cornerVerts[i * 3]);
    total += distance(at, corner);
    at = corner;
  }
  if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    total += distance(at, fromArray(ag->targetPos));
  }
  return total;
}

Vec3 NavigationSystem::velocity(const NavAgent& a) const {
  if (a.slot_ < 0) return {};
  return fromArray(crowd_->getAgent(a.slot_)->vel);
}

bool NavigationSystem::warp(NavAgent& a, Vec3 position) {
  ensureRegistered(a);
  if (!crowd_) return false;
  const Vec3 up{0, a.baseOffset_, 0};
  Vec3 onMesh;
  if (!nearestPoint(position - up, {0.6f, 1.0f, 0.6f}, onMesh)) return false;
  unplaceAgent(a);
  a.hasTarget_ = false;
  a.transform().setPosition(onMesh + up);
  placeAgent(a);
  return a.slot_ >= 0;
}

// ---- the frame -------------------------------------------------------------------------------

void NavigationSystem::afterLateFrame(World& world) {
  // Mesh: static geometry switched on or off during the frame is baked in now.
  ensureMesh();
  const float seconds = world.time().deltaTime;
  if (!crowd_ || !(seconds > 0)) return;

  // Hand moves: an entity moved since the last frame takes its agent along.
  followHandMoves();

  // Avoidance: who steers around others, chosen a few times a second.
  sinceAvoidanceChoice_ += seconds;
  if (sinceAvoidanceChoice_ >= config_.crowd.avoidance.interval) {
    sinceAvoidanceChoice_ = 0;
    chooseAvoiders();
  }

  // Crowd: plan, steer and move, in steps no longer than the limit.
  stepCrowd(seconds);

  // Arrivals: agents at their goal stop and drop their path.
  finishArrivals();

  // Entities: positions and facings follow the agents.
  writeBack(seconds);
}

void NavigationSystem::followHandMoves() {
  for (NavAgent* a : known_) {
    const Vec3 now = a->transform().position();
    if (distance(now, a->lastWritten_) <= kHandMoveEpsilon) continue;
    a->lastWritten_ = now;
    if (a->slot_ < 0) {
      // Off the mesh until now: the move may have brought it onto the mesh.
      placeAgent(*a);
      continue;
    }
    const bool hadTarget = a->hasTarget_;
    const Vec3 destination = a->destination_;
    if (!warp(*a, now)) {
      // Moved off the mesh: the agent leaves the crowd and stays where it was put.
      unplaceAgent(*a);
      a->hasTarget_ = false;
    } else if (hadTarget) {
      setDestination(*a, destination);
    }
  }
}

void NavigationSystem::chooseAvoiders() {
  const NavAvoidancePolicy& policy = config_.crowd.avoidance;
  scratch_.clear();
  for (NavAgent* a : slots_) {
    if (!a || !a->hasTarget_ || a->stopped_ || a->avoidance_ == NavAvoidance::None) continue;
    const float d = distance(fromArray(crowd_->getAgent(a->slot_)->npos), a->destination_);
    if (d <= policy.radius) scratch_.emplace_back(d, a);
  }
  const auto keep = static_cast<std::size_t>(std::max(0, policy.maxAvoiding));
  if (scratch_.size() > keep) {
    // Ties broken by slot so that the choice does not depend on sort internals.
    auto nearer = [](const auto& x, const auto& y) {
      return x.first != y.first ? x.first < y.first : x.second->slot_ < y.second->slot_;
    };
    std::nth_element(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(keep),
                     scratch_.end(), nearer);
    scratch_.resize(keep);
  }
  chosen_.assign(slots_.size(), 0);
  for (const auto& entry : scratch_) chosen_[static_cast<std::size_t>(entry.second->slot_)] = 1;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    NavAgent* a = slots_[i];
    if (!a) continue;
    const bool chosen = chosen_[i] != 0;
    if (chosen != a->avoiding_) {
      a->avoiding_ = chosen;
      applyParams(*a);
    }
  }
}

void NavigationSystem::stepCrowd(float seconds) {
  const float limit = config_.crowd.maxStep > 0 ? config_.crowd.maxStep : seconds;
  const int steps = std::max(1, static_cast<int>(std::ceil(seconds / limit)));
  const float step = seconds / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) crowd_->update(step, nullptr);
}

void NavigationSystem::finishArrivals() {
  for (NavAgent* a : slots_) {
    if (!a || !a->hasTarget_) continue;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a->slot_);
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
      a->hasTarget_ = false;
      continue;
    }
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) continue;
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) continue;
    if (remainingDistance(*a) > std::max(a->stoppingDistance_, kArrivalTolerance)) continue;
    crowd_->resetMoveTarget(a->slot_);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    a->hasTarget_ = false;
  }
}

void NavigationSystem::writeBack(float seconds) {
  for (NavAgent* a : slots_) {
    if (!a) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(a->slot_);
    Transform& t = a->transform();
    t.setPosition(fromArray(ag->npos) + Vec3{0, a->baseOffset_, 0});
    a->lastWritten_ = t.position();
    const Vec3 v = fromArray(ag->vel);
    if (a->angularSpeed_ <= 0 || std::hypot(v.x, v.z) < kTurnMinSpeed) continue;
    const Vec3 f = t.forward();
    const float facing = std::atan2(f.x, f.z) * kRadToDeg;
    float turn = std::atan2(v.x, v.z) * kRadToDeg - facing;
    turn = std::remainder(turn, 360.0f);
    const float most = a->angularSpeed_ * seconds;
    turn = std::clamp(turn, -most, most);
    t.setRotation(angleAxis(turn, {0, 1, 0}) * t.rotation());
  }
}

}  // namespace dt
