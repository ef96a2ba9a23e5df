// The character mover's collide-and-slide: capsule sweeps up, across and down (see the header).
#include "platform/character_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/physics_system.h"
#include "platform/clock.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace dt {

namespace {

constexpr int kSlides = 4;      // sweeps per slide: enough for a corner of two walls and a floor
constexpr float kTiny = 1e-5f;  // metres: shorter moves are no moves
constexpr Vec3 kUp{0, 1, 0};

/// The mover's settings, brought within their limits.
struct Gait {
  float halfHeight;
  float stepOffset;
  float minGroundUp;  // the up part of the normal of the steepest walkable ground
  float edgeRise;     // how high above an edge a probe must start to clear walkable ground
  float skin;
};

Gait gaitOf(const CharacterMover& m) {
  float slope = std::clamp(std::isfinite(m.slopeLimit) ? m.slopeLimit : 45.0f, 0.0f, 89.0f);
  float skin = std::clamp(std::isfinite(m.skinWidth) ? m.skinWidth : 0.02f, 1e-4f, 0.5f);
  float step = std::clamp(std::isfinite(m.stepOffset) ? m.stepOffset : 0.0f, 0.0f, m.height);
  float rise = 2 * skin * std::tan(slope * kDegToRad) + skin;
  return {0.5f * std::max(m.height, 2 * m.radius), step, std::cos(slope * kDegToRad), rise, skin};
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// One attempt at a move, from a start position, collecting where it ends and what it touched.
class MoveRun {
 public:
  MoveRun(PhysicsSystem& system, const ColliderProxy& self, const Gait& gait, Vec3 start)
      : pos(start), system_(system), self_(self), gait_(gait) {}

  Vec3 pos;
  CollisionFlags flags = CollisionFlags::None;
  float groundHeight = 0;  // of the point it ended up standing on, when grounded
  std::vector<MoverTouch> touches;

  /// Rises by up to `amount`; a ceiling met before `counted` metres counts as touched.
  float rise(float amount, float counted);
  void across(Vec3 delta);
  void descend(float drop, float snap);

 private:
  bool walkable(Vec3 normal) const { return normal.y >= gait_.minGroundUp; }
  bool edgeIsWalkable(const SweepHit& hit) const;
  void touch(const SweepHit& hit, CollisionFlags as);
  CollisionFlags classify(Vec3 normal) const;

  PhysicsSystem& system_;
  const ColliderProxy& self_;
  const Gait& gait_;
};

CollisionFlags MoveRun::classify(Vec3 n) const {
  if (walkable(n)) return CollisionFlags::Below;
  return n.y < -0.5f ? CollisionFlags::Above : CollisionFlags::Sides;
}

void MoveRun::touch(const SweepHit& hit, CollisionFlags as) {
  flags |= as;
  if (as == CollisionFlags::Below) groundHeight = hit.point.y;
  touches.push_back(MoverTouch{hit.collider->serial, hit.point, hit.normal});
}

float MoveRun::rise(float amount, float counted) {
  if (amount <= kTiny) return 0;
  auto hit = system_.sweep(self_, pos, pos + kUp * amount);
  if (!hit) {
    pos += kUp * amount;
    return amount;
  }
  float travel = std::max(0.0f, hit->fraction * amount - gait_.skin);
  pos += kUp * travel;
  if (travel < counted) touch(*hit, classify(hit->normal));
  return travel;
}

void MoveRun::across(Vec3 delta) {
  Vec3 remaining = delta;
  for (int i = 0; i < kSlides && length(remaining) > kTiny; ++i) {
    float len = length(remaining);
    Vec3 dir = remaining / len;
    auto hit = system_.sweep(self_, pos, pos + remaining);
    if (!hit) {
      pos += remaining;
      return;
    }
    // Stop at the contact and step back off the surface, so the next sweep starts clear of it.
    pos += dir * (hit->fraction * len) + hit->normal * gait_.skin;
    touch(*hit, classify(hit->normal));
    Vec3 n = hit->normal;
    if (!walkable(n)) {
      // Walls and steep slopes turn the move sideways, never upwards: no climbing them.
      n = normalized(Vec3{n.x, 0, n.z});
      if (n == Vec3{}) return;
    }
    Vec3 left = dir * (len * (1 - hit->fraction));
    remaining = left - n * dot(left, n);
    if (dot(remaining, delta) <= 0) return;  // a corner: sliding on would walk back
  }
}

void MoveRun::descend(float drop, float snap) {
  float total = drop + snap;
  if (total <= kTiny) return;
  auto hit = system_.sweep(self_, pos, pos - kUp * total);
  if (!hit) {
    pos -= kUp * drop;  // nothing below within reach: the snap is not taken
    return;
  }
  float dist = hit->fraction * total;
  if (walkable(hit->normal) || edgeIsWalkable(*hit)) {
    pos -= kUp * (dist - gait_.skin);
    touch(*hit, CollisionFlags::Below);
    return;
  }
  if (dist >= drop) {  // only the snap found ground, and too steep to keep to
    pos -= kUp * drop;
    return;
  }
  // Falling onto a steep slope: slide down it with what is left of the fall.
  pos -= kUp * dist;
  pos += hit->normal * gait_.skin;
  touch(*hit, CollisionFlags::Sides);
  Vec3 left = -kUp * (drop - dist);
  across(left - hit->normal * dot(left, hit->normal));
}

// A capsule resting on the edge of a ledge touches the corner with a slanted normal. It stands
// there when the surface just past the corner, seen from above, is ground it could walk on.
bool MoveRun::edgeIsWalkable(const SweepHit& hit) const {
  if (hit.normal.y <= 0) return false;
  Vec3 outward = normalized(Vec3{hit.point.x - pos.x, 0, hit.point.z - pos.z});
  if (outward == Vec3{}) return false;
  Vec3 from = hit.point + outward * (2 * gait_.skin) + kUp * gait_.edgeRise;
  auto ground = system_.probe(self_, from, from - kUp * (2 * gait_.edgeRise));
  return ground && walkable(ground->normal);
}

MoveRun attempt(PhysicsSystem& system, const ColliderProxy& self, const Gait& gait, Vec3 start,
                Vec3 d, bool grounded, bool allowStep, bool& rejected) {
  MoveRun run(system, self, gait, start);
  Vec3 horizontal{d.x, 0, d.z};
  float rise = std::max(d.y, 0.0f);
  float drop = std::max(-d.y, 0.0f);
  bool walking = length(horizontal) > kTiny;
  float allowance = allowStep && grounded && walking ? gait.stepOffset : 0;
  float raised = run.rise(rise + allowance, rise);
  float stepRaised = std::max(0.0f, raised - rise);
  run.across(horizontal);
  // Keep to the ground when walking down a slope or stairs; otherwise only look for the ground
  // just below, so that a mover resting on it knows it is grounded.
  float snap = grounded && d.y <= 0 ? gait.stepOffset : 2 * gait.skin;
  run.descend(drop + stepRaised, snap);
  // A step is kept when it ends on ground no higher above the old footing than the step offset;
  // standing on the corner of a taller ledge does not count.
  bool climbed = run.pos.y > start.y + kTiny;
  bool landed = any(run.flags & CollisionFlags::Below);
  float feet = start.y - gait.halfHeight;
  rejected = allowance > 0 && climbed &&
             (!landed || run.groundHeight - feet > gait.stepOffset + gait.skin);
  return run;
}

}  // namespace

CollisionFlags CharacterMover::move(Vec3 displacement) {
  if (!finite(displacement)) {
    log::warning(entity().name() +
                 ": CharacterMover.move refused a displacement that is not finite");
    return flags_;
  }
  PhysicsSystem& system = physicsSystem(world());
  ColliderProxy* self = system.moverProxy(*this);
  if (!self) {
    flags_ = CollisionFlags::None;
    velocity_ = {};
    return flags_;
  }
  Gait gait = gaitOf(*this);
  Transform& t = transform();
  Vec3 offset = t.rotation() * center;
  Vec3 start = t.position() + offset;
  Vec3 at = start;
  // Something may have moved into the capsule since the last move: step out of it first.
  for (int i = 0; i < 4; ++i) {
    Vec3 fix = system.penetrationFix(*self, at);
    if (length(fix) < kTiny) break;
    at += fix + normalized(fix) * (0.1f * gait.skin);
  }
  // A step that ends on nothing walkable is taken back: the move is made again without it.
  bool rejected = false;
  MoveRun stepped = attempt(system, *self, gait, at, displacement, isGrounded(), true, rejected);
  MoveRun run = rejected
                    ? attempt(system, *self, gait, at, displacement, isGrounded(), false, rejected)
                    : std::move(stepped);
  t.setPosition(run.pos - offset);
  system.placeMover(*self, run.pos);
  system.recordMoverTouches(*self, std::move(run.touches));
  flags_ = run.flags;
  float dt = world().time().deltaTime;
  velocity_ = dt > 0 ? (run.pos - start) / dt : Vec3{};
  return flags_;
}

CollisionFlags CharacterMover::moveWithGravity(Vec3 horizontalVelocity, float seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return flags_;
  verticalSpeed_ -= kGravity * seconds;
  Vec3 d{horizontalVelocity.x * seconds, verticalSpeed_ * seconds, horizontalVelocity.z * seconds};
  CollisionFlags f = move(d);
  if (any(f & CollisionFlags::Below) && verticalSpeed_ < 0) verticalSpeed_ = 0;
  if (any(f & CollisionFlags::Above) && verticalSpeed_ > 0) verticalSpeed_ = 0;
  return f;
}

bool CharacterMover::jump(float speed) {
  if (!isGrounded() || !(speed > 0) || !std::isfinite(speed)) return false;
  verticalSpeed_ = speed;
  return true;
}

}  // namespace dt
