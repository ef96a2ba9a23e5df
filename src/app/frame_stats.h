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
  void add(double frameSeconds, double updateSeconds);
  /// "frames N, mean X ms, p50 .., p99 .., max .. (world update mean .. ms)", or a note that
  /// there were no frames past the warm-up.
  std::string summary() const;

 private:
  std::size_t warmUp_;
  std::size_t seen_ = 0;
  std::vector<double> frames_;
  double updateTotal_ = 0;
};

}  // namespace dt::app
