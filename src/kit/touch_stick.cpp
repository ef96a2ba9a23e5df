/*
 * Does the arithmetic of the on-screen stick in screen pixels and looks through the world's
 * entities for a button under a point, keeping no state between calls.
 */
#include "kit/touch_stick.h"

#include <algorithm>

#include "platform/entity.h"
#include "platform/world.h"

namespace dt {

Vec2 stickPush(Vec2 offset, float radius, float deadZone) {
  if (!(radius > 0)) return {};
  const float reach = length(offset) / radius;
  // Capped below 1 to keep the divisor 1 - zone above zero.
  const float zone = std::clamp(deadZone, 0.0f, 0.99f);
  // Also catches a reach of 0, by which the direction below would divide. With radius 100 and a
  // dead zone of 0.2, an offset of 60 pixels gives (0.6 - 0.2) / 0.8 = 0.5.
  if (reach <= zone) return {};
  // Rescaled past the dead zone, so the push starts from 0 instead of jumping to the zone's edge.
  const float amount = (std::min(reach, 1.0f) - zone) / (1 - zone);
  const Vec2 direction = offset / (reach * radius);
  return Vec2{direction.x, -direction.y} * amount;
}

std::optional<StickCircle> stickCircle(const Entity& stick, Vec2 screenSize) {
  std::optional<ScreenRect> rect = uiScreenRect(stick, screenSize);
  if (!rect) return std::nullopt;
  return StickCircle{rect->min + rect->size * 0.5f, std::min(rect->size.x, rect->size.y) * 0.5f};
}

bool buttonAt(const World& world, Vec2 point, Vec2 screenSize) {
  for (const Entity* e : world.entities()) {
    if (!e->activeInHierarchy()) continue;
    const UIButton* button = e->get<UIButton>();
    if (!button || !button->acceptsInput()) continue;
    std::optional<ScreenRect> rect = uiScreenRect(*e, screenSize);
    if (rect && rect->contains(point)) return true;
  }
  return false;
}

}  // namespace dt
