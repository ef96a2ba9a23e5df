// Where each collider goes in the Bullet world: its role, its shape, its own object or its place
// in a body's compound, and the Bullet bodies themselves.
#include <cmath>

#include "engine/bullet_math.h"
#include "engine/physics_shapes.h"
#include "engine/physics_system.h"
#include "platform/character_mover.h"
#include "platform/entity.h"
#include "platform/log.h"

namespace dt {

namespace {

// Broadphase groups. Static geometry, kinematic bodies and movers only need pairs with simulated
// bodies; triggers find their overlaps by their own contact tests, so they pair with nothing.
constexpr int kSensorGroup = btBroadphaseProxy::SensorTrigger;

void groupsFor(ColliderRole role, int& group, int& mask) {
  switch (role) {
    case ColliderRole::Static:
      group = btBroadphaseProxy::StaticFilter;
      mask = btBroadphaseProxy::DefaultFilter;
      break;
    case ColliderRole::Mover:
      group = btBroadphaseProxy::CharacterFilter;
      mask = btBroadphaseProxy::DefaultFilter;
      break;
    default:
      group = kSensorGroup;
      mask = 0;
  }
}

int flagsFor(ColliderRole role) {
  switch (role) {
    case ColliderRole::Static:
      return btCollisionObject::CF_STATIC_OBJECT;
    case ColliderRole::Trigger:
      return btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    case ColliderRole::Sensor:
      return btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    default:
      return btCollisionObject::CF_KINEMATIC_OBJECT;
  }
}

float validMass(const RigidBody& b) {
  if (std::isfinite(b.mass) && b.mass > 0) return b.mass;
  log::warning(b.entity().name() + ": RigidBody mass " + std::to_string(b.mass) +
               " is not above 0; 1 kg is used");
  return 1;
}

float dampingOf(float drag) { return std::isfinite(drag) && drag > 0 ? 1 - std::exp(-drag) : 0; }

}  // namespace

// ---- roles -------------------------------------------------------------------------------------

BodyProxy* PhysicsSystem::bodyAbove(const Entity& e) const {
  for (const Entity* at = &e; at; at = at->parent()) {
    if (RigidBody* b = at->get<RigidBody>()) {
      if (auto it = bodyIndex_.find(b); it != bodyIndex_.end()) return it->second;
    }
  }
  return nullptr;
}

ColliderRole PhysicsSystem::roleFor(const ColliderProxy& p, BodyProxy*& body) const {
  const Collider& c = *p.collider;
  body = nullptr;
  if (dynamic_cast<const CharacterMover*>(&c)) return ColliderRole::Mover;
  body = bodyAbove(c.entity());
  if (c.isTrigger) return body ? ColliderRole::Sensor : ColliderRole::Trigger;
  if (!body || dynamic_cast<const MeshCollider*>(&c)) {
    body = nullptr;
    return ColliderRole::Static;
  }
  return ColliderRole::Part;
}

bool PhysicsSystem::keepsRole(const ColliderProxy& p) const {
  // A role hangs on the tree, the bodies in it and the trigger flag. With the first two as they
  // were at the last placing, only the flag can have changed it.
  if (membershipChanged_ || Entity::hierarchyChanges() != placedHierarchy_) return false;
  if (p.role == ColliderRole::Out) return false;
  const bool triggerRole = p.role == ColliderRole::Trigger || p.role == ColliderRole::Sensor;
  return p.role == ColliderRole::Mover || triggerRole == p.collider->isTrigger;
}

void PhysicsSystem::placeAll(bool forStep) {
  for (auto& [serial, b] : bodies_) {
    if (forStep && bodySettingsChanged(*b)) b->rebuild = true;
  }
  const std::size_t count = colliders_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Every collider is looked at: those a few places on are asked for from memory meanwhile.
    if (i + 8 < count) __builtin_prefetch(colliders_[i + 8].get());
    if (i + 4 < count) __builtin_prefetch(colliders_[i + 4]->collider);
    if (i + 2 < count) __builtin_prefetch(&colliders_[i + 2]->collider->transform());
    const std::unique_ptr<ColliderProxy>& p = colliders_[i];
    // An entity marked for destruction has its components marked with it: the entity is
    // looked at only for a collider so marked.
    if (forStep && p->collider->isDestroyed() && p->collider->entity().isDestroyed()) {
      // Marked for destruction: out of the step at once, not at the end of the frame.
      if (p->role != ColliderRole::Out) {
        endPairsOf(*p);
        unplace(*p);
      }
      continue;
    }
    // A centre is a field, not a transform: its changes are seen from the step on.
    if (forStep && p->object && p->collider->center != p->poseCenter) queueMoved(*p);
    BodyProxy* body = p->body;
    ColliderRole role = keepsRole(*p) ? p->role : roleFor(*p, body);
    bool reshape = forStep && p->shape && !(shapeKeyOf(*p->collider, p->key.kind) == p->key);
    if (role == p->role && body == p->body && !reshape) continue;
    if (p->role != ColliderRole::Out) unplace(*p);
    if (reshape) p->shape.reset();
    if (ensureShape(*p)) place(*p, role, body);
  }
  for (auto& [serial, b] : bodies_) {
    if (b->rebuild || !b->inWorld) rebuildBody(*b);
  }
  membershipChanged_ = false;
  placedHierarchy_ = Entity::hierarchyChanges();
}

