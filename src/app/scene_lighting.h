#pragma once
// The light the 3D view is drawn in: the scene's key light, or the default dusk sun.
#include "platform/math.h"

namespace dt {
class World;
}

namespace dt::app {

struct SceneLighting {
  /// Unit direction the sunlight travels in.
  Vec3 direction;
  Vec3 color;
  Vec3 ambient;
};

/// From the first active, enabled Light in scene order, else the dusk defaults.
SceneLighting sceneLighting(const World& world);

}  // namespace dt::app
