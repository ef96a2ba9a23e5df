#pragma once
// Work handed to the main thread. A network may finish a video on a thread of its own; what it
// reports must still reach the game on the main thread, at a point of the frame where the game
// expects handlers to run. post() may be called from any thread, drain() only from the thread
// that made the queue.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dt {

class MainThreadQueue {
 public:
  MainThreadQueue() : owner_(std::this_thread::get_id()) {}

  void post(std::function<void()> work);
  /// Runs what was posted before the call, oldest first; work posted meanwhile waits for the
  /// next drain. A fault in one item is logged and the rest still run. Called from another
  /// thread it runs nothing and returns 0.
  int drain();
  bool empty() const;

 private:
  std::thread::id owner_;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace dt
