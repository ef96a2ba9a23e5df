#pragma once
// The heads-up health value: the player's hit points rounded to a whole number.
#include "platform/component.h"
#include "platform/handle.h"

namespace dt {

class UIText;

class HealthReadout : public Component {
 public:
  /// The value shown, hit points rounded to a whole number (may be negative after a fatal hit).
  float healthGui = 100;
  /// Optional text that shows the value; empty in scenes that show health elsewhere.
  Handle<UIText> text;

  /// Shows the hit points rounded to the nearest whole number (halves away from zero).
  void setDisplayed(float hitPoints);
  void onFrame() override;
};

}  // namespace dt
