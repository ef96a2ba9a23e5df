// The navigation system's mesh, its queries and the agents' registration.
#include "engine/nav_system.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/nav_arrays.h"
#include "engine/nav_crowd.h"
#include "engine/world_impl.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace dt {

namespace {

// How far from an agent's entity the mesh is looked for when it is placed, metres.
constexpr Vec3 kPlacementHalfExtents{0.6f, 1.0f, 0.6f};
// Search nodes of the system's own queries.
constexpr int kQueryNodes = 4096;
// Straight-path corners findPath returns at most.
constexpr int kMaxPathCorners = 256;
// A route through more polygons than this is cut short by Detour; its last polygon is then not the
// goal's, and findPath returns an empty path.
constexpr int kMaxPathPolys = 1024;
// The most agents one crowd holds: a spawner gone wild meets a warning, not an exhausted memory.
constexpr int kCrowdLimit = 65535;
// The neighbour grid's cells are this many of the largest agent radius wide.
constexpr float kGridCellRadii = 2;

// The avoidance settings each quality level steers with: more samples, better choices.
dtObstacleAvoidanceParams avoidanceParams(int divs, int rings, int depth) {
  // The weights and the horizon are the same at each level; only the three arguments, which set
  // the sampling pattern, differ.
  dtObstacleAvoidanceParams p{};
  p.velBias = 0.4f;
  p.weightDesVel = 2.0f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 2.5f;
  p.horizTime = 2.5f;
  p.gridSize = 33;
  p.adaptiveDivs = static_cast<unsigned char>(divs);
  p.adaptiveRings = static_cast<unsigned char>(rings);
  p.adaptiveDepth = static_cast<unsigned char>(depth);
  return p;
}

}  // namespace

// The bodies stand here because the header only forward-declares the Detour types, and what Detour
// allocated must go back through its own free functions.
void NavigationSystem::MeshDeleter::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
void NavigationSystem::MeshDeleter::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }

NavigationSystem::NavigationSystem(World& world, NavigationConfig config)
    : world_(world), config_(std::move(config)), filter_(std::make_unique<dtQueryFilter>()) {
  // makeCrowd hands the crowd the same flag, so a point found by a query lies on a polygon the
  // crowd also accepts.
  filter_->setIncludeFlags(kNavWalkableFlag);
}

NavigationSystem::~NavigationSystem() {
  // The agents listed here are cut loose, so that none keeps a pointer to this system or a slot in
  // its crowd.
  for (NavAgent* a : known_) {
    a->system_ = nullptr;
    a->slot_ = -1;
    a->listed_ = false;
    a->placed_ = false;
  }
  // The crowd and the query point into the mesh: they go first.
  crowd_.reset();
  query_.reset();
  mesh_.reset();
}

void NavigationSystem::configure(NavigationConfig config) {
  config_ = std::move(config);
  // The key covers only the geometry and the bake settings. Without this reset, a change to the
  // crowd settings alone would match the old key and the old crowd would stay.
  haveKey_ = false;
  geometryDirty_ = true;
}

// ---- the mesh --------------------------------------------------------------------------------

void NavigationSystem::ensureMesh() {
  if (!geometryDirty_) return;
  // Cleared before the work, not after it: a change flagged while the geometry is collected or the
  // agents are placed stays marked for the next call.
  geometryDirty_ = false;
  NavGeometry geometry;
  if (config_.geometry) {
    config_.geometry(world_, geometry);
  } else {
    collectStaticColliders(world_, geometry);
  }
  const std::uint64_t key = navBakeKey(geometry, config_.bake);
  // Changes that leave the key as it was end here, so the crowd and the agents' paths are not
  // disturbed.
  if (haveKey_ && key == key_) return;
  buildMesh(geometry, key);
}

