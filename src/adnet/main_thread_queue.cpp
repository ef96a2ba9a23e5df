/*
 * Collects callbacks from any thread under a lock and runs them in batches on the thread that
 * built the queue.
 */
#include "adnet/main_thread_queue.h"

#include <exception>
#include <string>

#include "platform/log.h"

namespace dt {

void MainThreadQueue::post(std::function<void()> work) {
  // Calling an empty std::function would throw, so it is never queued.
  if (!work) return;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(work));
}

int MainThreadQueue::drain() {
  if (std::this_thread::get_id() != owner_) return 0;
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    // Taking the batch out lets callbacks run unlocked: one that posts more work does not
    // deadlock.
    due.swap(pending_);
  }
  for (auto& work : due) {
    // One bad listener must not swallow the results meant for the others.
    try {
      work();
    } catch (const std::exception& e) {
      log::warning(std::string("an ad network's callback failed: ") + e.what());
    } catch (...) {
      log::warning("an ad network's callback failed");
    }
  }
  return static_cast<int>(due.size());
}

bool MainThreadQueue::empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace dt
