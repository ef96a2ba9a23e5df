/*
 * Chooses a source for each rewarded video and turns its outcome into a payment. The first frame
 * initialises both networks and loads the secondary rewarded video, so that it can step in when
 * the primary is not ready. A request stores its reward number in watchbuttonvalue; the primary
 * pays later, when its result arrives, and the secondary pays within the request itself. Both
 * paths end in pay, which either credits coins in the stored settings or calls the health watch.
 */
#include "ads/rewardads.h"

#include <string>

#include "platform/ad_field_codecs.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "round/healthchecker.h"
#include "shared/video_credit.h"

namespace {

constexpr int kCoinReward = 1;
constexpr int kReviveReward = 2;

}  // namespace

void rewardads::onFirstFrame() {
  dt::AdNetworks* ads = dt::adNetworks(world());
  if (!ads) return;
  if (ads->video().isSupported()) ads->video().initialize(gameid, false);
  ads->display().initialize(fallbackappid);
  // The network owns this object; the pointer stays null when the world has no networks, and later
  // uses test for that.
  rewardbasedad = &ads->display().rewardedVideo();
  requestrewardbasedvideo();
}

// Dropping the only strong reference makes the weak copy held by a pending video callback fail to
// lock, so a late result never reaches a dead component.
void rewardads::onDestroyed() { self_.reset(); }

void rewardads::requestrewardbasedvideo() {
  dt::AdNetworks* ads = dt::adNetworks(world());
  if (!ads || !rewardbasedad) return;
  rewardbasedad->loadAd(ads->display().defaultRequest(), fallbackrewardedvideoid);
}

void rewardads::showrewardedad(int n) {
  dt::AdNetworks* ads = dt::adNetworks(world());
  if (!ads) return;
  dt::VideoAdNetwork& primary = ads->video();
  if (primary.isReady(placementId)) {
    // The number is stored before show because the result arrives later and carries no reward.
    // With n = 2, a Finished result reads 2 here and leads to the revive.
    watchbuttonvalue = n;
    std::shared_ptr<dt::AdContent> content = primary.content(placementId);
    if (!content) return;  // nothing showable: nothing shown, nothing paid
    std::weak_ptr<rewardads*> self = self_;
    primary.show(*content, [self](dt::ShowResult result) {
      if (auto alive = self.lock()) (*alive)->HandleShowResult(result);
    });
    return;
  }
  // Showing uses up the simulated secondary video, so this stays false until
  // requestrewardbasedvideo has loaded another.
  if (rewardbasedad && rewardbasedad->isLoaded()) {
    watchbuttonvalue = n;
    // This network's reward is paid as its video starts, and closing the video early keeps it;
    // but a video that never got onto the screen earns nothing.
    if (rewardbasedad->show()) pay(n);
  }
}

void rewardads::HandleShowResult(dt::ShowResult result) {
  switch (result) {
    case dt::ShowResult::Skipped:
      dt::log::warning("Video was skipped - Do NOT reward the player");
      break;
    case dt::ShowResult::Finished:
      pay(watchbuttonvalue);
      dt::log::info("Video completed - Offer a reward to the player");
      break;
    case dt::ShowResult::Failed:
      break;
  }
}

void rewardads::HandleShowResult(int result) {
  // The range is checked before the cast, so a number such as 3 is logged and dropped instead of
  // becoming an enum value that the switch has no case for.
  if (result < 0 || result > 2) {
    dt::log::warning("HandleShowResult: " + std::to_string(result) + " is not a video result");
    return;
  }
  HandleShowResult(static_cast<dt::ShowResult>(result));
}

// A number other than 1 or 2 pays nothing and logs nothing.
void rewardads::pay(int reward) {
  if (reward == kReviveReward) {
    if (h) {
      h->OnWatchclick();
    } else {
      dt::log::warning(entity().name() + ": a revive was paid, but no health watch is set");
    }
  } else if (reward == kCoinReward) {
    givereward();
  }
}

void rewardads::givereward() {
  // The balance grows from the stored value, whatever copy a screen keeps; a scene without a
  // text for it still gets paid.
  const int balance = dt::progress::creditVideoCoins(world().settings());
  if (goldtext) goldtext->setText(std::to_string(balance));
}

void rewardads::showvideoad() {
  dt::AdNetworks* ads = dt::adNetworks(world());
  if (!ads) return;
  // content does not look at whether another ad is up; that is left to the core when show starts
  // the video. No listener is passed, so the ending has no effect here.
  if (std::shared_ptr<dt::AdContent> content = ads->video().content(videoid)) {
    ads->video().show(*content);
  }
}

namespace {

// HandleShowResult is overloaded, so the cast selects the int version for registration.
const dt::Registration<rewardads> registration("rewardads", [](dt::TypeBuilder<rewardads>& t) {
  t.field("goldtext", &rewardads::goldtext)
      .field("h", &rewardads::h)
      .field("watchbuttonvalue", &rewardads::watchbuttonvalue)
      .field("gameid", &rewardads::gameid)
      .field("placementId", &rewardads::placementId)
      .field("videoid", &rewardads::videoid)
      .field("fallbackappid", &rewardads::fallbackappid)
      .field("fallbackrewardedvideoid", &rewardads::fallbackrewardedvideoid)
      .field("rewardbasedad", &rewardads::rewardbasedad)
      .operation("showrewardedad", &rewardads::showrewardedad)
      .operation("showvideoad", &rewardads::showvideoad)
      .operation("HandleShowResult",
                 static_cast<void (rewardads::*)(int)>(&rewardads::HandleShowResult))
      .operation("givereward", &rewardads::givereward)
      .operation("requestrewardbasedvideo", &rewardads::requestrewardbasedvideo);
});

}  // namespace
