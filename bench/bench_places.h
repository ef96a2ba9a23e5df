#pragma once
// Places for a benchmark's crowd: drawn with the fixed-seed generator over a square of the level
// and kept only where the navigation mesh is, so that every zombie placed walks (a place drawn
// inside a building or a car would leave its zombie off the mesh, standing where it was put).
#include <benchmark/benchmark.h>

#include <optional>

#include "bench_random.h"
#include "platform/navigation.h"

namespace bench {

/// The crowd sizes the two round benchmarks run, each a fixed number of frames, with the growth
/// they are fitted to: `BENCHMARK(F)->Apply(crowdSizes)`.
inline constexpr int kMeasuredFrames = 600;
inline void crowdSizes(benchmark::internal::Benchmark* b) {
  for (int n : {10, 100, 1000, 2000, 5000}) b->Arg(n);
  b->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

/// The mesh point under the next drawn place over [-half, half] x [-half, half] that has the mesh
/// within half a metre; nothing when a thousand draws in a row find none (no mesh there).
inline std::optional<dt::Vec3> placeOnMesh(Lcg& rng, dt::Navigation& navigation, float half) {
  constexpr int kMostDraws = 1000;
  constexpr float kReach = 0.5f;
  for (int i = 0; i < kMostDraws; ++i) {
    const float x = rng.range(-half, half);
    const float z = rng.range(-half, half);
    if (auto at = navigation.samplePosition({x, 0, z}, kReach)) return at;
  }
  return std::nullopt;
}

}  // namespace bench
