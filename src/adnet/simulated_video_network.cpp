/*
 * Answers questions about fill, readiness and content from the settings of an ad core it holds
 * weakly, and has that core play the video. A caller initialises it, takes content for a placement
 * and passes that to show; the result comes back later through the core's queue. Once the core is
 * gone, those answers turn to no or null and show does nothing.
 */
#include "adnet/simulated_video_network.h"

namespace dt {

namespace {

class PlacementContent final : public AdContent {
 public:
  explicit PlacementContent(std::string placementId) : placementId_(std::move(placementId)) {}
  const std::string& placementId() const override { return placementId_; }

 private:
  std::string placementId_;
};

}  // namespace

bool SimulatedVideoNetwork::isSupported() const {
  auto core = core_.lock();
  return core && core->settings.videoSupported;
}

void SimulatedVideoNetwork::initialize(std::string_view gameId, bool testMode) {
  if (!isSupported()) return;
  initialized_ = true;
  gameId_ = std::string(gameId);
  testMode_ = testMode;
}

bool SimulatedVideoNetwork::hasFill(std::string_view placementId) const {
  auto core = core_.lock();
  return core && initialized_ && core->settings.videoFilled && !placementId.empty();
}

bool SimulatedVideoNetwork::isReady(std::string_view placementId) const {
  auto core = core_.lock();
  // hasFill locks the same core and is tested first, so a null core ends the expression before
  // busy() is reached.
  return hasFill(placementId) && !core->busy();
}

std::shared_ptr<AdContent> SimulatedVideoNetwork::content(std::string_view placementId) {
  if (!hasFill(placementId)) return nullptr;
  return std::make_shared<PlacementContent>(std::string(placementId));
}

void SimulatedVideoNetwork::show(const AdContent&, ShowFinished finished) {
  auto core = core_.lock();
  if (!core) return;
  // Whatever happens, the listener hears it from the queue and never from inside this call:
  // the caller may still be halfway through its own work.
  std::weak_ptr<AdCore> weak = core;
  auto report = [weak, finished = std::move(finished)](ShowResult result) {
    if (!finished) return;
    if (auto c = weak.lock()) c->queue.post([finished, result] { finished(result); });
  };
  core->startVideo(FullScreenAd::PrimaryVideo, std::move(report));
}

}  // namespace dt
