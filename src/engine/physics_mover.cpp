// What the physics system does for character movers beyond sweeping: their capsule's place,
// getting it out of overlaps, and remembering what their moves touched.
#include "engine/bullet_math.h"
#include "engine/physics_system.h"
#include "platform/character_mover.h"
#include "platform/entity.h"

namespace dt {

namespace {

// The deepest overlap of one capsule with solid colliders.
class Overlaps final : public btCollisionWorld::ContactResultCallback {
 public:
  explicit Overlaps(const ColliderProxy& mover) : mover_(mover) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != mover_.object.get();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    bool moverIsA = a->getCollisionObject() == mover_.object.get();
    const btCollisionObjectWrapper* other = moverIsA ? b : a;
    const ColliderProxy* p = PhysicsSystem::colliderAt(other->getCollisionObject(), other->m_index);
    if (!p || p == &mover_ || p->role == ColliderRole::Out) return 0;
    if (p->role == ColliderRole::Trigger || p->role == ColliderRole::Sensor) return 0;
    if (p->collider->entity().isDestroyed() || mover_.system->ignoring(mover_, *p)) return 0;
    float depth = -static_cast<float>(cp.getDistance());
    if (depth <= deepest_) return 0;
    deepest_ = depth;
    // The normal on B points from B to A: towards the mover when the mover is A.
    Vec3 n = toDt(cp.m_normalWorldOnB);
    push_ = (moverIsA ? n : -n) * depth;
    return 0;
  }
  Vec3 push() const { return push_; }

 private:
  const ColliderProxy& mover_;
  float deepest_ = 0;
  Vec3 push_;
};

}  // namespace

ColliderProxy* PhysicsSystem::moverProxy(const CharacterMover& mover) {
  prepareForQuery();
  auto it = colliderIndex_.find(&mover);
  if (it == colliderIndex_.end() || it->second->role != ColliderRole::Mover) return nullptr;
  return it->second;
}

Vec3 PhysicsSystem::penetrationFix(const ColliderProxy& mover, Vec3 at) {
  btCollisionObject& object = *mover.object;
  btTransform saved = object.getWorldTransform();
  object.setWorldTransform(toBt(at, Quat::identity()));
  bullet_->updateSingleAabb(&object);
  Overlaps overlaps(mover);
  bullet_->contactTest(&object, overlaps);
  object.setWorldTransform(saved);
  bullet_->updateSingleAabb(&object);
  return overlaps.push();
}

void PhysicsSystem::placeMover(ColliderProxy& mover, Vec3 centre) {
  mover.pose = toBt(centre, Quat::identity());
  mover.object->setWorldTransform(mover.pose);
  bullet_->updateSingleAabb(mover.object.get());
}

void PhysicsSystem::recordMoverTouches(ColliderProxy& mover, std::vector<MoverTouch> touches) {
  mover.touchesSinceStep.insert(mover.touchesSinceStep.end(), touches.begin(), touches.end());
  mover.lastMoveTouches = std::move(touches);
}

}  // namespace dt
