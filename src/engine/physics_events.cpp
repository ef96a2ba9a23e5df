// Trigger overlaps and body contacts, found after each step and compared with the step before,
// and their delivery to the components of both sides.
#include "engine/bullet_math.h"
#include "engine/engine_access.h"
#include "engine/physics_system.h"
#include "engine/world_impl.h"
#include "platform/character_mover.h"

namespace dt {

namespace {

// Contact points this far apart still count as touching: Bullet keeps resting bodies a hair
// apart as often as a hair inside.
constexpr float kTouching = 0.005f;

bool isTriggerRole(ColliderRole r) {
  return r == ColliderRole::Trigger || r == ColliderRole::Sensor;
}

// Everything overlapping one trigger.
class TriggerOverlaps final : public btCollisionWorld::ContactResultCallback {
 public:
  explicit TriggerOverlaps(const ColliderProxy& trigger) : trigger_(trigger) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == trigger_.object.get()) return false;
    // Two fixed colliders never report each other, so level geometry inside a fixed trigger
    // costs nothing.
    const ColliderProxy* p = PhysicsSystem::colliderAt(object, -1);
    return trigger_.isMoving() || object->getUserIndex() == kBodyObject || (p && p->isMoving());
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObjectWrapper* other =
        a->getCollisionObject() == trigger_.object.get() ? b : a;
    ColliderProxy* p = PhysicsSystem::colliderAt(other->getCollisionObject(), other->m_index);
    if (p && p != &trigger_) found_.push_back(p);
    return 0;
  }
  const std::vector<ColliderProxy*>& found() const { return found_; }

 private:
  const ColliderProxy& trigger_;
  std::vector<ColliderProxy*> found_;
};

Entity& bodyEntityOf(const ColliderProxy& p) {
  return p.body ? p.body->body->entity() : p.collider->entity();
}

Vec3 velocityOf(const ColliderProxy& p) {
  if (p.body && p.body->rigid) return p.body->approachVelocity;
  if (auto* m = dynamic_cast<const CharacterMover*>(p.collider)) return m->velocity();
  return {};
}

}  // namespace

// ---- finding -----------------------------------------------------------------------------------

void PhysicsSystem::detectOverlaps() {
  std::map<PairKey, Overlap> now;
  for (auto& p : colliders_) {
    if (isTriggerRole(p->role) && !p->collider->entity().isDestroyed()) {
      collectOverlapsOf(*p, now);
    }
  }
  for (const auto& [key, o] : now) {
    queueTrigger(overlaps_.count(key) ? EventKind::Stay : EventKind::Enter, o);
  }
  for (const auto& [key, o] : overlaps_) {
    if (!now.count(key)) queueTrigger(EventKind::Exit, o);
  }
  overlaps_ = std::move(now);
}

void PhysicsSystem::collectOverlapsOf(ColliderProxy& trigger, std::map<PairKey, Overlap>& into) {
  TriggerOverlaps overlaps(trigger);
  bullet_->contactTest(trigger.object.get(), overlaps);
  for (ColliderProxy* other : overlaps.found()) {
    if (other->role == ColliderRole::Out || other->collider->entity().isDestroyed()) continue;
    if (!trigger.isMoving() && !other->isMoving()) continue;
    if (ignoring(trigger, *other)) continue;
    into.try_emplace(keyOf(trigger, *other), Overlap{&trigger, other});
  }
}

void PhysicsSystem::detectContacts() {
  std::map<PairKey, Touch> now;
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kTouching) continue;
      ColliderProxy* a = colliderAt(m->getBody0(), pt.m_index0);
      ColliderProxy* b = colliderAt(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b || ignoring(*a, *b)) continue;
      if (a->collider->entity().isDestroyed() || b->collider->entity().isDestroyed()) continue;
      auto [it, fresh] = now.try_emplace(
          keyOf(*a, *b), Touch{a, b, toDt(pt.getPositionWorldOnB()), toDt(pt.m_normalWorldOnB), 0});
      it->second.impulse += static_cast<float>(pt.getAppliedImpulse());
    }
  }
  addMoverTouches(now);
  std::set<PairKey> keys;
  for (const auto& [key, t] : now) {
    if (!touching_.count(key)) queueCollision(t);
    keys.insert(key);
  }
  touching_ = std::move(keys);
}

