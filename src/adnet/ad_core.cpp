#include "adnet/ad_core.h"

#include <algorithm>

#include "adnet/simulated_display_network.h"

namespace dt {

namespace {

bool isVideo(FullScreenAd kind) {
  return kind == FullScreenAd::PrimaryVideo || kind == FullScreenAd::SecondaryVideo;
}

}  // namespace

float AdCore::videoSecondsLeft() const {
  if (!isVideo(show_.kind)) return 0;
  return std::max(0.0f, show_.length - show_.played);
}

AdCore::Start AdCore::startVideo(FullScreenAd kind, std::function<void(ShowResult)> ended) {
  if (busy()) {
    // One full-screen ad at a time, as on a phone: the second one does not play.
    if (ended) ended(ShowResult::Failed);
    return Start::Busy;
  }
  if (settings.videoResult == ShowResult::Failed) {
    if (ended) ended(ShowResult::Failed);
    return Start::Failed;
  }
  show_ = Show{};
  show_.kind = kind;
  // A length that is not above 0 plays for one frame rather than for ever.
  show_.length = settings.videoSeconds > 0 ? settings.videoSeconds : 0;
  show_.planned = settings.videoResult;
  show_.ended = std::move(ended);
  if (kind == FullScreenAd::PrimaryVideo) ++tally.primaryVideosShown;
  if (kind == FullScreenAd::SecondaryVideo) ++tally.secondaryVideosShown;
  return Start::Shown;
}

bool AdCore::startInterstitial(std::shared_ptr<const void> keep) {
  if (busy()) return false;
  show_ = Show{};
  show_.kind = FullScreenAd::Interstitial;
  show_.keep = std::move(keep);
  ++tally.interstitialsShown;
  return true;
}

void AdCore::advance(float unscaledSeconds) {
  if (!isVideo(show_.kind)) return;
  show_.played += std::max(0.0f, unscaledSeconds);
  if (show_.planned == ShowResult::Skipped && show_.played * 2 >= show_.length) {
    endVideo(ShowResult::Skipped);
  } else if (show_.played >= show_.length) {
    endVideo(ShowResult::Finished);
  }
}

bool AdCore::skipVideo() {
  if (!isVideo(show_.kind)) return false;
  endVideo(ShowResult::Skipped);
  return true;
}

bool AdCore::closeInterstitial() {
  if (show_.kind != FullScreenAd::Interstitial) return false;
  show_ = Show{};
  return true;
}

void AdCore::endVideo(ShowResult result) {
  // The slot is free before anyone hears the result, so that a listener may show the next ad.
  std::function<void(ShowResult)> ended = std::move(show_.ended);
  show_ = Show{};
  if (ended) ended(result);
}

void AdCore::addBanner(const std::shared_ptr<SimulatedBanner>& banner) {
  std::erase_if(banners_, [](const std::weak_ptr<SimulatedBanner>& b) { return b.expired(); });
  banners_.push_back(banner);
  ++tally.bannersMade;
}

const SimulatedBanner* AdCore::shownBanner() const {
  for (const auto& weak : banners_) {
    if (auto b = weak.lock(); b && b->isOnScreen()) return b.get();
  }
  return nullptr;
}

}  // namespace dt
