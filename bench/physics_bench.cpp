// Ray queries in a level of 1,000 fixed boxes scattered over 100 x 100 m (seeded, so every run
// measures the same level and the same rays). Each iteration casts one ray of 50 m from 1 m above
// the ground in a random level direction; items_per_second is rays per second.
//   AllHits:      every box along the ray, nearest first (the sight rays of the zombies).
//   FirstHit:     the nearest box only (auto-fire, the turntable).
//   SphereCast:   a 0.3 m sphere swept the same way (the third-person camera).
//   BulletAllHits: the same rays straight into Bullet with its own all-hits callback, for the
//                 cost the engine adds on top (filters, one hit per collider, sorting).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/collider.h"
#include "platform/entity.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/world.h"

namespace {

using namespace dt;

constexpr int kBoxes = 1000;
constexpr int kRays = 4096;
constexpr float kHalfSide = 50;
constexpr float kRayLength = 50;

struct BoxPlan {
  Vec3 position;
  Vec3 size;
  float yaw;
};

std::vector<BoxPlan> layout() {
  Random r(0xb0c5);
  std::vector<BoxPlan> out;
  for (int i = 0; i < kBoxes; ++i) {
    Vec3 size{r.range(0.5f, 4.0f), r.range(0.5f, 4.0f), r.range(0.5f, 4.0f)};
    out.push_back({{r.range(-kHalfSide, kHalfSide), size.y / 2, r.range(-kHalfSide, kHalfSide)},
                   size,
                   r.range(0.0f, 360.0f)});
  }
  return out;
}

struct RayPlan {
  Vec3 origin;
  Vec3 direction;
};

std::vector<RayPlan> rays() {
  Random r(0x7a75);
  std::vector<RayPlan> out;
  for (int i = 0; i < kRays; ++i) {
    float yaw = r.range(0.0f, 360.0f) * kDegToRad;
    out.push_back({{r.range(-kHalfSide, kHalfSide), 1, r.range(-kHalfSide, kHalfSide)},
                   {std::sin(yaw), 0, std::cos(yaw)}});
  }
  return out;
}

struct Level {
  World world;
  Level() {
    for (const BoxPlan& b : layout()) {
      Entity& e = world.createEntity("box");
      e.transform().setPosition(b.position);
      e.transform().setEulerAngles({0, b.yaw, 0});
      e.add<BoxCollider>()->size = b.size;
    }
  }
};

/// Casts one of the planned rays an iteration, in turn, through `cast`; returns how many it cast.
/// Planning the rays stays outside the timed loop, so every benchmark times the queries alone.
template <class Cast>
std::size_t castPlannedRays(benchmark::State& state, Cast&& cast) {
  const std::vector<RayPlan> rs = rays();
  std::size_t i = 0;
  for (auto _ : state) cast(rs[i++ % rs.size()]);
  state.SetItemsProcessed(state.iterations());
  return i;
}

void AllHits(benchmark::State& state) {
  Level level;
  Physics& p = physics(level.world);
  std::size_t hits = 0;
  const std::size_t cast = castPlannedRays(state, [&](const RayPlan& r) {
    std::vector<RayHit> all = p.raycastAll(r.origin, r.direction, kRayLength);
    hits += all.size();
    benchmark::DoNotOptimize(all.data());
  });
  state.counters["hits_per_ray"] = static_cast<double>(hits) / static_cast<double>(cast);
}
BENCHMARK(AllHits);

void FirstHit(benchmark::State& state) {
  Level level;
  Physics& p = physics(level.world);
  castPlannedRays(state, [&](const RayPlan& r) {
    benchmark::DoNotOptimize(p.raycast(r.origin, r.direction, kRayLength));
  });
}
BENCHMARK(FirstHit);

void SphereCast(benchmark::State& state) {
  Level level;
  Physics& p = physics(level.world);
  castPlannedRays(state, [&](const RayPlan& r) {
    benchmark::DoNotOptimize(p.sphereCast(r.origin, 0.3f, r.direction, kRayLength));
  });
}
BENCHMARK(SphereCast);

void BulletAllHits(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (const BoxPlan& b : layout()) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
    objects.push_back(std::make_unique<btCollisionObject>());
    Quat q = fromEuler(0, b.yaw, 0);
    objects.back()->setWorldTransform(btTransform(
        btQuaternion(q.x, q.y, q.z, q.w), btVector3(b.position.x, b.position.y, b.position.z)));
    objects.back()->setCollisionShape(shapes.back().get());
    world.addCollisionObject(objects.back().get());
  }
  world.updateAabbs();
  castPlannedRays(state, [&](const RayPlan& r) {
    btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    Vec3 end = r.origin + r.direction * kRayLength;
    btVector3 to(end.x, end.y, end.z);
    btCollisionWorld::AllHitsRayResultCallback hits(from, to);
    world.rayTest(from, to, hits);
    benchmark::DoNotOptimize(hits.m_collisionObjects.size());
  });
  for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BulletAllHits);

}  // namespace

BENCHMARK_MAIN();
