// Costs of the engine core's frame: idle components, delayed calls, routine waits.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "platform/component.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/world.h"

namespace dt {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A component that does next to nothing each frame: the cost measured is the engine's.
class IdleProbe : public Component {
 public:
  void onFrame() override { ++frames; }
  std::uint64_t frames = 0;
};

/// The target of delayed calls and the owner of routines.
class CallTarget : public Component {
 public:
  void hit() { ++hits; }
  static inline std::uint64_t hits = 0;
};

static const Registration<IdleProbe> idleRegistration("BenchIdleProbe");
static const Registration<CallTarget> targetRegistration(
    "BenchCallTarget", [](TypeBuilder<CallTarget>& t) { t.operation("hit", &CallTarget::hit); });

std::unique_ptr<World> quietWorld() {
  log::setEcho(false);
  return std::make_unique<World>();
}

/// One frame with 10,000 idle components spread over range(0) entities.
void BM_FrameOfIdleComponents(benchmark::State& state) {
  const int entities = static_cast<int>(state.range(0));
  const int perEntity = 10000 / entities;
  auto world = quietWorld();
  for (int i = 0; i < entities; ++i) {
    Entity& e = world->createEntity("idle" + std::to_string(i));
    for (int k = 0; k < perEntity; ++k) e.add<IdleProbe>();
  }
  world->frame(kFrame);  // first-frame calls out of the way
  for (auto _ : state) world->frame(kFrame);
  state.counters["components"] = entities * perEntity;
  state.counters["per_component"] = benchmark::Counter(
      entities * perEntity, benchmark::Counter::kIsIterationInvariantRate |
                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfIdleComponents)->Arg(10000)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// 100,000 calls scheduled at random delays up to one second, then frames until all have run.
void BM_DelayedCalls(benchmark::State& state) {
  constexpr int kCalls = 100000;
  constexpr int kTargets = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = quietWorld();
    std::vector<CallTarget*> targets;
    for (int i = 0; i < kTargets; ++i) {
      targets.push_back(world->createEntity("t" + std::to_string(i)).add<CallTarget>());
    }
    world->frame(kFrame);
    CallTarget::hits = 0;
    state.ResumeTiming();

    for (int i = 0; i < kCalls; ++i) {
      CallTarget& target = *targets[static_cast<std::size_t>(i % kTargets)];
      target.invoke("hit", world->random().range(0.0f, 1.0f));
    }
    while (CallTarget::hits < kCalls) world->frame(kFrame);

    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["per_call"] = benchmark::Counter(
      kCalls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DelayedCalls)->Unit(benchmark::kMillisecond);

std::uint64_t waitsDone = 0;

Routine frameWaits(int count) {
  for (int i = 0; i < count; ++i) {
    co_await nextFrame();
    ++waitsDone;
  }
}

Routine secondWaits(int count) {
  for (int i = 0; i < count; ++i) {
    co_await wait(0.01f);  // shorter than a frame: due every frame
    ++waitsDone;
  }
}

/// range(0) routines each waiting range(1) times (one frame, or a hundredth of a second).
template <bool Seconds>
void BM_RoutineWaits(benchmark::State& state) {
  const int routines = static_cast<int>(state.range(0));
  const int waits = static_cast<int>(state.range(1));
  const std::uint64_t total = static_cast<std::uint64_t>(routines) * waits;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = quietWorld();
    // Ten routines a component, as a busy scene might have.
    std::vector<CallTarget*> owners;
    for (int i = 0; i < routines / 10; ++i) {
      owners.push_back(world->createEntity("r" + std::to_string(i)).add<CallTarget>());
    }
    world->frame(kFrame);
    waitsDone = 0;
    state.ResumeTiming();

    for (int i = 0; i < routines; ++i) {
      CallTarget& owner = *owners[static_cast<std::size_t>(i / 10)];
      owner.startRoutine(Seconds ? secondWaits(waits) : frameWaits(waits));
    }
    while (waitsDone < total) world->frame(kFrame);

    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["per_wait"] = benchmark::Counter(
      static_cast<double>(total),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineWaits<false>)
    ->Name("BM_RoutineFrameWaits")
    ->Args({1000, 100})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutineWaits<true>)
    ->Name("BM_RoutineSecondWaits")
    ->Args({10000, 10})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dt

BENCHMARK_MAIN();
