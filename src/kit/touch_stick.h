#pragma once
// The move stick's geometry, apart from the pointers that drive it.
#include <optional>

#include "platform/math.h"
#include "platform/ui.h"

namespace dt {

class Entity;
class World;

/// The stick's push for a thumb `offset` screen pixels from the centre of a circle `radius` pixels
/// across: x right, y forward (up the screen). Inside the dead zone (a share of the radius) the
/// stick rests; beyond it the push grows from 0 to 1 at the rim and stays 1 past it, so a thumb
/// that slides off the circle keeps full speed.
Vec2 stickPush(Vec2 offset, float radius, float deadZone);

struct StickCircle {
  Vec2 centre;   ///< Screen pixels.
  float radius;  ///< Screen pixels.
};

/// The largest circle inside the element's rectangle; nothing when it has no UIRect.
std::optional<StickCircle> stickCircle(const Entity& stick, Vec2 screenSize);

/// Some active, interactable UI button lies under the point, so a pointer that lands there is
/// the button's and no other control's.
bool buttonAt(const World& world, Vec2 point, Vec2 screenSize);

}  // namespace dt
