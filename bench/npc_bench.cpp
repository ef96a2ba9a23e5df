// The round with its zombies: one frame of the survival scene with 10 to 5,000 zombies
// chasing the player, who walks a circle through the arena so that the chase never settles.
//
// The scene is the round itself ("Gameplay"): its arena, player, camera rig, HUD, round
// controller and auto-fire all run. The round's own spawning is pushed out of the way, the
// zombies are cloned from the round's three templates in turn at fixed-seed places on the
// arena's navigation mesh, the player cannot die (so the health watch never freezes the world)
// and looks at the sky (so auto-fire kills nobody). Frames are measured after a warm-up in which
// the crowd has closed in and strikes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bench_places.h"
#include "bench_random.h"
#include "engine/nav_system.h"
#include "npc/AI.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/kit/player_motor.h"
#include "platform/kit/player_status.h"
#include "platform/log.h"
#include "platform/world.h"
#include "round/gameplay.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmupFrames = 600;
using bench::kMeasuredFrames;
constexpr float kCircleRadius = 12;
constexpr float kWalkSpeed = 1.5f;
constexpr float kArenaHalf = 36;
/// Enough for any frame's strikes, and small enough that a strike still shows in a float.
constexpr float kHealth = 1e6f;

dt::Vec3 playerAt(int frame) {
  const float angle = kWalkSpeed * kFrame * static_cast<float>(frame) / kCircleRadius;
  return {kCircleRadius * std::cos(angle), 0, kCircleRadius * std::sin(angle)};
}

/// The round, set up for measuring; false (with the reason) when it cannot be.
struct Round {
  dt::World world{dt::WorldConfig{{DT_SOURCE_DIR "/scenes"}}};
  dt::PlayerMotor* motor = nullptr;
  dt::PlayerStatus* status = nullptr;
  int frame = 0;

  std::string setUp(int zombies) {
    if (!world.loadSceneNow("Gameplay")) return "the round's scene does not load";
    world.frame(kFrame);
    world.find("Gameplay")->get<Gameplay>()->zombiespawnnextvalue = 1e9f;
    dt::Entity* player = world.find("Player");
    motor = player->get<dt::PlayerMotor>();
    status = player->get<dt::PlayerStatus>();
    bench::Lcg rng(6);
    for (int i = 0; i < zombies; ++i) {
      dt::Entity* kind = world.findIncludingInactive(bench::kZombieKinds[i % 3]);
      if (!kind || !kind->get<AI>()) return std::string(bench::kZombieKinds[i % 3]) + " has no AI";
      const std::optional<dt::Vec3> at = bench::placeOnMesh(rng, dt::navigation(world), kArenaHalf);
      if (!at) return "no place on the navigation mesh for zombie " + std::to_string(i);
      world.instantiate(*kind, *at, dt::Quat::identity()).setActive(true);
    }
    for (int i = 0; i < kWarmupFrames; ++i) step();
    return {};
  }

  /// One frame; returns the hit points the zombies took off the player in it.
  float step() {
    // Walking the circle; out of harm's way of the round's health watch and auto-fire.
    motor->relocate(playerAt(frame++));
    status->hitPoints = kHealth;
    if (auto* look = world.find("MainCamera")) look->transform().lookAt({0, 1000, 0});
    world.frame(kFrame);
    // Every footstep and growl is recorded for tests; a long run must not pile them up.
    if (frame % 600 == 0) dt::clearAudioPlayRecords();
    return kHealth - status->hitPoints;
  }
};

void BM_RoundFrame(benchmark::State& state) {
  dt::log::setEcho(false);
  const int zombies = static_cast<int>(state.range(0));
  auto round = std::make_unique<Round>();
  if (std::string fault = round->setUp(zombies); !fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  float damage = 0;
  for (auto _ : state) damage += round->step();
  state.SetComplexityN(zombies);
  state.counters["zombies"] = zombies;
  // Every zombie walks the mesh: a crowd too small would leave some standing where they were put.
  state.counters["onMesh"] = dt::navigationSystem(round->world).agentCount();
  // Sanity: they do reach the player and strike, in hit points per second of game time.
  state.counters["damage_per_s"] = damage / (static_cast<float>(state.iterations()) * kFrame);
  dt::log::setEcho(true);
}

BENCHMARK(BM_RoundFrame)->Apply(bench::crowdSizes);

}  // namespace

BENCHMARK_MAIN();
