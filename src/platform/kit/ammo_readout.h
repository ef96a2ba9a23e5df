#pragma once
// The heads-up ammunition value of the weapon in hand: rounds in the magazine and spare rounds.
#include "platform/component.h"

namespace dt {

class AmmoReadout : public Component {
 public:
  /// Rounds in the magazine of the current weapon. [Limit: >= 0]
  int ammoGui = 0;
  /// Spare rounds of the current weapon. [Limit: >= 0]
  int ammoGui2 = 0;
};

}  // namespace dt
