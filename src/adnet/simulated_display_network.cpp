#include "adnet/simulated_display_network.h"

namespace dt {

// ---- banner ----------------------------------------------------------------------------------

void SimulatedBanner::loadAd(const AdRequest&) {
  auto core = core_.lock();
  if (destroyed_ || !core) return;
  ++loads_;
  // A banner that has an ad keeps it when a later load finds none, as a refresh would.
  loaded_ = loaded_ || core->settings.displayFilled;
}

// A destroyed view is ended for good: nothing brings it back.
void SimulatedBanner::show() {
  if (!destroyed_) visible_ = true;
}

void SimulatedBanner::hide() {
  if (!destroyed_) visible_ = false;
}

void SimulatedBanner::setPosition(AdPosition position) {
  if (!destroyed_) position_ = position;
}

void SimulatedBanner::destroy() { destroyed_ = true; }

// ---- interstitial ----------------------------------------------------------------------------

void SimulatedInterstitial::loadAd(const AdRequest&) {
  auto core = core_.lock();
  if (!core || shown_) return;
  loaded_ = core->settings.displayFilled;
}

void SimulatedInterstitial::show() {
  auto core = core_.lock();
  if (!core || !loaded_ || shown_) return;
  shown_ = core->startInterstitial(shared_from_this());
}

// ---- rewarded video --------------------------------------------------------------------------

void SimulatedRewardedVideo::loadAd(const AdRequest&, std::string_view) {
  auto core = core_.lock();
  if (!core) return;
  ++loads_;
  loaded_ = core->settings.displayFilled;
}

bool SimulatedRewardedVideo::show() {
  auto core = core_.lock();
  if (!core || !loaded_) return false;
  // Nobody listens to how this network's video ends: its reward is paid when it starts.
  const AdCore::Start start = core->startVideo(FullScreenAd::SecondaryVideo, nullptr);
  if (start != AdCore::Start::Busy) loaded_ = false;
  return start == AdCore::Start::Shown;
}

// ---- network ---------------------------------------------------------------------------------

void SimulatedDisplayNetwork::initialize(std::string_view appId) {
  initialized_ = true;
  appId_ = std::string(appId);
  ++initializations_;
}

std::shared_ptr<BannerView> SimulatedDisplayNetwork::createBanner(std::string_view, AdSize size,
                                                                  AdPosition position) {
  auto banner = std::make_shared<SimulatedBanner>(core_, size, position);
  if (auto core = core_.lock()) core->addBanner(banner);
  return banner;
}

std::shared_ptr<Interstitial> SimulatedDisplayNetwork::createInterstitial(std::string_view) {
  return std::make_shared<SimulatedInterstitial>(core_);
}

}  // namespace dt
