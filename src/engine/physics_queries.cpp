// Ray, sphere and line queries, and the sweeps and probes of the character mover.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/bullet_math.h"
#include "engine/physics_system.h"
#include "platform/character_mover.h"
#include "platform/entity.h"
#include "platform/log.h"

namespace dt {

namespace {

struct Filter {
  LayerMask mask = LayerMask::all();
  bool triggers = false;
  const ColliderProxy* mover = nullptr;  // sweeps: the mover's own capsule and its ignores
};

bool isTriggerNow(const ColliderProxy& p) {
  return p.role != ColliderRole::Mover && p.collider->isTrigger;
}

bool passes(const ColliderProxy* p, const Filter& f) {
  if (!p || p->role == ColliderRole::Out || p == f.mover) return false;
  const Entity& e = p->collider->entity();
  if (e.isDestroyed() || !f.mask.contains(e.layer())) return false;
  if (!f.triggers && isTriggerNow(*p)) return false;
  return !(f.mover && f.mover->system->ignoring(*f.mover, *p));
}

// Before the costly shape test, a lone collider the filter refuses is passed over: sight rays and
// camera sweeps cross crowds of characters on layers they do not see. The layer is read from the
// Bullet object, which is already at hand, rather than from the entity. A body's parts may sit
// on different layers, so those are judged hit by hit.
bool worthTesting(const btBroadphaseProxy* proxy, const Filter& f) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (!object || object->getUserIndex() != kColliderObject) return true;
  return f.mask.contains(object->getUserIndex2()) &&
         passes(static_cast<const ColliderProxy*>(object->getUserPointer()), f);
}

int childOf(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

struct Found {
  ColliderProxy* collider = nullptr;
  float fraction = 0;
  Vec3 point;
  Vec3 normal;
};

Vec3 worldNormal(const btCollisionObject* o, const btVector3& n, bool inWorld) {
  return toDt(inWorld ? n : o->getWorldTransform().getBasis() * n);
}

// Rays: the nearest passing hit, or all of them.
class RayHits final : public btCollisionWorld::RayResultCallback {
 public:
  RayHits(const Filter& f, bool all) : filter_(f), all_(all) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return worthTesting(proxy, filter_);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
    ColliderProxy* p = PhysicsSystem::colliderAt(r.m_collisionObject, childOf(r.m_localShapeInfo));
    if (!passes(p, filter_)) return m_closestHitFraction;
    Found f{p,
            static_cast<float>(r.m_hitFraction),
            {},
            worldNormal(r.m_collisionObject, r.m_hitNormalLocal, inWorld)};
    if (all_) {
      auto [it, fresh] = byCollider_.try_emplace(p, f);
      if (!fresh && f.fraction < it->second.fraction) it->second = f;
      return m_closestHitFraction;
    }
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = r.m_hitFraction;
    nearest_ = f;
    return r.m_hitFraction;
  }
  const Found& nearest() const { return nearest_; }
  const std::unordered_map<ColliderProxy*, Found>& all() const { return byCollider_; }

 private:
  Filter filter_;
  bool all_;
  Found nearest_;
  std::unordered_map<ColliderProxy*, Found> byCollider_;
};

// Sweeps: the first passing hit. Shapes overlapping at the start are passed over for queries;
// the mover keeps those it is pushing into, so that it cannot sink through them.
class SweepHits final : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepHits(const Filter& f, Vec3 motion) : filter_(f), motion_(motion) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return worthTesting(proxy, filter_);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
    ColliderProxy* p =
        PhysicsSystem::colliderAt(r.m_hitCollisionObject, childOf(r.m_localShapeInfo));
    if (!passes(p, filter_)) return m_closestHitFraction;
    Vec3 n = normalized(worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, inWorld));
    if (r.m_hitFraction <= 0 && (!filter_.mover || dot(n, motion_) >= 0)) {
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    found_ = Found{p, static_cast<float>(r.m_hitFraction), toDt(r.m_hitPointLocal), n};
    has_ = true;
    return r.m_hitFraction;
  }
  bool has() const { return has_; }
  const Found& found() const { return found_; }

 private:
  Filter filter_;
  Vec3 motion_;
  Found found_;
  bool has_ = false;
};

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Turns a query's arguments into a unit direction and a length, or refuses them.
bool segmentOf(Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit, float& length) {
  if (!finite(origin) || !finite(direction) || std::isnan(maxDistance) || maxDistance <= 0) {
    return false;
  }
  unit = normalized(direction);
  length = std::min(maxDistance, kMaxQueryDistance);
  return unit != Vec3{};
}

