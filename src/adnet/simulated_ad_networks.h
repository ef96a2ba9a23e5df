#pragma once
// Both simulated networks of one world, with their shared settings and what they show.
#include <memory>

#include "adnet/ad_core.h"
#include "adnet/simulated_display_network.h"
#include "adnet/simulated_video_network.h"
#include "platform/ad_settings.h"

namespace dt {

class SimulatedAdNetworks final : public AdNetworks, public AdScreen {
 public:
  SimulatedAdNetworks();

  VideoAdNetwork& video() override { return video_; }
  DisplayAdNetwork& display() override { return display_; }
  AdSettings& settings() override { return core_->settings; }
  AdScreen& screen() override { return *this; }
  SimulatedVideoNetwork& simulatedVideo() { return video_; }
  SimulatedDisplayNetwork& simulatedDisplay() { return display_; }

  const BannerView* shownBanner() const override { return core_->shownBanner(); }
  FullScreenAd fullScreen() const override { return core_->fullScreen(); }
  float videoSecondsLeft() const override { return core_->videoSecondsLeft(); }
  const AdTally& tally() const override { return core_->tally; }
  bool skipVideo() override { return core_->skipVideo(); }
  bool closeInterstitial() override { return core_->closeInterstitial(); }

  /// The frame step, on the main thread: plays the video on by the frame's unscaled length,
  /// then delivers, oldest first, what the networks have reported since the last step.
  void step(float unscaledSeconds);
  /// Posts work to be run in the next step, from any thread.
  MainThreadQueue& mainThread() { return core_->queue; }

 private:
  std::shared_ptr<AdCore> core_;
  SimulatedVideoNetwork video_;
  SimulatedDisplayNetwork display_;
};

}  // namespace dt
