#pragma once
// The physics of one world, on Bullet. It mirrors the active colliders and rigid bodies of the
// world into a Bullet dynamics world, advances it once per fixed step, writes simulated bodies
// back to their entities and turns overlaps and contacts into the components' trigger and
// collision handlers.
//
// Membership changes (a collider or body activated) are gathered and applied at the next step or
// query; anything that leaves (deactivated, disabled, destroyed) is taken out of Bullet at once,
// because its component may be freed right after.
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics_broadphase.h"
#include "engine/physics_proxies.h"
#include "engine/world_system.h"
#include "platform/contact.h"
#include "platform/physics.h"

namespace dt {

class CharacterMover;
class Entity;

/// What the pose syncs have done, for tests and benchmarks to see that unmoved colliders cost
/// nothing.
struct PhysicsSyncStats {
  /// Colliders with their own Bullet object whose pose was looked at again because their
  /// transform, or one above it, moved (each once however many queries follow).
  std::uint64_t collidersSynced = 0;
  /// Syncs that had something to look at.
  std::uint64_t syncs = 0;
};

/// The first thing a character mover's sweep met.
struct SweepHit {
  ColliderProxy* collider = nullptr;
  float fraction = 0;  ///< Of the sweep, 0 to 1.
  Vec3 point;
  Vec3 normal;  ///< Unit, facing the mover.
};

class PhysicsSystem final : public WorldSystem, public Physics {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  // ---- the frame -----------------------------------------------------------------------------
  void fixedStep(World& world, float seconds) override;
  void componentActivated(Component& c) override;
  void componentDeactivated(Component& c) override;
  void componentDestroyed(Component& c) override;

