#pragma once
// The broadphase of the physics world, on Bullet's own bounding-volume tree.
//
// Most colliders of a level never pair with each other: walls and floors, triggers, and the
// capsules of characters that navigation walks around (they are fixed geometry to Bullet, moved
// by their entities). Bullet's tree broadphase tests every proxy that moved against every other,
// so a crowd of a thousand capsules costs tens of thousands of rejected pairs a step. Here a
// proxy whose filter groups rule out pairs with its own kind ("passive") lives apart from the
// few active ones (bodies, character movers); pairs are sought only between the active proxies
// and everything.
//
// Passive proxies are further kept in one tree per layer, the layer being the user index 2 of
// their collision object. A query can name the layers it sees (QueryLayers), and trees of other
// layers are not entered: a sight ray that does not see characters crosses a crowd of them for
// nothing but the level.
#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <memory>

namespace dt {

class SplitBroadphase final : public btBroadphaseInterface {
 public:
  static constexpr int kLayers = 32;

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

  /// The proxy's object moved to another layer (0 to 31): a passive proxy changes trees.
  void setLayer(btBroadphaseProxy* proxy, int layer);

  /// Proxies on each side, for tests and measurements.
  int activeCount() const { return active_.m_leaves; }
  int passiveCount() const;

 private:
  friend class QueryLayers;
  struct Proxy;
  btDbvt& treeOf(const Proxy& p);
  template <typename Visit>
  void forEachQueriedTree(Visit&& visit);

  btDbvt active_;
  std::array<btDbvt, kLayers> passive_;  // by layer
  std::unique_ptr<btHashedOverlappingPairCache> pairs_;
  int passiveGroups_;
  int nextId_ = 0;
  std::uint32_t queryLayers_ = ~0u;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

/// While it lives, rays and volume queries on `phase` pass over passive proxies on layers outside
/// `layers` (a bit per layer). Active proxies are always seen.
class QueryLayers {
 public:
  QueryLayers(SplitBroadphase& phase, std::uint32_t layers)
      : phase_(phase), saved_(phase.queryLayers_) {
    phase_.queryLayers_ = layers;
  }
  ~QueryLayers() { phase_.queryLayers_ = saved_; }
  QueryLayers(const QueryLayers&) = delete;
  QueryLayers& operator=(const QueryLayers&) = delete;

 private:
  SplitBroadphase& phase_;
  std::uint32_t saved_;
};

}  // namespace dt