bool PhysicsSystem::ensureShape(ColliderProxy& p) {
  if (p.shape) return true;
  ShapeKey key = shapeKeyOf(*p.collider);
  if (p.shapeFailed && key == p.key) return false;  // told once already
  p.key = key;
  BuiltShape built = buildShape(*p.collider, key);
  p.shapeFailed = !built.shape;
  if (!built.shape) {
    log::error(p.collider->entity().name() + ": " + p.collider->type().name +
               " is left out of physics: " + built.error);
    return false;
  }
  p.shape = std::move(built.shape);
  p.mesh = std::move(built.mesh);
  p.shape->setUserPointer(&p);
  return true;
}

// ---- own objects and parts ---------------------------------------------------------------------

void PhysicsSystem::place(ColliderProxy& p, ColliderRole role, BodyProxy* body) {
  p.role = role;
  p.body = body;
  if (role == ColliderRole::Part) {
    body->parts.push_back(&p);
    body->rebuild = true;
    return;
  }
  if (!p.object) {
    p.object = std::make_unique<btCollisionObject>();
    p.object->setUserPointer(&p);
    p.object->setUserIndex(kColliderObject);
  }
  p.object->setCollisionShape(p.shape.get());
  p.object->setCollisionFlags(flagsFor(role));
  if (role != ColliderRole::Static) p.object->setActivationState(DISABLE_DEACTIVATION);
  p.pose = shapePoseOf(*p.collider);
  p.poseVersion = p.collider->transform().chainVersion();
  p.poseCenter = p.collider->center;
  p.object->setWorldTransform(p.pose);
  p.object->setInterpolationWorldTransform(p.pose);
  p.object->setUserIndex2(p.collider->entity().layer());
  addOwnObject(p);
}

void PhysicsSystem::addOwnObject(ColliderProxy& p) {
  int group = 0;
  int mask = 0;
  groupsFor(p.role, group, mask);
  bullet_->addCollisionObject(p.object.get(), group, mask);
}

void PhysicsSystem::unplace(ColliderProxy& p) {
  if (p.role == ColliderRole::Part && p.body) {
    std::erase(p.body->parts, &p);
    // The compound points at this shape, which may be freed next: rebuild it without it now.
    if (bodyIndex_.count(p.body->body)) rebuildBody(*p.body);
  } else if (p.object && p.object->getBroadphaseHandle()) {
    bullet_->removeCollisionObject(p.object.get());
    if (p.role == ColliderRole::Static) wakeBodies();
  }
  p.role = ColliderRole::Out;
  p.body = nullptr;
  membershipChanged_ = true;
}

// ---- bodies ------------------------------------------------------------------------------------

bool PhysicsSystem::bodySettingsChanged(const BodyProxy& b) const {
  const RigidBody& r = *b.body;
  return r.isKinematic != b.kinematic || r.useGravity != b.gravity ||
         (!r.isKinematic && r.mass != b.mass);
}

void PhysicsSystem::rebuildBody(BodyProxy& b) {
  removeBodyFromWorld(b);
  const RigidBody& r = *b.body;
  const Transform& t = r.transform();
  btTransform bodyPose = toBt(t.position(), t.rotation());
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
  for (ColliderProxy* part : b.parts) {
    compound->addChildShape(bodyPose.inverse() * shapePoseOf(*part->collider), part->shape.get());
  }
  if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
  btCollisionShape* shape =
      b.parts.empty() ? static_cast<btCollisionShape*>(b.empty.get()) : compound.get();
  float mass = r.isKinematic ? 0 : validMass(r);
  btVector3 inertia(0, 0, 0);
  if (mass > 0 && b.parts.empty()) {
    inertia = btVector3(1, 1, 1) * (0.1f * mass);  // nothing to turn it, so any will do
  } else if (mass > 0) {
    compound->calculateLocalInertia(mass, inertia);
  }
  if (!b.rigid) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = bodyPose;
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b);
    b.rigid->setUserIndex(kBodyObject);
    b.writtenPosition = t.position();
    b.writtenRotation = t.rotation();
  } else {
    b.rigid->setCollisionShape(shape);
    b.rigid->setMassProps(mass, inertia);
  }
  b.compound = std::move(compound);
  b.kinematic = r.isKinematic;
  b.mass = r.mass;
  b.gravity = r.useGravity;
  addBodyToWorld(b);
  b.rebuild = false;
}

void PhysicsSystem::addBodyToWorld(BodyProxy& b) {
  btRigidBody& rigid = *b.rigid;
  int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rigid.setCollisionFlags(flags);
  rigid.setFlags(b.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
  rigid.setGravity(b.gravity ? btVector3(0, -kGravity, 0) : btVector3(0, 0, 0));
  rigid.setDamping(dampingOf(b.body->drag), dampingOf(b.body->angularDrag));
  rigid.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  // A body long at rest would go back to sleep after one step, hanging where its parts were.
  rigid.setDeactivationTime(0);
  rigid.updateInertiaTensor();
  int group = b.kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
  int mask = b.kinematic ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::AllFilter;
  if (b.parts.empty()) group = mask = 0;  // nothing to touch with
  bullet_->addRigidBody(&rigid, group, mask);
  b.inWorld = true;
}

void PhysicsSystem::removeBodyFromWorld(BodyProxy& b) {
  if (b.inWorld && b.rigid) bullet_->removeRigidBody(b.rigid.get());
  b.inWorld = false;
}

void PhysicsSystem::wakeBodies() {
  for (auto& [serial, b] : bodies_) {
    if (b->inWorld && !b->kinematic) b->rigid->activate(true);
  }
}

}  // namespace dt