  // ---- queries -------------------------------------------------------------------------------
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                bool includeTriggers) override;
  std::vector<RayHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                 bool includeTriggers) override;
  std::optional<RayHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                   LayerMask mask, bool includeTriggers) override;
  std::optional<RayHit> lineCast(Vec3 from, Vec3 to, LayerMask mask, bool includeTriggers) override;
  void ignoreCollision(Collider& a, Collider& b, bool ignore) override;
  bool isIgnoringCollision(const Collider& a, const Collider& b) const override;
  Ray screenPointToRay(const Entity& camera, Vec2 screenPoint, Vec2 screenSize) const override;

  // ---- for the character mover ---------------------------------------------------------------
  /// The mover's proxy while it is in the world, else nullptr.
  ColliderProxy* moverProxy(const CharacterMover& mover);
  /// Sweeps the mover's capsule between two centre positions against solid colliders.
  std::optional<SweepHit> sweep(const ColliderProxy& mover, Vec3 from, Vec3 to);
  /// A ray against the solid colliders the mover collides with.
  std::optional<SweepHit> probe(const ColliderProxy& mover, Vec3 from, Vec3 to);
  /// How to push the capsule centred at `at` out of what it overlaps: the sum of the
  /// corrections of the deepest contacts, metres.
  Vec3 penetrationFix(const ColliderProxy& mover, Vec3 at);
  /// Puts the mover's capsule at a centre position without waiting for the next sync.
  void placeMover(ColliderProxy& mover, Vec3 centre);
  void recordMoverTouches(ColliderProxy& mover, std::vector<MoverTouch> touches);

  // ---- for the Bullet callbacks --------------------------------------------------------------
  /// The collider behind a Bullet object (and child index, for bodies), or nullptr.
  static ColliderProxy* colliderAt(const btCollisionObject* object, int childIndex);
  bool ignoring(const ColliderProxy& a, const ColliderProxy& b) const;

  /// Brings Bullet up to date with the world before a query.
  void prepareForQuery();
  const PhysicsSyncStats& syncStats() const { return syncStats_; }

  // ---- for the colliders' transforms ---------------------------------------------------------
  /// Puts the collider on the list of those moved since the last sync (once).
  void queueMoved(ColliderProxy& p);

 private:
  struct PairKey {
    std::uint64_t low = 0, high = 0;
    auto operator<=>(const PairKey&) const = default;
  };
  static PairKey keyOf(const ColliderProxy& a, const ColliderProxy& b);
  struct Overlap {
    ColliderProxy* trigger = nullptr;
    ColliderProxy* other = nullptr;
  };
  struct Touch {
    ColliderProxy* a = nullptr;
    ColliderProxy* b = nullptr;
    Vec3 point;
    Vec3 normalOnB;  // from b towards a
    float impulse = 0;
  };
  enum class EventKind { Enter, Stay, Exit, Collision };
  struct PendingEvent {
    EventKind kind;
    Entity* to;
    Entity* other;
    Contact contact;
  };

  // physics_system.cpp: membership.
  void addCollider(Collider& c);
  void removeCollider(ColliderProxy& p);
  void addBody(RigidBody& b);
  void removeBody(BodyProxy& b);
  void endPairsOf(ColliderProxy& p);
  void forgetIgnores(const Collider& c);
  /// The collider in the world with this serial, or nullptr.
  ColliderProxy* colliderWithSerial(std::uint64_t serial) const;

  // physics_placement.cpp: where each collider goes.
  void placeAll(bool checkShapes);
  /// Whether a placed collider's role is known to be what it was at the last placing.
  bool keepsRole(const ColliderProxy& p) const;
  ColliderRole roleFor(const ColliderProxy& p, BodyProxy*& body) const;
  BodyProxy* bodyAbove(const Entity& e) const;
  bool ensureShape(ColliderProxy& p);
  void place(ColliderProxy& p, ColliderRole role, BodyProxy* body);
  void unplace(ColliderProxy& p);
  void addOwnObject(ColliderProxy& p);
  void rebuildBody(BodyProxy& b);
  void addBodyToWorld(BodyProxy& b);
  void removeBodyFromWorld(BodyProxy& b);
  bool bodySettingsChanged(const BodyProxy& b) const;

  // physics_sync.cpp: poses.
  void watchTransformOf(ColliderProxy& p);
  void unwatchTransformOf(ColliderProxy& p);
  /// Brings the own objects of the colliders moved since the last sync up to date.
  void syncMoved();
  void syncPoses(bool forStep);
  /// Copies entity layers to the Bullet objects (user index 2) when any layer has changed.
  void syncLayers();
  void syncOwnObject(ColliderProxy& p);
  void syncBody(BodyProxy& b, bool forStep);
  void applyGameVelocity(BodyProxy& b);
  void writeBack(BodyProxy& b);
  void wakeBodies();

  // physics_events.cpp: overlaps, contacts and their handlers.
  void detectOverlaps();
  void collectOverlapsOf(ColliderProxy& trigger, std::map<PairKey, Overlap>& into);
  void detectContacts();
  void addMoverTouches(std::map<PairKey, Touch>& into);
  void queueTrigger(EventKind kind, const Overlap& o);
  void queueCollision(const Touch& t);
  void queueFor(const ColliderProxy& p, PendingEvent event);
  void flushEvents();
  void deliver(const PendingEvent& e);

  World& world_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<SplitBroadphase> broadphase_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> bullet_;

  // In serial order (serials only grow, so appending keeps it sorted): every step walks them all,
  // and a vector walks without chasing tree nodes.
  std::vector<std::unique_ptr<ColliderProxy>> colliders_;
  std::unordered_map<const Component*, ColliderProxy*> colliderIndex_;
  std::map<std::uint64_t, std::unique_ptr<BodyProxy>> bodies_;  // by serial
  std::unordered_map<const Component*, BodyProxy*> bodyIndex_;
  std::uint64_t nextSerial_ = 1;
  bool membershipChanged_ = false;
  // The colliders whose transforms moved since the last sync: a sync looks at these, not at
  // every collider.
  std::vector<ColliderProxy*> moved_;
  PhysicsSyncStats syncStats_;
  std::uint64_t syncedChanges_ = ~std::uint64_t{0};  // Transform::changeCount(), bodies' last sync
  std::uint64_t syncedLayers_ = ~std::uint64_t{0};   // Entity::layerChanges() at the last sync
  std::uint64_t placedHierarchy_ = ~std::uint64_t{0};  // Entity::hierarchyChanges(), last placing
  float stepSeconds_ = 0;

  std::set<std::pair<const Collider*, const Collider*>> ignored_;
  std::map<PairKey, Overlap> overlaps_;
  std::set<PairKey> touching_;
  std::vector<PendingEvent> pending_;
};

/// The world's physics system, made on first use.
PhysicsSystem& physicsSystem(World& world);

}  // namespace dt
