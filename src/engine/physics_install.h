#pragma once
// Every world gets its physics when it is made, so that no system list ever grows while the
// world walks it.
#include <memory>

#include "engine/world_system.h"

namespace dt {

class World;

/// A new physics system for `world`. It must not touch the world's state while being made.
std::unique_ptr<WorldSystem> makePhysicsSystem(World& world);

}  // namespace dt