void PhysicsSystem::addMoverTouches(std::map<PairKey, Touch>& into) {
  for (auto& p : colliders_) {
    if (p->role != ColliderRole::Mover) continue;
    for (const auto* list : {&p->touchesSinceStep, &p->lastMoveTouches}) {
      for (const MoverTouch& t : *list) {
        ColliderProxy* found = colliderWithSerial(t.other);
        if (!found || found->role == ColliderRole::Out) continue;
        ColliderProxy& other = *found;
        if (ignoring(*p, other) || other.collider->entity().isDestroyed()) continue;
        // The mover is side a, so the normal from b towards a is the one facing the mover.
        into.try_emplace(keyOf(*p, other), Touch{p.get(), &other, t.point, t.normal, 0});
      }
    }
    p->touchesSinceStep.clear();
  }
}

// ---- queueing and delivery ---------------------------------------------------------------------

void PhysicsSystem::queueTrigger(EventKind kind, const Overlap& o) {
  queueFor(*o.trigger, PendingEvent{kind, nullptr, &bodyEntityOf(*o.other), Contact{}});
  queueFor(*o.other, PendingEvent{kind, nullptr, &bodyEntityOf(*o.trigger), Contact{}});
}

void PhysicsSystem::queueCollision(const Touch& t) {
  Vec3 va = velocityOf(*t.a);
  Vec3 vb = velocityOf(*t.b);
  Contact forA{&bodyEntityOf(*t.b), t.point, t.normalOnB, vb - va, t.impulse};
  Contact forB{&bodyEntityOf(*t.a), t.point, -t.normalOnB, va - vb, t.impulse};
  queueFor(*t.a, PendingEvent{EventKind::Collision, nullptr, forA.other, forA});
  queueFor(*t.b, PendingEvent{EventKind::Collision, nullptr, forB.other, forB});
}

void PhysicsSystem::queueFor(const ColliderProxy& p, PendingEvent event) {
  // The collider's own entity hears of it, and so does the entity of the body it belongs to.
  Entity& own = p.collider->entity();
  event.to = &own;
  pending_.push_back(event);
  Entity& body = bodyEntityOf(p);
  if (&body != &own) {
    event.to = &body;
    pending_.push_back(event);
  }
}

void PhysicsSystem::flushEvents() {
  // Handlers may cause more events (disabling a collider ends its overlaps); those are delivered
  // by the flush their own change starts, so this batch is taken out first.
  std::vector<PendingEvent> batch;
  batch.swap(pending_);
  for (const PendingEvent& e : batch) deliver(e);
}

void PhysicsSystem::deliver(const PendingEvent& e) {
  if (!e.to || e.to->isDestroyed() || !e.other) return;
  World::Impl& w = implOf(world_);
  std::vector<Component*> receivers;
  for (const auto& c : e.to->components()) receivers.push_back(c.get());
  Entity& other = *e.other;
  for (Component* c : receivers) {
    if (!EngineAccess::active(*c) || EngineAccess::destroyed(*c)) continue;
    switch (e.kind) {
      case EventKind::Enter:
        w.call(*c, "onTriggerEnter", [&] { c->onTriggerEnter(other); });
        break;
      case EventKind::Stay:
        w.call(*c, "onTriggerStay", [&] { c->onTriggerStay(other); });
        break;
      case EventKind::Exit:
        w.call(*c, "onTriggerExit", [&] { c->onTriggerExit(other); });
        break;
      case EventKind::Collision:
        w.call(*c, "onCollision", [&] { c->onCollision(e.contact); });
        break;
    }
  }
}

}  // namespace dt