RayHit toRayHit(const Found& f, Vec3 origin, Vec3 unit, float length) {
  RayHit h;
  h.collider = f.collider->collider;
  h.entity = &h.collider->entity();
  h.distance = f.fraction * length;
  h.point = origin + unit * h.distance;
  // Meshes are hit from either side; the normal is turned to face where the ray came from.
  h.normal = dot(f.normal, unit) > 0 ? -f.normal : f.normal;
  return h;
}

}  // namespace

std::optional<RayHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                             LayerMask mask, bool includeTriggers) {
  Vec3 unit;
  float length = 0;
  if (!segmentOf(origin, direction, maxDistance, unit, length)) return std::nullopt;
  prepareForQuery();
  QueryLayers layers(*broadphase_, mask.bits);
  RayHits hits(Filter{mask, includeTriggers, nullptr}, false);
  bullet_->rayTest(toBt(origin), toBt(origin + unit * length), hits);
  if (!hits.hasHit()) return std::nullopt;
  return toRayHit(hits.nearest(), origin, unit, length);
}

std::vector<RayHit> PhysicsSystem::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                              LayerMask mask, bool includeTriggers) {
  Vec3 unit;
  float length = 0;
  std::vector<RayHit> out;
  if (!segmentOf(origin, direction, maxDistance, unit, length)) return out;
  prepareForQuery();
  QueryLayers layers(*broadphase_, mask.bits);
  RayHits hits(Filter{mask, includeTriggers, nullptr}, true);
  bullet_->rayTest(toBt(origin), toBt(origin + unit * length), hits);
  out.reserve(hits.all().size());
  for (const auto& [p, f] : hits.all()) out.push_back(toRayHit(f, origin, unit, length));
  // Equal distances fall back to activation order, so that the order never depends on memory.
  std::sort(out.begin(), out.end(), [&](const RayHit& a, const RayHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return colliderIndex_.at(a.collider)->serial < colliderIndex_.at(b.collider)->serial;
  });
  return out;
}

std::optional<RayHit> PhysicsSystem::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                float maxDistance, LayerMask mask,
                                                bool includeTriggers) {
  if (!(radius >= 0) || !std::isfinite(radius)) {
    log::warning("sphere cast with radius " + std::to_string(radius) + " refused");
    return std::nullopt;
  }
  if (radius == 0) return raycast(origin, direction, maxDistance, mask, includeTriggers);
  Vec3 unit;
  float length = 0;
  if (!segmentOf(origin, direction, maxDistance, unit, length)) return std::nullopt;
  prepareForQuery();
  QueryLayers layers(*broadphase_, mask.bits);
  btSphereShape sphere(radius);
  SweepHits hits(Filter{mask, includeTriggers, nullptr}, unit);
  bullet_->convexSweepTest(&sphere, toBt(origin, Quat::identity()),
                           toBt(origin + unit * length, Quat::identity()), hits);
  if (!hits.has()) return std::nullopt;
  RayHit h = toRayHit(hits.found(), origin, unit, length);
  h.point = hits.found().point;
  return h;
}

std::optional<RayHit> PhysicsSystem::lineCast(Vec3 from, Vec3 to, LayerMask mask,
                                              bool includeTriggers) {
  return raycast(from, to - from, length(to - from), mask, includeTriggers);
}

// ---- the character mover's view ----------------------------------------------------------------

namespace {

std::optional<SweepHit> toSweepHit(const Found& f) {
  return SweepHit{f.collider, f.fraction, f.point, f.normal};
}

}  // namespace

std::optional<SweepHit> PhysicsSystem::sweep(const ColliderProxy& mover, Vec3 from, Vec3 to) {
  if (from == to) return std::nullopt;
  SweepHits hits(Filter{LayerMask::all(), false, &mover}, to - from);
  auto* capsule = static_cast<const btConvexShape*>(mover.shape.get());
  bullet_->convexSweepTest(capsule, toBt(from, Quat::identity()), toBt(to, Quat::identity()), hits);
  if (!hits.has()) return std::nullopt;
  return toSweepHit(hits.found());
}

std::optional<SweepHit> PhysicsSystem::probe(const ColliderProxy& mover, Vec3 from, Vec3 to) {
  RayHits hits(Filter{LayerMask::all(), false, &mover}, false);
  bullet_->rayTest(toBt(from), toBt(to), hits);
  if (!hits.hasHit()) return std::nullopt;
  Found f = hits.nearest();
  f.point = from + (to - from) * f.fraction;
  return toSweepHit(f);
}

}  // namespace dt
