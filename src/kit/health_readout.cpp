#include "platform/kit/health_readout.h"

#include <cmath>
#include <string>

#include "platform/entity.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace dt {

void HealthReadout::setDisplayed(float hitPoints) {
  // Adding 0 turns the -0 that rounding a small negative gives into 0, so it never shows "-0".
  healthGui = std::round(hitPoints) + 0.0f;
  onFrame();
}

void HealthReadout::onFrame() {
  if (text) text->setText(std::to_string(std::lround(healthGui)));
}

static const Registration<HealthReadout> registration(
    "HealthReadout", [](TypeBuilder<HealthReadout>& t) {
      t.field("healthGui", &HealthReadout::healthGui).field("text", &HealthReadout::text);
    });

}  // namespace dt
