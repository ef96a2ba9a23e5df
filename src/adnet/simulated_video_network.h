#pragma once
// The primary video network, simulated. Once initialised it has a video ready for any placement
// while the settings give it fill and no other full-screen ad is up. How a video ends reaches the
// listener through the main-thread queue, which the networks' host drains in its frame step.
#include <memory>
#include <string>

#include "adnet/ad_core.h"
#include "platform/ad_networks.h"

namespace dt {

class SimulatedVideoNetwork final : public VideoAdNetwork {
 public:
  explicit SimulatedVideoNetwork(std::weak_ptr<AdCore> core) : core_(std::move(core)) {}

  bool isSupported() const override;
  /// Does nothing on a device where the network is not supported.
  void initialize(std::string_view gameId, bool testMode) override;
  bool isInitialized() const override { return initialized_; }
  /// What the network was initialised with, for tests; never logged or shown.
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }

  bool isReady(std::string_view placementId) const override;
  std::shared_ptr<AdContent> content(std::string_view placementId) override;
  void show(const AdContent& content, ShowFinished finished) override;

 private:
  bool hasFill(std::string_view placementId) const;

  std::weak_ptr<AdCore> core_;
  bool initialized_ = false;
  std::string gameId_;
  bool testMode_ = false;
};

}  // namespace dt
