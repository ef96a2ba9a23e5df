// The debug shapes: body and eye, the line to the last known aim point (red when something is in
// the way), the line to the target, the facing, and the agent's width at eye height.
#include "npc/AI.h"
#include "npc/ai_tables.h"
#include "platform/entity.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/world.h"

using namespace npc;

namespace {

constexpr dt::Color kYellow{1, 1, 0, 1};
constexpr dt::Color kRed{1, 0, 0, 1};
constexpr dt::Color kGreen{0, 1, 0, 1};
constexpr dt::Color kBlue{0, 0, 1, 1};

}  // namespace

void AI::drawDebug(dt::DebugShapes& shapes) {
  if (!drawDebugGizmos) return;
  const dt::Transform& self = transform();
  const dt::Vec3 position = self.position();
  const dt::Vec3 up = self.up();
  const dt::Vec3 eye = position + up * eyeHeight;

  shapes.sphere(position, kDebugSphereRadius, kYellow);
  shapes.sphere(position + dt::Vec3{0, eyeHeight, 0}, kDebugSphereRadius, kRed);

  const bool blocked = dt::physics(world())
                           .lineCast(eye, lastVisibleTargetPosition, dt::LayerMask::all())
                           .has_value();
  const dt::Color sight = blocked ? kRed : kGreen;
  shapes.line(eye, lastVisibleTargetPosition, sight);
  shapes.sphere(lastVisibleTargetPosition, kDebugSphereRadius, sight);

  if (target) shapes.line(eye, target->position() + up * targetEyeHeight, kYellow);

  shapes.sphere(position + self.forward() * kDebugFacingDistance + up * eyeHeight,
                kDebugSphereRadius, kGreen);

  if (const auto* navAgent = get<dt::NavAgent>()) {
    const dt::Vec3 left = dt::angleAxis(-90, {0, 1, 0}) * self.forward();
    shapes.sphere(eye + left * navAgent->radius(), kDebugSphereRadius, kBlue);
    shapes.sphere(eye - left * navAgent->radius(), kDebugSphereRadius, kBlue);
  }
}
