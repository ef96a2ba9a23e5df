#pragma once
// The state both simulated networks share: their settings, the one full-screen slot, the banner
// views made so far, what has been shown, and the queue that carries the primary network's
// results to the main thread. The networks' ad objects hold it weakly, so an ad kept by a
// component after its networks are gone does nothing rather than reach freed state.
#include <functional>
#include <memory>
#include <vector>

#include "adnet/main_thread_queue.h"
#include "platform/ad_settings.h"

namespace dt {

class SimulatedBanner;

class AdCore {
 public:
  /// What became of an attempt to put a video on the screen.
  enum class Start { Shown, Failed, Busy };

  AdSettings settings;
  AdTally tally;
  MainThreadQueue queue;

  // ---- the full-screen slot ------------------------------------------------------------------
  FullScreenAd fullScreen() const { return show_.kind; }
  bool busy() const { return show_.kind != FullScreenAd::None; }
  float videoSecondsLeft() const;

  /// Puts a video on the screen for the set length, to end as the settings say. `ended` hears
  /// how it ended: Failed at once when it cannot start, the result later otherwise.
  Start startVideo(FullScreenAd kind, std::function<void(ShowResult)> ended);
  /// Puts an interstitial up until the viewer closes it; `keep` stays alive meanwhile.
  bool startInterstitial(std::shared_ptr<const void> keep);
  /// Plays the video on for `unscaledSeconds`.
  void advance(float unscaledSeconds);
  bool skipVideo();
  bool closeInterstitial();

  // ---- banners -------------------------------------------------------------------------------
  void addBanner(const std::shared_ptr<SimulatedBanner>& banner);
  /// The first banner view made that is on the screen, or nullptr.
  const SimulatedBanner* shownBanner() const;

 private:
  struct Show {
    FullScreenAd kind = FullScreenAd::None;
    float length = 0;
    float played = 0;
    ShowResult planned = ShowResult::Finished;
    std::function<void(ShowResult)> ended;
    std::shared_ptr<const void> keep;
  };

  void endVideo(ShowResult result);

  Show show_;
  std::vector<std::weak_ptr<SimulatedBanner>> banners_;
};

}  // namespace dt
