#pragma once
// An object turning about its own y axis by one degree each frame (the rate follows the frame
// rate).
#include "platform/component.h"

class objectrotation : public dt::Component {
 public:
  static constexpr float kDegreesPerFrame = 1;

  void onFrame() override;
};
