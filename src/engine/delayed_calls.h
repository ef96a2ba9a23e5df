#pragma once
// Operations of components scheduled by name after some seconds of scaled time. Calls never
// cancel one another; the calls of a destroyed component are dropped.
#include <cstdint>
#include <vector>

namespace dt {

class Component;
struct OperationInfo;

class DelayedCalls {
 public:
  /// Schedules `op` for `seconds` of scaled time after `now`.
  void schedule(Component& target, const OperationInfo& op, double now, double seconds);
  void dropFor(const Component& target);
  void clear() { calls_.clear(); }
  std::size_t size() const { return calls_.size(); }

  /// Takes out, earliest due first (then in scheduling order), every call due at `gameTime`
  /// (engine/wait_due.h) in a frame of `frameSeconds` scaled time.
  template <class Run>
  void runDue(double gameTime, double frameSeconds, Run&& run);

 private:
  struct Call {
    double due;
    std::uint64_t seq;
    Component* target;
    const OperationInfo* op;
  };
  std::vector<Call> calls_;  // a min-heap on (due, seq)
  std::uint64_t nextSeq_ = 0;
  static bool later(const Call& a, const Call& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
  friend class DelayedCallsTest;
  void popFront();
};

}  // namespace dt

#include <algorithm>

#include "engine/wait_due.h"

namespace dt {

template <class Run>
void DelayedCalls::runDue(double gameTime, double frameSeconds, Run&& run) {
  // A call scheduled by a running call for "now" waits for the next frame: only calls present
  // when the step began are candidates.
  const std::uint64_t limit = nextSeq_;
  std::vector<Call> deferred;
  while (!calls_.empty() && isDue(calls_.front().due, gameTime, frameSeconds)) {
    Call c = calls_.front();
    popFront();
    if (c.seq >= limit) {
      deferred.push_back(c);
      continue;
    }
    if (c.target) run(*c.target, *c.op);
  }
  for (const Call& c : deferred) {
    calls_.push_back(c);
    std::push_heap(calls_.begin(), calls_.end(), later);
  }
}

}  // namespace dt
