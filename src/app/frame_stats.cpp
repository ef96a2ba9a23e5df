/*
 * Collects per-frame times and condenses them into one line of text. Warm-up frames are counted
 * but add neither a sample nor a share of the totals, so every mean divides by the same number of
 * frames.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace dt::app {

void FrameStats::add(double frameSeconds, double updateSeconds, double busySeconds) {
  if (seen_++ < warmUp_) return;
  frames_.push_back(frameSeconds);
  updateTotal_ += updateSeconds;
  busyTotal_ += busySeconds;
}

std::string FrameStats::summary() const {
  // Everything below needs at least one sample: the means divide by the count and back() reads the
  // last element.
  if (frames_.empty()) return "frame time: no frames measured past the warm-up";
  std::vector<double> sorted = frames_;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: the smallest time that at least p of the frames stay within.
  auto percentile = [&](double p) {
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    // Ten frames give p50 rank 5, index 4, and p99 rank ceil(9.9) = 10, index 9.
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
  };
  const double n = static_cast<double>(sorted.size());
  const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / n;
  char line[256];
  std::snprintf(line, sizeof line,
                "frame time: %zu frames, mean %.2f ms (%.0f fps), p50 %.2f ms, p99 %.2f ms, "
                "max %.2f ms; busy mean %.2f ms; world update mean %.3f ms",
                sorted.size(), mean * 1e3, mean > 0 ? 1 / mean : 0.0, percentile(0.5) * 1e3,
                percentile(0.99) * 1e3, sorted.back() * 1e3, busyTotal_ / n * 1e3,
                updateTotal_ / n * 1e3);
  return line;
}

}  // namespace dt::app
