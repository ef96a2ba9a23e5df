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
  void schedule(Component& target, const OperationInfo& op, float dueTime);
  void dropFor(const Component& target);
  void clear() { calls_.clear(); }
  std::size_t size() const { return calls_.size(); }

  /// Takes out, earliest due first (then in scheduling order), every call due at `gameTime`.
  template <class Run>
  void runDue(float gameTime, Run&& run);

 private:
  struct Call {
    float due;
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

namespace dt {

template <class Run>
void DelayedCalls::runDue(float gameTime, Run&& run) {
  // A call scheduled by a running call for "now" waits for the next frame: only calls present
  // when the step began are candidates.
  const std::uint64_t limit = nextSeq_;
  std::vector<Call> deferred;
  while (!calls_.empty() && calls_.front().due <= gameTime) {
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
