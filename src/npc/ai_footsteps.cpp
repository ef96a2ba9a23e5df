// The NPC's footsteps.
#include "npc/ai_footsteps.h"

#include "npc/AI.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/world.h"

namespace npc {

// Loops without end, playing a random clip from footSteps at the current volume and then sleeping
// until the next step is due.
dt::Routine NpcFootsteps::walk() {
  dt::Random& random = npc_.world().random();
  while (true) {
    // Read once per pass, so a change SetSpeed makes during the wait counts only from the next
    // step.
    const float interval = npc_.stepInterval;
    if (!npc_.footSteps.empty() && interval > 0) {
      dt::AudioSource& source = *npc_.footstepsFx;
      source.pitch = 1;
      source.volume = npc_.footStepVol;
      source.clip = npc_.footSteps[random.range(0, static_cast<int>(npc_.footSteps.size()))];
      source.playOneShot(source.clip);
    }
    // Standing (-1), it looks again next frame.
    if (interval > 0) {
      co_await dt::wait(interval);
    } else {
      co_await dt::nextFrame();
    }
  }
}

}  // namespace npc
