#pragma once
// Frame times of a play session, for `deadtime play --stats`.
#include <cstddef>
#include <string>
#include <vector>

namespace dt::app {

class FrameStats {
 public:
  /// The first frames build shaders, fonts and meshes; they are kept out of the figures.
  explicit FrameStats(std::size_t warmUpFrames) : warmUp_(warmUpFrames) {}
  /// A frame from its start to the next one's (any wait for the pace included), the world's
  /// update in it, and the work before the wait (events, update, drawing, the swap).
  void add(double frameSeconds, double updateSeconds, double busySeconds);
  /// "frames N, mean X ms (F fps), p50 .., p99 .., max ..; busy mean .. ms; world update mean ..
  /// ms", or a note that there were no frames past the warm-up.
  std::string summary() const;

 private:
  std::size_t warmUp_;
  std::size_t seen_ = 0;
  std::vector<double> frames_;
  double updateTotal_ = 0;
  double busyTotal_ = 0;
};

}  // namespace dt::app
