/*
 * Creates the one core that both networks share, and steps it each frame.
 */
#include "adnet/simulated_ad_networks.h"

namespace dt {

SimulatedAdNetworks::SimulatedAdNetworks()
    : core_(std::make_shared<AdCore>()), video_(core_), display_(core_) {}

void SimulatedAdNetworks::step(float unscaledSeconds) {
  // Advancing first lets whatever an ending video posts go out in this same step.
  core_->advance(unscaledSeconds);
  core_->queue.drain();
}

}  // namespace dt
