#pragma once
// What a player, a test or the scenario driver sets about the ad networks, and what the networks
// have on the screen. The game itself never reads these: it only sees the roles of
// ad_networks.h, so whatever is set here reaches it the way a real network's fill and a real
// viewer's choices would.
#include "platform/ad_networks.h"

namespace dt {

struct AdSettings {
  /// The primary network's support test on this device.
  bool videoSupported = true;
  /// The primary network has a video ready for every placement once it is initialised.
  bool videoFilled = true;
  /// The secondary network's loads find an ad: banners, interstitials and its rewarded video.
  bool displayFilled = true;
  /// How the videos that start from now on end, unless the viewer presses skip first:
  /// Finished plays to the end, Skipped is skipped halfway through, Failed never starts.
  ShowResult videoResult = ShowResult::Finished;
  /// Length of one video, in unscaled seconds: videos play while the world stands at time scale
  /// 0. [Limit: > 0]
  float videoSeconds = 3;
};

/// The full-screen ad on the screen, if any; at most one at a time.
enum class FullScreenAd { None, Interstitial, PrimaryVideo, SecondaryVideo };

/// What the networks have put on the screen since they started.
struct AdTally {
  int bannersMade = 0;
  int interstitialsShown = 0;
  int primaryVideosShown = 0;
  int secondaryVideosShown = 0;
};

class AdScreen {
 public:
  virtual ~AdScreen() = default;
  /// The banner on the screen (loaded, not hidden, not destroyed), or nullptr.
  virtual const BannerView* shownBanner() const = 0;
  virtual FullScreenAd fullScreen() const = 0;
  /// Unscaled seconds the video on the screen still has to play; 0 when none plays.
  virtual float videoSecondsLeft() const = 0;
  virtual const AdTally& tally() const = 0;
  /// The viewer presses the video's skip button; false when no video plays.
  virtual bool skipVideo() = 0;
  /// The viewer presses the interstitial's close button; false when none is up.
  virtual bool closeInterstitial() = 0;
};

}  // namespace dt
