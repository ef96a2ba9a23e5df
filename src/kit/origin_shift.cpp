#include "platform/kit/origin_shift.h"

#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

void OriginShift::onFrame() {
  Vec3 at = transform().position();
  if (lengthSquared(Vec3{at.x, 0, at.z}) > threshold * threshold) recenter();
}

void OriginShift::recenter() {
  Vec3 at = transform().position();
  // Height stays: levels are built around their ground, and only the spread across it grows.
  Vec3 back{-at.x, 0, -at.z};
  for (Entity* root : world().roots()) root->transform().translate(back);
  lastRecenterTime = world().time().gameTime;
}

static const Registration<OriginShift> registration("OriginShift", [](TypeBuilder<OriginShift>& t) {
  t.field("threshold", &OriginShift::threshold)
      .field("lastRecenterTime", &OriginShift::lastRecenterTime)
      .operation("recenter", &OriginShift::recenter);
});

}  // namespace dt
