#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/random.h"

namespace dt {
namespace {

TEST(Random, SameSeedSameSequenceDifferentSeedDifferent) {
  Random a(42);
  Random b(42);
  Random c(43);
  int differing = 0;
  for (int i = 0; i < 100; ++i) {
    std::uint32_t x = a.next();
    ASSERT_EQ(x, b.next());
    if (x != c.next()) ++differing;
  }
  EXPECT_GT(differing, 90);
}

TEST(Random, ReseedingRestartsTheSequence) {
  Random r(7);
  std::vector<float> first;
  for (int i = 0; i < 20; ++i) first.push_back(r.range(-3.0f, 3.0f));
  r.seed(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(r.range(-3.0f, 3.0f), first[i]) << i;
  // A default-constructed source is seeded too, so it replays.
  Random d1;
  Random d2;
  EXPECT_EQ(d1.range(0, 1000000), d2.range(0, 1000000));
}

TEST(Random, IntRangeExcludesHighAndReachesLow) {
  struct Case {
    int low, high;
  };
  const std::vector<Case> cases = {
      {0, 2}, {-3, 3}, {1, 6}, {10, 11}, {-2147483647 - 1, 2147483647}};
  Random r(99);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    bool sawLow = false;
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
      int v = r.range(c.low, c.high);
      ASSERT_GE(v, c.low);
      ASSERT_LT(v, c.high);
      sawLow = sawLow || v == c.low;
      sawTop = sawTop || v == c.high - 1;
    }
    if (static_cast<long long>(c.high) - c.low <= 10) {
      EXPECT_TRUE(sawLow);
      EXPECT_TRUE(sawTop);
    }
  }
}

TEST(Random, IntRangeHasNoModuloBias) {
  // A span of 3 * 2^30: plain modulo would put half the draws, not a third, in the first third.
  Random r(11);
  const int low = -2147483647 - 1;
  const int firstThirdEnd = low + (1 << 30);
  int inFirstThird = 0;
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) {
    if (r.range(low, 1 << 30) < firstThirdEnd) ++inFirstThird;
  }
  EXPECT_NEAR(inFirstThird, draws / 3, 500);
}

TEST(Random, EmptyIntRangeGivesLowAndDrawsNothing) {
  Random r(5);
  Random twin(5);
  EXPECT_EQ(r.range(4, 4), 4);
  EXPECT_EQ(r.range(9, 2), 9);
  EXPECT_EQ(r.next(), twin.next());
}

TEST(Random, FloatMappingReachesBothEnds) {
  struct Case {
    float low, high;
  };
  // In the last pair low + (high - low) rounds to just below high.
  const std::vector<Case> cases = {
      {0, 1}, {-25, 85}, {0.1f, 0.7f}, {3, 3}, {5, -5}, {-139.714279f, 19.333334f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    EXPECT_EQ(Random::fromStep(c.low, c.high, 0), c.low);
    EXPECT_EQ(Random::fromStep(c.low, c.high, Random::kFloatSteps), c.high);
    float mid = Random::fromStep(c.low, c.high, Random::kFloatSteps / 2);
    EXPECT_FLOAT_EQ(mid, c.low + (c.high - c.low) * 0.5f);
  }
  // Neighbouring steps are distinct at the unit interval's resolution.
  EXPECT_LT(Random::fromStep(0, 1, Random::kFloatSteps - 1), 1.0f);
  EXPECT_GT(Random::fromStep(0, 1, 1), 0.0f);
}

TEST(Random, FloatDrawIsTheMappingOfAnInclusiveStep) {
  // range(float) must draw from kFloatSteps + 1 steps, or its upper end could never come up.
  Random drawn(31);
  Random steps(31);
  for (int i = 0; i < 200; ++i) {
    std::uint32_t step = steps.below(Random::kFloatSteps + 1);
    ASSERT_EQ(drawn.range(-2.0f, 7.0f), Random::fromStep(-2.0f, 7.0f, step)) << i;
  }
}

TEST(Random, FloatDrawsStayInBounds) {
  struct Case {
    float low, high;
  };
  const std::vector<Case> cases = {{0, 1}, {-25, 85}, {0.1f, 0.7f}, {2, 2}, {1, -1}};
  Random r(123);
  for (const Case& c : cases) {
    float lo = c.low < c.high ? c.low : c.high;
    float hi = c.low < c.high ? c.high : c.low;
    float seenMin = hi;
    float seenMax = lo;
    for (int i = 0; i < 5000; ++i) {
      float v = r.range(c.low, c.high);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      seenMin = v < seenMin ? v : seenMin;
      seenMax = v > seenMax ? v : seenMax;
    }
    // Draws spread over the whole interval, not a corner of it.
    EXPECT_LE(seenMin, lo + (hi - lo) * 0.01f);
    EXPECT_GE(seenMax, hi - (hi - lo) * 0.01f);
  }
  for (int i = 0; i < 1000; ++i) {
    float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

TEST(Random, DieRollIsRoughlyUniform) {
  Random r(2024);
  std::array<int, 7> counts{};
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) ++counts[r.range(1, 6)];
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[6], 0);
  // Each face expects 12000 with a standard deviation near 98; allow about six of those.
  for (int face = 1; face <= 5; ++face) {
    EXPECT_NEAR(counts[face], draws / 5, 600) << face;
  }
}

TEST(Random, ChanceHonoursItsProbability) {
  Random r(8);
  int hits = 0;
  for (int i = 0; i < 20000; ++i) {
    if (r.chance(0.25f)) ++hits;
    ASSERT_FALSE(r.chance(0.0f));
    ASSERT_TRUE(r.chance(1.0f));
  }
  EXPECT_NEAR(hits, 5000, 400);
  // Every call uses one draw whatever p is, so outcomes elsewhere do not shift with p.
  Random a(3);
  Random b(3);
  a.chance(0.0f);
  b.chance(0.5f);
  EXPECT_EQ(a.next(), b.next());
}

TEST(Random, InsideUnitShapesStayInsideAndFillThem) {
  Random r(77);
  float maxLen = 0.0f;
  Vec3 sum{};
  for (int i = 0; i < 5000; ++i) {
    Vec3 v = r.insideUnitSphere();
    ASSERT_LE(lengthSquared(v), 1.0f);
    maxLen = length(v) > maxLen ? length(v) : maxLen;
    sum += v;
  }
  EXPECT_GT(maxLen, 0.95f);
  EXPECT_LT(length(sum / 5000.0f), 0.05f);
  int outerHalf = 0;
  for (int i = 0; i < 5000; ++i) {
    Vec2 v = r.insideUnitCircle();
    ASSERT_LE(lengthSquared(v), 1.0f);
    // Uniform over the disc: three quarters of points lie beyond radius 0.5.
    if (length(v) > 0.5f) ++outerHalf;
  }
  EXPECT_NEAR(outerHalf, 3750, 200);
}

}  // namespace
}  // namespace dt
