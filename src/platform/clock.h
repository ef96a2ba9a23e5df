#pragma once
// The frame's clocks, in seconds. Scaled values stand still while the time scale is 0.
//
// The engine keeps the running clocks in double precision (the exact* fields) and rounds the
// float fields from them each frame, so weeks of play neither drift nor stand still; only the
// floats' own resolution grows with their size (1/64 s after 3 days, 1/4 s after 25).
#include <cstdint>

namespace dt {

/// The longest a frame may be in scaled time: a longer one counts as this long.
inline constexpr double kLongestScaledFrame = 0.5;
/// The most physics steps one frame runs; time beyond them is dropped, not carried.
inline constexpr int kMostFixedStepsPerFrame = 25;

struct Clock {
  float gameTime = 0;   ///< Scaled seconds since the world started.
  float deltaTime = 0;  ///< Scaled length of this frame (the fixed step inside physics steps).
  float smoothDeltaTime = 0;     ///< Running average of the scaled frame length over recent frames.
  float unscaledDeltaTime = 0;   ///< Real length of this frame; drives only the UI.
  float unscaledTime = 0;        ///< Real seconds since the world started.
  float levelTime = 0;           ///< Scaled seconds since the current scene was loaded.
  float timeScale = 1;           ///< 1 normal, 0 paused. [Limit: >= 0]
  float fixedDeltaTime = 0.02f;  ///< Length of one physics step, scaled seconds. [Limit: > 0]
  std::uint64_t frameCount = 0;  ///< Frames run so far; the frame being run while inside one.

  // The same clocks as the engine keeps them.
  double exactGameTime = 0;
  double exactDeltaTime = 0;  ///< This frame's scaled length (not the fixed step).
  double exactUnscaledTime = 0;
  double exactLevelTime = 0;
};

}  // namespace dt
