// Navigation: crowds converging on one moving point, ours against plain DetourCrowd on the same
// mesh, and the cost of getting a level's mesh with and without the bake cache.
//
// The crowd level is a stand-in: a 100 x 100 m floor with 60 boxes placed by a fixed seed. The
// round's own scene is measured too, baked from its colliders as a scene load does.
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_random.h"
#include "engine/nav_system.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace dt {
namespace {

constexpr float kFrame = 1.0f / 60;
// Zombies re-aim every 0.3 s: each frame one eighteenth of them asks for the new point.
constexpr int kReaimFrames = 18;
constexpr int kWarmupFrames = 120;
constexpr int kMeasuredFrames = 600;
constexpr float kTargetOrbit = 20;
constexpr float kTargetSpeed = 1.5f;

NavGeometry standInLevel() {
  NavGeometry g;
  g.addBox({0, -0.5f, 0}, {50, 0.5f, 50});
  bench::Lcg rng(60);
  int placed = 0;
  while (placed < 60) {
    Vec3 at{rng.range(-46, 46), 1, rng.range(-46, 46)};
    const float fromCenter = std::hypot(at.x, at.z);
    // The target's orbit stays clear so that it is always on the mesh.
    if (fromCenter > kTargetOrbit - 4 && fromCenter < kTargetOrbit + 4) continue;
    Vec3 half{rng.range(0.75f, 2.5f), 1, rng.range(0.75f, 2.5f)};
    g.addBox(at, half, angleAxis(rng.range(0, 180), {0, 1, 0}));
    ++placed;
  }
  return g;
}

const NavGeometry& level() {
  static const NavGeometry g = standInLevel();
  return g;
}

Vec3 targetAt(int frame) {
  const float angle = kTargetSpeed * kFrame * static_cast<float>(frame) / kTargetOrbit;
  return {kTargetOrbit * std::cos(angle), 0, kTargetOrbit * std::sin(angle)};
}

NavigationConfig configFor(NavMeshCache& cache) {
  NavigationConfig config;
  config.cache = &cache;
  config.geometry = [](World&, NavGeometry& out) { out = level(); };
  return config;
}

// Random points of the level on its mesh, the same for every variant.
std::vector<Vec3> startPoints(NavigationSystem& nav, int count) {
  std::vector<Vec3> points;
  bench::Lcg rng(1000);
  while (static_cast<int>(points.size()) < count) {
    if (auto p = nav.samplePosition({rng.range(-48, 48), 0, rng.range(-48, 48)}, 0.5f)) {
      points.push_back(*p);
    }
  }
  return points;
}

// How the crowd stands at the end: `packed` is the mean number of others within 0.6 m of an
// agent (1.5 radii: bodies inside each other by more than a quarter of their width), `atTarget`
// the agents within 1.8 m of the target (a zombie's reach).
void crowdCounters(benchmark::State& state, const std::vector<Vec3>& at, Vec3 target) {
  long packed = 0;
  int atTarget = 0;
  for (std::size_t i = 0; i < at.size(); ++i) {
    for (std::size_t j = 0; j < at.size(); ++j) {
      if (i != j && std::hypot(at[i].x - at[j].x, at[i].z - at[j].z) < 0.6f) ++packed;
    }
    if (std::hypot(at[i].x - target.x, at[i].z - target.z) < 1.8f) ++atTarget;
  }
  state.counters["packed"] = static_cast<double>(packed) / static_cast<double>(at.size());
  state.counters["atTarget"] = atTarget;
}

// ---- ours ------------------------------------------------------------------------------------

void runOurs(benchmark::State& state, bool avoidanceForAll) {
  log::setEcho(false);
  const int count = static_cast<int>(state.range(0));
  NavMeshCache cache("");
  World world;
  NavigationConfig config = configFor(cache);
  if (avoidanceForAll) {
    config.crowd.avoidance.maxAvoiding = 1 << 30;
    config.crowd.avoidance.radius = 1e9f;
  }
  NavigationSystem& nav = installNavigation(world, config);
  nav.rebake();
  std::vector<NavAgent*> agents;
  for (Vec3 p : startPoints(nav, count)) {
    Entity& e = world.createEntity("zombie");
    e.transform().setPosition(p);
    agents.push_back(e.add<NavAgent>());
  }
  int frame = 0;
  auto step = [&] {
    const Vec3 target = targetAt(frame);
    for (std::size_t i = static_cast<std::size_t>(frame % kReaimFrames); i < agents.size();
         i += kReaimFrames) {
      agents[i]->setDestination(target);
    }
    world.frame(kFrame);
    ++frame;
  };
  for (NavAgent* a : agents) a->setDestination(targetAt(0));
  for (int i = 0; i < kWarmupFrames; ++i) step();
  for (auto _ : state) step();
  std::vector<Vec3> at;
  for (NavAgent* a : agents) at.push_back(a->transform().position());
  crowdCounters(state, at, targetAt(frame));
  int avoiding = 0;
  for (NavAgent* a : agents) avoiding += nav.avoidanceGranted(*a) ? 1 : 0;
  state.counters["avoiding"] = avoiding;
  state.counters["onMesh"] = nav.agentCount();
}

void BM_CrowdOurs(benchmark::State& state) { runOurs(state, false); }
void BM_CrowdOursAvoidanceForAll(benchmark::State& state) { runOurs(state, true); }

// ---- plain DetourCrowd -----------------------------------------------------------------------

struct DetourFree {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// The library used as its documentation shows: every agent asks for a new path at each re-aim,
// and the same steering flags for all.
void runPlain(benchmark::State& state, bool avoidance) {
  log::setEcho(false);
  const int count = static_cast<int>(state.range(0));
  NavBakeResult baked = bakeNavMesh(level(), NavBakeSettings{});
  auto* data =
      static_cast<unsigned char*>(dtAlloc(static_cast<int>(baked.data.size()), DT_ALLOC_PERM));
  std::memcpy(data, baked.data.data(), baked.data.size());
  std::unique_ptr<dtNavMesh, DetourFree> mesh(dtAllocNavMesh());
  mesh->init(data, static_cast<int>(baked.data.size()), DT_TILE_FREE_DATA);
  std::unique_ptr<dtNavMeshQuery, DetourFree> query(dtAllocNavMeshQuery());
  query->init(mesh.get(), 2048);
  std::unique_ptr<dtCrowd, DetourFree> crowd(dtAllocCrowd());
  crowd->init(count, 1.0f, mesh.get());
  dtObstacleAvoidanceParams params = *crowd->getObstacleAvoidanceParams(0);
  params.adaptiveDivs = 7;
  params.adaptiveRings = 2;
  params.adaptiveDepth = 3;
  crowd->setObstacleAvoidanceParams(0, &params);

  // The start points come from the same mesh, asked through a throwaway world.
  NavMeshCache cache("");
  World world;
  NavigationSystem& nav = installNavigation(world, configFor(cache));
  nav.rebake();
  dtQueryFilter filter;
  const float extents[3] = {2, 4, 2};
  for (Vec3 p : startPoints(nav, count)) {
    dtCrowdAgentParams ap{};
    ap.radius = 0.4f;
    ap.height = 1.8f;
    ap.maxAcceleration = 8;
    ap.maxSpeed = 3.5f;
    ap.collisionQueryRange = ap.radius * 12;
    ap.pathOptimizationRange = ap.radius * 30;
    ap.separationWeight = 2;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                     DT_CROWD_SEPARATION | (avoidance ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    const float pos[3] = {p.x, p.y, p.z};
    crowd->addAgent(pos, &ap);
  }
  int frame = 0;
  auto request = [&](int i, Vec3 target) {
    const float t[3] = {target.x, target.y, target.z};
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(t, extents, &filter, &ref, nearest);
    if (ref) crowd->requestMoveTarget(i, ref, nearest);
  };
  auto step = [&] {
    const Vec3 target = targetAt(frame);
    for (int i = frame % kReaimFrames; i < count; i += kReaimFrames) request(i, target);
    crowd->update(kFrame, nullptr);
    ++frame;
  };
  for (int i = 0; i < count; ++i) request(i, targetAt(0));
  for (int i = 0; i < kWarmupFrames; ++i) step();
  for (auto _ : state) step();
  std::vector<Vec3> at;
  for (int i = 0; i < count; ++i) {
    const float* p = crowd->getAgent(i)->npos;
    at.push_back({p[0], p[1], p[2]});
  }
  crowdCounters(state, at, targetAt(frame));
}

void BM_CrowdPlainAvoidanceForAll(benchmark::State& state) { runPlain(state, true); }
void BM_CrowdPlainSeparationOnly(benchmark::State& state) { runPlain(state, false); }

// ---- getting the mesh ------------------------------------------------------------------------

void checkSource(benchmark::State& state, const NavBakeReport& report, NavBakeSource expected) {
  if (report.source != expected) {
    state.SkipWithError(
        (std::string("mesh came from ") + navBakeSourceName(report.source)).c_str());
  }
}

void BM_LevelMeshUncached(benchmark::State& state) {
  log::setEcho(false);
  World world;
  NavigationSystem& nav = installNavigation(world);
  for (auto _ : state) {
    NavMeshCache cache("");
    nav.configure(configFor(cache));
    checkSource(state, nav.rebake(), NavBakeSource::Baked);
    state.counters["polygons"] = nav.lastBake().polygons;
  }
}

void BM_LevelMeshMemoryCache(benchmark::State& state) {
  log::setEcho(false);
  World world;
  NavMeshCache cache("");
  NavigationSystem& nav = installNavigation(world, configFor(cache));
  nav.rebake();
  for (auto _ : state) checkSource(state, nav.rebake(), NavBakeSource::MemoryCache);
}

void BM_LevelMeshDiskCache(benchmark::State& state) {
  log::setEcho(false);
  std::string folder = (std::filesystem::temp_directory_path() / "dt-navbench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  World world;
  {
    NavMeshCache warm(folder);
    installNavigation(world, configFor(warm)).rebake();
  }
  NavigationSystem& nav = installNavigation(world);
  for (auto _ : state) {
    NavMeshCache fresh(folder);  // a new run: nothing in memory yet
    nav.configure(configFor(fresh));
    checkSource(state, nav.rebake(), NavBakeSource::DiskCache);
  }
  std::filesystem::remove_all(folder);
}

// The round's scene, read from its colliders as a scene load does. A disk run gets a temporary
// folder and a new cache object (nothing in memory) at each iteration.
void roundMesh(benchmark::State& state, NavBakeSource expected, bool freshCacheEachTime) {
  log::setEcho(false);
  std::string folder;
  if (expected == NavBakeSource::DiskCache) {
    folder = (std::filesystem::temp_directory_path() / "dt-navround-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
      state.SkipWithError("no temporary folder");
      return;
    }
  }
  WorldConfig wc;
  wc.sceneFolders = {std::string(DT_SOURCE_DIR) + "/scenes"};
  World world(wc);
  NavMeshCache warm(folder);
  NavigationConfig config;
  config.cache = &warm;
  NavigationSystem& nav = installNavigation(world, config);
  if (!world.loadSceneNow("Gameplay") || !nav.hasNavMesh()) {
    state.SkipWithError("the round's scene did not load or has no mesh");
    return;
  }
  state.counters["triangles"] = nav.lastBake().triangles;
  state.counters["polygons"] = nav.lastBake().polygons;
  for (auto _ : state) {
    NavMeshCache fresh(folder);
    config.cache = freshCacheEachTime ? &fresh : &warm;
    nav.configure(config);
    checkSource(state, nav.rebake(), expected);
  }
  if (!folder.empty()) std::filesystem::remove_all(folder);
}

void BM_RoundMeshUncached(benchmark::State& state) { roundMesh(state, NavBakeSource::Baked, true); }
void BM_RoundMeshMemoryCache(benchmark::State& state) {
  roundMesh(state, NavBakeSource::MemoryCache, false);
}
void BM_RoundMeshDiskCache(benchmark::State& state) {
  roundMesh(state, NavBakeSource::DiskCache, true);
}

// The crowd sizes the round's bench (npc_bench) runs, so that the two tables line up.
void crowdSizes(benchmark::internal::Benchmark* b) {
  for (int n : {10, 100, 1000, 2000, 5000}) b->Arg(n);
}

}  // namespace

BENCHMARK(BM_CrowdOurs)
    ->Apply(crowdSizes)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdOursAvoidanceForAll)
    ->Apply(crowdSizes)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdPlainAvoidanceForAll)
    ->Apply(crowdSizes)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdPlainSeparationOnly)
    ->Apply(crowdSizes)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelMeshUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelMeshMemoryCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelMeshDiskCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundMeshUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundMeshMemoryCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundMeshDiskCache)->Unit(benchmark::kMillisecond);

}  // namespace dt

BENCHMARK_MAIN();
