// Feeling the way: which of sixteen directions around the player to back away along.
#include <cmath>
#include <limits>

#include "driver/autopilot/pilot.h"
#include "platform/physics.h"

namespace dt::autopilot {

namespace {

constexpr int kWays = 16;
/// A wall this close counts as much against a way as walking straight back counts for it.
constexpr float kBlockedPenalty = 2.0f;
/// What sticking to last frame's way is worth against a better one.
constexpr float kKeepBonus = 0.1f;

}  // namespace

Vec3 steer(World& world, Vec3 chest, Vec3 wanted, std::optional<Vec3> previous,
           const PilotSettings& settings) {
  Physics& phys = physics(world);
  const float probe = settings.clearance * 2;
  Vec3 best;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < kWays; ++i) {
    const float angle = static_cast<float>(i) * (2 * kPi / kWays);
    const Vec3 way{std::sin(angle), 0, std::cos(angle)};
    float score = dot(way, wanted);
    std::optional<RayHit> hit = phys.raycast(chest, way, probe);
    const float room = hit ? hit->distance : probe;
    if (room < settings.clearance) score -= kBlockedPenalty * (1 - room / settings.clearance);
    if (previous && dot(way, *previous) > 0.99f) score += kKeepBonus;
    if (score > bestScore) {
      bestScore = score;
      best = way;
    }
  }
  return best;
}

}  // namespace dt::autopilot