// Dropping the key forces buildMesh to run even for unchanged geometry, though it may still be
// served by the cache. The returned reference is to the live report, which the next build
// overwrites.
const NavBakeReport& NavigationSystem::rebake() {
  geometryDirty_ = true;
  haveKey_ = false;
  ensureMesh();
  return report_;
}

void NavigationSystem::buildMesh(const NavGeometry& geometry, std::uint64_t key) {
  const auto start = std::chrono::steady_clock::now();
  NavMeshCache& cache = config_.cache ? *config_.cache : NavMeshCache::shared();
  key_ = key;
  // Set before the outcome is known: geometry that yields no mesh is not tried again at each
  // query, only once its key changes or rebake or configure clears this.
  haveKey_ = true;
  report_ = NavBakeReport{};
  report_.key = key;
  report_.triangles = geometry.triangleCount();

  // Source: the cache when it holds this key, else a fresh bake that joins it.
  NavBakeSource source = NavBakeSource::None;
  NavMeshBytes bytes = cache.find(key, source);
  bool loaded = bytes && loadMesh(*bytes);
  if (bytes && !loaded) {
    log::warning("navigation cache entry " + cache.fileFor(key) +
                 " does not load; the level is baked again");
    // The entry is removed before the fresh bake is stored under the same key.
    cache.discard(key);
  }
  if (!loaded) {
    NavBakeResult baked = bakeNavMesh(geometry, config_.bake);
    source = NavBakeSource::Baked;
    if (!baked.data.empty()) {
      bytes = cache.store(key, std::move(baked.data));
      loaded = loadMesh(*bytes);
      if (!loaded) report_.error = "the baked mesh does not load";
    } else {
      report_.error = baked.error;
    }
  }
  if (!loaded) {
    // When nothing was cached and the bake gave no data, loadMesh never ran, and the mesh of the
    // earlier geometry would still be in use.
    dropMesh();
    const std::string line = "navigation: no mesh for scene \"" + world_.sceneName() + "\" (" +
                             report_.error + "); agents stay off it";
    // A scene with no geometry has nothing to bake, so it is only noted; a failure with geometry
    // present is a warning.
    if (geometry.empty()) {
      log::info(line);
    } else {
      log::warning(line);
    }
  }
  report_.source = loaded ? source : NavBakeSource::None;
  // The mesh is loaded as a single tile, so tile 0 holds all the polygons. The cast picks Detour's
  // public const getTile; the non-const overload is private.
  report_.polygons =
      loaded ? static_cast<const dtNavMesh&>(*mesh_).getTile(0)->header->polyCount : 0;
  // Taken before the agents are placed, so their placement is not counted.
  report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Agents: every active agent is placed again on what is now under it.
  for (NavAgent* a : known_) {
    unplaceAgent(*a);
    a->placed_ = false;
  }
  // Placement follows activation order. Destinations survived the teardown, so placeAgent can send
  // walking agents on their way again.
  for (NavAgent* a : known_) placeAgent(*a);
}

bool NavigationSystem::loadMesh(const std::vector<unsigned char>& data) {
  // The old mesh goes first, so a failure below leaves the system with no mesh at all. The new
  // parts are held in locals and reach the members only when all of them have succeeded.
  dropMesh();
  // Detour writes its links into the tile it is given, so it gets a copy of its own to free.
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
  if (!copy) return false;
  std::memcpy(copy, data.data(), data.size());
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    if (!mesh) dtFree(copy);
    return false;
  }
  // Declared after the mesh, so on an early return the query, which points into the mesh, is
  // destroyed before it.
  std::unique_ptr<dtNavMeshQuery, MeshDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) return false;
  const int capacity = std::min(config_.crowd.maxAgents, kCrowdLimit);
  auto crowd = makeCrowd(*mesh, capacity);
  if (!crowd) return false;
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  crowd_ = std::move(crowd);
  // One entry for each place in the crowd: a crowd id is used directly as an index here, so the
  // two sizes must stay equal.
  slots_.assign(static_cast<std::size_t>(capacity), nullptr);
  return true;
}

