#pragma once
// Auto-fire: while the line of sight rests on a zombie's body the gun fires by itself and the
// crosshair shows the target image; moving onto anything else lets go once.
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/kit/hud_takers.h"
#include "platform/physics.h"
#include "platform/routine.h"

namespace dt {
class InputState;
class UIImage;
}  // namespace dt

class autoshot : public dt::Component, public dt::CrosshairTaker {
 public:
  /// This frame's ray result; empty (no entity) when the ray met nothing.
  dt::RayHit hit;
  /// The player's input state, pressed and released like the fire button.
  dt::Handle<dt::InputState> autoshoot;
  /// Handed over by the player status when it starts.
  dt::Handle<dt::Entity> crosshair;
  /// CrosshairTaker: the player status's crosshair clone.
  void takeCrosshair(dt::Entity& clone) override { crosshair = &clone; }
  /// The crosshair's screen image, looked up at each image change.
  dt::Handle<dt::UIImage> Ontarget;
  /// Crosshair image while on a zombie.
  dt::Sprite Onhover;
  /// Crosshair image after leaving a zombie.
  dt::Sprite Onskiphover;
  /// Engaged: the ray rested on a zombie and has not yet moved onto anything else.
  bool flag = false;
  /// Level number from the settings store; levels 3, 4 and 6 release fire after each press.
  int levelvalue = 0;

  /// Releases fire 0.1 seconds after it starts.
  dt::Routine clickup();

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void showCrosshair(const dt::Sprite& image);
};
