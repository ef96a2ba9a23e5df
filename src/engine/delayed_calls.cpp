#include "engine/delayed_calls.h"

namespace dt {

void DelayedCalls::schedule(Component& target, const OperationInfo& op, double now,
                            double seconds) {
  calls_.push_back(Call{dueTime(now, seconds), nextSeq_++, &target, &op});
  std::push_heap(calls_.begin(), calls_.end(), later);
}

void DelayedCalls::popFront() {
  std::pop_heap(calls_.begin(), calls_.end(), later);
  calls_.pop_back();
}

void DelayedCalls::dropFor(const Component& target) {
  // Cleared in place rather than erased: the heap order stays valid.
  for (Call& c : calls_) {
    if (c.target == &target) c.target = nullptr;
  }
}

}  // namespace dt
