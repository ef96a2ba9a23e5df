#pragma once
// What the benchmarks share: a small fixed-seed generator, so every run builds the same level and
// crowd, and the round's three zombie kinds, spawned in turn.
#include <cstdint>

namespace bench {

class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  float next01() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }
  float range(float lo, float hi) { return lo + (hi - lo) * next01(); }

 private:
  std::uint32_t state_;
};

inline constexpr const char* kZombieKinds[] = {"Zombies/simplezombie", "Zombies/knifezombie",
                                               "Zombies/mutantzombie"};

}  // namespace bench
