#pragma once
// The closeness check of the core suites for positions, angles and scales. What they compare has
// been through a rotation or a parent's matrix, so exact equality would fail on rounding alone.
#include <gtest/gtest.h>

#include "platform/math.h"

namespace dt::core_test {

inline void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace dt::core_test
