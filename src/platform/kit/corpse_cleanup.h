#pragma once
// The body a dead character leaves. The damage receiver enables this component at death; on its
// first frame the kill is counted (by the KillCounter its scene names), and after its stay time the
// body sinks away and is removed.
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/kit/kill_counter.h"

namespace dt {

class CorpseCleanup : public Component {
 public:
  /// What counts (and, in the round, pays) this kill. A scene must set it.
  Handle<KillCounter> kill;
  /// Seconds the body stays before it is removed. [Limit: >= 0]
  float bodyStayTime = 15;
  /// An inactive pickup carried under the body, released at clean-up with probability one half.
  Handle<Entity> dropEntity;
  /// Game time at which the award ran, scaled seconds.
  float startTime = 0;

  void onFirstFrame() override;
  void onPhysicsStep() override;

 private:
  bool awarded_ = false;
  void award();
  void cleanUp();
};

/// An arrow stuck in a body: kinematic and a trigger while it rides along. When the body is
/// removed the arrow falls free and becomes something the player can pick up.
class ArrowProjectile : public Component {
 public:
  /// Released from a body and dropping under gravity.
  bool falling = false;
};

}  // namespace dt