std::unique_ptr<NavCrowd> NavigationSystem::makeCrowd(dtNavMesh& mesh, int capacity) const {
  auto crowd = std::make_unique<NavCrowd>();
  // With the default radius of 0.6 m the cells are 2 * 0.6 = 1.2 m wide.
  if (!crowd->init(mesh, capacity, kGridCellRadii * config_.crowd.maxAgentRadius,
                   kNavWalkableFlag)) {
    return nullptr;
  }
  // Each level is stored under its enum value, the same number applyParams passes as an agent's
  // avoidance, where 0 stands for none.
  crowd->setAvoidanceQuality(static_cast<int>(NavAvoidance::Low), avoidanceParams(5, 2, 1));
  crowd->setAvoidanceQuality(static_cast<int>(NavAvoidance::Medium), avoidanceParams(5, 2, 2));
  crowd->setAvoidanceQuality(static_cast<int>(NavAvoidance::High), avoidanceParams(7, 2, 3));
  return crowd;
}

bool NavigationSystem::growCrowd() {
  const int capacity = static_cast<int>(slots_.size());
  // Needs a crowd, which placeAgent has checked. From 1024 places the steps are 1536, 2304 and so
  // on, cut off at the limit; the max with 1 lets a crowd of one place grow to two.
  if (capacity >= kCrowdLimit) return false;
  // By half again, every agent keeping its place, its way and its speed.
  const int grown = std::min(kCrowdLimit, capacity + std::max(capacity / 2, 1));
  if (!crowd_->grow(grown)) {
    log::warning("navigation: no memory for a crowd of " + std::to_string(grown) +
                 " agents; it stays at " + std::to_string(capacity));
    return false;
  }
  // Only after the crowd has grown, so that both keep the same length. Existing entries keep their
  // index, so the agents' slots stay valid.
  slots_.resize(static_cast<std::size_t>(grown), nullptr);
  log::info("navigation: the crowd grew from " + std::to_string(capacity) + " to " +
            std::to_string(grown) + " agents");
  return true;
}

void NavigationSystem::dropMesh() {
  // Only the slots are reset: hasTarget_ and destination_ stay, and placeAgent uses them to resume
  // the walk on the next mesh.
  for (NavAgent* a : slots_) {
    if (a) a->slot_ = -1;
  }
  slots_.clear();
  crowd_.reset();
  query_.reset();
  mesh_.reset();
}

bool NavigationSystem::hasNavMesh() {
  // Asking may bake: pending geometry changes are dealt with before the answer.
  ensureMesh();
  return mesh_ != nullptr;
}

// ---- queries ---------------------------------------------------------------------------------

bool NavigationSystem::nearestPoint(Vec3 point, Vec3 halfExtents, Vec3& out,
                                    std::uint64_t* refOut) const {
  if (!query_) return false;
  float center[3];
  float extents[3];
  float nearest[3];
  toArray(point, center);
  toArray(halfExtents, extents);
  dtPolyRef ref = 0;
  // Detour reports success with a zero reference when no polygon lies in the box, so both are
  // checked. On failure neither output is written.
  if (dtStatusFailed(query_->findNearestPoly(center, extents, filter_.get(), &ref, nearest)) ||
      !ref) {
    return false;
  }
  out = fromArray(nearest);
  if (refOut) *refOut = ref;
  return true;
}

std::optional<Vec3> NavigationSystem::samplePosition(Vec3 point, float maxDistance) {
  ensureMesh();
  // Written as a negation so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0)) return std::nullopt;
  Vec3 found;
  // With maxDistance 1, a point 1 m off on each axis is inside the box but about 1.73 m away, and
  // the check below refuses it.
  if (!nearestPoint(point, {maxDistance, maxDistance, maxDistance}, found)) return std::nullopt;
  // The search box reaches into its corners; the promise is a distance.
  if (distance(found, point) > maxDistance) return std::nullopt;
  return found;
}

