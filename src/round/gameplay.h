#pragma once
// The survival round's controller: the intro, the survival clock that is both score and spawn
// schedule, the groups of three zombies, the heads-up values, the pause flag, the kill award's
// popup and payment, the round's buttons and the records. One lives in the round's scene.
#include <deque>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/entity.h"
#include "platform/handle.h"
#include "platform/kit/hud_takers.h"
#include "platform/kit/kill_counter.h"

namespace dt {
class AudioSource;
class UIImage;
class UIText;
}  // namespace dt

class Gameplay : public dt::Component, public dt::KillCounter, public dt::CrosshairTaker {
 public:
  // ---- intro and fire-button icons -----------------------------------------------------------
  /// Weapon-swap button, shown when the intro ends.
  dt::Handle<dt::Entity> swapbtn;
  dt::Sprite gernadesprite;
  dt::Sprite shootsprite;
  /// Image of the change-weapon button.
  dt::Handle<dt::UIImage> changebtn;
  /// Image of the fire button.
  dt::Handle<dt::UIImage> firebtn;
  /// The grenade weapon; its being active in the hierarchy means the grenade is in hand.
  dt::Handle<dt::Entity> gernade;
  /// Voice clip played once when the intro ends.
  dt::AudioClip letsdoit;
  dt::Handle<dt::AudioSource> source;
  /// Intro camera, hidden when the intro ends.
  dt::Handle<dt::Entity> startcam;
  /// The persistent display-ad entity, found by name when the controller is created; may be empty.
  dt::Handle<dt::Entity> ads;

  // ---- coins and the round summary -----------------------------------------------------------
  /// Coins earned in this round.
  int goldthislevel = 0;
  dt::Handle<dt::UIText> survivaltimetext;
  dt::Handle<dt::UIText> goldcollectedtext;
  dt::Handle<dt::UIText> enimieskilledtext;
  /// This round's copy of the coin balance, read from the store on the first frame.
  int goldvalue = 0;
  dt::Handle<dt::UIText> goldtext;
  /// Floating points popup; its first child carries the text.
  dt::Handle<dt::Entity> pointtext;
  /// Points of the most recent kill.
  int pointstextvalue = 0;

  // ---- clock and spawning --------------------------------------------------------------------
  dt::Handle<dt::Entity> zombiespawnposition;
  dt::Handle<dt::Entity> zombiespawnposition1;
  dt::Handle<dt::Entity> zombiespawnposition2;
  /// Survival clock, scaled seconds since the round began.
  float zombiespawncurrentvalue = 0;
  /// Clock value at which the next group spawns, seconds.
  float zombiespawnnextvalue = 1.0f;
  /// Inactive zombie templates; entry 0 is never drawn, entries 1 to 5 are.
  std::vector<dt::Handle<dt::Entity>> zombies;

  // ---- heads-up display and dialogs ----------------------------------------------------------
  /// Handed over by the player status when the player starts.
  dt::Handle<dt::Entity> crosshair;
  /// CrosshairTaker: the player status's crosshair clone, shown on the round's first frame.
  void takeCrosshair(dt::Entity& clone) override { crosshair = &clone; }
  dt::Handle<dt::Entity> loading;
  dt::Handle<dt::Entity> pausedialog;
  dt::Handle<dt::UIText> killedsoldiers;
  dt::Handle<dt::UIText> timer;
  bool pausebool = false;
  /// Ammunition readout panel, shown when the controller is created.
  dt::Handle<dt::Entity> ammodisplay;
  /// Zombies killed this round; raised only by the corpse award.
  int killvalue = 0;

  /// KillCounter, told by a corpse on its first frame: counts the kill, takes the points of the
  /// body's kind and shows them (paid a second later).
  void countKill(const dt::Entity& body) override;

  // ---- operations ----------------------------------------------------------------------------
  void disablecam();
  void animatetext();
  void disablepointvalue();
  void saverecord();
  void OnPauseClick();
  void OnresumeClick();
  void OnNextClick();
  void OnRestartClick();
  void OnHomeClick();

  /// Payments shown but not yet paid, oldest first.
  const std::deque<int>& pendingPayments() const { return pendingPayments_; }
  /// Pays every payment still pending and stores the balance, as leaving the round does; for tools
  /// that end a round without leaving it (the autopilot's summary).
  void settlePendingPayments();

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDestroyed() override;

 private:
  void showFireButtonIcons();
  void advanceClock();
  void spawnGroupWhenDue();
  void showKills();
  void leaveRound(const char* scene);

  // Each kill's own points, in the order the popups were shown: the delayed payments run in that
  // same order, so each takes the front entry instead of whatever kill came last.
  std::deque<int> pendingPayments_;
  // Set by the three ways out. The load comes at the end of the frame, and until then the pause
  // hold or the revive offer may freeze time again; the round restores it as it goes.
  bool leaving_ = false;
  // The survival clock added up in double precision: a float that adds a frame's time to itself
  // ticks at twice the rate once it passes 2^18 s (three days of one round) and stops at 2^19 s.
  // zombiespawncurrentvalue is this, rounded; a value set from outside (a script) is taken over.
  double survivalClock_ = 0;
};
