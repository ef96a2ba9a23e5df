#pragma once
// The secondary network, simulated: banner views, interstitials and one rewarded video. A load
// finds an ad when the settings say the network has fill at that moment; what has loaded stays
// loaded. Loads work before initialisation too, as the network initialises itself on first use.
#include <memory>
#include <string>

#include "adnet/ad_core.h"
#include "platform/ad_networks.h"

namespace dt {

class SimulatedBanner final : public BannerView {
 public:
  SimulatedBanner(std::weak_ptr<AdCore> core, AdSize size, AdPosition position)
      : core_(std::move(core)), size_(size), position_(position) {}

  AdSize size() const override { return size_; }
  AdPosition position() const override { return position_; }
  bool isLoaded() const override { return loaded_; }
  bool isVisible() const override { return visible_ && !destroyed_; }
  bool isDestroyed() const override { return destroyed_; }
  /// Loaded, visible and not destroyed.
  bool isOnScreen() const { return loaded_ && isVisible(); }
  int loads() const { return loads_; }

  void loadAd(const AdRequest& request) override;
  void show() override;
  void hide() override;
  void setPosition(AdPosition position) override;
  void destroy() override;

 private:
  std::weak_ptr<AdCore> core_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool visible_ = true;  // a banner view appears as soon as it has loaded
  bool destroyed_ = false;
  int loads_ = 0;
};

class SimulatedInterstitial final : public Interstitial,
                                    public std::enable_shared_from_this<SimulatedInterstitial> {
 public:
  explicit SimulatedInterstitial(std::weak_ptr<AdCore> core) : core_(std::move(core)) {}

  bool isLoaded() const override { return loaded_; }
  bool wasShown() const override { return shown_; }
  void loadAd(const AdRequest& request) override;
  void show() override;

 private:
  std::weak_ptr<AdCore> core_;
  bool loaded_ = false;
  bool shown_ = false;
};

class SimulatedRewardedVideo final : public RewardedVideo {
 public:
  explicit SimulatedRewardedVideo(std::weak_ptr<AdCore> core) : core_(std::move(core)) {}

  void loadAd(const AdRequest& request, std::string_view unitId) override;
  bool isLoaded() const override { return loaded_; }
  bool show() override;
  int loads() const { return loads_; }

 private:
  std::weak_ptr<AdCore> core_;
  bool loaded_ = false;
  int loads_ = 0;
};

class SimulatedDisplayNetwork final : public DisplayAdNetwork {
 public:
  explicit SimulatedDisplayNetwork(std::weak_ptr<AdCore> core)
      : core_(core), rewarded_(std::move(core)) {}

  void initialize(std::string_view appId) override;
  bool isInitialized() const override { return initialized_; }
  /// What the network was last initialised with, for tests; never logged or shown.
  const std::string& appId() const { return appId_; }
  int initializations() const { return initializations_; }

  std::shared_ptr<BannerView> createBanner(std::string_view unitId, AdSize size,
                                           AdPosition position) override;
  std::shared_ptr<Interstitial> createInterstitial(std::string_view unitId) override;
  RewardedVideo& rewardedVideo() override { return rewarded_; }
  SimulatedRewardedVideo& simulatedRewardedVideo() { return rewarded_; }

 private:
  std::weak_ptr<AdCore> core_;
  SimulatedRewardedVideo rewarded_;
  bool initialized_ = false;
  std::string appId_;
  int initializations_ = 0;
};

}  // namespace dt
