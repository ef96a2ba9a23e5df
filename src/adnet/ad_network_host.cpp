#include "adnet/ad_network_host.h"

#include <cstdlib>
#include <unordered_map>

#include "adnet/ad_settings_words.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace dt {

namespace {

constexpr const char* kHostEntity = "AdNetworks";
constexpr const char* kHostType = "AdNetworkHost";

// One host per world, for as long as its component lives. Only the main thread touches it.
std::unordered_map<const World*, AdNetworkHost*>& hosts() {
  static std::unordered_map<const World*, AdNetworkHost*> map;
  return map;
}

// By value rather than by world: a component may be freed without ever having had one.
void forget(const AdNetworkHost* host) {
  std::erase_if(hosts(), [host](const auto& entry) { return entry.second == host; });
}

AdNetworks* provide(World& world) { return &AdNetworkHost::of(world).networks(); }

[[maybe_unused]] const bool providerInstalled = [] {
  adNetworksProvider() = &provide;
  return true;
}();

}  // namespace

AdNetworkHost::AdNetworkHost() : networks_(std::make_unique<SimulatedAdNetworks>()) {
  if (const char* words = std::getenv("DEADTIME_ADS"); words && *words) {
    if (std::string why = applyAdSettingWords(words, networks_->settings()); !why.empty()) {
      log::warning("DEADTIME_ADS: " + why);
    }
  }
}

AdNetworkHost::~AdNetworkHost() { forget(this); }

AdNetworkHost* AdNetworkHost::find(const World& world) {
  auto it = hosts().find(&world);
  return it == hosts().end() ? nullptr : it->second;
}

AdNetworkHost& AdNetworkHost::of(World& world) {
  if (AdNetworkHost* host = find(world)) return *host;
  Entity& e = world.createEntity(kHostEntity);
  world.keepOnLoad(e);
  // Added to an active root, the component is created at once and takes its place in the map.
  return *e.add<AdNetworkHost>();
}

void AdNetworkHost::onCreated() {
  hosts().try_emplace(&world(), this);
  surfaces_ = std::make_unique<AdSurfaces>(entity(), kHostType);
  // Every full-screen ad covers the game and holds it, as a phone holds an app it hides: the
  // revive offer's countdown must not run out under the video that revives, and a round started
  // under an interstitial must not be fought by nobody while the player reads the ad.
  world().setCoverTest([this] { return networks_->fullScreen() != FullScreenAd::None; });
}

void AdNetworkHost::onFrame() { networks_->step(world().time().unscaledDeltaTime); }

void AdNetworkHost::onLateFrame() {
  // Last in the frame, so that whatever the game showed or closed in it is drawn at once.
  if (surfaces_) surfaces_->sync(*networks_);
}

void AdNetworkHost::onDestroyed() {
  if (surfaces_) surfaces_->detach();
  world().setCoverTest({});
  forget(this);
}

void AdNetworkHost::skipVideo() { networks_->skipVideo(); }

void AdNetworkHost::closeInterstitial() { networks_->closeInterstitial(); }

static const Registration<AdNetworkHost> registration(kHostType, [](TypeBuilder<AdNetworkHost>& t) {
  t.operation("skipVideo", &AdNetworkHost::skipVideo)
      .operation("closeInterstitial", &AdNetworkHost::closeInterstitial);
});

}  // namespace dt
