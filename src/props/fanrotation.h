#pragma once
// A fan turning about its own y axis by half a degree each frame (the rate follows the frame rate).
#include "platform/component.h"

class fanrotation : public dt::Component {
 public:
  static constexpr float kDegreesPerFrame = 0.5f;

  void onFrame() override;
};
