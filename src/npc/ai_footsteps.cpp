// Footsteps: one step sound per step interval while the NPC walks or runs.
#include "npc/AI.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/world.h"

dt::Routine AI::PlayFootSteps() {
  dt::Random& random = world().random();
  while (true) {
    if (!footSteps.empty() && stepInterval > 0) {
      footstepsFx->pitch = 1;
      footstepsFx->volume = footStepVol;
      footstepsFx->clip = footSteps[random.range(0, static_cast<int>(footSteps.size()))];
      footstepsFx->playOneShot(footstepsFx->clip);
    }
    // Standing (-1), the routine looks again next frame.
    if (stepInterval > 0) {
      co_await dt::wait(stepInterval);
    } else {
      co_await dt::nextFrame();
    }
  }
}
