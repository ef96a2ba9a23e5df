#include "platform/kit/ammo_readout.h"

#include "platform/entity.h"
#include "platform/registry.h"

namespace dt {

// Data only: the weapon inventory writes the counts and the game's readout shows them.
static const Registration<AmmoReadout> registration("AmmoReadout", [](TypeBuilder<AmmoReadout>& t) {
  t.field("ammoGui", &AmmoReadout::ammoGui).field("ammoGui2", &AmmoReadout::ammoGui2);
});

}  // namespace dt
