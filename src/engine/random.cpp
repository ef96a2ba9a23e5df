#include "platform/random.h"

namespace dt {

namespace {

std::uint64_t splitmix64(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

constexpr std::uint64_t kPcgMultiplier = 6364136223846793005ull;

}  // namespace

void Random::seed(std::uint64_t seed) {
  // Nearby seeds (0, 1, 2, ...) must still give unrelated streams, hence the splitmix step.
  std::uint64_t s = seed;
  std::uint64_t initState = splitmix64(s);
  std::uint64_t stream = splitmix64(s);
  state_ = 0;
  increment_ = (stream << 1) | 1u;
  next();
  state_ += initState;
  next();
}

std::uint32_t Random::next() {
  std::uint64_t old = state_;
  state_ = old * kPcgMultiplier + increment_;
  auto xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
  auto rot = static_cast<std::uint32_t>(old >> 59);
  return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

std::uint32_t Random::below(std::uint32_t bound) {
  if (bound == 0) return 0;
  // Reject the first (2^32 mod bound) values so that every residue is equally likely.
  std::uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    std::uint32_t r = next();
    if (r >= threshold) return r % bound;
  }
}

int Random::range(int low, int high) {
  if (low >= high) return low;
  // The span of two ints always fits in 32 unsigned bits.
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low);
  return static_cast<int>(static_cast<std::int64_t>(low) + below(span));
}

float Random::fromStep(float low, float high, std::uint32_t step) {
  if (step >= kFloatSteps) return high;
  // Exact: a 24-bit integer divided by a power of two.
  float t = static_cast<float>(step) / static_cast<float>(kFloatSteps);
  float v = low + (high - low) * t;
  // Rounding of the sum may step a hair outside the ends; keep the promise of [low, high].
  float lo = low < high ? low : high;
  float hi = low < high ? high : low;
  return v < lo ? lo : (v > hi ? hi : v);
}

float Random::range(float low, float high) { return fromStep(low, high, below(kFloatSteps + 1)); }

bool Random::chance(float p) {
  std::uint32_t step = below(kFloatSteps);
  if (p <= 0.0f) return false;
  if (p >= 1.0f) return true;
  return static_cast<float>(step) < p * static_cast<float>(kFloatSteps);
}

Vec3 Random::insideUnitSphere() {
  // Rejection from the enclosing cube keeps the density even; about half of draws are kept.
  for (;;) {
    Vec3 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (lengthSquared(v) <= 1.0f) return v;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (lengthSquared(v) <= 1.0f) return v;
  }
}

}  // namespace dt
