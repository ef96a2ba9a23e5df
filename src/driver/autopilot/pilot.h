#pragma once
// The autopilot's player: each frame it looks at the round as the last frame left it and works out
// the controls a thumb would give, the stick's push and the look drag of the kit's InputState. It
// turns the view onto the nearest live zombie and backs away from it, steering clear of walls; the
// game's auto-fire does the shooting. Out of ammunition it walks to the nearest ammunition crate,
// or, with none left, up to the zombie for the melee strike that auto-fire then makes, along the
// navigation mesh's walk, round what stands in between.
//
// The controls are whole multiples of 1/256, so that a replay written as decimal text sets
// exactly the same floats.
#include <optional>
#include <vector>

#include "platform/math.h"

namespace dt {
class Entity;
class InputState;
class World;
}  // namespace dt

namespace dt::autopilot {

struct PilotSettings {
  /// Share of the remaining aiming error turned per second. [Limit: > 0]
  float turnGain = 12;
  /// Fastest turn, degrees per second. [Limit: > 0]
  float maxTurnRate = 240;
  /// A zombie nearer than this is backed away from, metres.
  float dangerDistance = 20;
  /// Out of ammunition the pilot walks up to this distance from a zombie's centre, metres.
  float meleeDistance = 1.6f;
  /// Room kept between the player and walls or bodies when choosing where to go, metres.
  float clearance = 2.5f;
};

/// One frame's controls, as the touch controls would write them.
struct PilotControls {
  InputState* input = nullptr;  ///< The player's; null when there is no player to steer.
  Vec2 move;                    ///< InputState.moveInput
  Vec2 look;                    ///< InputState.lookInput
};

/// A zombie the pilot may aim at: alive, active, tagged "Flesh".
struct Target {
  Entity* body = nullptr;
  Vec3 centre;  ///< Of its collider, where the line of sight should pass.
};

class Pilot {
 public:
  explicit Pilot(PilotSettings settings = {}) : settings_(settings) {}

  /// The controls for the next frame, which will last `dt` seconds.
  PilotControls decide(World& world, float dt);

 private:
  PilotSettings settings_;
  std::optional<Vec3> heading_;  // last frame's way, kept unless another is clearly better
};

/// The live zombies, in creation order.
std::vector<Target> liveTargets(const World& world);

/// The turn, degrees (x yaw right, y pitch down), that brings a view at `yaw`/`pitch` from `eye`
/// towards `point`, for one frame of `dt` seconds.
Vec2 turnTowards(float yaw, float pitch, Vec3 eye, Vec3 point, float dt,
                 const PilotSettings& settings);

/// The way to go, flat and of unit length: the one of sixteen around the player closest to
/// `wanted` that keeps `clearance` from walls and bodies, casting from `chest`. `previous` is
/// kept unless another way is clearly better, so the player does not dither between two.
Vec3 steer(World& world, Vec3 chest, Vec3 wanted, std::optional<Vec3> previous,
           const PilotSettings& settings);

/// Rounds to a whole multiple of 1/256.
float quantized(float v);

}  // namespace dt::autopilot
