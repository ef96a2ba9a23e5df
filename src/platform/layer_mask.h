#pragma once
// A set of the 32 layers, for physics queries and sight tests.
#include <cstdint>
#include <initializer_list>

namespace dt {

struct LayerMask {
  std::uint32_t bits = 0;

  static constexpr LayerMask all() { return {0xffffffffu}; }
  static constexpr LayerMask of(std::initializer_list<int> layers) {
    LayerMask m;
    for (int l : layers) m.bits |= 1u << l;
    return m;
  }
  constexpr bool contains(int layer) const {
    return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0;
  }
  bool operator==(const LayerMask&) const = default;
};

}  // namespace dt
