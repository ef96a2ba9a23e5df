#pragma once
// What a collision handler is told about the contact with another body.
#include "platform/math.h"

namespace dt {

class Entity;

struct Contact {
  Entity* other = nullptr;   ///< The other body's entity.
  Vec3 point;                ///< World position of the first contact point.
  Vec3 normal;               ///< Contact normal at that point, pointing away from the other body.
  Vec3 relativeVelocity;     ///< Velocity of the other body relative to this one, metres per second.
  float impulse = 0;         ///< Total impulse applied this step, newton seconds. [Limit: >= 0]
};

}  // namespace dt
