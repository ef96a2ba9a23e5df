#pragma once
// The broadphase of the physics world: two bounding-volume trees on Bullet's own tree type.
//
// Most colliders of a level never pair with each other: walls and floors, triggers, and the
// capsules of characters that navigation walks around (they are fixed geometry to Bullet, moved
// by their entities). Bullet's tree broadphase tests every proxy that moved against every other,
// so a crowd of a thousand capsules costs tens of thousands of rejected pairs a step. Here a
// proxy whose filter groups rule out pairs with its own kind ("passive") lives in a tree that is
// never tested against itself; pairs are sought only between the few active proxies (bodies,
// character movers) and everything. Rays and volume queries see both trees.
#include <btBulletCollisionCommon.h>

#include <memory>

namespace dt {

class SplitBroadphase final : public btBroadphaseInterface {
 public:
  /// A proxy is passive when its group lies within `passiveGroups` and its mask excludes them
  /// all: two such proxies can never pass each other's filter.
  explicit SplitBroadphase(int passiveGroups);
  ~SplitBroadphase() override;
  SplitBroadphase(const SplitBroadphase&) = delete;
  SplitBroadphase& operator=(const SplitBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int group, int mask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override;
  const btOverlappingPairCache* getOverlappingPairCache() const override;
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

  /// Proxies in each tree, for tests and measurements.
  int activeCount() const { return trees_[kActive].m_leaves; }
  int passiveCount() const { return trees_[kPassive].m_leaves; }

 private:
  enum Tree { kActive = 0, kPassive = 1 };
  struct Proxy;

  btDbvt trees_[2];
  std::unique_ptr<btHashedOverlappingPairCache> pairs_;
  int passiveGroups_;
  int nextId_ = 0;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

}  // namespace dt
