#pragma once
// The body a dead character leaves. The damage receiver enables this component at death; the
// round counts and pays the kill on its first frame and removes the body after its stay time.
#include "platform/component.h"

class Gameplay;

namespace dt {

class CorpseCleanup : public Component {
 public:
  /// The round controller that counts and pays this kill. A scene must set it.
  Gameplay* kill = nullptr;
  /// Seconds the body stays before it is removed. [Limit: >= 0]
  float bodyStayTime = 15;
  /// An inactive pickup carried under the body, released at clean-up with probability one half.
  Entity* dropEntity = nullptr;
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
