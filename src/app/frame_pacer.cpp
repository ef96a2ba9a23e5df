#include "app/frame_pacer.h"

#include <thread>

namespace dt::app {

FramePacer::FramePacer(int fps) : fps_(fps > 0 ? fps : 0) {}

FramePacer::Clock::time_point FramePacer::release(Clock::time_point now) {
  if (fps_ == 0) return now;
  const Clock::time_point next =
      anchor_ +
      std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(count_ + 1)) / fps_;
  if (!started_ || next < now) {
    // The first frame, or one that overran: the schedule starts from it.
    started_ = true;
    anchor_ = now;
    count_ = 0;
    return now;
  }
  ++count_;
  return next;
}

void FramePacer::waitForNextFrame() {
  const Clock::time_point until = release(Clock::now());
  if (until > Clock::now()) std::this_thread::sleep_until(until);
}

}  // namespace dt::app
