#pragma once
// Carries a world's simulated ad networks. It sits on an entity of its own, "AdNetworks", made
// the first time anything asks for the world's networks and kept through scene loads, as the
// networks live as long as the game. Every frame it plays the video on in unscaled time, hands
// the primary network's results to the game, and keeps the ads' surfaces in step with them.
#include <memory>

#include "adnet/ad_surfaces.h"
#include "adnet/simulated_ad_networks.h"
#include "platform/component.h"
#include "platform/world.h"

namespace dt {

/// A video covers the game, as it does on a phone: while one plays only the networks and the UI
/// run, so the round under it stands still.
class AdNetworkHost : public Component, public RunsWhileCovered {
 public:
  AdNetworkHost();
  ~AdNetworkHost() override;

  SimulatedAdNetworks& networks() { return *networks_; }

  /// The buttons of the surfaces.
  void skipVideo();
  void closeInterstitial();

  void onCreated() override;
  void onFrame() override;
  void onLateFrame() override;
  void onDestroyed() override;

  /// The world's host, made and kept on first use.
  static AdNetworkHost& of(World& world);
  /// The world's host if it has one.
  static AdNetworkHost* find(const World& world);

 private:
  std::unique_ptr<SimulatedAdNetworks> networks_;
  std::unique_ptr<AdSurfaces> surfaces_;
};

}  // namespace dt
