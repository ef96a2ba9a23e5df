// Keeping Bullet and the entities in step: poses in before a step or query, simulated bodies out
// after a step, and the step itself.
#include <cmath>

#include "engine/bullet_math.h"
#include "engine/engine_access.h"
#include "engine/physics_shapes.h"
#include "engine/physics_system.h"
#include "platform/entity.h"

namespace dt {

namespace {

Vec3 degrees(const btVector3& radians) { return toDt(radians) * kRadToDeg; }
btVector3 radians(Vec3 degrees) { return toBt(degrees * kDegToRad); }

}  // namespace

void PhysicsSystem::fixedStep(World&, float seconds) {
  stepSeconds_ = seconds;
  placeAll(true);
  syncLayers();
  syncPoses(true);
  for (auto& [serial, b] : bodies_) {
    if (b->inWorld) b->approachVelocity = toDt(b->rigid->getLinearVelocity());
  }
  // One Bullet step of exactly the fixed step: the world's accumulator already split the time.
  bullet_->stepSimulation(seconds, 0, seconds);
  for (auto& [serial, b] : bodies_) {
    if (b->inWorld) writeBack(*b);
  }
  syncMoved();  // sensors, and fixed geometry hung below a body, ride on the bodies just moved
  syncedChanges_ = Transform::changeCount();
  detectOverlaps();
  detectContacts();
  flushEvents();
}

void PhysicsSystem::prepareForQuery() {
  if (membershipChanged_) placeAll(false);
  syncLayers();
  syncPoses(false);
}

// ---- what moved --------------------------------------------------------------------------------

void PhysicsSystem::watchTransformOf(ColliderProxy& p) {
  Transform& t = p.collider->transform();
  // Only colliders watch transforms.
  p.nextOnTransform = static_cast<ColliderProxy*>(EngineAccess::watcher(t));
  EngineAccess::watch(t, &p);
}

void PhysicsSystem::unwatchTransformOf(ColliderProxy& p) {
  if (p.queued) std::erase(moved_, &p);
  p.queued = false;
  Transform& t = p.collider->transform();
  auto* at = static_cast<ColliderProxy*>(EngineAccess::watcher(t));
  if (at == &p) {
    EngineAccess::watch(t, p.nextOnTransform);
  } else {
    while (at && at->nextOnTransform != &p) at = at->nextOnTransform;
    if (at) at->nextOnTransform = p.nextOnTransform;
  }
  p.nextOnTransform = nullptr;
}

void ColliderProxy::transformMoved(Transform&) {
  for (ColliderProxy* p = this; p; p = p->nextOnTransform) system->queueMoved(*p);
}

void PhysicsSystem::queueMoved(ColliderProxy& p) {
  if (p.queued) return;
  p.queued = true;
  moved_.push_back(&p);
}

void PhysicsSystem::syncMoved() {
  if (!moved_.empty()) ++syncStats_.syncs;
  const std::size_t count = moved_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A crowd's capsules are spread over memory: each sync waits for a proxy, its collider,
    // its transform and its Bullet object in turn, so those of the ones a few places on are
    // asked for while this one is worked.
    if (i + 8 < count) __builtin_prefetch(moved_[i + 8]);
    if (i + 4 < count) {
      const ColliderProxy& ahead = *moved_[i + 4];
      __builtin_prefetch(ahead.collider);
      __builtin_prefetch(ahead.object.get());
    }
    if (i + 2 < count) __builtin_prefetch(&moved_[i + 2]->collider->transform());
    ColliderProxy* p = moved_[i];
    p->queued = false;
    if (!p->object || !p->object->getBroadphaseHandle()) continue;  // a part, or out
    syncOwnObject(*p);
    ++syncStats_.collidersSynced;
  }
  moved_.clear();
  // Caught up: the next change of any transform is told again.
  EngineAccess::settleMoves();
}

