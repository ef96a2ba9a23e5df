#pragma once
// The engine's one source of chance. It carries its own generator (PCG32, seeded through
// splitmix64) and its own mapping to ranges, because the standard distributions produce different
// numbers on different standard libraries and a seeded run must replay everywhere.
#include <cstdint>

#include "platform/math.h"

namespace dt {

class Random {
 public:
  // Float draws take one of kFloatSteps + 1 evenly spaced points, ends included.
  static constexpr std::uint32_t kFloatSteps = 1u << 24;

  explicit Random(std::uint64_t seed = 0x5eed) { this->seed(seed); }

  void seed(std::uint64_t seed);

  /// Next raw 32 bits of the generator.
  std::uint32_t next();
  /// Uniform in [0, bound) without modulo bias; bound 0 gives 0 without drawing.
  std::uint32_t below(std::uint32_t bound);

  /// Uniform in [low, high). An empty range gives low and draws nothing.
  int range(int low, int high);
  /// Uniform in [low, high], both ends reachable; low > high draws from [high, low].
  float range(float low, float high);
  /// Uniform in [0, 1].
  float value() { return range(0.0f, 1.0f); }
  /// True with probability p: never for p <= 0, always for p >= 1. Always uses one draw.
  bool chance(float p);
  Vec3 insideUnitSphere();
  Vec2 insideUnitCircle();

  /// The mapping behind range(float): step in [0, kFloatSteps] to a value in [low, high].
  static float fromStep(float low, float high, std::uint32_t step);

 private:
  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 1;
};

}  // namespace dt
