// How the crowd moves the agents: their movement requests and the once-a-frame step.
#include <algorithm>
#include <cmath>

#include "engine/nav_crowd.h"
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
// Facings this near the heading are left as they are, degrees.
constexpr float kFacingTolerance = 1e-3f;
// How many agents ahead the write-back asks for an agent's memory, and for its transform's.
constexpr std::size_t kAheadAgent = 16;
constexpr std::size_t kAheadTransform = 8;

void prefetch(const void* p) { __builtin_prefetch(p); }

}  // namespace

// ---- requests --------------------------------------------------------------------------------

void NavigationSystem::applyParams(NavAgent& a) {
  if (a.slot_ < 0 || !crowd_) return;
  NavCrowdParams p;
  p.radius = a.radius_;
  p.height = a.height_;
  p.maxAcceleration = a.acceleration_;
  // A stopped agent keeps its path and is held by a zero top speed.
  p.maxSpeed = a.stopped_ ? 0 : a.speed_;
  // An agent granted avoidance looks far enough ahead to steer early; the others only need to
  // keep apart from those beside them: four radii reach the ring of bodies round one (with
  // three, the strikes on the player fell to a quarter at 1,000 zombies).
  p.queryRange = a.radius_ * (a.avoiding_ ? 12.0f : 4.0f);
  p.pathOptimizationRange = a.radius_ * 30;
  p.separationWeight = a.avoidance_ != NavAvoidance::None ? 2.0f : 0.0f;
  p.avoidance =
      a.avoiding_ && a.avoidance_ != NavAvoidance::None ? static_cast<int>(a.avoidance_) : 0;
  crowd_->setParams(a.slot_, p);
}

void NavigationSystem::requestTarget(NavAgent& a, std::uint64_t ref, Vec3 point) {
  const Vec3 current = crowd_->target(a.slot_);
  if (crowd_->targetState(a.slot_) == NavTargetState::Valid &&
      distance(current, point) < kSlideDistance && crowd_->slideTarget(a.slot_, point)) {
    return;
  }
  crowd_->requestTarget(a.slot_, static_cast<dtPolyRef>(ref), point);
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
  crowd_->halt(a.slot_);
}

bool NavigationSystem::hasPath(const NavAgent& a) const { return a.slot_ >= 0 && a.hasTarget_; }

float NavigationSystem::remainingDistance(const NavAgent& a) const {
  if (!hasPath(a)) return 0;
  const int id = a.slot_;
  const int corners = crowd_->cornerCount(id);
  if (crowd_->targetState(id) != NavTargetState::Valid || corners == 0) {
    return distance(crowd_->position(id), a.destination_);
  }
  float total = crowd_->cornersLength(id);
  if (!crowd_->lastCornerIsEnd(id)) {
    total += distance(crowd_->corner(id, corners - 1), crowd_->target(id));
  }
  return total;
}

Vec3 NavigationSystem::velocity(const NavAgent& a) const {
  if (a.slot_ < 0) return {};
  return crowd_->velocity(a.slot_);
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
    const float d = distance(crowd_->position(a->slot_), a->destination_);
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
  for (int i = 0; i < steps; ++i) crowd_->update(step);
}

void NavigationSystem::finishArrivals() {
  for (const int id : crowd_->takeFailures()) {
    NavAgent* a = slots_[static_cast<std::size_t>(id)];
    if (a && crowd_->targetState(id) == NavTargetState::Failed) a->hasTarget_ = false;
  }
  for (const int id : crowd_->arrivals()) {
    NavAgent* a = slots_[static_cast<std::size_t>(id)];
    if (!a || !a->hasTarget_) continue;
    crowd_->clearTarget(id);
    crowd_->halt(id);
    a->hasTarget_ = false;
  }
}

void NavigationSystem::writeBack(float seconds) {
  const std::size_t count = slots_.size();
  for (std::size_t k = 0; k < count; ++k) {
    // The agents and their transforms lie all over memory: each is asked for a few agents
    // ahead, so that it is at hand when its turn comes.
    if (k + kAheadAgent < count && slots_[k + kAheadAgent]) prefetch(slots_[k + kAheadAgent]);
    if (k + kAheadTransform < count && slots_[k + kAheadTransform]) {
      prefetch(&slots_[k + kAheadTransform]->transform());
    }
    NavAgent* a = slots_[k];
    if (!a) continue;
    Transform& t = a->transform();
    // An agent standing where it was is not moved again: its entity, colliders and children
    // have nothing to hear about.
    const Vec3 at = crowd_->position(a->slot_) + Vec3{0, a->baseOffset_, 0};
    if (at != t.position()) t.setPosition(at);
    a->lastWritten_ = t.position();
    const Vec3 v = crowd_->velocity(a->slot_);
    if (a->angularSpeed_ <= 0 || std::hypot(v.x, v.z) < kTurnMinSpeed) continue;
    // The turn from the facing to the heading, about the up axis, in (-180, 180] degrees.
    const Vec3 f = t.forward();
    float turn = std::atan2(f.z * v.x - f.x * v.z, f.x * v.x + f.z * v.z) * kRadToDeg;
    if (std::abs(turn) < kFacingTolerance) continue;
    const float most = a->angularSpeed_ * seconds;
    turn = std::clamp(turn, -most, most);
    t.setRotation(angleAxis(turn, {0, 1, 0}) * t.rotation());
  }
}

}  // namespace dt
