// The player's orders to a friendly NPC: the use command that toggles follow and stay (with the
// joke hidden behind rapid presses), and the move order.
#include "npc/AI.h"
#include "npc/ai_tables.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/random.h"
#include "platform/world.h"

using namespace npc;

void AI::CommandNPC() {
  const float t = now();
  if (factionNum == 1 && followOnUse && t > commandedTime + kCommandGap) {
    cancelRotate = false;
    orderedMove = false;
    commandedTime = t;
    if (attackFinished && !turning) {
      startRoutine(RotateTowards(playerTransform->position(), kCommandTurnSpeed, kCommandTurnTime,
                                 false));
    }
    // While the joke plays the NPC says nothing else.
    const bool jokeOver = !jokeFx || jokePlaying + dt::audioClipLength(jokeFx) < t;
    if (followPlayer) {
      if ((stayFx1 || stayFx2) && jokeOver) voice_.sayOneOf(stayFx1, stayFx2);
      // "Stay": where it stands now is its new post.
      startPosition = myTransform->position();
      followPlayer = false;
    } else {
      if ((followFx1 || followFx2) && jokeOver) voice_.sayOneOf(followFx1, followFx2);
      followPlayer = true;
    }
  }

  // Every press counts towards the joke, accepted as a command or not.
  if (jokeFx && factionNum == 1 && followOnUse) {
    if (jokeCount == 0) talkedTime = t;
    if (t < talkedTime + kCommandGap) {
      talkedTime = t;
      ++jokeCount;
      if (jokeCount > jokeActivate) {
        const dt::AudioClip& joke =
            !jokeFx2 ? jokeFx : (world().random().value() > kFirstClipThreshold ? jokeFx : jokeFx2);
        voice_.say(joke, 1);
        jokePlaying = t;
        jokeCount = 0;
      }
    } else {
      jokeCount = 0;
    }
  }
}

void AI::GoToPosition(dt::Vec3 position, bool runToPos) {
  cancelRotate = true;
  orderedMove = runToPos;
  startPosition = position;
}
