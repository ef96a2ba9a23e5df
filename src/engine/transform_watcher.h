#pragma once
// A system that mirrors world poses (physics) watches the transforms it mirrors, so that it
// brings up to date only those that moved instead of looking at all of them.
#include "platform/transform.h"

namespace dt {

class TransformWatcher {
 public:
  /// The world pose of `t` may have changed: it or a transform above it was set, or it was put
  /// under another parent. Called at most once per transform between two calls of
  /// settleMoves(), and never for the same change twice.
  virtual void transformMoved(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

}  // namespace dt
