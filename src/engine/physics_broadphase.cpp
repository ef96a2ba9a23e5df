#include "engine/physics_broadphase.h"

namespace dt {

namespace {

// A leaf that has moved is kept this much larger than its proxy, metres, so that a walking
// capsule is put back into its tree every few steps rather than every step. Leaves start tight:
// most never move, and rays through a level test fewer shapes for it. The active leaves (bodies,
// the player's capsule) are paired every step, so theirs stay close; a passive leaf that moves
// is a crowd's capsule, which only queries look into, and each query first holds what a leaf
// holds against the proxy's own bounds: a walker at 5 m/s goes back into its tree every fifth
// step rather than every step.
constexpr btScalar kLeafMargin = 0.1f;
constexpr btScalar kPassiveLeafMargin = 0.4f;

bool overlaps(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
  return TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax);
}

int layerOf(const void* clientObject) {
  const int layer =
      clientObject ? static_cast<const btCollisionObject*>(clientObject)->getUserIndex2() : 0;
  return layer >= 0 && layer < SplitBroadphase::kLayers ? layer : 0;
}

// Leaves that touch become pairs when the proxies themselves overlap; the pair cache applies the
// filter and keeps each pair once.
class PairFinder final : public btDbvt::ICollide {
 public:
  explicit PairFinder(btOverlappingPairCache& pairs) : pairs_(pairs) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    auto* pa = static_cast<btBroadphaseProxy*>(a->data);
    auto* pb = static_cast<btBroadphaseProxy*>(b->data);
    if (overlaps(*pa, *pb)) pairs_.addOverlappingPair(pa, pb);
  }

 private:
  btOverlappingPairCache& pairs_;
};

class StalePairs final : public btOverlapCallback {
 public:
  bool processOverlap(btBroadphasePair& pair) override {
    return !overlaps(*pair.m_pProxy0, *pair.m_pProxy1);
  }
};

// A leaf is as large as it has grown; the proxy's own bounds are what a query must meet before
// its narrow phase runs (Bullet's callbacks go straight to it).
class RayLeafVisitor final : public btDbvt::ICollide {
 public:
  RayLeafVisitor(btBroadphaseRayCallback& callback, const btVector3& from, const btVector3& aabbMin,
                 const btVector3& aabbMax)
      : callback_(callback), from_(from), aabbMin_(aabbMin), aabbMax_(aabbMax) {}
  void Process(const btDbvtNode* leaf) override {
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    // The ray's swept shape widens the bounds, as the tree's own ray walk does for its nodes.
    const btVector3 bounds[2] = {proxy->m_aabbMin - aabbMax_, proxy->m_aabbMax - aabbMin_};
    btScalar entry = 0;
    if (!btRayAabb2(from_, callback_.m_rayDirectionInverse, callback_.m_signs, bounds, entry, 0,
                    callback_.m_lambda_max)) {
      return;
    }
    callback_.process(proxy);
  }

 private:
  btBroadphaseRayCallback& callback_;
  btVector3 from_, aabbMin_, aabbMax_;
};

class AabbLeafVisitor final : public btDbvt::ICollide {
 public:
  AabbLeafVisitor(btBroadphaseAabbCallback& callback, const btVector3& aabbMin,
                  const btVector3& aabbMax)
      : callback_(callback), aabbMin_(aabbMin), aabbMax_(aabbMax) {}
  void Process(const btDbvtNode* leaf) override {
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, aabbMin_, aabbMax_)) {
      callback_.process(proxy);
    }
  }

 private:
  btBroadphaseAabbCallback& callback_;
  btVector3 aabbMin_, aabbMax_;
};

}  // namespace

struct SplitBroadphase::Proxy final : btBroadphaseProxy {
  Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* user, int group, int mask)
      : btBroadphaseProxy(aabbMin, aabbMax, user, group, mask) {}
  btDbvtNode* leaf = nullptr;
  bool passive = false;
  int layer = 0;
};

SplitBroadphase::SplitBroadphase(int passiveGroups)
    : pairs_(std::make_unique<btHashedOverlappingPairCache>()), passiveGroups_(passiveGroups) {}

