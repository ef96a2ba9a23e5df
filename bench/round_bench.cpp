// The shipped round as `deadtime run` plays it, with N zombies around the player: the frames of
// the scenario driver's world, so everything the round does runs as in a script (its own
// spawning, auto-fire, the HUD, corpses and their clean-up), where npc_bench holds the round
// still around a chase (no spawning, no shooting, the player walking a circle).
//
// The one change to the round: the player has hit points enough to outlast the measurement, so
// that the health watch does not end it. The zombies are spawned as a script spawns them, the
// round's three kinds in turn, at fixed-seed places on the yard's navigation mesh (so that none
// stands inside a building, off the mesh). Frames are measured after a
// warm-up in which the crowd has closed in.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_places.h"
#include "bench_random.h"
#include "driver/scenario/executor.h"
#include "engine/nav_system.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/world.h"

namespace {

constexpr int kWarmupFrames = 600;
using bench::kMeasuredFrames;
constexpr float kYardHalf = 36;

/// The script that loads the round and makes the player outlast the measurement.
std::string loadScript() {
  return "load Gameplay\n"
         "set Player PlayerStatus.maximumHitPoints 1e12\n"
         "set Player PlayerStatus.hitPoints 1e12\n"
         "frames 1\n";
}

/// The script that spawns the crowd in the loaded round and lets it close in; with the first,
/// `deadtime run` of the two texts is the same round. Empty when the mesh has no room.
std::string crowdScript(dt::World& world, int zombies) {
  std::ostringstream s;
  bench::Lcg rng(6);
  for (int i = 0; i < zombies; ++i) {
    const std::optional<dt::Vec3> at = bench::placeOnMesh(rng, dt::navigation(world), kYardHalf);
    if (!at) return {};
    s << "spawn " << bench::kZombieKinds[i % 3] << " " << at->x << " " << at->y << " " << at->z
      << "\n";
  }
  s << "frames " << kWarmupFrames << "\n";
  return s.str();
}

/// Zombies up and about: the round's bodies are tagged "Flesh"; the templates stay inactive.
int liveZombies(dt::World& world) {
  int count = 0;
  for (dt::Entity* e : world.findAllWithTag("Flesh")) count += e->activeInHierarchy() ? 1 : 0;
  return count;
}

void BM_ShippedRoundFrame(benchmark::State& state) {
  dt::log::setEcho(false);
  const int zombies = static_cast<int>(state.range(0));
  std::ostringstream out;
  dt::scenario::Executor executor(dt::scenario::RunOptions{{DT_SOURCE_DIR "/scenes"}, {}}, out);
  const dt::scenario::CommandSyntax& syntax = dt::scenario::Executor::syntax();
  try {
    for (const dt::scenario::Command& c : syntax.parse(loadScript())) executor.run(c);
    const std::string crowd = crowdScript(executor.world(), zombies);
    if (crowd.empty()) throw std::runtime_error("no place on the navigation mesh for the crowd");
    for (const dt::scenario::Command& c : syntax.parse(crowd)) executor.run(c);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const std::vector<dt::scenario::Command> frame = syntax.parse("frames 1\n");
  int measured = 0;
  for (auto _ : state) {
    executor.run(frame.front());
    // Every footstep and growl is recorded for tests; a long run must not pile them up.
    if (++measured % 600 == 0) dt::clearAudioPlayRecords();
  }
  state.SetComplexityN(zombies);
  state.counters["zombies"] = zombies;
  // What is left of the crowd at the end: auto-fire kills some, the round sends more.
  state.counters["alive"] = liveZombies(executor.world());
  state.counters["onMesh"] = dt::navigationSystem(executor.world()).agentCount();
  dt::log::setEcho(true);
}

BENCHMARK(BM_ShippedRoundFrame)->Apply(bench::crowdSizes);

}  // namespace

BENCHMARK_MAIN();