// Works in two stages: a corridor of polygons from start to goal, then the corners of the
// straightest line through it. Both ends are first moved onto the mesh, so the path begins and
// ends at those points rather than at the ones given.
std::vector<Vec3> NavigationSystem::findPath(Vec3 from, Vec3 to) {
  ensureMesh();
  Vec3 start;
  Vec3 end;
  std::uint64_t startRef = 0;
  std::uint64_t endRef = 0;
  if (!nearestPoint(from, kPlacementHalfExtents, start, &startRef) ||
      !nearestPoint(to, kPlacementHalfExtents, end, &endRef)) {
    return {};
  }
  float s[3];
  float e[3];
  toArray(start, s);
  toArray(end, e);
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  dtStatus status =
      query_->findPath(static_cast<dtPolyRef>(startRef), static_cast<dtPolyRef>(endRef), s, e,
                       filter_.get(), polys.data(), &npolys, kMaxPathPolys);
  // For an unreachable goal Detour still succeeds, with a corridor to the nearest polygon it could
  // reach. Comparing the last polygon with the goal's turns such a partial path into an empty one.
  if (dtStatusFailed(status) || npolys == 0 || polys[npolys - 1] != endRef) return {};
  std::vector<float> corners(kMaxPathCorners * 3);
  int ncorners = 0;
  status = query_->findStraightPath(s, e, polys.data(), npolys, corners.data(), nullptr, nullptr,
                                    &ncorners, kMaxPathCorners);
  if (dtStatusFailed(status) || ncorners == 0) return {};
  std::vector<Vec3> path;
  path.reserve(static_cast<std::size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i) path.push_back(fromArray(&corners[i * 3]));
  return path;
}

// ---- agents ----------------------------------------------------------------------------------

int NavigationSystem::agentCount() const {
  // Counts filled slots rather than known_, which also lists active agents that found no place on
  // the mesh.
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const NavAgent* a) { return a != nullptr; }));
}

void NavigationSystem::componentActivated(Component& c) {
  if (auto* agent = dynamic_cast<NavAgent*>(&c)) {
    ensureRegistered(*agent);
  } else if (affectsStaticGeometry(c)) {
    // Only marked here: however many colliders change before the next ensureMesh, they cost one
    // rebuild.
    geometryDirty_ = true;
  }
}

void NavigationSystem::componentDeactivated(Component& c) {
  if (auto* agent = dynamic_cast<NavAgent*>(&c)) {
    forget(*agent);
  } else if (affectsStaticGeometry(c)) {
    geometryDirty_ = true;
  }
}

void NavigationSystem::componentDestroyed(Component& c) {
  if (auto* agent = dynamic_cast<NavAgent*>(&c)) {
    // Does no harm if deactivation has already run it: the slot is then -1 and the agent is no
    // longer listed.
    forget(*agent);
    agent->system_ = nullptr;
  } else if (affectsStaticGeometry(c)) {
    geometryDirty_ = true;
  }
}

void NavigationSystem::sceneLoaded(World&) {
  geometryDirty_ = true;
  // Built at once, so the cost falls into loading rather than the first query or frame.
  ensureMesh();
}

void NavigationSystem::ensureRegistered(NavAgent& a) {
  if (!a.isActiveAndEnabled() || a.entity().isDestroyed()) return;
  a.system_ = this;
  if (!a.listed_) {
    a.listed_ = true;
    known_.push_back(&a);
  }
  // The agent must be listed before this: a rebuild places all known agents, this one included.
  // The placed_ check that follows then keeps it from taking a second slot.
  ensureMesh();
  if (!a.placed_) placeAgent(a);
}

