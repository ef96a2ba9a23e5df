/*
 * Gives the probe its operations with a visible effect and registers it under its name, so that
 * the driver can reach its fields and operations by text.
 */
#include <stdexcept>

#include "driver/driver_probe.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace dt::test {

void DriverProbe::fault() { throw std::runtime_error("the probe broke on purpose"); }

void DriverProbe::say() { log::info("probe " + entity().name() + " says hello"); }

// relocatedTo keeps the point asked for, not the one reached: asked for {2, 0, 3}, the entity
// stands at {2, 1, 3}.
void DriverProbe::relocate(Vec3 position) {
  // Lands a metre above the point asked for, so that a test can tell this path from a plain move.
  relocatedTo = position;
  entity().transform().setPosition(position + Vec3{0, 1, 0});
}

// Only what is listed here can be found by name. The damage, relocate and aim calls are not
// listed, as they are reached through the base classes.
static const Registration<DriverProbe> registration("DriverProbe", [](TypeBuilder<DriverProbe>& t) {
  t.field("count", &DriverProbe::count)
      .field("speed", &DriverProbe::speed)
      .field("label", &DriverProbe::label)
      .field("armed", &DriverProbe::armed)
      .field("offset", &DriverProbe::offset)
      .field("target", &DriverProbe::target)
      .field("steps", &DriverProbe::steps)
      .field("framesSeen", &DriverProbe::framesSeen)
      .field("damageTaken", &DriverProbe::damageTaken)
      .field("relocatedTo", &DriverProbe::relocatedTo)
      .field("aimedAt", &DriverProbe::aimedAt)
      .operation("bump", &DriverProbe::bump)
      .operation("add", &DriverProbe::add)
      .operation("fault", &DriverProbe::fault)
      .operation("say", &DriverProbe::say);
});

}  // namespace dt::test
