/*
 * Switches a whole set of entities on or off together, and registers both switches by name so that
 * scene data can fill the set and run them.
 */
#include "frontend/dialog_switch.h"

#include "platform/entity.h"
#include "platform/registry.h"

void DialogSwitch::open() {
  for (dt::Entity* e : dt::liveTargets(targets)) {
    // An empty entry is skipped, so the rest still switch.
    if (e) e->setActive(true);
  }
}

void DialogSwitch::close() {
  for (dt::Entity* e : dt::liveTargets(targets)) {
    if (e) e->setActive(false);
  }
}

namespace {

const dt::Registration<DialogSwitch> registration("DialogSwitch",
                                                  [](dt::TypeBuilder<DialogSwitch>& t) {
                                                    t.field("targets", &DialogSwitch::targets)
                                                        .operation("open", &DialogSwitch::open)
                                                        .operation("close", &DialogSwitch::close);
                                                    // The first entry must be filled; later ones are
                                                    // optional.
                                                    t.requiredEntries("targets", 0, 0);
                                                  });

}  // namespace
