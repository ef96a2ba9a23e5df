// The NPC's debug shapes.
#include "npc/ai_debug_draw.h"

#include "npc/AI.h"
#include "npc/ai_tables.h"
#include "platform/entity.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/world.h"

namespace npc {
namespace {

// Draws an NPC's perception state as spheres and lines, reading the AI and changing nothing in it.
// The eye point is worked out once from the transform and serves as the start of both lines and
// the middle of the width markers. One cast decides the colour shared by the aim line and the
// sphere at its end.
constexpr dt::Color kYellow{1, 1, 0, 1};
constexpr dt::Color kRed{1, 0, 0, 1};
constexpr dt::Color kGreen{0, 1, 0, 1};
constexpr dt::Color kBlue{0, 0, 1, 1};

}  // namespace

void drawNpcDebug(const AI& npc, dt::DebugShapes& shapes) {
  if (!npc.drawDebugGizmos) return;
  const float eyeHeight = npc.eyeHeight;
  const dt::Vec3 aim = npc.lastVisibleTargetPosition;
  const dt::Transform& self = npc.transform();
  const dt::Vec3 position = self.position();
  const dt::Vec3 up = self.up();
  const dt::Vec3 eye = position + up * eyeHeight;

  shapes.sphere(position, kDebugSphereRadius, kYellow);
  shapes.sphere(position + dt::Vec3{0, eyeHeight, 0}, kDebugSphereRadius, kRed);

  // The cast takes in all layers, not the searchMask that CanSeeTarget uses, so red here need not
  // mean that the NPC's own sight test failed.
  const bool blocked =
      dt::physics(npc.world()).lineCast(eye, aim, dt::LayerMask::all()).has_value();
  const dt::Color sight = blocked ? kRed : kGreen;
  shapes.line(eye, aim, sight);
  shapes.sphere(aim, kDebugSphereRadius, sight);

  if (const dt::Transform* target = npc.target.get()) {
    shapes.line(eye, target->position() + up * npc.targetEyeHeight, kYellow);
  }

  shapes.sphere(position + self.forward() * kDebugFacingDistance + up * eyeHeight,
                kDebugSphereRadius, kGreen);

  if (const auto* navAgent = npc.get<dt::NavAgent>()) {
    const dt::Vec3 left = dt::angleAxis(-90, {0, 1, 0}) * self.forward();
    shapes.sphere(eye + left * navAgent->radius(), kDebugSphereRadius, kBlue);
    shapes.sphere(eye - left * navAgent->radius(), kDebugSphereRadius, kBlue);
  }
}

}  // namespace npc