void PhysicsSystem::syncLayers() {
  if (Entity::layerChanges() == syncedLayers_) return;
  syncedLayers_ = Entity::layerChanges();
  for (auto& p : colliders_) {
    if (!p->object) continue;
    const int layer = p->collider->entity().layer();
    if (p->object->getUserIndex2() == layer) continue;
    p->object->setUserIndex2(layer);
    if (auto* handle = p->object->getBroadphaseHandle()) broadphase_->setLayer(handle, layer);
  }
}

void PhysicsSystem::syncPoses(bool forStep) {
  syncMoved();
  // Bodies are few: each is looked at, its parts with it, before every step (which hands them
  // the game's velocities) and before a query once anything at all has moved.
  if (!forStep && Transform::changeCount() == syncedChanges_) return;
  for (auto& [serial, b] : bodies_) {
    if (b->inWorld) syncBody(*b, forStep);
  }
  syncedChanges_ = Transform::changeCount();
}

void PhysicsSystem::syncOwnObject(ColliderProxy& p) {
  // Most colliders of a frame have not moved; telling so is cheaper than working out the pose.
  const std::uint64_t version = p.collider->transform().chainVersion();
  if (version == p.poseVersion && p.collider->center == p.poseCenter) return;
  p.poseVersion = version;
  p.poseCenter = p.collider->center;
  btTransform pose = shapePoseOf(*p.collider, p.key);
  if (samePose(pose, p.pose)) return;
  p.pose = pose;
  p.object->setWorldTransform(pose);
  bullet_->updateSingleAabb(p.object.get());
  // Bodies asleep on geometry that moved would hang in the air.
  if (p.role == ColliderRole::Static) wakeBodies();
}

void PhysicsSystem::syncBody(BodyProxy& b, bool forStep) {
  const Transform& t = b.body->transform();
  btRigidBody& rigid = *b.rigid;
  btTransform pose = toBt(t.position(), t.rotation());
  if (b.kinematic) {
    // Bullet works out the body's velocity from where the previous step left it.
    if (!samePose(pose, rigid.getWorldTransform())) rigid.setWorldTransform(pose);
  } else if (t.position() != b.writtenPosition || t.rotation() != b.writtenRotation) {
    // The game put the body somewhere: it goes there without sweeping the way between.
    rigid.setWorldTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    rigid.activate(true);
    b.writtenPosition = t.position();
    b.writtenRotation = t.rotation();
  }
  for (int i = 0; i < static_cast<int>(b.parts.size()); ++i) {
    btTransform local = pose.inverse() * shapePoseOf(*b.parts[i]->collider);
    if (!samePose(local, b.compound->getChildTransform(i))) {
      b.compound->updateChildTransform(i, local);
    }
  }
  bullet_->updateSingleAabb(&rigid);
  if (forStep) applyGameVelocity(b);
}

void PhysicsSystem::applyGameVelocity(BodyProxy& b) {
  RigidBody& r = *b.body;
  btRigidBody& rigid = *b.rigid;
  rigid.setDamping(r.drag > 0 ? 1 - std::exp(-r.drag) : 0,
                   r.angularDrag > 0 ? 1 - std::exp(-r.angularDrag) : 0);
  if (b.kinematic) return;
  if (r.velocity != b.writtenVelocity) {
    rigid.setLinearVelocity(toBt(r.velocity));
    rigid.activate(true);
  }
  if (r.angularVelocity != b.writtenAngular) {
    rigid.setAngularVelocity(radians(r.angularVelocity));
    rigid.activate(true);
  }
}

void PhysicsSystem::writeBack(BodyProxy& b) {
  RigidBody& r = *b.body;
  btRigidBody& rigid = *b.rigid;
  if (!b.kinematic) {
    Transform& t = r.transform();
    const btTransform& pose = rigid.getWorldTransform();
    t.setPosition(toDt(pose.getOrigin()));
    t.setRotation(toDt(pose.getRotation()));
    // What the entity reads back, not what was written: parents may round it.
    b.writtenPosition = t.position();
    b.writtenRotation = t.rotation();
  }
  r.velocity = toDt(rigid.getLinearVelocity());
  r.angularVelocity = degrees(rigid.getAngularVelocity());
  b.writtenVelocity = r.velocity;
  b.writtenAngular = r.angularVelocity;
}

}  // namespace dt
