#pragma once
// The ammunition readout on the heads-up display, and the out-of-ammo flag it raises so that a
// fire press with an empty gun strikes in melee instead.
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/kit/hud_takers.h"

namespace dt {
class AmmoReadout;
class InputState;
class UIText;
}  // namespace dt

class ammoscript : public dt::Component, public dt::AmmoReadoutTaker {
 public:
  /// The player's input state, whose withoutbulletattack this component writes.
  dt::Handle<dt::InputState> setweaponattack;
  /// Shown when the component starts.
  dt::Handle<dt::Entity> autoshootsphere;
  /// The kit's readout of the weapon in hand; handed over by the weapon inventory at start.
  dt::Handle<dt::AmmoReadout> ammotext;
  /// AmmoReadoutTaker: the weapon inventory's readout clone.
  void takeAmmoReadout(dt::AmmoReadout& clone) override { ammotext = &clone; }
  /// Rounds in the magazine.
  dt::Handle<dt::UIText> remaingbulletes;
  /// Spare rounds.
  dt::Handle<dt::UIText> remaingammo;
  /// True while ammunition is present; cleared when the out-of-ammo flag is raised.
  bool flag = true;

  void onFirstFrame() override;
  void onFrame() override;
};