SplitBroadphase::~SplitBroadphase() {
  // The collision world removes its objects first; whatever is left is freed with the trees.
  auto freeLeaves = [](btDbvt& tree) {
    btAlignedObjectArray<const btDbvtNode*> leaves;
    if (tree.m_root) btDbvt::extractLeaves(tree.m_root, leaves);
    for (int i = 0; i < leaves.size(); ++i) delete static_cast<Proxy*>(leaves[i]->data);
  };
  freeLeaves(active_);
  for (btDbvt& tree : passive_) freeLeaves(tree);
}

btDbvt& SplitBroadphase::treeOf(const Proxy& p) {
  return p.passive ? passive_[static_cast<std::size_t>(p.layer)] : active_;
}

template <typename Visit>
void SplitBroadphase::forEachQueriedTree(Visit&& visit) {
  visit(active_);
  for (int layer = 0; layer < kLayers; ++layer) {
    btDbvt& tree = passive_[static_cast<std::size_t>(layer)];
    if (tree.m_root && (queryLayers_ & (1u << layer))) visit(tree);
  }
}

int SplitBroadphase::passiveCount() const {
  int n = 0;
  for (const btDbvt& tree : passive_) n += tree.m_leaves;
  return n;
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int, void* userPtr, int group, int mask,
                                                btDispatcher*) {
  auto* proxy = new Proxy(aabbMin, aabbMax, userPtr, group, mask);
  proxy->m_uniqueId = ++nextId_;
  proxy->passive = (group & ~passiveGroups_) == 0 && (mask & passiveGroups_) == 0;
  proxy->layer = layerOf(userPtr);
  proxy->leaf = treeOf(*proxy).insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
  return proxy;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
  auto* proxy = static_cast<Proxy*>(base);
  pairs_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  treeOf(*proxy).remove(proxy->leaf);
  delete proxy;
}

void SplitBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher*) {
  auto* proxy = static_cast<Proxy*>(base);
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  btDbvtVolume tight = btDbvtVolume::FromMM(aabbMin, aabbMax);
  treeOf(*proxy).update(proxy->leaf, tight, proxy->passive ? kPassiveLeafMargin : kLeafMargin);
}

void SplitBroadphase::setLayer(btBroadphaseProxy* base, int layer) {
  auto* proxy = static_cast<Proxy*>(base);
  if (layer < 0 || layer >= kLayers || layer == proxy->layer) return;
  if (!proxy->passive) {
    proxy->layer = layer;
    return;
  }
  const btDbvtVolume volume = proxy->leaf->volume;  // as fat as it had grown
  passive_[static_cast<std::size_t>(proxy->layer)].remove(proxy->leaf);
  proxy->layer = layer;
  proxy->leaf = treeOf(*proxy).insert(volume, proxy);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                              btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
  RayLeafVisitor visit(callback, rayFrom, aabbMin, aabbMax);
  forEachQueriedTree([&](btDbvt& tree) {
    tree.rayTestInternal(tree.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse,
                         callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax, rayStack_,
                         visit);
  });
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
  AabbLeafVisitor visit(callback, aabbMin, aabbMax);
  const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  forEachQueriedTree([&](btDbvt& tree) { tree.collideTV(tree.m_root, volume, visit); });
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  StalePairs stale;
  pairs_->processAllOverlappingPairs(&stale, dispatcher);
  // Moving leaves are reinserted where they fit at the time; a few rotations a step keep the
  // trees shallow for rays.
  active_.optimizeIncremental(1);
  PairFinder finder(*pairs_);
  active_.collideTTpersistentStack(active_.m_root, active_.m_root, finder);
  for (btDbvt& tree : passive_) {
    if (!tree.m_root) continue;
    tree.optimizeIncremental(1 + tree.m_leaves / 100);
    active_.collideTTpersistentStack(active_.m_root, tree.m_root, finder);
  }
}

btOverlappingPairCache* SplitBroadphase::getOverlappingPairCache() { return pairs_.get(); }

const btOverlappingPairCache* SplitBroadphase::getOverlappingPairCache() const {
  return pairs_.get();
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  bool any = false;
  auto include = [&](const btDbvt& tree) {
    if (!tree.m_root) return;
    if (any) {
      Merge(bounds, tree.m_root->volume, bounds);
    } else {
      bounds = tree.m_root->volume;
      any = true;
    }
  };
  include(active_);
  for (const btDbvt& tree : passive_) include(tree);
  aabbMin = bounds.Mins();
  aabbMax = bounds.Maxs();
}

}  // namespace dt
