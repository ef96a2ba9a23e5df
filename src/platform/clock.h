#pragma once
// The frame's clocks, in seconds. Scaled values stand still while the time scale is 0.
#include <cstdint>

namespace dt {

struct Clock {
  float gameTime = 0;           ///< Scaled seconds since the world started.
  float deltaTime = 0;          ///< Scaled length of this frame (the fixed step inside physics steps).
  float smoothDeltaTime = 0;    ///< Running average of the scaled frame length over recent frames.
  float unscaledDeltaTime = 0;  ///< Real length of this frame; drives only the UI.
  float unscaledTime = 0;       ///< Real seconds since the world started.
  float levelTime = 0;          ///< Scaled seconds since the current scene was loaded.
  float timeScale = 1;          ///< 1 normal, 0 paused. [Limit: >= 0]
  float fixedDeltaTime = 0.02f; ///< Length of one physics step, scaled seconds. [Limit: > 0]
  std::uint64_t frameCount = 0; ///< Frames run so far; the frame being run while inside one.
};

}  // namespace dt
