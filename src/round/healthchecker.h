#pragma once
// The health watch: mirrors the player's displayed health in a bar and a number, and when it falls
// to a tenth freezes the world and offers a revive for a video, with a countdown that fails the
// round when it runs out.
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/kit/health_readout.h"
#include "platform/kit/hud_takers.h"

class Gameplay;

namespace dt {
class AudioSource;
class HealthReadout;
class PlayerStatus;
class UIImage;
class UISlider;
class UIText;
}  // namespace dt

class healthchecker : public dt::Component, public dt::HealthReadoutTaker {
 public:
  /// Armed: true from creation until the round fails; nothing arms it again.
  bool soundflag = true;
  /// Asked to save the records when the round fails.
  dt::Handle<Gameplay> g;
  dt::AudioClip missionfailedsound;
  dt::Handle<dt::AudioSource> source;
  /// Health number on the heads-up display.
  dt::Handle<dt::UIText> healthtextvalue;
  /// The player, healed on revive.
  dt::Handle<dt::PlayerStatus> playerhealth;
  /// The readout whose displayed value is watched; handed over by the player status at start.
  dt::Handle<dt::HealthReadout> healthtext;
  /// HealthReadoutTaker: the player status's readout clone.
  void takeHealthReadout(dt::HealthReadout& clone) override { healthtext = &clone; }
  /// Health bar, range 0 to 1.
  dt::Handle<dt::UISlider> health;
  /// Revive countdown bar, fill 1 (full) to 0.
  dt::Handle<dt::UIImage> barimg1;
  /// The revive offer panel.
  dt::Handle<dt::Entity> videoimg;
  /// The round-failed dialog.
  dt::Handle<dt::Entity> levelfail;

  /// The revive: unfreezes the world and heals the player by 70.
  void OnWatchclick();

  void onFirstFrame() override;
  void onFrame() override;

 private:
  dt::HealthReadout& readout() const;
  void offerRevive();
  void failRound();
};
