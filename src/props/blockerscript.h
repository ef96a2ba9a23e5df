#pragma once
// A blocker that answers the player walking into it with a prompt, at most once every 4 seconds.
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace dt {
class AudioSource;
}  // namespace dt

class blockerscript : public dt::Component {
 public:
  /// Seconds before the prompt can play again.
  static constexpr float kPromptRest = 4;

  /// The prompt.
  dt::AudioClip completethemission;
  dt::Handle<dt::AudioSource> source;

  /// Lets the prompt play again; run as a delayed call.
  void wait();

  void onCollision(const dt::Contact& contact) override;

 private:
  /// A prompt played less than kPromptRest seconds ago.
  bool flag = false;
};
