// The physics system's life and membership: which colliders and bodies it mirrors, taking them
// out when they leave, and the pairs of colliders that ignore each other.
#include "engine/physics_system.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <stdexcept>

#include "engine/engine_access.h"
#include "engine/physics_install.h"
#include "engine/world_impl.h"
#include "platform/camera.h"

namespace dt {

namespace {

const ColliderProxy* proxyOfShape(const btCollisionShape* shape) {
  return shape ? static_cast<const ColliderProxy*>(shape->getUserPointer()) : nullptr;
}

// Parts of a compound body are paired shape by shape, below the level the broadphase sees.
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  const ColliderProxy* pa = proxyOfShape(a);
  const ColliderProxy* pb = proxyOfShape(b);
  return !(pa && pb && pa->system->ignoring(*pa, *pb));
}

class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // A filter callback replaces Bullet's own group and mask test, so that test is made here
    // first, in both directions.
    bool groups = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                  (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!groups) return false;
    // Child index -1 names no part, so colliderAt finds a body's collider here just when the body
    // has one part. A body of several parts gives null and the pair passes; childPairAllowed then
    // judges its parts one by one.
    const ColliderProxy* a =
        PhysicsSystem::colliderAt(static_cast<btCollisionObject*>(p0->m_clientObject), -1);
    const ColliderProxy* b =
        PhysicsSystem::colliderAt(static_cast<btCollisionObject*>(p1->m_clientObject), -1);
    return !(a && b && a->system->ignoring(*a, *b));
  }
};

btDefaultCollisionConstructionInfo smallPools() {
  // Bullet's default pools are sized for large simulations; a world here holds a level and a
  // handful of moving bodies, and tests make hundreds of worlds. The pools grow when needed.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

std::unique_ptr<WorldSystem> makePhysicsSystem(World& world) {
  return std::make_unique<PhysicsSystem>(world);
}

PhysicsSystem& physicsSystem(World& world) {
  for (auto& s : implOf(world).systems) {
    if (auto* p = dynamic_cast<PhysicsSystem*>(s.get())) return *p;
  }
  throw std::logic_error("this world was made without physics");
}

Physics& physics(World& world) { return physicsSystem(world); }

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>(smallPools());
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  // Fixed colliders (walking capsules among them) and triggers never pair with their own kind.
  broadphase_ = std::make_unique<SplitBroadphase>(btBroadphaseProxy::StaticFilter |
                                                  btBroadphaseProxy::SensorTrigger);
  filter_ = std::make_unique<PairFilter>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The Bullet world keeps raw pointers to the four objects passed here. The class declares them
  // before bullet_, so they are destroyed after it.
  bullet_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                      solver_.get(), config_.get());
  bullet_->setGravity(btVector3(0, -kGravity, 0));
  // These callbacks are globals of Bullet shared by all worlds, and each new system sets the same
  // function again. It finds the right system through the proxy behind a shape.
  gCompoundChildShapePairCallback = childPairAllowed;
  gCompoundCompoundChildShapePairCallback = childPairAllowed;
}

PhysicsSystem::~PhysicsSystem() {
  // The world has told every component by now; whatever is left goes without events.
  for (auto& [serial, b] : bodies_) removeBodyFromWorld(*b);
  // The proxies are declared after bullet_ and so die before it; objects still in the world by
  // then would leave it with dangling pointers.
  for (auto& p : colliders_) {
    if (p->object && p->object->getBroadphaseHandle()) {
      bullet_->removeCollisionObject(p->object.get());
    }
  }
  // Clearing the watcher drops the whole chain of proxies on that transform, so a later move
  // cannot call into a freed one.
  for (auto& p : colliders_) EngineAccess::watch(p->collider->transform(), nullptr);
}

// ---- membership --------------------------------------------------------------------------------

void PhysicsSystem::componentActivated(Component& c) {
  if (auto* collider = dynamic_cast<Collider*>(&c)) {
    addCollider(*collider);
  } else if (auto* body = dynamic_cast<RigidBody*>(&c)) {
    addBody(*body);
  }
}

