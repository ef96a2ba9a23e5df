#pragma once
// The key light of a scene: sunlight shining along its entity's forward (+z) from infinitely far
// away. The renderer takes the first active one; a scene without one gets a low dusk sun.
#include "platform/component.h"
#include "platform/math.h"

namespace dt {

class Light : public Component {
 public:
  Color color{1.0f, 0.78f, 0.56f, 1};
  /// Multiplies the colour. [Limit: >= 0]
  float intensity = 1;
  /// Light that every face gets whichever way it faces, on top of the key light.
  Color ambient{0.2f, 0.22f, 0.32f, 1};
};

}  // namespace dt
