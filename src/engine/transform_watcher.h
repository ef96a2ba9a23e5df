#pragma once
// What mirrors world poses (the physics' colliders) watches the transforms it mirrors, so that
// only those that moved are brought up to date instead of all of them.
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
