#pragma once
// The window's pace: at most so many frames a second, as a phone's display gives them, so that
// rules counted in frames (the revive offer's countdown) last as long as they do on a phone.
// Vertical sync paces the swap where the display has it; this holds the loop to the same rate
// where it has not (a virtual display, a driver that ignores the swap interval) and caps a display
// faster than the rate asked for.
#include <chrono>

namespace dt::app {

/// The frame rate a window runs at unless told otherwise.
inline constexpr int kDefaultFps = 60;

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  /// At most `fps` frames a second; 0 sets no limit.
  explicit FramePacer(int fps);

  /// When the frame that has just ended, at `now`, may hand over to the next one. Frames are
  /// released on a steady schedule, one period after the last release, so that a late wake-up
  /// from one sleep is not carried into the next; a frame that overran its period is released at
  /// once and the schedule starts again from it, rather than hurrying the frames after it.
  Clock::time_point release(Clock::time_point now);
  /// Sleeps until release(Clock::now()).
  void waitForNextFrame();

  int fps() const { return fps_; }

 private:
  int fps_;
  // The schedule: frame `count_` after `anchor_` is released at anchor_ + count_ / fps_ seconds,
  // worked out whole so that no rounding of the period piles up.
  Clock::time_point anchor_{};
  long long count_ = 0;
  bool started_ = false;
};

}  // namespace dt::app