void PhysicsSystem::componentDeactivated(Component& c) {
  // Looked up by address, not by type: a component that was never mirrored, or was already
  // removed, is in neither index and nothing is taken out. That lets componentDestroyed call this
  // after an earlier deactivation.
  if (auto it = colliderIndex_.find(&c); it != colliderIndex_.end()) {
    removeCollider(*it->second);
  } else if (auto bt = bodyIndex_.find(&c); bt != bodyIndex_.end()) {
    removeBody(*bt->second);
  }
  // The Exit events queued by endPairsOf hold entity pointers, so they go out now and do not wait
  // for the next step.
  flushEvents();
}

void PhysicsSystem::componentDestroyed(Component& c) {
  componentDeactivated(c);
  // Ignored pairs outlast deactivation and end here. The set is keyed by address, and a new
  // collider at the same address would otherwise inherit them.
  if (auto* collider = dynamic_cast<Collider*>(&c)) forgetIgnores(*collider);
}

void PhysicsSystem::addCollider(Collider& c) {
  if (colliderIndex_.count(&c)) return;
  auto p = std::make_unique<ColliderProxy>();
  p->system = this;
  p->collider = &c;
  p->serial = nextSerial_++;
  colliderIndex_[&c] = p.get();
  watchTransformOf(*p);
  colliders_.push_back(std::move(p));
  // Nothing is in Bullet yet. The flag makes prepareForQuery run placeAll; fixedStep runs it
  // regardless.
  membershipChanged_ = true;
}

void PhysicsSystem::removeCollider(ColliderProxy& p) {
  // Erasing from colliders_ frees the proxy, so it comes last: first the overlaps, Bullet, the
  // moved list, the transform's watcher chain and the index let go of their pointers to it.
  endPairsOf(p);
  unplace(p);
  unwatchTransformOf(p);
  colliderIndex_.erase(p.collider);
  auto at =
      std::lower_bound(colliders_.begin(), colliders_.end(), p.serial,
                       [](const auto& q, std::uint64_t serial) { return q->serial < serial; });
  if (at != colliders_.end() && at->get() == &p) colliders_.erase(at);
}

ColliderProxy* PhysicsSystem::colliderWithSerial(std::uint64_t serial) const {
  // Binary search over the serial order. With serials 2, 5 and 9, asking for 6 lands on 9, whose
  // serial differs, so the answer is null.
  auto at = std::lower_bound(colliders_.begin(), colliders_.end(), serial,
                             [](const auto& q, std::uint64_t s) { return q->serial < s; });
  return at != colliders_.end() && (*at)->serial == serial ? at->get() : nullptr;
}

void PhysicsSystem::addBody(RigidBody& b) {
  if (bodyIndex_.count(&b)) return;
  auto p = std::make_unique<BodyProxy>();
  p->body = &b;
  p->serial = nextSerial_++;
  bodyIndex_[&b] = p.get();
  bodies_[p->serial] = std::move(p);
  membershipChanged_ = true;
}

void PhysicsSystem::removeBody(BodyProxy& b) {
  removeBodyFromWorld(b);
  bodyIndex_.erase(b.body);  // first, so that taking its parts out does not rebuild it
  // Its colliders stay in the world, as static geometry or parts of a body further up, from the
  // next sync on.
  for (auto& p : colliders_) {
    if (p->body == &b) unplace(*p);
  }
  // This frees b, so it follows the loop that unplaces the parts pointing at it.
  bodies_.erase(b.serial);
  membershipChanged_ = true;
}

