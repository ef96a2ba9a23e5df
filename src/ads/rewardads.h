#pragma once
// Video ads and the rewards for watching them. A rewarded video comes from the primary network
// when it has one ready, else from the secondary network's rewarded video, and pays what the
// control that asked for it chose: 100 coins, or the round's revive. Plain videos pay nothing.
#include <memory>
#include <string>

#include "platform/ad_networks.h"
#include "platform/component.h"
#include "platform/handle.h"

class healthchecker;

namespace dt {
class UIText;
}

class rewardads : public dt::Component {
 public:
  /// Shows the new balance after a coin reward.
  dt::Handle<dt::UIText> goldtext;
  /// The round's health watch: the target of the revive reward.
  dt::Handle<healthchecker> h;
  /// The reward of the latest request: 1 coins, 2 revive, anything else nothing.
  int watchbuttonvalue = 0;
  /// The game's id on the primary network.
  std::string gameid;
  /// Primary-network placement of the rewarded video.
  std::string placementId;
  /// Primary-network placement of the plain video.
  std::string videoid;
  /// The game's application id on the secondary network.
  std::string fallbackappid;
  /// Ad unit id of the secondary network's rewarded video.
  std::string fallbackrewardedvideoid;
  /// The secondary network's one rewarded-video instance.
  dt::RewardedVideo* rewardbasedad = nullptr;

  /// Shows a rewarded video and pays reward `n` for it.
  void showrewardedad(int n);
  /// Shows the primary network's plain video; no reward.
  void showvideoad();
  /// How a rewarded video of the primary network ended.
  void HandleShowResult(dt::ShowResult result);
  /// The same by number, for controls and scripts: 0 Failed, 1 Skipped, 2 Finished.
  void HandleShowResult(int result);
  /// The coin reward.
  void givereward();
  /// Loads the secondary network's rewarded video.
  void requestrewardbasedvideo();

  void onFirstFrame() override;
  void onDestroyed() override;

 private:
  void pay(int reward);

  // What a video's end reaches: nothing once this component is gone, since a video can outlast
  // the scene that asked for it.
  std::shared_ptr<rewardads*> self_ = std::make_shared<rewardads*>(this);
};
