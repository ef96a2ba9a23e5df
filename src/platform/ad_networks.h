#pragma once
// The two ad networks the game shows ads through, as roles:
//   - the primary video network serves rewarded and plain videos by named placement and tells
//     how each video ended;
//   - the secondary network serves banner views, interstitials and one rewarded video of its own.
// The game reaches them only through these roles; which networks serve them is the build's
// business (src/adnet/ simulates both on screen).
//
// Threading: every call is made on the main thread, and everything the networks call back is
// delivered on the main thread inside a frame step, never from inside the call that caused it.
// A revive changes the time scale, the player's health and the screen; none of that may happen
// on another thread or halfway through the caller's own code.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dt {

class World;
struct AdSettings;
class AdScreen;

// ---- shared values ---------------------------------------------------------------------------

/// How a video of the primary network ended.
enum class ShowResult { Failed, Skipped, Finished };

/// Where a banner sits on the screen.
enum class AdPosition { Top, BottomLeft, BottomRight };

/// Density-independent points.
struct AdSize {
  int width = 0;
  int height = 0;
  bool operator==(const AdSize&) const = default;
};

/// The network's standard banner.
inline constexpr AdSize kStandardBanner{320, 50};

/// What a load asks for. The game only ever asks for default requests: no keywords, no
/// targeting, no extras.
struct AdRequest {
  std::vector<std::string> keywords;
};

// ---- the secondary network's ad objects ------------------------------------------------------

/// One banner strip. It appears once a load has found an ad, unless it has been hidden.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual AdSize size() const = 0;
  virtual AdPosition position() const = 0;
  /// A load found an ad.
  virtual bool isLoaded() const = 0;
  /// Not hidden, and not destroyed.
  virtual bool isVisible() const = 0;
  virtual bool isDestroyed() const = 0;

  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void setPosition(AdPosition position) = 0;
  /// Ends the banner for good: a destroyed view ignores every later call.
  virtual void destroy() = 0;
};

/// One full-screen ad, shown at most once.
class Interstitial {
 public:
  virtual ~Interstitial() = default;
  virtual bool isLoaded() const = 0;
  virtual bool wasShown() const = 0;
  virtual void loadAd(const AdRequest& request) = 0;
  /// Returns at once; shows nothing when no ad has loaded or another full-screen ad is up.
  virtual void show() = 0;
};

/// The secondary network's rewarded video: one instance per network, loaded again for each show.
class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  virtual void loadAd(const AdRequest& request, std::string_view unitId) = 0;
  virtual bool isLoaded() const = 0;
  /// Starts the loaded video. True when it is on the screen: false when none had loaded, when
  /// it failed to play (which uses the load up) or when another full-screen ad is up.
  virtual bool show() = 0;
};

// ---- the networks ----------------------------------------------------------------------------

/// What a placement of the primary network holds when it has a video to show.
class AdContent {
 public:
  virtual ~AdContent() = default;
  virtual const std::string& placementId() const = 0;
};

/// Told once how a video ended; delivered on the main thread in a later frame step.
using ShowFinished = std::function<void(ShowResult)>;

class VideoAdNetwork {
 public:
  virtual ~VideoAdNetwork() = default;
  /// Whether the network runs on this device at all.
  virtual bool isSupported() const = 0;
  virtual void initialize(std::string_view gameId, bool testMode) = 0;
  virtual bool isInitialized() const = 0;
  /// A video of the placement can be shown now.
  virtual bool isReady(std::string_view placementId) const = 0;
  /// The placement's showable ad content, or nullptr when it has none.
  virtual std::shared_ptr<AdContent> content(std::string_view placementId) = 0;
  /// Shows the content full screen. `finished`, when given, hears how the video ended, exactly
  /// once: Failed when it could not be shown.
  virtual void show(const AdContent& content, ShowFinished finished = {}) = 0;
};

class DisplayAdNetwork {
 public:
  virtual ~DisplayAdNetwork() = default;
  virtual void initialize(std::string_view appId) = 0;
  virtual bool isInitialized() const = 0;
  virtual std::shared_ptr<BannerView> createBanner(std::string_view unitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::shared_ptr<Interstitial> createInterstitial(std::string_view unitId) = 0;
  /// The network's one rewarded-video instance, alive as long as the network.
  virtual RewardedVideo& rewardedVideo() = 0;
  AdRequest defaultRequest() const { return {}; }
};

// ---- reaching them ---------------------------------------------------------------------------

/// A world's two networks with their settings and what they have on screen.
class AdNetworks {
 public:
  virtual ~AdNetworks() = default;
  virtual VideoAdNetwork& video() = 0;
  virtual DisplayAdNetwork& display() = 0;
  /// Fill, results and video length; changes apply to the loads and shows that follow.
  virtual AdSettings& settings() = 0;
  virtual AdScreen& screen() = 0;
};

/// Hands out a world's networks, made on first use. The build that carries networks installs it.
using AdNetworksProvider = AdNetworks* (*)(World&);

inline AdNetworksProvider& adNetworksProvider() {
  static AdNetworksProvider provider = nullptr;
  return provider;
}

/// The world's ad networks, or nullptr in a build that carries none.
inline AdNetworks* adNetworks(World& world) {
  AdNetworksProvider provider = adNetworksProvider();
  return provider ? provider(world) : nullptr;
}

}  // namespace dt
