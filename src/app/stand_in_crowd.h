#pragma once
// Zombies standing in for a crowd, spread over the ground in front of the main camera in three
// kinds: a load for measuring the window with more bodies in view than the round brings. Either
// the round's own zombie models, each walking on the spot, or the coloured boxes that stood in
// before the zombies had models, for comparing the two.
namespace dt {
class World;
}

namespace dt::app {

enum class StandInLook { Model, Box };

/// Adds `count` stand-ins to the scene, all in the main camera's view.
void spawnStandInCrowd(World& world, int count, StandInLook look = StandInLook::Model);

}  // namespace dt::app