void NavigationSystem::forget(NavAgent& a) {
  unplaceAgent(a);
  a.placed_ = false;
  // An agent enabled again later starts without its former destination.
  a.hasTarget_ = false;
  a.avoiding_ = false;
  if (a.listed_) {
    a.listed_ = false;
    std::erase(known_, &a);
  }
}

void NavigationSystem::placeAgent(NavAgent& a) {
  // Means that placement was tried, not that it worked. An agent too far from the mesh is thus not
  // retried at each call, but when its entity is moved or the mesh is rebuilt.
  a.placed_ = true;
  a.lastWritten_ = a.transform().position();
  if (!crowd_) return;
  const Vec3 up{0, a.baseOffset_, 0};
  Vec3 onMesh;
  std::uint64_t ref = 0;
  // The mesh is searched at the agent's foot: an entity at height 1 with a base offset of 1 looks
  // around height 0, and is set back up by the same offset below.
  if (!nearestPoint(a.transform().position() - up, kPlacementHalfExtents, onMesh, &ref)) return;
  // Added with default parameters, because applyParams needs the slot that this call returns.
  int slot = crowd_->add(onMesh, static_cast<dtPolyRef>(ref), NavCrowdParams{});
  if (slot < 0 && growCrowd()) slot = crowd_->add(onMesh, static_cast<dtPolyRef>(ref), {});
  if (slot < 0) {
    log::warning("navigation: the crowd is full at " + std::to_string(slots_.size()) +
                 " agents (the most it can hold is " + std::to_string(kCrowdLimit) + "); " +
                 a.entity().name() + " stays off the mesh");
    return;
  }
  slots_[static_cast<std::size_t>(slot)] = &a;
  a.slot_ = slot;
  applyParams(a);
  a.transform().setPosition(onMesh + up);
  // Recorded again after the snap, or followHandMoves would take it for a move by hand.
  a.lastWritten_ = a.transform().position();
  if (a.hasTarget_) {
    // A new mesh under a walking agent: it heads for the same place over the new one.
    std::uint64_t targetRef = 0;
    Vec3 target;
    if (nearestPoint(a.destination_, {2, 4, 2}, target, &targetRef)) {
      a.destination_ = target;
      requestTarget(a, targetRef, target);
    } else {
      // Nothing walkable is left near the old destination, so the agent stays where it is, without
      // a path.
      a.hasTarget_ = false;
    }
  }
}

// The target is left alone; callers that want it gone clear it themselves. Without a slot or a
// crowd this only resets the slot.
void NavigationSystem::unplaceAgent(NavAgent& a) {
  if (a.slot_ >= 0 && crowd_) {
    crowd_->remove(a.slot_);
    slots_[static_cast<std::size_t>(a.slot_)] = nullptr;
  }
  a.slot_ = -1;
}

// ---- installation ----------------------------------------------------------------------------

namespace {

NavigationSystem* findIn(World& world) {
  for (auto& s : implOf(world).systems) {
    if (auto* nav = dynamic_cast<NavigationSystem*>(s.get())) return nav;
  }
  return nullptr;
}

}  // namespace

NavigationSystem& installNavigation(World& world, NavigationConfig config) {
  if (NavigationSystem* nav = findIn(world)) {
    // Reconfiguring in place keeps references to the system valid and its agents registered.
    nav->configure(std::move(config));
    return *nav;
  }
  auto nav = std::make_unique<NavigationSystem>(world, std::move(config));
  // Taken before the pointer is moved into the world, which owns the system from then on.
  NavigationSystem& ref = *nav;
  addSystem(world, std::move(nav));
  return ref;
}

NavigationSystem& navigationSystem(World& world) {
  if (NavigationSystem* nav = findIn(world)) return *nav;
  return installNavigation(world);
}

std::unique_ptr<WorldSystem> makeNavigationSystem(World& world) {
  // Neither looks for an existing system nor adds this one to the world; both are left to the
  // caller.
  return std::make_unique<NavigationSystem>(world, NavigationConfig{});
}

}  // namespace dt
