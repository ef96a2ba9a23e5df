#pragma once
// Coloured boxes standing in for zombies, in three kinds of colour and size, spread over the
// ground in front of the main camera: a load for measuring the window before the round has any.
namespace dt {
class World;
}

namespace dt::app {

/// Adds `count` stand-ins to the scene, all in the main camera's view.
void spawnStandInCrowd(World& world, int count);

}  // namespace dt::app
