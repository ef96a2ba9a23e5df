#pragma once
// A decoration spinning about its own x axis by a fixed angle each frame, so its rate follows the
// frame rate: 30 degrees a frame, 1800 a second at 60 frames a second.
#include "platform/component.h"

class backrotation : public dt::Component {
 public:
  static constexpr float kDegreesPerFrame = 30;

  void onFrame() override;
};