void PhysicsSystem::endPairsOf(ColliderProxy& p) {
  for (auto it = overlaps_.begin(); it != overlaps_.end();) {
    if (it->second.trigger == &p || it->second.other == &p) {
      queueTrigger(EventKind::Exit, it->second);
      it = overlaps_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(touching_,
                [&](const PairKey& k) { return k.low == p.serial || k.high == p.serial; });
}

ColliderProxy* PhysicsSystem::colliderAt(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == kColliderObject) {
    return static_cast<ColliderProxy*>(object->getUserPointer());
  }
  if (object->getUserIndex() != kBodyObject) return nullptr;
  auto* body = static_cast<BodyProxy*>(object->getUserPointer());
  const auto& parts = body->parts;
  // Parts stand in the order of the compound's children, so Bullet's child index picks one
  // directly. With three parts, index 2 gives the third, while -1 or 3 falls through to null,
  // because no single part can be named.
  if (childIndex >= 0 && childIndex < static_cast<int>(parts.size())) return parts[childIndex];
  return parts.size() == 1 ? parts.front() : nullptr;
}

// ---- ignored pairs -----------------------------------------------------------------------------

namespace {
std::pair<const Collider*, const Collider*> ordered(const Collider* a, const Collider* b) {
  // Ignoring is mutual: (a, b) and (b, a) give one key, so a single entry answers both ways round.
  return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}
}  // namespace

bool PhysicsSystem::ignoring(const ColliderProxy& a, const ColliderProxy& b) const {
  return !ignored_.empty() && ignored_.count(ordered(a.collider, b.collider)) > 0;
}

bool PhysicsSystem::isIgnoringCollision(const Collider& a, const Collider& b) const {
  return ignored_.count(ordered(&a, &b)) > 0;
}

void PhysicsSystem::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  auto key = ordered(&a, &b);
  if (ignore == (ignored_.count(key) > 0)) return;
  if (ignore) {
    ignored_.insert(key);
  } else {
    ignored_.erase(key);
  }
  auto pa = colliderIndex_.find(&a);
  auto pb = colliderIndex_.find(&b);
  // The pair is already recorded. A collider not mirrored now is judged by it when it enters
  // Bullet later.
  if (pa == colliderIndex_.end() || pb == colliderIndex_.end()) return;
  PairKey k = keyOf(*pa->second, *pb->second);
  if (auto it = overlaps_.find(k); ignore && it != overlaps_.end()) {
    queueTrigger(EventKind::Exit, it->second);
    overlaps_.erase(it);
  }
  touching_.erase(k);
  // Bullet keeps pairs it has found; taking one side out and back makes it judge them again.
  ColliderProxy& side = *pa->second;
  // One side is enough, as a pair goes when either of its objects leaves. A part has no Bullet
  // object of its own, so its whole body is taken out and put back.
  if (side.role == ColliderRole::Part) {
    removeBodyFromWorld(*side.body);
    addBodyToWorld(*side.body);
  } else if (side.object && side.object->getBroadphaseHandle()) {
    bullet_->removeCollisionObject(side.object.get());
    addOwnObject(side);
  }
  flushEvents();
}

void PhysicsSystem::forgetIgnores(const Collider& c) {
  std::erase_if(ignored_, [&](const auto& k) { return k.first == &c || k.second == &c; });
}

PhysicsSystem::PairKey PhysicsSystem::keyOf(const ColliderProxy& a, const ColliderProxy& b) {
  // Serials 7 and 3 give {3, 7} in either order, so the overlap and touch tables hold a pair once.
  return a.serial < b.serial ? PairKey{a.serial, b.serial} : PairKey{b.serial, a.serial};
}

// ---- cameras -----------------------------------------------------------------------------------

Ray PhysicsSystem::screenPointToRay(const Entity& camera, Vec2 screenPoint, Vec2 screenSize) const {
  if (const Camera* c = camera.get<Camera>()) return c->screenPointToRay(screenPoint, screenSize);
  // An entity without a Camera still works: its transform places the ray, and a default Camera
  // gives the field of view and near clip.
  const Camera defaults;
  return rayThroughScreenPoint(camera.transform(), defaults.fieldOfView, defaults.nearClip,
                               screenPoint, screenSize);
}

}  // namespace dt
